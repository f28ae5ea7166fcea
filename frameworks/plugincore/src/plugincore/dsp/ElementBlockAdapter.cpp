#include "plugincore/dsp/ElementBlockAdapter.h"

#include "qvbase/util/KitMemory.h"

#include <algorithm>

namespace DSP {

namespace {

constexpr std::uint32_t kMonoPair = 2;

std::uint32_t Size(const AlignedVector& channel)
{
    return static_cast<std::uint32_t>(channel.size());
}

void ReserveAll(std::vector<AlignedVector>& channels, std::uint32_t capacity)
{
    for (auto& channel : channels)
        channel.reserve(capacity);
}

// A copy with every finite value bounded to the input magnitude, in one pass that vectorises.
void CopyBounded(std::uint32_t count, const float* source, float* destination)
{
    constexpr float kBound = ElementBlockAdapter::kMaxInputMagnitude;
    for (std::uint32_t i = 0; i < count; ++i)
        destination[i] = std::min(std::max(source[i], -kBound), kBound);
}

void ZeroAll(std::vector<AlignedVector>& channels)
{
    for (auto& channel : channels)
        Util::ZeroFloat(Size(channel), channel.data());
}

void ClearAll(std::vector<AlignedVector>& channels)
{
    for (auto& channel : channels)
        channel.clear();
}

// Entry c of the caller's array becomes pointers[c], or null without an array.
void CopyPointers(float** destination, float* const* pointers, std::size_t count)
{
    if (destination == nullptr)
        return;
    for (std::size_t c = 0; c < count; ++c)
        destination[c] = pointers != nullptr ? pointers[c] : nullptr;
}

float* HostChannel(float* const* pointers, std::uint32_t channel)
{
    return pointers != nullptr ? pointers[channel] : nullptr;
}

} // namespace

ElementBlockAdapter::ElementBlockAdapter(std::uint32_t inputChannels, std::uint32_t outputChannels,
                                         std::uint32_t sideChannels)
    : m_inputQueues(inputChannels),
      m_outputCarry(outputChannels),
      m_outputWork(outputChannels),
      m_sideCarry(sideChannels),
      m_sideWork(sideChannels)
{
}

void ElementBlockAdapter::Configure(std::uint32_t maxHostFrames, std::uint32_t blockSize)
{
    if (maxHostFrames <= m_maxHostFrames && blockSize <= m_allocatedBlockSize)
        return;
    m_maxHostFrames = std::max(maxHostFrames, m_maxHostFrames);
    m_allocatedBlockSize = std::max(blockSize, m_allocatedBlockSize);
    if (m_maxHostFrames == 0 || m_allocatedBlockSize == 0)
        return;

    const std::uint32_t k = m_allocatedBlockSize;
    const std::uint32_t queued = m_maxHostFrames + k - 1;
    const std::uint32_t work = (k - 1) + queued / k * k;
    ReserveAll(m_inputQueues, queued);
    ReserveAll(m_outputCarry, k - 1);
    ReserveAll(m_sideCarry, k - 1);
    ReserveAll(m_outputWork, work);
    ReserveAll(m_sideWork, work);
}

void ElementBlockAdapter::SetBlockSize(std::uint32_t blockSize)
{
    if (blockSize == m_blockSize)
        return;
    m_blockSize = blockSize;
    Configure(m_maxHostFrames, blockSize);
    m_isReset = false;
    Reset();
}

void ElementBlockAdapter::Reset()
{
    if (m_isReset)
        return;
    m_isReset = true;
    const std::uint32_t k = m_blockSize;
    if (m_inBlock) {
        if (k > 0) {
            ZeroAll(m_outputCarry);
            ZeroAll(m_sideCarry);
        }
        return;
    }
    ClearAll(m_inputQueues);
    if (k > 0) {
        for (auto& carry : m_outputCarry)
            carry.assign(k - 1, 0.0f);
        for (auto& carry : m_sideCarry)
            carry.assign(k - 1, 0.0f);
    }
    m_carryPosition = 0;
    m_handedOut = 0;
}

std::uint32_t ElementBlockAdapter::ChannelsInUse(const Channels& channels, float* const* pointers)
{
    if (pointers == nullptr)
        return 0;
    const auto count = static_cast<std::uint32_t>(channels.size());
    return count == kMonoPair && pointers[1] == nullptr ? 1 : count;
}

void ElementBlockAdapter::Push(std::uint32_t frames, float* const* inputs, float* const* outputs, float* const* side,
                               SampleMark startMark, SampleMark endMark)
{
    m_inputs = inputs;
    m_outputs = outputs;
    m_side = side;
    m_frames = frames;
    m_inBlock = true;
    m_isReset = false;
    m_inputsInUse = ChannelsInUse(m_inputQueues, inputs);
    m_outputsInUse = outputs != nullptr ? ChannelsInUse(m_outputCarry, outputs)
                                        : std::min(ChannelsInUse(m_outputCarry, inputs),
                                                   static_cast<std::uint32_t>(m_inputQueues.size()));
    m_startMark = startMark;
    m_endMark = endMark;
    if (m_blockSize == 0)
        return;

    const std::uint32_t waiting = m_inputQueues.empty() ? 0 : Size(m_inputQueues[0]);
    QueueInput();
    if (m_startMark.present)
        m_startMark.offset += static_cast<std::int32_t>(waiting);
}

// Appends the host samples; a queue the host does not feed gets zeros, so that every queue keeps
// the same length when the host changes between mono and stereo.
void ElementBlockAdapter::QueueInput()
{
    const std::uint32_t capacity = m_frames + m_blockSize - 1;
    std::uint32_t length = 0;
    for (std::uint32_t c = 0; c < m_inputQueues.size(); ++c) {
        auto& queue = m_inputQueues[c];
        if (queue.capacity() < capacity)
            queue.reserve(capacity);
        const float* host = c < m_inputsInUse ? HostChannel(m_inputs, c) : nullptr;
        const std::uint32_t start = Size(queue);
        if (host == nullptr) {
            queue.resize(c == 0 ? start + m_frames : length, 0.0f);
        } else {
            queue.resize(start + m_frames);
            CopyBounded(m_frames, host, queue.data() + start);
        }
        if (c == 0)
            length = Size(queue);
    }
}

std::uint32_t ElementBlockAdapter::GetQueuedFrames() const
{
    if (m_inputQueues.empty())
        return 0;
    const std::uint32_t size = Size(m_inputQueues[0]);
    return size > m_handedOut ? size - m_handedOut : 0;
}

bool ElementBlockAdapter::NoChunk(std::uint32_t& frames, float** chunkInputs, float** chunkOutputs,
                                  SampleMark& chunkStart, SampleMark& chunkEnd, float** chunkSide) const
{
    frames = 0;
    CopyPointers(chunkInputs, nullptr, m_inputQueues.size());
    CopyPointers(chunkOutputs, nullptr, m_outputWork.size());
    CopyPointers(chunkSide, nullptr, m_sideWork.size());
    chunkStart = SampleMark::At(0);
    chunkEnd = SampleMark::At(0);
    return false;
}

bool ElementBlockAdapter::PassThroughNext(std::uint32_t& frames, float** chunkInputs, float** chunkOutputs,
                                          SampleMark& chunkStart, SampleMark& chunkEnd, float** chunkSide)
{
    if (m_handedOut != 0 || m_frames == 0)
        return NoChunk(frames, chunkInputs, chunkOutputs, chunkStart, chunkEnd, chunkSide);
    frames = m_frames;
    CopyPointers(chunkInputs, m_inputs, m_inputQueues.size());
    CopyPointers(chunkOutputs, m_outputs, m_outputWork.size());
    CopyPointers(chunkSide, m_side, m_sideWork.size());
    m_handedOut = m_frames;
    chunkStart = m_startMark;
    chunkEnd = m_endMark;
    return true;
}

bool ElementBlockAdapter::Next(std::uint32_t& frames, float** chunkInputs, float** chunkOutputs, SampleMark& chunkStart,
                               SampleMark& chunkEnd, float** chunkSide)
{
    if (m_blockSize == 0)
        return PassThroughNext(frames, chunkInputs, chunkOutputs, chunkStart, chunkEnd, chunkSide);

    const std::uint32_t k = m_blockSize;
    const std::uint32_t h = m_handedOut;
    if (m_inputQueues.empty() || Size(m_inputQueues[0]) < h + k)
        return NoChunk(frames, chunkInputs, chunkOutputs, chunkStart, chunkEnd, chunkSide);

    frames = k;
    for (std::uint32_t c = 0; chunkInputs != nullptr && c < m_inputQueues.size(); ++c)
        chunkInputs[c] = c < m_inputsInUse ? m_inputQueues[c].data() + h : nullptr;
    // The work vectors grow with every chunk, so that Finish finds h processed samples in each.
    const auto grow = [k](Channels& work, float** pointers) {
        for (std::size_t c = 0; c < work.size(); ++c) {
            const std::uint32_t start = Size(work[c]);
            work[c].resize(start + k);
            if (pointers != nullptr)
                pointers[c] = work[c].data() + start;
        }
    };
    if (HasSeparateOutputs())
        grow(m_outputWork, chunkOutputs);
    if (m_side != nullptr)
        grow(m_sideWork, chunkSide);

    const auto signedH = static_cast<std::int32_t>(h);
    const auto signedK = static_cast<std::int32_t>(k);
    chunkStart = m_startMark;
    if (m_startMark.present) {
        const std::int32_t d = m_startMark.offset - signedH;
        chunkStart = static_cast<std::uint32_t>(d) < k ? SampleMark::At(d) : SampleMark{};
    }
    chunkEnd = m_endMark;
    if (m_endMark.present) {
        const std::int32_t b = (m_startMark.present ? m_startMark.offset : 0) + m_endMark.offset - signedH;
        chunkEnd = b > signedK ? SampleMark{} : SampleMark::At(std::max(b, 0));
    }
    m_handedOut = h + k;
    return true;
}

void ElementBlockAdapter::Finish(bool deliver)
{
    if (m_blockSize > 0) {
        const std::uint32_t carried = DeliverCarry(deliver);
        const std::uint32_t rest = m_frames - carried;
        if (HasSeparateOutputs())
            DeliverWork(m_outputWork, m_outputCarry, m_outputs, m_outputsInUse, carried, rest, deliver);
        else
            DeliverInPlace(rest, carried, deliver);
        if (m_side != nullptr)
            DeliverWork(m_sideWork, m_sideCarry, m_side, static_cast<std::uint32_t>(m_sideWork.size()), carried, rest,
                        deliver);
        KeepUnconsumedInput();
        LowerMarks();
    }
    EndBlock();
}

// Step 1: the processed samples still waiting from earlier blocks go first.
std::uint32_t ElementBlockAdapter::DeliverCarry(bool deliver)
{
    const Channels& reference = m_outputCarry.empty() ? m_sideCarry : m_outputCarry;
    const std::uint32_t carrySize = reference.empty() ? 0 : Size(reference[0]);
    const std::uint32_t left = carrySize > m_carryPosition ? carrySize - m_carryPosition : 0;
    const std::uint32_t carried = std::min(m_frames, left);
    if (carried == 0)
        return 0;
    if (deliver) {
        float* const* host = HasSeparateOutputs() ? m_outputs : m_inputs;
        for (std::uint32_t c = 0; c < m_outputsInUse; ++c)
            if (float* destination = HostChannel(host, c))
                Util::CopyFloat(carried, m_outputCarry[c].data() + m_carryPosition, destination);
        for (std::uint32_t c = 0; m_side != nullptr && c < m_sideCarry.size(); ++c)
            if (float* destination = m_side[c])
                Util::CopyFloat(carried, m_sideCarry[c].data() + m_carryPosition, destination);
    }
    m_carryPosition += carried;
    if (m_carryPosition >= carrySize) {
        ClearAll(m_outputCarry);
        ClearAll(m_sideCarry);
        m_carryPosition = 0;
    }
    return carried;
}

// Step 2 with separate outputs (and for the side channels): the first rest processed samples go to
// the host after the carried part, what lies beyond them becomes the new carry.
void ElementBlockAdapter::DeliverWork(Channels& work, Channels& carry, float* const* host, std::uint32_t count,
                                      std::uint32_t offset, std::uint32_t rest, bool deliver)
{
    for (std::uint32_t c = 0; c < work.size(); ++c) {
        AlignedVector& processed = work[c];
        const std::uint32_t h = Size(processed);
        float* destination = c < count ? HostChannel(host, c) : nullptr;
        if (deliver && destination != nullptr)
            Util::CopyFloat(std::min(rest, h), processed.data(), destination + offset);
        if (h > rest) {
            carry[c].assign(processed.begin() + rest, processed.end());
            m_carryPosition = 0;
        }
        processed.clear();
    }
}

// Step 2 in place: the queues hold the processed audio in front of the unconsumed input.
void ElementBlockAdapter::DeliverInPlace(std::uint32_t rest, std::uint32_t offset, bool deliver)
{
    const std::uint32_t h = m_handedOut;
    const std::size_t channels = std::min(m_outputCarry.size(), m_inputQueues.size());
    for (std::uint32_t c = 0; c < channels; ++c) {
        const AlignedVector& queue = m_inputQueues[c];
        float* destination = c < m_outputsInUse ? HostChannel(m_inputs, c) : nullptr;
        if (deliver && destination != nullptr)
            Util::CopyFloat(std::min(rest, Size(queue)), queue.data(), destination + offset);
        if (h > rest) {
            m_outputCarry[c].assign(queue.begin() + rest, queue.begin() + h);
            m_carryPosition = 0;
        }
    }
}

// Step 3: every queue keeps the samples not handed out, moved to its start.
void ElementBlockAdapter::KeepUnconsumedInput()
{
    const std::uint32_t h = m_handedOut;
    for (auto& queue : m_inputQueues) {
        const std::uint32_t size = Size(queue);
        if (size <= h) {
            queue.clear();
            continue;
        }
        Util::MoveFloat(size - h, queue.data() + h, queue.data());
        queue.resize(size - h);
    }
}

void ElementBlockAdapter::LowerMarks()
{
    const auto h = static_cast<std::int32_t>(m_handedOut);
    for (SampleMark* mark : {&m_startMark, &m_endMark})
        if (mark->present)
            mark->offset = std::max(mark->offset - h, 0);
}

void ElementBlockAdapter::EndBlock()
{
    m_inBlock = false;
    m_inputs = nullptr;
    m_outputs = nullptr;
    m_side = nullptr;
    m_frames = 0;
    m_handedOut = 0;
    m_inputsInUse = 0;
    m_outputsInUse = 0;
    m_isReset = false;
}

} // namespace DSP
