#pragma once

// DSP::ElementBlockAdapter: sits between the host's blocks of any size and an algorithm that wants
// whole blocks of a fixed size. Host input is queued, handed out in blocks of the block size, and
// the processed audio goes back to the host buffers with a latency of block size - 1 samples. With
// block size 0 the host block passes through untouched. One per processing index of an element;
// processing thread (under the element host's processing lock).
//
// Within one host block: Push, then Next until it answers false, then Finish. Storage is reserved
// by Configure; the processing calls only move samples.

#include "plugincore/dsp/AlignedVector.h"

#include <cstdint>
#include <vector>

namespace DSP {

// Where, in queued audio, a stream starts or where its data ends: a sample offset and a present
// flag. An absent mark may still carry an offset.
struct SampleMark
{
    std::int32_t offset = 0;
    bool present = false;

    static SampleMark At(std::int32_t offset) { return {offset, true}; }
    friend bool operator==(const SampleMark&, const SampleMark&) = default;
};

class ElementBlockAdapter
{
public:
    // Host samples are bounded to this magnitude as they are queued (120 dB above full scale, far beyond
    // any audio): a larger finite value would overflow the algorithm's power sums into infinity and NaN.
    // NaN passes unchanged.
    static constexpr float kMaxInputMagnitude = 1048576.0f;

    ElementBlockAdapter(std::uint32_t inputChannels, std::uint32_t outputChannels, std::uint32_t sideChannels);

    ElementBlockAdapter(const ElementBlockAdapter&) = delete;
    ElementBlockAdapter& operator=(const ElementBlockAdapter&) = delete;

    // Grows only: reserves the storage for host blocks up to maxHostFrames and blocks of blockSize.
    // Either value 0 allocates nothing.
    void Configure(std::uint32_t maxHostFrames, std::uint32_t blockSize);
    // A new block size (0 = pass-through) configures storage for it and resets the adapter.
    void SetBlockSize(std::uint32_t blockSize);
    // Outside a block: empties the queue and refills the carries with block size - 1 zeros. Inside a
    // block (a reset from a command while processing) the carries are zeroed in place.
    void Reset();

    // Starts a host block. outputs null: the algorithm works in place on the inputs; side null: no
    // side channels this block. A second input (or output) pointer that is null on a two-channel
    // adapter makes the block mono.
    void Push(std::uint32_t frames, float* const* inputs, float* const* outputs, float* const* side,
              SampleMark startMark, SampleMark endMark);
    // The next chunk for the algorithm: frames, one pointer per input channel (null for a channel
    // the host did not feed), one per output channel when the block has separate outputs (and side
    // pointers when asked for), and the marks that fall into it. False when no whole chunk is left.
    bool Next(std::uint32_t& frames, float** chunkInputs, float** chunkOutputs, SampleMark& chunkStart,
              SampleMark& chunkEnd, float** chunkSide = nullptr);
    // Ends the host block; with deliver the processed samples are copied to the host buffers.
    void Finish(bool deliver);

    std::uint32_t GetBlockSize() const { return m_blockSize; }
    std::uint32_t GetMaxHostFrames() const { return m_maxHostFrames; }
    std::uint32_t GetAllocatedBlockSize() const { return m_allocatedBlockSize; }
    // Samples between the host's input and the processed output: block size - 1 (0 in pass-through).
    std::uint32_t GetLatencySamples() const { return m_blockSize == 0 ? 0 : m_blockSize - 1; }
    bool IsReset() const { return m_isReset; }
    bool IsInBlock() const { return m_inBlock; }
    // Samples of the first input queue not yet handed out.
    std::uint32_t GetQueuedFrames() const;
    SampleMark GetStartMark() const { return m_startMark; }
    SampleMark GetEndMark() const { return m_endMark; }

private:
    using Channels = std::vector<AlignedVector>;

    static std::uint32_t ChannelsInUse(const Channels& channels, float* const* pointers);
    bool HasSeparateOutputs() const { return m_outputs != nullptr; }
    bool PassThroughNext(std::uint32_t& frames, float** chunkInputs, float** chunkOutputs, SampleMark& chunkStart,
                         SampleMark& chunkEnd, float** chunkSide);
    bool NoChunk(std::uint32_t& frames, float** chunkInputs, float** chunkOutputs, SampleMark& chunkStart,
                 SampleMark& chunkEnd, float** chunkSide) const;
    void QueueInput();
    std::uint32_t DeliverCarry(bool deliver);
    void DeliverWork(Channels& work, Channels& carry, float* const* host, std::uint32_t count, std::uint32_t offset,
                     std::uint32_t rest, bool deliver);
    void DeliverInPlace(std::uint32_t rest, std::uint32_t offset, bool deliver);
    void KeepUnconsumedInput();
    void LowerMarks();
    void EndBlock();

    std::uint32_t m_blockSize = 0;
    std::uint32_t m_maxHostFrames = 0;
    std::uint32_t m_allocatedBlockSize = 0;
    bool m_isReset = true;
    Channels m_inputQueues;
    Channels m_outputCarry;
    Channels m_outputWork;
    Channels m_sideCarry;
    Channels m_sideWork;
    std::uint32_t m_carryPosition = 0;
    bool m_inBlock = false;
    float* const* m_inputs = nullptr;
    float* const* m_outputs = nullptr;
    float* const* m_side = nullptr;
    std::uint32_t m_inputsInUse = 0;
    std::uint32_t m_outputsInUse = 0;
    SampleMark m_startMark;
    SampleMark m_endMark;
    std::uint32_t m_frames = 0;
    std::uint32_t m_handedOut = 0;
};

} // namespace DSP
