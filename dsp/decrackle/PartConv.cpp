#include "dsp/decrackle/PartConv.h"

#include "dsp/decrackle/ClampedCount.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"

#include <algorithm>

using DSP::ClampedCount;
using DSP::ClampedSize;

namespace {

// The smallest power of two, from 2 on, not below n.
std::int32_t PowerOfTwoAtLeast(std::int64_t n)
{
    std::int64_t points = 2;
    while (points < n && points < (std::int64_t{1} << 30))
        points *= 2;
    return static_cast<std::int32_t>(points);
}

std::int32_t CeilDiv(std::int32_t a, std::int32_t b)
{
    return (a + b - 1) / b;
}

template <typename T>
void Release(T& buffer)
{
    T().swap(buffer);
}

void Zero(DSP::AlignedVector& buffer)
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

} // namespace

PartConv::PartConv()
{
    m_maxBlock = kInitialBlockSize;
}

PartConv::~PartConv()
{
    Free(false);
}

void PartConv::Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t blockSize)
{
    channels = std::max(channels, 0);
    blockSize = std::max(blockSize, 0);
    if (channels == m_channels && sampleRate == m_sampleRate && blockSize == m_maxBlock) {
        Reset();
        return;
    }
    Free(true);
    AudioProcessor::Init(channels, sampleRate, blockSize);
    Build(true);
    SetShareInputSpectra(m_keepInputSpectra);
}

void PartConv::SetFilter(const float* const* filters, std::int32_t length, std::int32_t count)
{
    if (filters == nullptr || length < 1 || count < 1)
        return;
    for (std::int32_t f = 0; f < count; ++f)
        if (filters[f] == nullptr)
            return;
    if (length != m_filterLength || count != m_filterCount || m_filters.size() != ClampedSize(count)) {
        Free(false);
        m_filterLength = length;
        m_headLength = length;
        m_filterCount = count;
        m_filters.assign(ClampedSize(count), DSP::AlignedVector(ClampedSize(length)));
        for (std::int32_t f = 0; f < count; ++f)
            Util::CopyFloat(ClampedCount(length), filters[f], m_filters[f].data());
        Build(true); // transforms the filters and resets
    } else {
        for (std::int32_t f = 0; f < count; ++f)
            Util::CopyFloat(ClampedCount(length), filters[f], m_filters[f].data());
        TransformFilter();
    }
    SizeInputSpectraStore();
}

void PartConv::SetShareInputSpectra(bool on)
{
    m_keepInputSpectra = on;
    SizeInputSpectraStore();
}

void PartConv::SetSharedInputSource(PartConv* source)
{
    m_sharedSource = source;
    m_useSharedInputSpectra = source != nullptr;
}

void PartConv::AllowModes(bool partitioned, bool nesting, bool staged)
{
    m_partitionedAllowed = partitioned;
    m_nestingAllowed = nesting;
    m_stagedAllowed = staged;
    Free(true);
    Build(true);
    SizeInputSpectraStore();
}

// One block's input spectra per chunk of the unpartitioned head.
void PartConv::SizeInputSpectraStore()
{
    if (!m_keepInputSpectra || m_channels <= 0 || m_fft.GetPoints() == 0 || m_partitioned)
        return;
    const std::int32_t floats = CeilDiv(m_maxBlock, m_fftSize - m_headLength) * SpectrumFloats();
    if (m_inputSpectraStore.GetChannels() != m_channels || m_inputSpectraStore.GetSize() < floats)
        m_inputSpectraStore.Configure(m_channels, 0, floats, 0, true);
}

