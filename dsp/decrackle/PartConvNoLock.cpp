#include "dsp/decrackle/PartConvNoLock.h"

#include "dsp/decrackle/ClampedCount.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"
#include "qvbase/util/String.h"

#include <algorithm>
#include <bit>

namespace DSP {

namespace {

// log2 of a power of two.
int OrderOf(std::int32_t points)
{
    return std::countr_zero(static_cast<std::uint32_t>(points));
}

// Floats of one packed half spectrum of a transform of 2 × size points.
std::int32_t SpectrumFloats(std::int32_t size)
{
    return 2 * size + 2;
}

// The partition sizes that cover length taps: P0, then P0, 2 P0, ... up to 2^largest, then that size
// as often as needed. Also answers the doublings and the count of partitions of the largest order.
struct Plan
{
    std::vector<std::int32_t> sizes;
    std::int32_t doublings = 0;
    std::uint32_t largest = 0;
};

Plan MakePlan(std::int32_t length, std::int32_t smallestOrder, std::int32_t largestOrder)
{
    Plan plan;
    const std::int32_t first = std::int32_t{1} << smallestOrder;
    plan.sizes.push_back(first);
    if (first >= length)
        return plan;
    std::int32_t order = smallestOrder;
    std::int32_t size = first;
    std::int64_t covered = first;
    for (;;) {
        plan.sizes.push_back(size);
        covered += size;
        if (order == largestOrder)
            ++plan.largest;
        if (covered >= length)
            break;
        if (order < largestOrder) {
            ++order;
            size = std::int32_t{1} << order;
            ++plan.doublings;
        }
    }
    return plan;
}

} // namespace

PartConvNoLock::PartConvNoLock(std::int32_t expectedLength, std::uint32_t channels, std::uint32_t filters,
                               std::int32_t smallestOrder, std::int32_t largestOrder, ProcessingMemoryPool* memoryPool,
                               ProcessingFFTPool* hostFFTPool, bool useHostFFTPool)
    : m_memoryPool(memoryPool),
      m_hostFFTPool(hostFFTPool),
      m_localFFTPool(std::make_shared<Util::FFTPool>(String(kLocalFFTPoolName))),
      m_channels(channels),
      m_filters(filters),
      m_smallestOrder(std::clamp(smallestOrder, 0, kMaxPartitionOrder)),
      m_largestOrder(std::clamp(largestOrder, m_smallestOrder, kMaxPartitionOrder))
{
    Configure(expectedLength, useHostFFTPool);
}

PartConvNoLock::~PartConvNoLock() = default;

void PartConvNoLock::Configure(std::int32_t expectedLength, bool useHostFFTPool)
{
    m_useHostFFTPool = useHostFFTPool;
    m_outputPosition = 0;
    m_ringIndex = 0;
    m_inputPosition = 0;
    m_delayStart = 0;
    m_firstSize = std::int32_t{1} << m_smallestOrder;
    m_largestSize = std::int32_t{1} << m_largestOrder;

    m_fftSizes.clear();
    for (std::int32_t order = m_smallestOrder; order <= m_largestOrder; ++order)
        m_fftSizes.push_back(std::int32_t{2} << order);
    ReserveCapacity(expectedLength);
    for (std::int32_t points : m_fftSizes) {
        if (UsesHostFFTPool())
            m_hostFFTPool->PrepareFFT(static_cast<std::uint32_t>(OrderOf(points)));
        else
            m_localFFTPool->Prepare(OrderOf(points));
    }

    const float impulse = 1.0f;
    const std::vector<const float*> impulses(m_filters, &impulse);
    m_filterLength = 1;
    PlanPartitions();
    TransformFilter(1, impulses.data(), m_useHostFFTPool);
    Reset();
}

// Later plans for filters up to the expected length then fit the capacity reserved here.
void PartConvNoLock::ReserveCapacity(std::int32_t expectedLength)
{
    const std::int32_t B = m_largestSize;
    const Plan plan = MakePlan(expectedLength, m_smallestOrder, m_largestOrder);
    const std::size_t partitions = plan.sizes.size();
    const std::size_t spectrumFloats = partitions * (ClampedSize(B) + 1) * 2;

    m_inputRings.resize(m_channels);
    for (AlignedVector& ring : m_inputRings)
        ring.reserve(ClampedSize(B));
    m_accumulators.resize(static_cast<std::size_t>(m_channels) * m_filters);
    for (AlignedVector& accumulator : m_accumulators)
        accumulator.reserve(2 * ClampedSize(B));
    m_delayAccumulators.resize(static_cast<std::size_t>(m_channels) * m_filters);
    for (AlignedVector& accumulator : m_delayAccumulators)
        accumulator.reserve(ClampedSize(SpectrumFloats(B)));
    if (m_memoryPool != nullptr) {
        m_memoryPool->ReserveScratch(ClampedCount(16 * B + 8));
    } else {
        m_timeScratch.reserve(2 * ClampedSize(B));
        m_spectrumScratch.reserve(ClampedSize(SpectrumFloats(B)));
    }
    m_partitionSizes.reserve(partitions);
    m_partitionOffsets.reserve(partitions);
    m_slotOffsets.reserve(partitions);
    m_partitionSpectra.resize(m_filters);
    for (AlignedVector& spectra : m_partitionSpectra)
        spectra.reserve(spectrumFloats);
    m_delayLines.resize(m_channels);
    for (AlignedVector& line : m_delayLines)
        line.reserve(spectrumFloats);
    m_levelSizes.reserve(partitions);
    m_levelPositions.reserve(partitions);
}

void PartConvNoLock::PlanPartitions()
{
    const Plan plan = MakePlan(m_filterLength, m_smallestOrder, m_largestOrder);
    m_partitionSizes = plan.sizes;
    m_delayLength = plan.largest;

    m_levelSizes.clear();
    for (std::int32_t k = 0; k <= plan.doublings; ++k)
        m_levelSizes.push_back(m_firstSize << k);
    m_levelPositions.assign(m_levelSizes.size(), 0);
    const std::int32_t R = RingSize();

    for (AlignedVector& ring : m_inputRings)
        ring.assign(ClampedSize(R), 0.0f);
    if (m_memoryPool == nullptr) {
        m_timeScratch.assign(2 * ClampedSize(R), 0.0f);
        m_spectrumScratch.assign(ClampedSize(SpectrumFloats(R)), 0.0f);
    }
    for (AlignedVector& accumulator : m_accumulators)
        accumulator.assign(2 * ClampedSize(m_largestSize), 0.0f);

    m_partitionOffsets.clear();
    std::int32_t total = 0;
    for (std::int32_t size : m_partitionSizes) {
        m_partitionOffsets.push_back(total);
        total += SpectrumFloats(size);
    }
    for (AlignedVector& spectra : m_partitionSpectra)
        spectra.assign(ClampedSize(total), 0.0f);

    const std::int32_t slot = SpectrumFloats(m_largestSize);
    m_slotOffsets.clear();
    for (std::uint32_t s = 0; s < m_delayLength; ++s)
        m_slotOffsets.push_back(static_cast<std::int32_t>(s) * slot);
    for (AlignedVector& line : m_delayLines)
        line.assign(m_delayLength * ClampedSize(slot), 0.0f);
    m_ringIndex = 0;
    for (AlignedVector& accumulator : m_delayAccumulators)
        accumulator.assign(ClampedSize(slot), 0.0f);
}

void PartConvNoLock::SetFilter(std::int32_t length, const float* const* filters, bool keepState, bool useHostPools)
{
    length = std::max(length, 0);
    if (length > 0 && filters == nullptr)
        return;
    if (length != m_filterLength) {
        m_filterLength = length;
        PlanPartitions();
        keepState = false;
    }
    TransformFilter(length, filters, useHostPools);
    if (!keepState)
        Reset();
}

void PartConvNoLock::TransformFilter(std::int32_t length, const float* const* filters, bool useHostPools)
{
    const std::int32_t B = m_largestSize;
    const bool hostFFT = m_hostFFTPool != nullptr && useHostPools;
    AlignedVector fresh;
    float* time = nullptr;
    void* borrowed = nullptr;
    if (m_memoryPool == nullptr) {
        time = m_timeScratch.data();
    } else if (!hostFFT) {
        fresh.assign(2 * ClampedSize(B), 0.0f);
        time = fresh.data();
    } else {
        borrowed = m_memoryPool->AllocateScratch(ClampedCount(8 * B));
        time = static_cast<float*>(borrowed);
    }

    std::unique_ptr<Util::FFTPool> temporary;
    if (!hostFFT) {
        temporary = std::make_unique<Util::FFTPool>(String(kTempFFTPoolName));
        for (std::int32_t size : m_partitionSizes)
            temporary->Prepare(OrderOf(2 * size));
    }

    std::int32_t first = 0;
    for (std::size_t i = 0; i < m_partitionSizes.size(); ++i) {
        const std::int32_t size = m_partitionSizes[i];
        const std::int32_t taps = std::clamp(length - first, 0, size);
        const int order = OrderOf(2 * size);
        IPP::FFTState_Float* setup =
            hostFFT ? m_hostFFTPool->GetFFTSpec(static_cast<std::uint32_t>(order)) : temporary->GetSpec(order);
        std::uint8_t* work = hostFFT ? m_hostFFTPool->GetFFTWorkBuffer() : temporary->GetWorkBuffer();
        for (std::uint32_t f = 0; f < m_filters; ++f) {
            Util::ZeroFloat(ClampedCount(2 * size), time);
            if (taps > 0)
                Util::CopyFloat(ClampedCount(taps), filters[f] + first, time);
            Util::FFT::ForwardReal(time, m_partitionSpectra[f].data() + m_partitionOffsets[i], setup, work);
        }
        first += taps;
    }
    if (borrowed != nullptr)
        m_memoryPool->FreeScratch(borrowed, ClampedCount(8 * B));
}

void PartConvNoLock::ProcessBlock(std::int32_t n, const float* const* in, float* const* out)
{
    Process(n, in, &out, false);
}

void PartConvNoLock::Process(std::int32_t n, const float* const* in, float* const* const* out, bool add)
{
    if (n <= 0)
        return;
    const Scratch scratch = BorrowScratch();
    const std::int32_t R = RingSize();
    for (std::int32_t done = 0; done < n;) {
        const std::int32_t step = NextStep(n - done);
        for (std::uint32_t c = 0; c < m_channels; ++c)
            Util::CopyFloat(ClampedCount(step), in[c] + done, m_inputRings[c].data() + m_inputPosition);
        ConvolveFirstPartition(step, scratch);
        EmitOutput(out, done, step, add);
        AdvancePositions(step);
        if (m_partitionSizes.size() >= 2)
            ConvolveLevels(scratch);
        if (m_inputPosition >= R)
            m_inputPosition -= R;
        done += step;
    }
    ReturnScratch(scratch);
}

PartConvNoLock::Scratch PartConvNoLock::BorrowScratch()
{
    Scratch scratch;
    if (m_memoryPool == nullptr) {
        scratch.time = m_timeScratch.data();
        scratch.spectrum = m_spectrumScratch.data();
        scratch.timeLength = static_cast<std::int32_t>(m_timeScratch.size());
        return scratch;
    }
    const std::int32_t B = m_largestSize;
    scratch.borrowed = m_memoryPool->AllocateScratch(ClampedCount(16 * B + 8));
    scratch.time = static_cast<float*>(scratch.borrowed);
    scratch.spectrum = scratch.time + 2 * B;
    scratch.timeLength = 2 * B;
    return scratch;
}

void PartConvNoLock::ReturnScratch(const Scratch& scratch)
{
    if (scratch.borrowed != nullptr)
        m_memoryPool->FreeScratch(scratch.borrowed, ClampedCount(16 * m_largestSize + 8));
}

// A step never crosses a boundary of P0 samples.
std::int32_t PartConvNoLock::NextStep(std::int32_t remaining) const
{
    std::int32_t step = std::min(remaining, m_firstSize);
    const std::int32_t levelStart = m_levelPositions.empty() ? 0 : m_levelPositions[0];
    if (m_inputPosition >= levelStart)
        step = std::min(step, m_firstSize - (m_inputPosition - levelStart));
    return step;
}

void PartConvNoLock::ConvolveFirstPartition(std::int32_t step, const Scratch& scratch)
{
    for (std::uint32_t c = 0; c < m_channels; ++c)
        for (std::uint32_t f = 0; f < m_filters; ++f)
            ConvolveBlock({c, f, m_inputPosition, step, m_firstSize, 0, m_outputPosition}, scratch);
}

void PartConvNoLock::ConvolveBlock(const Block& block, const Scratch& scratch)
{
    const std::int32_t points = 2 * block.size;
    const std::int32_t count = block.count;
    const IPP::FFTState_Float* setup = SetupFor(points);
    std::uint8_t* work = WorkBuffer();
    Util::CopyFloat(ClampedCount(count), m_inputRings[block.c].data() + block.ringPosition, scratch.time);
    Util::ZeroFloat(ClampedCount(points - count), scratch.time + count);
    Util::FFT::ForwardReal(scratch.time, scratch.spectrum, setup, work);
    Util::MultiplyComplexInPlace(ClampedCount(block.size + 1),
                                 m_partitionSpectra[block.f].data() + m_partitionOffsets[block.partition],
                                 scratch.spectrum);
    Util::FFT::InverseReal(scratch.spectrum, scratch.time, setup, work);
    // Past the transform the time scratch holds zeros: only its first points samples can add anything.
    const std::int32_t added = std::min(points, scratch.timeLength - block.at);
    Util::AddInPlace(ClampedCount(added), scratch.time, Accumulator(block.c, block.f).data() + block.at);
}

void PartConvNoLock::EmitOutput(float* const* const* out, std::int32_t done, std::int32_t step, bool add)
{
    for (std::uint32_t f = 0; f < m_filters; ++f) {
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            const float* source = Accumulator(c, f).data() + m_outputPosition;
            if (add)
                Util::AddInPlace(ClampedCount(step), source, out[f][c] + done);
            else
                Util::CopyFloat(ClampedCount(step), source, out[f][c] + done);
        }
    }
}

