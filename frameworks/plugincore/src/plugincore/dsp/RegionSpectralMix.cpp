#include "plugincore/dsp/RegionSpectralMix.h"

#include "plugincore/dsp/RegionConversions.h"
#include "plugincore/dsp/RegionProcessingTools.h"
#include "plugincore/dsp/RegionSizes.h"
#include "plugincore/dsp/SpectralRegionMask.h"

#include <algorithm>

namespace DSP {

namespace {

constexpr std::uint32_t kExtraSmoothingFrames = 2;

} // namespace

std::uint32_t RegionSpectralMix::SmoothingFrames(std::uint32_t featherFrames, std::uint32_t hop)
{
    const float quarterHops = 4.0f * static_cast<float>(featherFrames) / static_cast<float>(std::max(hop, 1u));
    return RegionConversions::RoundToCount<std::uint32_t>(quarterHops) + kExtraSmoothingFrames;
}

std::unique_ptr<RegionSpectralMix> RegionSpectralMix::Create(const RegionProcessingTools& tools, const Format& format,
                                                             const RegionData& shape, float windowSeconds)
{
    std::unique_ptr<RegionFilterbank> dry = tools.MakeFilterbank();
    std::unique_ptr<RegionFilterbank> processed = tools.MakeFilterbank();
    if (!dry || !processed)
        return nullptr;
    const std::int32_t rate = RegionSizes::ToSigned(RegionConversions::ToUInt64(format.sampleRate));
    for (RegionFilterbank* bank : {dry.get(), processed.get()}) {
        bank->Init(RegionSizes::ToSigned(format.channels), rate, format.maxBlock);
        if (!bank->SetupForDuration(windowSeconds, kOversampling, kWindowParameter, kWindowIsFFTSize))
            return nullptr;
    }
    if (dry->GetHop() <= 0 || dry->GetFFTSize() <= 0)
        return nullptr;
    return std::unique_ptr<RegionSpectralMix>(
        new RegionSpectralMix(std::move(dry), std::move(processed), format, shape));
}

RegionSpectralMix::RegionSpectralMix(std::unique_ptr<RegionFilterbank> dry, std::unique_ptr<RegionFilterbank> processed,
                                     const Format& format, const RegionData& shape)
    : m_dryBank(std::move(dry)),
      m_processedBank(std::move(processed)),
      m_channels(format.channels),
      m_elementLatency(format.elementLatency),
      m_hop(RegionSizes::ToUnsigned(m_dryBank->GetHop())),
      m_fftSize(RegionSizes::ToUnsigned(m_dryBank->GetFFTSize()))
{
    const std::int32_t channels = RegionSizes::ToSigned(m_channels);
    m_dryInput.Configure(channels, 0, RegionSizes::ToSigned(m_hop), RegionSizes::ToSigned(m_elementLatency), true);
    m_drySpectrum.Configure(channels, 0, RegionSizes::ToSigned(m_fftSize + 2), 0, true);
    m_processedSpectrum.Configure(channels, 0, RegionSizes::ToSigned(m_fftSize + 2), 0, true);
    m_mask = std::make_unique<SpectralRegionMask>(shape, RegionSizes::ToSigned(m_fftSize), RegionSizes::ToSigned(m_hop),
                                                  format.sampleRate, SmoothingFrames(format.featherFrames, m_hop));
}

RegionSpectralMix::~RegionSpectralMix() = default;

std::uint32_t RegionSpectralMix::GetLatency() const
{
    return RegionSizes::ToUnsigned(m_dryBank->GetDelay());
}

void RegionSpectralMix::TakeDry(float* const* chunk)
{
    m_dryInput.Write(chunk, RegionSizes::ToSigned(m_hop), 0);
}

bool RegionSpectralMix::MixProcessed(float* const* chunk, std::uint32_t, std::uint64_t position)
{
    const std::int32_t hop = RegionSizes::ToSigned(m_hop);
    m_dryBank->Analyze(m_dryInput.GetPointers(0), hop, m_drySpectrum.GetPointers(0));
    m_dryInput.Consume(hop);
    m_processedBank->Analyze(chunk, hop, m_processedSpectrum.GetPointers(0));
    const double origin =
        static_cast<double>(position) - static_cast<double>(m_fftSize / 2) - static_cast<double>(m_elementLatency);
    if (!m_mask->Update(origin))
        return false;
    MixSpectra(m_mask->GetWeights());
    m_processedBank->Synthesize(chunk, hop, m_drySpectrum.GetPointers(0));
    return true;
}

void RegionSpectralMix::MixSpectra(const float* weights)
{
    const std::uint32_t bins = m_fftSize / 2 + 1;
    for (std::int32_t c = 0; c < RegionSizes::ToSigned(m_channels); ++c) {
        float* dry = m_drySpectrum.GetChannel(c);
        const float* processed = m_processedSpectrum.GetChannel(c);
        for (std::uint32_t b = 0; b < bins; ++b) {
            dry[2 * b] += (processed[2 * b] - dry[2 * b]) * weights[b];
            dry[2 * b + 1] += (processed[2 * b + 1] - dry[2 * b + 1]) * weights[b];
        }
    }
}

} // namespace DSP