void PartConv::Build(bool keepFilters)
{
    m_headBlocks = kInitialHeadBlocks;
    if (!keepFilters)
        m_filters.assign(ClampedSize(m_filterCount), DSP::AlignedVector(ClampedSize(m_filterLength), 0.0f));
    const std::int64_t B = m_maxBlock;
    const std::int64_t L = m_filterLength;
    if (B <= 0)
        return;
    if (8 * B <= m_directLengthLimit && L - B > 8 * B)
        m_headBlocks = 1;
    if (m_nestingAllowed && 4 * B <= m_directLengthLimit && L > 4 * B) {
        BuildNested();
    } else {
        m_hasNested = false;
        m_headLength = m_filterLength;
    }

    const std::int64_t head = m_headLength;
    if (m_nestingAllowed)
        m_stride = 1;
    else if (head > kLongHeadBlocks * B)
        m_stride = 7;
    else if (head > kMediumHeadBlocks * B)
        m_stride = 3;
    else
        m_stride = 1;

    m_partitioned = m_partitionedAllowed && head > m_stride * B;
    if (m_partitioned) {
        m_partitionLength = m_stride * m_maxBlock;
        m_fftSize = PowerOfTwoAtLeast(m_partitionLength + B);
        m_partitionCount = CeilDiv(m_headLength, m_partitionLength);
        m_ringSize = m_stride * m_partitionCount;
        m_overlapLength = m_fftSize - m_maxBlock;
    } else {
        m_partitionLength = m_headLength;
        m_fftSize = PowerOfTwoAtLeast(2 * head);
        m_partitionCount = 1;
        m_ringSize = 1;
        m_overlapLength = m_headLength + m_maxBlock;
    }

    m_fft.SetSize(static_cast<std::uint32_t>(m_fftSize));
    const std::size_t floats = ClampedSize(SpectrumFloats());
    m_timeScratch.assign(floats, 0.0f);
    m_spectrumScratch.assign(floats, 0.0f);
    const std::size_t channels = ClampedSize(m_channels);
    if (m_stagedAllowed && !m_hasNested) {
        m_stagedOutput.assign(channels, nullptr);
        m_stagedTime.assign(channels, DSP::AlignedVector(floats, 0.0f));
        m_stagedAccumulator.assign(channels, DSP::AlignedVector(floats, 0.0f));
    }
    m_overlap.assign(channels, DSP::AlignedVector(ClampedSize(m_overlapLength), 0.0f));
    m_inputRing.assign(channels, DSP::AlignedVector(ClampedSize(m_ringSize) * floats, 0.0f));
    m_partitionSpectra.assign(ClampedSize(m_filterCount),
                              DSP::AlignedVector(ClampedSize(m_partitionCount) * floats, 0.0f));
    m_pointerScratch.assign(std::max(channels, ClampedSize(m_filterCount)), nullptr);

    if (!m_filters.empty())
        TransformFilter();
    Reset();
}

// The head is one or two blocks; the nested convolver gets the rest of the filter in its
// TransformFilter call, on blocks of 2B.
void PartConv::BuildNested()
{
    const std::int32_t B = m_maxBlock;
    m_hasNested = true;
    m_nested = std::make_unique<PartConv>();
    m_nested->m_schedulesStagedWork = false;
    m_nested->m_stagedAllowed = m_stagedAllowed;
    m_nested->Init(m_channels, m_sampleRate, 2 * B);
    m_headLength = m_headBlocks * B;
    m_nestedInput.Configure(m_channels, 0, 0, 2 * B, true);
    m_nestedInput.SetFill(0);
    m_nestedOutput.Configure(m_channels, 0, 0, (m_headBlocks + 1) * B, true);
}

void PartConv::Free(bool keepFilters)
{
    m_nested.reset();
    m_hasNested = false;
    m_deepest = nullptr;
    m_nestedInput = DSP::DataTail();
    m_nestedOutput = DSP::DataTail();
    m_fft = DSP::RealFFT();
    Release(m_timeScratch);
    Release(m_spectrumScratch);
    Release(m_inputRing);
    Release(m_partitionSpectra);
    Release(m_overlap);
    Release(m_pointerScratch);
    Release(m_stagedTime);
    Release(m_stagedAccumulator);
    Release(m_stagedOutput);
    m_inputSpectraStore = DSP::DataTail();
    if (!keepFilters)
        Release(m_filters);
    m_headBlocks = kInitialHeadBlocks;
}

void PartConv::TransformFilter()
{
    if (m_fft.GetPoints() == 0 || m_filters.size() != ClampedSize(m_filterCount))
        return;
    float* time = m_timeScratch.data();
    for (std::int32_t f = 0; f < m_filterCount; ++f) {
        for (std::int32_t j = 0; j < m_partitionCount; ++j) {
            const std::int32_t first = j * m_partitionLength;
            const std::int32_t taps = std::clamp(m_headLength - first, 0, m_partitionLength);
            Util::ZeroFloat(ClampedCount(m_fftSize), time);
            Util::CopyFloat(ClampedCount(taps), m_filters[f].data() + first, time);
            m_fft.Forward(time, m_partitionSpectra[f].data() + j * SpectrumFloats());
        }
    }
    PassFiltersToNested();
}