// At every P0 boundary the accumulators move on by P0: their start is then the next sample due.
void PartConvNoLock::AdvancePositions(std::int32_t step)
{
    m_outputPosition += step;
    m_inputPosition += step;
    if (m_outputPosition < m_firstSize)
        return;
    const std::int32_t length = 2 * m_largestSize;
    for (AlignedVector& accumulator : m_accumulators) {
        Util::MoveFloat(ClampedCount(length - m_firstSize), accumulator.data() + m_firstSize, accumulator.data());
        Util::ZeroFloat(ClampedCount(m_firstSize), accumulator.data() + length - m_firstSize);
    }
    m_outputPosition -= m_firstSize;
}

void PartConvNoLock::ConvolveLevels(const Scratch& scratch)
{
    for (std::size_t k = 0; k < m_levelSizes.size(); ++k) {
        const std::int32_t level = static_cast<std::int32_t>(k);
        if (m_levelSizes[k] < m_largestSize)
            ConvolveLevel(level, scratch);
        else if (m_delayLength > 0)
            ConvolveDelayLine(level, scratch);
    }
}

// A completed block of level k with partition k + 1. That partition starts one level size into the
// filter, so the result begins at the sample after the block: the accumulator's start.
void PartConvNoLock::ConvolveLevel(std::int32_t level, const Scratch& scratch)
{
    const std::int32_t size = m_levelSizes[level];
    std::int32_t& position = m_levelPositions[level];
    if (m_inputPosition - position < size)
        return;
    for (std::uint32_t c = 0; c < m_channels; ++c)
        for (std::uint32_t f = 0; f < m_filters; ++f)
            ConvolveBlock({c, f, position, size, size, level + 1, 0}, scratch);
    position += size;
    if (position >= RingSize())
        position -= RingSize();
}

