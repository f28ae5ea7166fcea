#include "plugincore/dsp/RegionProcessor.h"

#include "plugincore/dsp/DataTail.h"
#include "plugincore/dsp/ElementHost.h"
#include "plugincore/dsp/ElementImpl.h"
#include "plugincore/dsp/ElementState.h"
#include "plugincore/dsp/MultichannelBuffer.h"
#include "plugincore/dsp/ReadaheadCache.h"
#include "plugincore/dsp/Region.h"
#include "plugincore/dsp/RegionBandMix.h"
#include "plugincore/dsp/RegionConversions.h"
#include "plugincore/dsp/RegionFeather.h"
#include "plugincore/dsp/RegionProcessingTools.h"
#include "plugincore/dsp/RegionSizes.h"
#include "plugincore/dsp/RegionSpectralMix.h"
#include "plugincore/dsp/SelectionJob.h"

#include "qvbase/util/KitMemory.h"

#include <algorithm>

namespace DSP {

namespace {

constexpr float kSecondsPerMs = 0.001f;

float ProgressAt(std::pair<float, float> range, std::uint64_t chunk, std::uint64_t chunks)
{
    if (range.second < range.first)
        return range.first;
    const auto fraction = static_cast<float>(static_cast<double>(chunk) / static_cast<double>(chunks));
    return range.first + fraction * (range.second - range.first);
}

} // namespace

RegionProcessor::RegionProcessor(ElementImpl& element, ElementState& state, SelectionJob& job,
                                 std::shared_ptr<Region> region)
    : m_element(element), m_state(state), m_job(job), m_region(std::move(region))
{
}

RegionProcessor::~RegionProcessor() = default;

RegionProcessor::Mode RegionProcessor::ChooseMode(const Region& region, bool deliver, float sampleRate)
{
    if (!deliver)
        return Mode::Plain;
    if (!region.IsSingleRectangle())
        return Mode::Spectral;
    return region.CoversAllFrequencies(sampleRate) ? Mode::Plain : Mode::Band;
}

bool RegionProcessor::Run(std::pair<float, float> progressRange, const String& label)
{
    const float rate = m_element.GetSampleRate();
    const std::uint64_t count = m_region->GetSampleCount();
    // A region without samples selects nothing.
    if (count == 0) {
        m_job.SetProgress(progressRange.second);
        return true;
    }
    m_channels = m_element.GetChannelCount();
    m_latency = m_element.GetCurrentLatencySamples(Element::kProcessingSide);
    m_chunkFrames = m_element.GetHost()->GetMaxBlockSize();
    m_deliver = m_element.ShouldDeliverOutput();
    const Mode mode = ChooseMode(*m_region, m_deliver, rate);
    std::uint32_t feather = 0;
    if (m_deliver) {
        const auto wanted =
            RegionConversions::RoundToCount<std::uint32_t>(m_region->GetFeatherMs() * kSecondsPerMs * rate);
        feather = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, count / 2));
    }
    if (mode != Mode::Plain && !SetUpMix(mode, feather))
        return false;
    if (m_chunkFrames == 0)
        return false;

    const auto [first, last] =
        m_deliver ? m_element.GetRegionRange(m_region, m_job.GetLength()) : m_region->GetSampleRange();
    m_start = first;
    m_length = last < first ? 0 : last - first + 1;
    const bool fadeIn = m_start > 0;
    const bool fadeOut = m_start + m_length < m_job.GetLength();
    m_feather =
        std::make_unique<RegionFeather>(m_channels, mode == Mode::Spectral ? 0 : feather, m_length, fadeIn, fadeOut);
    if (!m_feather->ReadEnds(m_job, m_start))
        return false;
    return RunChunks(progressRange, label);
}

bool RegionProcessor::SetUpMix(Mode mode, std::uint32_t feather)
{
    m_job.SetStatus(kInitializingText);
    const RegionProcessingTools* tools = RegionProcessingTools::GetInstalled();
    if (tools == nullptr)
        return false;
    const float rate = m_element.GetSampleRate();
    const float window = m_region->GetWindowDuration(rate);
    if (mode == Mode::Band) {
        if (m_chunkFrames == 0)
            return false;
        const RegionBandMix::Format format{m_channels, rate, m_chunkFrames, m_latency};
        m_mix = RegionBandMix::Create(*tools, format, m_region->GetFrequencyRange(), window);
        return m_mix != nullptr;
    }
    const RegionSpectralMix::Format format{m_channels, rate, m_element.GetMaxChunkFrames(), m_latency, feather};
    std::unique_ptr<RegionSpectralMix> spectral =
        RegionSpectralMix::Create(*tools, format, m_region->GetShape(), window);
    if (!spectral)
        return false;
    m_chunkFrames = spectral->GetHop();
    m_mix = std::move(spectral);
    return true;
}

