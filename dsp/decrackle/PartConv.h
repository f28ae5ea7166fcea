#pragma once

// PartConv: convolution of every channel of a block-synchronous stream with a long FIR filter (or one
// filter per channel: channel c uses filter min(c, count - 1)), without latency. This convolver
// handles the head of the filter with one FFT size (cut into equal partitions with a ring of input
// spectra when it is long) and hands the rest to a nested PartConv on blocks twice as long, which may
// nest again. The deepest convolver's partition products are spread over several host blocks.
// In partitioned or nested operation every block has the maximum block size B; another length
// re-initialises the convolver for it. One thread drives a convolver and its nested chain; no lock.

#include "dsp/decrackle/RealFFT.h"
#include "plugincore/dsp/AlignedVector.h"
#include "plugincore/dsp/AudioProcessor.h"
#include "plugincore/dsp/DataTail.h"

#include <cstdint>
#include <memory>
#include <vector>

class PartConv : public DSP::AudioProcessor
{
public:
    static constexpr std::int32_t kDirectLengthLimit = 8192;
    static constexpr std::int32_t kInitialBlockSize = 4096;
    static constexpr std::int32_t kInitialHeadBlocks = 2;
    // Head lengths above these multiples of B are cut into partitions of 7 B and 3 B when nesting is
    // not allowed.
    static constexpr std::int32_t kLongHeadBlocks = 250;
    static constexpr std::int32_t kMediumHeadBlocks = 30;

    PartConv();
    ~PartConv() override;

    PartConv(const PartConv&) = delete;
    PartConv& operator=(const PartConv&) = delete;

    // The same format only resets; another rebuilds, keeping the filters.
    void Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize) override;
    // output null processes in place.
    void Process(float* const* input, std::int32_t frames, float* const* output) override;
    void Reset() override;

    // count filters of length taps. A new length or count rebuilds and starts from silence; the same
    // shape only replaces the spectra and keeps the running state.
    void SetFilter(const float* const* filters, std::int32_t length, std::int32_t count);
    // Keeps the input spectra of each block for convolvers that share this one's input.
    void SetShareInputSpectra(bool on);
    // Takes the input spectra from source, which keeps them and processes the same input first in
    // every block; null transforms the input again. Used only while the head is not partitioned.
    void SetSharedInputSource(PartConv* source);
    // All allowed at construction; a change rebuilds.
    void AllowModes(bool partitioned, bool nesting, bool staged);

    // Runs the stages of the staged work below limit from the current stage: partition products 1 ...
    // K - 1, then K capture of the input block, K + 1 its transform with partition 0, K + 2 output
    // through the overlap buffers to the captured output pointers (out, or in when out is null).
    void AdvanceDeferred(float* const* in, std::int32_t n, float* const* out, std::int32_t limit);

    std::int32_t GetFilterLength() const { return m_filterLength; }
    std::int32_t GetFilterCount() const { return m_filterCount; }
    std::int32_t GetHeadLength() const { return m_headLength; }
    std::int32_t GetHeadBlocks() const { return m_headBlocks; }
    std::int32_t GetPartitionCount() const { return m_partitionCount; }
    std::int32_t GetPartitionLength() const { return m_partitionLength; }
    std::int32_t GetStride() const { return m_stride; }
    std::int32_t GetFFTSize() const { return m_fftSize; }
    bool IsPartitioned() const { return m_partitioned; }
    const PartConv* GetNested() const { return m_nested.get(); }
    std::int32_t GetStage() const { return m_stage; }

private:
    void Build(bool keepFilters);
    void BuildNested();
    void Free(bool keepFilters);
    void TransformFilter();
    void PassFiltersToNested();
    void FindDeepest();
    void SizeInputSpectraStore();

    void ScheduleStagedWork();
    void FeedNested(float* const* in, std::int32_t n);
    void AddNestedOutput(std::int32_t n, float* const* out);
    void ProcessPartitionedHead(float* const* in, std::int32_t n, float* const* out);
    void ProcessDirectHead(float* const* in, std::int32_t n, float* const* out);
    const PartConv* UsableSharedSource(std::int32_t chunks) const;
    // Hands n samples of the time scratch out through channel c's overlap buffer.
    void EmitThroughOverlap(std::int32_t c, std::int32_t n, float* out);
    void AccumulatePartitions(std::int32_t c, std::int32_t first, std::int32_t end, float* spectrum);
    void StepRingBack();

    float* Slot(std::int32_t c, std::int32_t slot)
    {
        return m_inputRing[static_cast<std::size_t>(c)].data() + slot * SpectrumFloats();
    }
    const float* Partition(std::int32_t c, std::int32_t j) const;
    std::int32_t SpectrumFloats() const { return m_fftSize + 2; }
    std::int32_t Bins() const { return m_fftSize / 2 + 1; }

    std::vector<DSP::AlignedVector> m_filters;
    bool m_partitionedAllowed = true;
    bool m_nestingAllowed = true;
    bool m_stagedAllowed = true;
    std::int32_t m_headLength = 1;
    std::int32_t m_filterCount = 1;
    std::int32_t m_partitionCount = 1; // K
    std::int32_t m_ringSize = 1;
    std::int32_t m_stride = 1;
    std::int32_t m_partitionLength = 1; // P
    std::int32_t m_ringPosition = 0;
    std::int32_t m_fftSize = 0; // F
    std::int32_t m_overlapLength = 0;
    bool m_partitioned = true;
    bool m_hasNested = false;
    std::unique_ptr<PartConv> m_nested;
    std::int32_t m_filterLength = 1;
    std::int32_t m_headBlocks = kInitialHeadBlocks;
    std::int32_t m_directLengthLimit = kDirectLengthLimit;
    DSP::DataTail m_nestedInput;
    DSP::DataTail m_nestedOutput;
    DSP::RealFFT m_fft;
    DSP::AlignedVector m_timeScratch;
    DSP::AlignedVector m_spectrumScratch;
    std::vector<DSP::AlignedVector> m_inputRing;        // per channel, ring size spectra
    std::vector<DSP::AlignedVector> m_partitionSpectra; // per filter, K spectra
    std::vector<DSP::AlignedVector> m_overlap;          // per channel
    std::vector<const float*> m_pointerScratch;
    bool m_keepInputSpectra = false;
    DSP::DataTail m_inputSpectraStore;
    bool m_useSharedInputSpectra = false;
    PartConv* m_sharedSource = nullptr;
    bool m_schedulesStagedWork = true;
    bool m_skipFirstFinish = true;
    std::int32_t m_deepestPartitions = 0;
    std::int32_t m_schedulePeriod = 0;
    std::int32_t m_scheduleCounter = 0;
    PartConv* m_deepest = nullptr;
    std::int32_t m_stage = 1;
    std::vector<DSP::AlignedVector> m_stagedTime;
    std::vector<DSP::AlignedVector> m_stagedAccumulator;
    std::vector<float*> m_stagedOutput;
};