// The newest block of size B goes with partition k + 1, the oldest of the D stored with partition k + D.
// The input ring is then exactly one such block long, so the block always starts at position 0.
void PartConvNoLock::ConvolveDelayLine(std::int32_t level, const Scratch& scratch)
{
    const std::int32_t B = m_largestSize;
    if (m_inputPosition - m_levelPositions[level] < B)
        return;
    const std::int32_t points = 2 * B;
    const IPP::FFTState_Float* setup = SetupFor(points);
    std::uint8_t* work = WorkBuffer();
    const auto bins = ClampedCount(B + 1);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        Util::CopyFloat(ClampedCount(B), m_inputRings[c].data() + m_levelPositions[level], scratch.time);
        Util::ZeroFloat(ClampedCount(B), scratch.time + B);
        Util::FFT::ForwardReal(scratch.time, m_delayLines[c].data() + m_slotOffsets[m_ringIndex], setup, work);
        for (std::uint32_t f = 0; f < m_filters; ++f) {
            float* sum = DelayAccumulator(c, f).data();
            for (std::uint32_t i = m_delayStart; i < m_delayLength; ++i) {
                const std::uint32_t older = (m_ringIndex + 1 + i) % m_delayLength;
                const std::int32_t partition = level + static_cast<std::int32_t>(m_delayLength - i);
                Util::AddProductComplex(bins, m_delayLines[c].data() + m_slotOffsets[older],
                                        m_partitionSpectra[f].data() + m_partitionOffsets[partition], sum);
            }
            Util::FFT::InverseReal(sum, scratch.time, setup, work);
            Util::ZeroFloat(ClampedCount(SpectrumFloats(B)), sum);
            Util::AddInPlace(ClampedCount(points), scratch.time, Accumulator(c, f).data());
        }
    }
    m_ringIndex = (m_ringIndex + 1) % m_delayLength;
    m_delayStart = 0;
}