void PartConv::PassFiltersToNested()
{
    if (!m_hasNested)
        return;
    const std::int32_t first = m_headBlocks * m_maxBlock;
    for (std::int32_t f = 0; f < m_filterCount; ++f)
        m_pointerScratch[f] = m_filters[f].data() + first;
    m_nested->SetFilter(m_pointerScratch.data(), m_filterLength - first, m_filterCount);
    if (m_stagedAllowed && m_schedulesStagedWork)
        FindDeepest();
}

// The schedule period doubles with every level below the first nested one. Only a partitioned
// deepest convolver with staged buffers works in stages.
void PartConv::FindDeepest()
{
    PartConv* deepest = m_nested.get();
    std::int32_t period = 2;
    while (deepest->m_nested) {
        deepest = deepest->m_nested.get();
        period *= 2;
    }
    const bool staged = deepest->m_partitioned && deepest->m_stagedTime.size() == ClampedSize(m_channels);
    m_deepest = staged ? deepest : nullptr;
    m_deepestPartitions = deepest->m_partitionCount;
    m_schedulePeriod = period;
}

void PartConv::Process(float* const* input, std::int32_t frames, float* const* output)
{
    if (input == nullptr || frames <= 0)
        return;
    AudioProcessor::Process(input, frames, output);
    if ((m_partitioned || m_hasNested) && frames != m_maxBlock)
        Init(m_channels, m_sampleRate, frames);
    if (m_fft.GetPoints() == 0)
        return;
    float* const* out = output != nullptr ? output : input;
    if (m_hasNested) {
        ScheduleStagedWork();
        FeedNested(input, frames);
    }
    if (m_partitioned)
        ProcessPartitionedHead(input, frames, out);
    else
        ProcessDirectHead(input, frames, out);
    if (m_hasNested)
        AddNestedOutput(frames, out);
}

// The deepest convolver's partition products go ahead a few per block between the finish (counter 0)
// and the capture of its next input block (counter T - 1).
void PartConv::ScheduleStagedWork()
{
    if (!m_stagedAllowed || !m_schedulesStagedWork || m_deepest == nullptr)
        return;
    PartConv& deepest = *m_deepest;
    const std::int32_t partitions = m_deepestPartitions;
    const std::int32_t stage = deepest.m_stage;
    const std::int32_t period = m_schedulePeriod;
    const std::int32_t counter = m_scheduleCounter;
    if (stage < partitions && (counter + 1) % (period / 2) != 0 && counter > 0) {
        const std::int32_t limit = std::min(partitions, stage + 1 + partitions / (period - 3));
        deepest.AdvanceDeferred(nullptr, deepest.m_maxBlock, nullptr, limit);
    } else if (counter == 0 && deepest.m_headBlocks > 1) {
        if (m_skipFirstFinish)
            m_skipFirstFinish = false;
        else
            deepest.AdvanceDeferred(nullptr, deepest.m_maxBlock, nullptr, partitions + 3);
    }
    m_scheduleCounter = counter + 1 == period ? 0 : counter + 1;
}

void PartConv::FeedNested(float* const* in, std::int32_t n)
{
    const std::int32_t B = m_maxBlock;
    m_nestedInput.Write(in, n, 0);
    if (m_nestedInput.GetFill() < 2 * B)
        return;
    PartConv& nested = *m_nested;
    if (m_stagedAllowed && !nested.m_hasNested && nested.m_partitioned) {
        const std::int32_t limit = (m_headBlocks > 1 ? 1 : 3) + nested.m_partitionCount;
        nested.AdvanceDeferred(m_nestedInput.GetChannelPointers(), 2 * B, m_nestedOutput.GetChannelPointers(), limit);
    } else {
        nested.Process(m_nestedInput.GetChannelPointers(), 2 * B, m_nestedOutput.GetPointers((m_headBlocks - 1) * B));
    }
    m_nestedInput.SetFill(0);
    m_nestedOutput.SetFill((m_headBlocks + 1) * B);
}

