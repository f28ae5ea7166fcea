#include "plugincore/dsp/RegionBandMix.h"

#include "plugincore/dsp/RegionConversions.h"
#include "plugincore/dsp/RegionProcessingTools.h"
#include "plugincore/dsp/RegionSizes.h"

#include <algorithm>
#include <limits>

namespace DSP {

namespace {

constexpr std::int32_t kLowBand = 0;
constexpr std::int32_t kSelectedBand = 1;
constexpr std::int32_t kHighBand = 2;

} // namespace

std::int32_t RegionBandMix::FilterLength(float windowSeconds, float sampleRate)
{
    const float wanted = windowSeconds * kFilterLengthPerWindow * sampleRate;
    std::int32_t length = kMinFilterLength;
    while (static_cast<float>(length) < wanted && length <= std::numeric_limits<std::int32_t>::max() / 2)
        length *= 2;
    return length;
}

std::unique_ptr<RegionBandMix> RegionBandMix::Create(const RegionProcessingTools& tools, const Format& format,
                                                     std::pair<float, float> edges, float windowSeconds)
{
    std::unique_ptr<RegionBandSplitter> dry = tools.MakeBandSplitter();
    std::unique_ptr<RegionBandSplitter> processed = tools.MakeBandSplitter();
    if (!dry || !processed)
        return nullptr;
    const float bandEdges[kBandCount - 1] = {edges.first, edges.second};
    const std::int32_t length = FilterLength(windowSeconds, format.sampleRate);
    const std::int32_t rate = RegionSizes::ToSigned(RegionConversions::RoundToCount<std::uint32_t>(format.sampleRate));
    for (RegionBandSplitter* splitter : {dry.get(), processed.get()}) {
        splitter->Init(RegionSizes::ToSigned(format.channels), rate, RegionSizes::ToSigned(format.chunkFrames));
        if (!splitter->Setup(kBandCount, length, bandEdges, format.sampleRate, kSharpness, kWindowParameter, true))
            return nullptr;
    }
    return std::unique_ptr<RegionBandMix>(new RegionBandMix(std::move(dry), std::move(processed), format));
}

RegionBandMix::RegionBandMix(std::unique_ptr<RegionBandSplitter> dry, std::unique_ptr<RegionBandSplitter> processed,
                             const Format& format)
    : m_drySplitter(std::move(dry)), m_processedSplitter(std::move(processed)), m_format(format)
{
    const std::int32_t channels = RegionSizes::ToSigned(format.channels);
    for (DataTail& band : m_dryBands)
        band.Configure(channels, 0, RegionSizes::ToSigned(format.chunkFrames),
                       RegionSizes::ToSigned(format.elementLatency), true);
    for (DataTail& band : m_processedBands)
        band.Configure(channels, 0, RegionSizes::ToSigned(format.chunkFrames), 0, true);
}

RegionBandMix::~RegionBandMix() = default;

std::uint32_t RegionBandMix::GetLatency() const
{
    const std::int32_t latency = m_drySplitter->GetLatency();
    return latency > 0 ? static_cast<std::uint32_t>(latency) : 0;
}

void RegionBandMix::TakeDry(float* const* chunk)
{
    const std::int32_t history = RegionSizes::ToSigned(m_format.elementLatency);
    m_drySplitter->ProcessBands(chunk, RegionSizes::ToSigned(m_format.chunkFrames), m_dryBands.data(), history);
    for (DataTail& band : m_dryBands)
        band.SetFill(history + RegionSizes::ToSigned(m_format.chunkFrames));
}

bool RegionBandMix::MixProcessed(float* const* chunk, std::uint32_t frames, std::uint64_t)
{
    m_processedSplitter->ProcessBands(chunk, RegionSizes::ToSigned(frames), m_processedBands.data(), 0);
    for (std::int32_t c = 0; c < RegionSizes::ToSigned(m_format.channels); ++c) {
        const float* low = m_dryBands[kLowBand].GetChannel(c);
        const float* selected = m_processedBands[kSelectedBand].GetChannel(c);
        const float* high = m_dryBands[kHighBand].GetChannel(c);
        float* out = chunk[c];
        for (std::uint32_t j = 0; j < frames; ++j)
            out[j] = low[j] + selected[j] + high[j];
    }
    for (DataTail& band : m_dryBands)
        band.Advance(RegionSizes::ToSigned(frames));
    return true;
}

} // namespace DSP