bool RegionProcessor::RunChunks(std::pair<float, float> progressRange, const String& label)
{
    const std::uint64_t k = m_chunkFrames;
    m_totalLatency = std::uint64_t{m_mix ? m_mix->GetLatency() : 0} + m_latency;
    const std::uint64_t chunks = (m_length + m_totalLatency + k - 1) / k;
    m_chunk = std::make_unique<DataTail>();
    m_chunk->Configure(RegionSizes::ToSigned(m_channels), 0, RegionSizes::ToSigned(m_chunkFrames), 0, true);
    m_chunkPointers = m_chunk->GetPointers(0);
    m_outputPointers.assign(m_channels, nullptr);
    m_job.SetStatus(String(kRunningText).Arg(GetStatusName()).Arg(label));
    m_cache = std::make_unique<ReadaheadCache>(m_job, m_channels, m_chunkFrames);

    for (std::uint64_t i = 0; i < chunks; ++i) {
        m_job.SetProgress(ProgressAt(progressRange, i, chunks));
        if (m_job.IsCancelled())
            break;
        if (!RunChunk(i))
            return false;
    }
    m_job.SetProgress(progressRange.second);
    return !m_job.IsCancelled();
}

bool RegionProcessor::RunChunk(std::uint64_t index)
{
    const std::uint64_t offset = index * m_chunkFrames;
    const std::uint64_t position = m_start + offset;
    const auto dataFrames =
        static_cast<std::uint32_t>(offset < m_length ? std::min<std::uint64_t>(m_length - offset, m_chunkFrames) : 0);
    if (!m_cache->Read(position, dataFrames, m_chunkPointers))
        return false;
    for (std::uint32_t c = 0; c < m_channels; ++c)
        Util::ZeroFloat(m_chunkFrames - dataFrames, m_chunkPointers[c] + dataFrames);
    if (m_mix)
        m_mix->TakeDry(m_chunkPointers);

    m_state.blockStartMark = index == 0 ? SampleMark::At(0) : SampleMark{};
    m_state.blockEndMark =
        offset + dataFrames >= m_length ? SampleMark::At(RegionSizes::ToSigned(dataFrames)) : SampleMark{};
    const std::uint32_t frames = FramesToProcess(dataFrames);
    m_state.renderPosition = {kRenderPositionKind, m_start + m_processed, {}};
    m_state.renderPositionValid = true;
    ProcessChunk(position, dataFrames, frames);

    m_processed += frames;
    const std::uint64_t output = m_processed > m_totalLatency ? m_processed - m_totalLatency : 0;
    const std::uint64_t newFrames = output - m_output;
    if (m_mix && !m_mix->MixProcessed(m_chunkPointers, frames, position))
        return false;
    if (!Deliver(frames, newFrames))
        return false;
    m_output = output;
    return true;
}

// Whole chunks while data comes in, then only what the latency still holds back.
std::uint32_t RegionProcessor::FramesToProcess(std::uint32_t dataFrames) const
{
    if (m_element.ComputeNeedsFullBlocks())
        return m_chunkFrames;
    const std::uint64_t wanted = m_totalLatency + m_length - std::min(m_processed, m_totalLatency + m_length);
    return std::max(dataFrames, static_cast<std::uint32_t>(std::min<std::uint64_t>(m_chunkFrames, wanted)));
}

// The job's side data for the chunk stays alive while the element processes it.
void RegionProcessor::ProcessChunk(std::uint64_t position, std::uint32_t dataFrames, std::uint32_t frames)
{
    MultichannelBuffer<float> side;
    if (m_job.HasSideBuffer()) {
        m_job.GetSideBuffer(side, position, dataFrames);
        MultichannelBufferView<float> view(side);
        m_element.AcceptSideView(view);
    }
    m_element.Process(frames, m_chunkPointers);
}

// The chunk's last newFrames samples are output at range offset m_output on; those inside the range
// are faded at the range's ends and written back.
bool RegionProcessor::Deliver(std::uint32_t frames, std::uint64_t newFrames)
{
    const std::uint64_t first = m_output;
    const std::uint64_t inside = first < m_length ? std::min(newFrames, m_length - first) : 0;
    if (!m_deliver || inside == 0)
        return true;
    const auto count = static_cast<std::uint32_t>(inside);
    const auto skip = static_cast<std::uint32_t>(frames - newFrames);
    for (std::uint32_t c = 0; c < m_channels; ++c)
        m_outputPointers[c] = m_chunkPointers[c] + skip;
    m_feather->Apply(m_outputPointers.data(), first, count);
    return m_job.WriteAudio(m_start + first, count, m_outputPointers.data());
}

String RegionProcessor::GetStatusName() const
{
    return m_state.displayName.has_value() ? *m_state.displayName : m_element.GetName();
}

} // namespace DSP