void PartConv::AddNestedOutput(std::int32_t n, float* const* out)
{
    for (std::int32_t c = 0; c < m_channels; ++c)
        Util::AddInPlace(ClampedCount(n), m_nestedOutput.GetChannel(c), out[c]);
    if (m_nestedOutput.GetFill() >= 2 * m_maxBlock)
        m_nestedOutput.Consume(m_maxBlock);
}

const float* PartConv::Partition(std::int32_t c, std::int32_t j) const
{
    const std::int32_t filter = std::min(c, m_filterCount - 1);
    return m_partitionSpectra[filter].data() + j * SpectrumFloats();
}

// Partition j goes with the block stride × j blocks back.
void PartConv::AccumulatePartitions(std::int32_t c, std::int32_t first, std::int32_t end, float* spectrum)
{
    for (std::int32_t j = first; j < end; ++j) {
        std::int32_t slot = m_stride * j + m_ringPosition;
        if (slot >= m_ringSize)
            slot -= m_ringSize;
        Util::AddProductComplex(ClampedCount(Bins()), Slot(c, slot), Partition(c, j), spectrum);
    }
}

void PartConv::StepRingBack()
{
    m_ringPosition = m_ringPosition == 0 ? m_ringSize - 1 : m_ringPosition - 1;
}

void PartConv::ProcessPartitionedHead(float* const* in, std::int32_t n, float* const* out)
{
    float* time = m_timeScratch.data();
    float* spectrum = m_spectrumScratch.data();
    for (std::int32_t c = 0; c < m_channels; ++c) {
        float* newest = Slot(c, m_ringPosition);
        Util::CopyFloat(ClampedCount(n), in[c], time);
        Util::ZeroFloat(ClampedCount(m_fftSize - n), time + n);
        m_fft.Forward(time, newest);
        Util::MultiplyComplex(ClampedCount(Bins()), newest, Partition(c, 0), spectrum);
        AccumulatePartitions(c, 1, m_partitionCount, spectrum);
        m_fft.Inverse(spectrum, time);
        EmitThroughOverlap(c, n, out[c]);
    }
    StepRingBack();
}

void PartConv::EmitThroughOverlap(std::int32_t c, std::int32_t n, float* out)
{
    float* overlap = m_overlap[c].data();
    const float* time = m_timeScratch.data();
    const std::int32_t length = m_overlapLength;
    const std::int32_t copied = std::min(n, length);
    Util::CopyFloat(ClampedCount(copied), overlap, out);
    Util::MoveFloat(ClampedCount(length - n), overlap + n, overlap);
    Util::ZeroFloat(ClampedCount(copied), overlap + length - copied);
    Util::AddInPlace(ClampedCount(n), time, out);
    Util::AddInPlace(ClampedCount(length), time + n, overlap);
}

// Overlap-add in chunks of F - head samples; the input spectra come from the shared source, or are
// kept in this convolver's store for others, or go to the first ring slot.
void PartConv::ProcessDirectHead(float* const* in, std::int32_t n, float* const* out)
{
    const std::int32_t head = m_headLength;
    const std::int32_t hop = m_fftSize - head;
    const std::int32_t chunks = CeilDiv(n, hop);
    const std::int32_t floats = SpectrumFloats();
    if (m_keepInputSpectra && m_inputSpectraStore.GetSize() < chunks * floats)
        m_inputSpectraStore.Configure(m_channels, 0, chunks * floats, 0, true);
    const PartConv* shared = UsableSharedSource(chunks);
    float* time = m_timeScratch.data();
    float* spectrum = m_spectrumScratch.data();
    for (std::int32_t c = 0; c < m_channels; ++c) {
        float* overlap = m_overlap[c].data();
        for (std::int32_t start = 0, j = 0; start < n; start += hop, ++j) {
            const std::int32_t count = std::min(hop, n - start);
            const float* input;
            if (shared != nullptr) {
                input = shared->m_inputSpectraStore.GetChannel(c) + j * floats;
            } else {
                float* target = m_keepInputSpectra ? m_inputSpectraStore.GetChannel(c) + j * floats : Slot(c, 0);
                Util::CopyFloat(ClampedCount(count), in[c] + start, time);
                Util::ZeroFloat(ClampedCount(m_fftSize - count), time + count);
                m_fft.Forward(time, target);
                input = target;
            }
            Util::MultiplyComplex(ClampedCount(Bins()), input, Partition(c, 0), spectrum);
            m_fft.Inverse(spectrum, time);
            Util::AddInPlace(ClampedCount(head), time, overlap + start);
            Util::CopyFloat(ClampedCount(count), time + head, overlap + head + start);
        }
        Util::CopyFloat(ClampedCount(n), overlap, out[c]);
        Util::MoveFloat(ClampedCount(head), overlap + n, overlap);
        Util::ZeroFloat(ClampedCount(m_overlapLength - head), overlap + head);
    }
}