void PartConvNoLock::Reset()
{
    for (AlignedVector& ring : m_inputRings)
        std::fill(ring.begin(), ring.end(), 0.0f);
    for (AlignedVector& accumulator : m_accumulators)
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
    if (m_delayLength > 0) {
        for (AlignedVector& line : m_delayLines)
            std::fill(line.begin(), line.end(), 0.0f);
        for (AlignedVector& accumulator : m_delayAccumulators)
            std::fill(accumulator.begin(), accumulator.end(), 0.0f);
    }
    m_inputPosition = 0;
    m_outputPosition = 0;
    m_ringIndex = 0;
    m_delayStart = 0;
    std::fill(m_levelPositions.begin(), m_levelPositions.end(), 0);
}

IPP::FFTState_Float* PartConvNoLock::SetupFor(std::int32_t points) const
{
    const int order = OrderOf(points);
    if (UsesHostFFTPool())
        return m_hostFFTPool->GetFFTSpec(static_cast<std::uint32_t>(order));
    return m_localFFTPool->GetSpec(order);
}

std::uint8_t* PartConvNoLock::WorkBuffer() const
{
    return UsesHostFFTPool() ? m_hostFFTPool->GetFFTWorkBuffer() : m_localFFTPool->GetWorkBuffer();
}

} // namespace DSP
