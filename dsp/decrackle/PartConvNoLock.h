#pragma once

// DSP::PartConvNoLock: convolution of every input channel with each of a set of long FIR filters,
// without latency. The filter is cut into partitions: the first is convolved, in every call, with
// exactly the samples that arrived; each later one once a whole block of its size has arrived, those
// of the largest size through a frequency-domain delay line. Partition sizes are P0, P0, 2 P0, 4 P0,
// ... up to B = 2^largest order, then B as often as needed.
//
// FFT set-ups come from a private pool filled at construction with every order that processing needs
// (or from the host's FFT pool when asked), so processing takes no lock and allocates nothing.
// Driven by one thread at a time.

#include "plugincore/dsp/AlignedVector.h"
#include "plugincore/dsp/ElementHost.h"
#include "qvbase/util/FFTPool.h"
#include "qvbase/util/KitFFT.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class PartConvNoLock
{
public:
    static constexpr const char* kLocalFFTPoolName = "PartConvNoLockLocalFFTPool";
    static constexpr const char* kTempFFTPoolName = "TempPartConvFFTPool";
    // Partition orders are kept within 0 ... kMaxPartitionOrder: the transforms of size 2^(order + 1)
    // must exist in the kit.
    static constexpr std::int32_t kMaxPartitionOrder = Util::FFT::kMaxOrder - 1;

    // Capacity is reserved for filters up to expectedLength taps. Every filter starts as a unit
    // impulse: until SetFilter the input passes through.
    PartConvNoLock(std::int32_t expectedLength, std::uint32_t channels, std::uint32_t filters,
                   std::int32_t smallestOrder, std::int32_t largestOrder, ProcessingMemoryPool* memoryPool = nullptr,
                   ProcessingFFTPool* hostFFTPool = nullptr, bool useHostFFTPool = false);
    ~PartConvNoLock();

    PartConvNoLock(const PartConvNoLock&) = delete;
    PartConvNoLock& operator=(const PartConvNoLock&) = delete;

    // filters: one pointer to length taps per filter. A new length re-plans and starts from silence;
    // with the same length and keepState the running state survives the change of filter.
    void SetFilter(std::int32_t length, const float* const* filters, bool keepState, bool useHostPools);
    // in: one pointer per channel; out: per filter an array of channel pointers. With add the result
    // is added to the output. Any n; in and out may be the same buffers.
    void Process(std::int32_t n, const float* const* in, float* const* const* out, bool add);
    // One filter, overwriting the output.
    void ProcessBlock(std::int32_t n, const float* const* in, float* const* out);
    // Silence; the filters stay.
    void Reset();

    std::uint32_t GetChannels() const { return m_channels; }
    std::uint32_t GetFilters() const { return m_filters; }
    std::int32_t GetFilterLength() const { return m_filterLength; }
    std::int32_t GetSmallestOrder() const { return m_smallestOrder; }
    std::int32_t GetLargestOrder() const { return m_largestOrder; }
    const std::vector<std::int32_t>& GetPartitionSizes() const { return m_partitionSizes; }
    const std::vector<std::int32_t>& GetFFTSizes() const { return m_fftSizes; }
    std::uint32_t GetDelayLineLength() const { return m_delayLength; }

private:
    struct Scratch
    {
        float* time = nullptr;
        float* spectrum = nullptr;
        std::int32_t timeLength = 0;
        void* borrowed = nullptr;
    };

    void Configure(std::int32_t expectedLength, bool useHostFFTPool);
    void ReserveCapacity(std::int32_t expectedLength);
    void PlanPartitions();
    void TransformFilter(std::int32_t length, const float* const* filters, bool useHostPools);

    Scratch BorrowScratch();
    void ReturnScratch(const Scratch& scratch);
    std::int32_t NextStep(std::int32_t remaining) const;
    void ConvolveFirstPartition(std::int32_t step, const Scratch& scratch);
    void EmitOutput(float* const* const* out, std::int32_t done, std::int32_t step, bool add);
    void AdvancePositions(std::int32_t step);
    void ConvolveLevels(const Scratch& scratch);
    void ConvolveLevel(std::int32_t level, const Scratch& scratch);
    void ConvolveDelayLine(std::int32_t level, const Scratch& scratch);
    // One block to convolve: count samples of channel c's input ring from ringPosition (zero-padded to
    // a transform of 2 size points), with one partition of filter f, added into the channel's
    // accumulator at position at.
    struct Block
    {
        std::uint32_t c = 0;
        std::uint32_t f = 0;
        std::int32_t ringPosition = 0;
        std::int32_t count = 0;
        std::int32_t size = 0;
        std::int32_t partition = 0;
        std::int32_t at = 0;
    };
    void ConvolveBlock(const Block& block, const Scratch& scratch);

    bool UsesHostFFTPool() const { return m_hostFFTPool != nullptr && m_useHostFFTPool; }
    IPP::FFTState_Float* SetupFor(std::int32_t points) const;
    std::uint8_t* WorkBuffer() const;
    AlignedVector& Accumulator(std::uint32_t c, std::uint32_t f) { return m_accumulators[c * m_filters + f]; }
    AlignedVector& DelayAccumulator(std::uint32_t c, std::uint32_t f) { return m_delayAccumulators[c * m_filters + f]; }
    std::int32_t RingSize() const { return m_levelSizes.empty() ? m_firstSize : m_levelSizes.back(); }

    ProcessingMemoryPool* m_memoryPool = nullptr;
    ProcessingFFTPool* m_hostFFTPool = nullptr;
    bool m_useHostFFTPool = false;
    std::shared_ptr<Util::FFTPool> m_localFFTPool;
    std::vector<std::int32_t> m_fftSizes;
    std::int32_t m_filterLength = 0;
    std::uint32_t m_channels = 0;
    std::uint32_t m_filters = 0;
    std::int32_t m_smallestOrder = 0;
    std::int32_t m_largestOrder = 0;
    std::vector<std::int32_t> m_partitionSizes;
    std::int32_t m_firstSize = 1;   // P0
    std::int32_t m_largestSize = 1; // B
    AlignedVector m_timeScratch;
    std::vector<AlignedVector> m_inputRings;   // per channel
    std::vector<AlignedVector> m_accumulators; // per channel and filter, 2B
    std::vector<std::int32_t> m_levelSizes;
    std::vector<std::int32_t> m_levelPositions;
    std::int32_t m_inputPosition = 0;
    AlignedVector m_spectrumScratch;
    std::vector<AlignedVector> m_partitionSpectra;  // per filter
    std::vector<AlignedVector> m_delayLines;        // per channel, D slots of 2B + 2
    std::vector<AlignedVector> m_delayAccumulators; // per channel and filter, 2B + 2
    std::vector<std::int32_t> m_partitionOffsets;
    std::vector<std::int32_t> m_slotOffsets;
    std::uint32_t m_delayLength = 0;
    std::int32_t m_outputPosition = 0;
    std::uint32_t m_ringIndex = 0;
    std::uint32_t m_delayStart = 0;
};

} // namespace DSP
