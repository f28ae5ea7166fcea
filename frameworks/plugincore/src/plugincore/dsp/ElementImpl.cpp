#include "plugincore/dsp/ElementImpl.h"
#include "plugincore/dsp/ElementParam.h"

#include "plugincore/dsp/BypassCrossfade.h"
#include "plugincore/dsp/DryDelayLine.h"
#include "plugincore/dsp/ElementHost.h"
#include "plugincore/dsp/MultichannelBuffer.h"
#include "plugincore/dsp/Region.h"
#include "plugincore/dsp/RegionProcessor.h"
#include "plugincore/dsp/SelectionJob.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <span>

namespace DSP {

namespace {

// Puts the host's pool allocator back to where it was, releasing what was taken in between.
class PoolOffsetGuard
{
public:
    explicit PoolOffsetGuard(Util::PoolAllocator& pool) : m_pool(pool), m_offset(pool.GetOffset()) {}
    ~PoolOffsetGuard() { m_pool.SetOffset(m_offset); }

    PoolOffsetGuard(const PoolOffsetGuard&) = delete;
    PoolOffsetGuard& operator=(const PoolOffsetGuard&) = delete;

private:
    Util::PoolAllocator& m_pool;
    std::uint32_t m_offset;
};

// The whole part of a non-negative sample count; 0 for negative or NaN values.
std::uint64_t WholeSamples(double samples)
{
    if (!(samples > 0.0))
        return 0;
    if (samples >= double(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(samples);
}

std::uint32_t WholeSamples32(double samples)
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(WholeSamples(samples), std::numeric_limits<std::uint32_t>::max()));
}

std::unique_ptr<ElementBlockAdapter> MakeAdapter(const ElementState& state)
{
    return std::make_unique<ElementBlockAdapter>(state.GetInputSlots(), state.GetOutputSlots(), 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// State

ElementState::ElementState(ElementHost* host_, const String& name_, float sampleRate_, ChannelConfig configuration,
                           const ElementConfig& config, Element* owner)
    : host(host_),
      name(name_),
      sampleRate(sampleRate_),
      channelConfig(configuration),
      channelCount(DSP::GetChannelCount(configuration)),
      extraInputs(config.extraInputs),
      extraOutputs(config.extraOutputs),
      indexCount(config.indexCount),
      commands(name_, *host_, owner),
      crossfadeTime(config.crossfadeTime)
{
    SizePointerArrays();
    dryDelayLines.resize(indexCount);
    crossfade =
        std::make_unique<BypassCrossfade>(channelCount, BypassCrossfade::LengthForRate(sampleRate, crossfadeTime));
    adapters.reserve(indexCount);
    for (std::uint32_t index = 0; index < indexCount; ++index) {
        adapters.push_back(MakeAdapter(*this));
        adapters.back()->Configure(host->GetMaxBlockSize(), 0);
    }
}

ElementState::~ElementState() = default;

void ElementState::SizePointerArrays()
{
    chunkInputs.assign(GetInputSlots(), nullptr);
    chunkOutputs.assign(GetOutputSlots(), nullptr);
    gatheredInputs.assign(GetInputSlots(), nullptr);
    gatheredOutputs.assign(GetOutputSlots(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// The dry buffer of one block, taken from the host's scratch memory and given back last in, first
// out. The pointer array comes first so that both parts stay aligned.

class ElementImpl::DryScratch
{
public:
    DryScratch(ElementHost& host, std::uint32_t channels, std::uint32_t frames, bool take) : m_host(host)
    {
        if (!take || channels == 0)
            return;
        m_pointerBytes = channels * std::uint32_t(sizeof(float*));
        m_bufferBytes = channels * frames * std::uint32_t(sizeof(float));
        m_pointers = static_cast<float**>(host.AllocateScratch(m_pointerBytes));
        m_buffer = static_cast<float*>(host.AllocateScratch(m_bufferBytes));
        for (std::uint32_t c = 0; c < channels; ++c)
            m_pointers[c] = m_buffer + std::size_t{c} * frames;
    }

    ~DryScratch()
    {
        if (!m_pointers)
            return;
        m_host.FreeScratch(m_buffer, m_bufferBytes);
        m_host.FreeScratch(m_pointers, m_pointerBytes);
    }

    DryScratch(const DryScratch&) = delete;
    DryScratch& operator=(const DryScratch&) = delete;

    float** Pointers() const { return m_pointers; }

private:
    ElementHost& m_host;
    float** m_pointers = nullptr;
    float* m_buffer = nullptr;
    std::uint32_t m_pointerBytes = 0;
    std::uint32_t m_bufferBytes = 0;
};

// ---------------------------------------------------------------------------------------------------
// Construction

ElementImpl::ElementImpl(ElementHost* host, const String& name, float sampleRate, ChannelConfig configuration,
                         std::uint32_t extraInputs, std::uint32_t extraOutputs, std::uint32_t indexCount)
{
    ElementConfig config;
    config.extraInputs = extraInputs;
    config.extraOutputs = extraOutputs;
    config.indexCount = indexCount;
    m_state = std::make_unique<ElementState>(host, name, sampleRate, configuration, config, this);
}

ElementImpl::~ElementImpl()
{
    m_state->commands.DeleteAll();
}

// ---------------------------------------------------------------------------------------------------
// Queries

String ElementImpl::GetName() const
{
    return m_state->name;
}

std::uint32_t ElementImpl::GetSubElementCount() const
{
    return static_cast<std::uint32_t>(m_state->subElements.size());
}

ElementImpl* ElementImpl::GetSubElement(std::uint32_t index)
{
    return index < GetSubElementCount() ? m_state->subElements[index] : nullptr;
}

const ElementImpl* ElementImpl::GetSubElement(std::uint32_t index) const
{
    return index < GetSubElementCount() ? m_state->subElements[index] : nullptr;
}

float ElementImpl::GetSampleRate() const
{
    return m_state->sampleRate;
}

ChannelConfig ElementImpl::GetChannelConfig() const
{
    return m_state->channelConfig;
}

std::uint32_t ElementImpl::GetChannelCount() const
{
    return m_state->channelCount;
}

void ElementImpl::SetTag(std::int32_t tag)
{
    m_state->tag = tag;
}

std::int32_t ElementImpl::GetTag() const
{
    return m_state->tag;
}

std::uint32_t ElementImpl::GetIndexCount() const
{
    return m_state->indexCount;
}

ElementHost* ElementImpl::GetHost() const
{
    return m_state->host;
}

const std::vector<ElementImpl*>& ElementImpl::GetSubElements() const
{
    return m_state->subElements;
}

std::uint32_t ElementImpl::GetMaxChunkFrames() const
{
    return m_state->host->GetMaxBlockSize();
}

std::uint32_t ElementImpl::GetScratchMemorySize() const
{
    std::uint32_t size = 0;
    for (const ElementImpl* sub : m_state->subElements)
        size = std::max(size, sub->GetScratchMemorySize());
    if (m_state->crossfadeEnabled)
        size += m_state->channelCount * (m_state->host->GetMaxBlockSize() + 2) * std::uint32_t(sizeof(float));
    return size + GetExtraScratchSize();
}

std::int32_t ElementImpl::PrepareExtraBytesAndGetSize()
{
    PrepareExtraBytes();
    return GetExtraBytesSize();
}

// ---------------------------------------------------------------------------------------------------
// Format

void ElementImpl::SetFormat(float sampleRate, ChannelConfig configuration)
{
    ElementState& s = *m_state;
    if (!CanChangeFormat())
        return;
    if (sampleRate == s.sampleRate && configuration == s.channelConfig)
        return;
    const std::uint32_t channels = DSP::GetChannelCount(configuration);
    if (channels == s.channelCount)
        s.crossfade->SetLength(WholeSamples32(double(sampleRate) * s.crossfadeTime));
    else
        s.crossfade =
            std::make_unique<BypassCrossfade>(channels, BypassCrossfade::LengthForRate(sampleRate, s.crossfadeTime));
    s.sampleRate = sampleRate;
    s.channelConfig = configuration;
    s.channelCount = channels;
    ReplaceAdapters();
    s.SizePointerArrays();
    OnFormatChanged();
}

void ElementImpl::ReplaceAdapters()
{
    for (std::unique_ptr<ElementBlockAdapter>& adapter : m_state->adapters) {
        std::unique_ptr<ElementBlockAdapter> fresh = MakeAdapter(*m_state);
        fresh->Configure(adapter->GetMaxHostFrames(), adapter->GetAllocatedBlockSize());
        fresh->SetBlockSize(adapter->GetBlockSize());
        adapter = std::move(fresh);
    }
}

void ElementImpl::SetProcessingBlockSize(std::uint32_t frames)
{
    std::lock_guard lock(*m_state->host->GetProcessingLock());
    for (std::unique_ptr<ElementBlockAdapter>& adapter : m_state->adapters)
        adapter->SetBlockSize(frames);
}

void ElementImpl::SetBypassCrossfadeEnabled(bool enabled)
{
    ElementState& s = *m_state;
    s.crossfadeEnabled = enabled;
    if (!enabled || s.dryDelayLines.empty() || s.dryDelayLines[0].size() == s.channelCount)
        return;
    const std::uint32_t capacity = GetLatencySamples();
    for (std::vector<std::unique_ptr<DryDelayLine>>& lines : s.dryDelayLines) {
        lines.clear();
        for (std::uint32_t c = 0; c < s.channelCount; ++c)
            lines.push_back(std::make_unique<DryDelayLine>(capacity));
    }
    s.host->ReserveScratch(GetScratchMemorySize());
}

// ---------------------------------------------------------------------------------------------------
// Commands and updates

void ElementImpl::PostCommand(std::unique_ptr<DSPCommand> command)
{
    m_state->commands.Post(std::move(command), [this] { ProcessPendingCommands(); });
}

void ElementImpl::ProcessPendingCommands()
{
    for (ElementImpl* sub : m_state->subElements)
        sub->ProcessPendingCommands();
    m_state->commands.ProcessPending();
    OnCommandsProcessed();
}

void ElementImpl::ServiceCommandQueues()
{
    m_state->commands.Service();
    for (ElementImpl* sub : m_state->subElements)
        sub->ServiceCommandQueues();
    OnCommandQueuesServiced();
}

void ElementImpl::BeginUpdate()
{
    if (++m_state->updateDepth != 1)
        return;
    OnBeginUpdate();
    for (ElementImpl* sub : m_state->subElements)
        sub->BeginUpdate();
}

void ElementImpl::EndUpdate()
{
    if (m_state->updateDepth == 0)
        m_state->updateDepth = 1;
    if (--m_state->updateDepth != 0)
        return;
    OnEndUpdate();
    for (ElementImpl* sub : m_state->subElements)
        sub->EndUpdate();
}

// ---------------------------------------------------------------------------------------------------
// Reset and flush

void ElementImpl::ResetAdapters()
{
    for (std::unique_ptr<ElementBlockAdapter>& adapter : m_state->adapters)
        adapter->Reset();
    m_state->blockStartMark = SampleMark();
    m_state->blockEndMark = SampleMark();
}

void ElementImpl::Reset()
{
    ElementState& s = *m_state;
    std::lock_guard lock(*s.host->GetProcessingLock());
    ResetAdapters();
    if (!s.isReset)
        OnReset();
    for (std::vector<std::unique_ptr<DryDelayLine>>& lines : s.dryDelayLines) {
        for (std::unique_ptr<DryDelayLine>& line : lines)
            line->Reset();
    }
    s.active = IsActive(0);
    s.crossfade->SetBypassed(!s.active);
    s.crossfade->Settle();
    s.isReset = true;
}

// An adapter whose own is-reset flag is set already holds the state a reset gives it, so clearing
// the element's flag is enough to make the reset run again.
void ElementImpl::ForceReset()
{
    std::lock_guard lock(*m_state->host->GetProcessingLock());
    m_state->isReset = false;
    Reset();
}

void ElementImpl::Flush()
{
    std::lock_guard lock(*m_state->host->GetProcessingLock());
    ResetAdapters();
    OnFlush();
}

// ---------------------------------------------------------------------------------------------------
// Processing

void ElementImpl::ProcessIndexed(std::uint32_t index, std::uint32_t frames, float** channels)
{
    ElementState& s = *m_state;
    if (index >= GetIndexCount() || index >= s.adapters.size())
        return;
    const bool hasAudio = frames != 0 && channels != nullptr;
    DryScratch dry(*s.host, s.channelCount, frames, hasAudio && s.crossfadeEnabled);
    std::lock_guard lock(*s.host->GetProcessingLock());
    RunBlockCommands();
    if (!hasAudio)
        return;

    const bool enabled = IsProcessingEnabled();
    if (enabled)
        s.isReset = false;
    if (s.host->GetSecondProcessFlag()) {
        s.blockStartMark = SampleMark::At(0);
        s.blockEndMark = SampleMark::At(0);
    }
    float** inputs = channels;
    if (float** extra = s.extraInputs > 0 ? GetExtraInputBuffers() : nullptr)
        inputs = GatherPointers(s.gatheredInputs, channels, extra, s.extraInputs);
    float** outputs = nullptr;
    if (float** extra = s.extraOutputs > 0 ? GetExtraOutputBuffers() : nullptr)
        outputs = GatherPointers(s.gatheredOutputs, channels, extra, s.extraOutputs);
    if (s.crossfadeEnabled)
        RunDryPath(index, frames, channels, dry.Pointers());

    if (enabled)
        OnHostFrames(index, frames);
    ElementBlockAdapter& adapter = *s.adapters[index];
    adapter.Push(frames, inputs, outputs, nullptr, s.blockStartMark, s.blockEndMark);
    RunChunks(adapter, index, frames, outputs != nullptr, enabled);
    s.chunkOffset = 0;
    adapter.Finish(ShouldDeliverOutput());

    if (s.crossfadeEnabled)
        MixCrossfade(frames, channels, dry.Pointers());
}

void ElementImpl::RunBlockCommands()
{
    PoolOffsetGuard mark(m_state->host->GetPoolAllocator());
    if (!RunsCommandsElsewhere())
        ProcessPendingCommands();
}

float** ElementImpl::GatherPointers(std::vector<float*>& gathered, float** channels, float** extra,
                                    std::uint32_t extraBuses)
{
    const std::uint32_t count = m_state->channelCount;
    std::copy(channels, channels + count, gathered.begin());
    std::copy(extra, extra + std::size_t{count} * extraBuses, gathered.begin() + count);
    return gathered.data();
}

void ElementImpl::RunDryPath(std::uint32_t index, std::uint32_t frames, float** channels, float** dry)
{
    const std::vector<std::unique_ptr<DryDelayLine>>& lines = m_state->dryDelayLines[index];
    const std::uint32_t delay = GetCurrentLatencySamples(kProcessingSide);
    for (std::uint32_t c = 0; c < m_state->channelCount; ++c) {
        // A channel without a line, or one the host did not feed, keeps its processed output.
        if (c >= lines.size() || channels[c] == nullptr) {
            dry[c] = nullptr;
            continue;
        }
        lines[c]->SetDelay(delay);
        lines[c]->Process(std::span<const float>(channels[c], frames), std::span<float>(dry[c], frames));
    }
}

void ElementImpl::RunChunks(ElementBlockAdapter& adapter, std::uint32_t index, std::uint32_t frames, bool hasOutputs,
                            bool enabled)
{
    ElementState& s = *m_state;
    const std::uint32_t limit = GetMaxChunkFrames();
    const bool passThrough = adapter.GetBlockSize() == 0;
    float** chunkOutputs = hasOutputs ? s.chunkOutputs.data() : nullptr;
    s.host->SetBlockOffset(0);
    std::uint32_t delivered = 0;
    std::uint32_t n = 0;
    while (adapter.Next(n, s.chunkInputs.data(), chunkOutputs, s.chunkStartMark, s.chunkEndMark)) {
        s.chunkOffset = 0;
        while (n > 0) {
            const std::uint32_t m = (passThrough && limit > 0) ? std::min(n, limit) : n;
            s.currentInputs = s.chunkInputs.data();
            s.currentOutputs = chunkOutputs;
            RunAlgorithm(index, m, enabled);
            if (s.renderPositionValid && s.renderPosition.samplePosition.IsPresent())
                s.renderPosition.samplePosition.Value() += m;
            if (m != frames) {
                delivered += m;
                s.host->SetBlockOffset(delivered);
            }
            s.currentInputs = nullptr;
            s.currentOutputs = nullptr;
            AdvanceChunkPointers(m, hasOutputs);
            n -= m;
            s.chunkOffset += m;
        }
    }
}

void ElementImpl::RunAlgorithm(std::uint32_t index, std::uint32_t frames, bool enabled)
{
    if (!enabled)
        return;
    PoolOffsetGuard mark(m_state->host->GetPoolAllocator());
    ProcessBlock(index, frames, m_state->chunkInputs.data());
}

void ElementImpl::AdvanceChunkPointers(std::uint32_t frames, bool hasOutputs)
{
    auto advance = [frames](std::vector<float*>& pointers) {
        for (float*& pointer : pointers) {
            if (pointer)
                pointer += frames;
        }
    };
    advance(m_state->chunkInputs);
    if (hasOutputs)
        advance(m_state->chunkOutputs);
}

void ElementImpl::MixCrossfade(std::uint32_t frames, float** channels, float** dry)
{
    ElementState& s = *m_state;
    ObserveProcessedBlock(frames, channels);
    ObserveDryBlock(frames, dry);
    const bool active = IsActive(0);
    if (active != s.active) {
        s.active = active;
        s.crossfade->SetBypassed(!active);
    }
    s.crossfade->Process(frames, dry, channels);
}

void ElementImpl::ProcessBlock(std::uint32_t index, std::uint32_t frames, float** buffers)
{
    if (index == 0)
        ProcessAudio(frames, buffers, buffers);
}

// ---------------------------------------------------------------------------------------------------
// Offline selections

bool ElementImpl::RunSelection(SelectionJob& job)
{
    ElementState& s = *m_state;
    std::lock_guard lock(*s.host->GetProcessingLock());
    ProcessPendingCommands();
    std::int32_t value = 0;
    bool flag = false;
    GetSelectionOptions(value, flag);
    job.SetOptions(value, flag);
    if (IsProcessingEnabled())
        s.isReset = false;
    const bool result = ProcessSelection(job);
    s.renderPositionValid = false;
    return result;
}

void ElementImpl::GetSelectionOptions(std::int32_t& value, bool& flag)
{
    value = kSelectionOptionValue;
    flag = kSelectionOptionFlag;
}

std::uint64_t ElementImpl::GetSelectionPadding() const
{
    return WholeSamples(double(GetCurrentLatencySamples(kProcessingSide)) +
                        kSelectionPaddingSeconds * double(m_state->sampleRate));
}

void ElementImpl::AcceptSideView(MultichannelBufferView<float>& view)
{
    view.Release();
}

namespace {

// The label of one group's status when a selection has several.
constexpr const char* kRegionLabel = " (region %1/%2)";

// The padding as the grouping's gap between polygons.
std::uint32_t SelectionGap(const ElementImpl& element)
{
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(element.GetSelectionPadding(), std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

bool ElementImpl::ProcessSelection(SelectionJob& job)
{
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    job.GetSelection(first, count);
    if (count == 0)
        return true;
    const std::shared_ptr<Region> selection = job.GetRegion();
    if (!selection || !selection->HasPolygons())
        return false;
    const std::vector<std::shared_ptr<Region>> groups = Region::SplitIntoGroups(selection, SelectionGap(*this));
    const std::uint64_t groupCount = groups.size();
    const std::uint64_t latency = GetCurrentLatencySamples(kProcessingSide);
    // Every group's share of the progress: its samples and one latency's worth of flushing.
    std::vector<std::uint64_t> ends{0};
    for (const std::shared_ptr<Region>& group : groups)
        ends.push_back(ends.back() + group->GetSampleCount());
    const double total = static_cast<double>(latency * groupCount + ends.back());
    const auto fraction = [total](std::uint64_t samples) {
        return total > 0.0 ? static_cast<float>(static_cast<double>(samples) / total) : 1.0f;
    };
    for (std::uint64_t m = 0; m < groupCount; ++m) {
        if (m > 0) {
            if (ResetBetweenRegions())
                Reset();
            else
                Flush();
        }
        const std::pair<float, float> range{fraction(ends[m] + latency * m), fraction(ends[m + 1] + latency * (m + 1))};
        const String label = groupCount == 1 ? String("") : String(kRegionLabel).Arg(m + 1).Arg(groupCount);
        if (!ProcessRegion(job, groups[m], range, label))
            return false;
    }
    return true;
}

bool ElementImpl::ProcessRegion(SelectionJob& job, const std::shared_ptr<Region>& region,
                                std::pair<float, float> progressRange, const String& label)
{
    if (!region)
        return false;
    RegionProcessor processor(*this, *m_state, job, region);
    return processor.Run(progressRange, label);
}

ElementImpl::SampleRange ElementImpl::GetRegionRange(const std::shared_ptr<Region>& region, std::uint64_t length)
{
    if (!region)
        return {1, 0};
    return region->GetPaddedSampleRange(m_state->sampleRate, length);
}

std::vector<ElementImpl::SampleRange> ElementImpl::GetSelectionRanges(const std::shared_ptr<Region>& selection,
                                                                      std::uint64_t length)
{
    std::vector<SampleRange> ranges;
    for (const std::shared_ptr<Region>& group : Region::SplitIntoGroups(selection, SelectionGap(*this)))
        ranges.push_back(GetRegionRange(group, length));
    return ranges;
}

namespace {

// Collects the state parameters whose UI-side value differs from their default: floats compared exactly
// (NaN always differs), enums by their display text.
class HumanReadableParamVisitor : public Element::ParamVisitor
{
public:
    HumanReadableParamVisitor(std::map<String, float>& floats, std::map<String, bool>& bools,
                              std::map<String, String>& enums)
        : m_floats(floats), m_bools(bools), m_enums(enums)
    {
    }

    void VisitFloat(const String& name, const ElementParam<float>& param) override
    {
        const float value = param.GetDispatchedValue(Element::kUISide);
        if (IsState(param) && !(value == param.GetDefaultValue()))
            m_floats[name] = value;
    }
    void VisitBool(const String& name, const ElementParam<bool>& param) override
    {
        const bool value = param.GetDispatchedValue(Element::kUISide);
        if (IsState(param) && value != param.GetDefaultValue())
            m_bools[name] = value;
    }
    void VisitEnum(const String& name, const ElementParamEnum& param) override
    {
        const unsigned int value = param.GetDispatchedValue(Element::kUISide);
        if (IsState(param) && value != param.GetDefaultValue())
            m_enums[name] = param.GetEnumString(value);
    }

private:
    template <typename T>
    static bool IsState(const ElementParam<T>& param)
    {
        return param.GetInfo().kind == ElementParamInfo::kKindState;
    }

    std::map<String, float>& m_floats;
    std::map<String, bool>& m_bools;
    std::map<String, String>& m_enums;
};

} // namespace

void ElementImpl::CollectChangedParams(std::map<String, float>& floats, std::map<String, bool>& bools,
                                       std::map<String, String>& enums)
{
    HumanReadableParamVisitor visitor(floats, bools, enums);
    VisitParams(visitor);
}

} // namespace DSP