// The source must transform the same chunks with the same size: otherwise this convolver transforms
// its input itself.
const PartConv* PartConv::UsableSharedSource(std::int32_t chunks) const
{
    if (!m_useSharedInputSpectra || m_sharedSource == nullptr || m_sharedSource == this)
        return nullptr;
    const PartConv& source = *m_sharedSource;
    const bool matches = source.m_keepInputSpectra && !source.m_partitioned && source.m_fftSize == m_fftSize &&
                         source.m_headLength == m_headLength &&
                         source.m_inputSpectraStore.GetChannels() >= m_channels &&
                         source.m_inputSpectraStore.GetSize() >= chunks * SpectrumFloats();
    return matches ? &source : nullptr;
}

void PartConv::AdvanceDeferred(float* const* in, std::int32_t n, float* const* out, std::int32_t limit)
{
    if (m_stage <= 1) {
        if (n > m_maxBlock)
            SetMaxBlockSize(n);
        if (n != m_maxBlock)
            Init(m_channels, m_sampleRate, n);
        for (DSP::AlignedVector& accumulator : m_stagedAccumulator)
            Zero(accumulator);
    }
    if (m_fft.GetPoints() == 0 || m_stagedTime.size() != ClampedSize(m_channels))
        return;
    const std::int32_t K = m_partitionCount;
    std::int32_t stage = m_stage;
    if (stage < K) {
        const std::int32_t end = std::min(K, limit);
        for (std::int32_t c = 0; c < m_channels; ++c)
            AccumulatePartitions(c, stage, end, m_stagedAccumulator[c].data());
        stage = std::max(stage, end);
    }
    if (stage == K && K < limit) {
        if (in == nullptr) {
            m_stage = stage;
            return;
        }
        float* const* target = out != nullptr ? out : in;
        for (std::int32_t c = 0; c < m_channels; ++c) {
            m_stagedOutput[c] = target[c];
            Util::CopyFloat(ClampedCount(n), in[c], m_stagedTime[c].data());
            Util::ZeroFloat(ClampedCount(m_fftSize - n), m_stagedTime[c].data() + n);
        }
        stage = K + 1;
    }
    if (stage == K + 1 && K + 1 < limit) {
        for (std::int32_t c = 0; c < m_channels; ++c) {
            float* newest = Slot(c, m_ringPosition);
            m_fft.Forward(m_stagedTime[c].data(), newest);
            Util::AddProductComplex(ClampedCount(Bins()), newest, Partition(c, 0), m_stagedAccumulator[c].data());
        }
        stage = K + 2;
    }
    if (stage == K + 2 && K + 2 < limit) {
        for (std::int32_t c = 0; c < m_channels; ++c) {
            m_fft.Inverse(m_stagedAccumulator[c].data(), m_timeScratch.data());
            EmitThroughOverlap(c, m_maxBlock, m_stagedOutput[c]);
        }
        StepRingBack();
        stage = 1;
    }
    m_stage = stage;
}

void PartConv::Reset()
{
    for (DSP::AlignedVector& overlap : m_overlap)
        Zero(overlap);
    m_ringPosition = 0;
    for (DSP::AlignedVector& ring : m_inputRing)
        Zero(ring);
    if (m_hasNested) {
        m_nestedInput.Fill(0.0f);
        m_nestedInput.SetFill(0);
        m_nestedOutput.Fill(0.0f);
        m_nestedOutput.SetFill(0);
        m_nested->Reset();
    }
    m_scheduleCounter = 0;
    m_skipFirstFinish = true;
    m_stage = 1;
}
