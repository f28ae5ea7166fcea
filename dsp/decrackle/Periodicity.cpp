#include "dsp/decrackle/Periodicity.h"

#include "dsp/decrackle/RoundHalfAway.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr float kCostGuard = 1e-9f;
// A winning cost v is fully distinct from its best competitor m at v <= 0.3 m - 1, not at all at v >= m.
constexpr float kDistinctSlope = 0.3f;
constexpr float kDistinctOffset = 1.0f;
constexpr float kDistinctSquareWeight = 10.0f;
constexpr float kDistinctSpreadWeight = 4.0f;
constexpr float kOneSidedFactor = 2.2f;
// Matched peaks per multiple of the train at which the score starts and stops growing.
constexpr float kDenseFrom = 3.0f;
constexpr float kDenseTo = 10.0f;
constexpr float kDensityOffset = 0.8f;

constexpr std::int32_t ToInt(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

#if !defined(__SSE__)
float QuarterPower(float value)
{
    return std::sqrt(std::sqrt(std::max(value, 0.0f)));
}
#endif

// *std::min_element(x, x + count), count > 0: x[0] when it is NaN (nothing is less than it), else
// the smallest of the values that are not NaN, which a NaN never replaces.
float FirstMinimum(const float* x, std::int32_t count)
{
    float smallest = x[0];
    std::int32_t i = 1;
#if defined(__SSE__)
    if (smallest == smallest && count >= 5) {
        // _mm_min_ps(v, m) answers m where v is NaN; the lanes hold values that are not NaN, whose
        // smallest is the same whichever way they are paired.
        __m128 m = _mm_set1_ps(smallest);
        for (; i + 4 <= count; i += 4)
            m = _mm_min_ps(_mm_loadu_ps(x + i), m);
        m = _mm_min_ps(m, _mm_movehl_ps(m, m));
        m = _mm_min_ss(m, _mm_shuffle_ps(m, m, 1));
        smallest = _mm_cvtss_f32(m);
    }
#endif
    for (; i < count; ++i)
        smallest = x[i] < smallest ? x[i] : smallest;
    return smallest;
}

} // namespace

void Periodicity::Configure(std::uint32_t rows, std::uint32_t blockSize, std::uint32_t halfWindow, std::uint32_t minLag,
                            std::uint32_t maxLag, std::uint32_t trainLength)
{
    m_rows = rows;
    m_halfWindow = std::clamp(halfWindow, 1u, kMaxHalfWindow);
    m_blockSize = std::clamp(blockSize, 1u, std::numeric_limits<Index>::max() - 4 * m_halfWindow);
    m_maxLag = std::clamp(maxLag, 1u, m_halfWindow);
    m_minLag = std::clamp(minLag, 1u, m_maxLag);
    m_trainLength = trainLength;
    m_lagCount = m_maxLag - m_minLag + 1;
    m_searchRadius = static_cast<std::uint32_t>(DSP::RoundHalfAway(std::sqrt(4.0f * static_cast<float>(m_minLag))));
    m_missCost = kAmplitudeWeight + 1.0f + static_cast<float>(m_searchRadius) + 1.0f;
    m_costScale.assign(static_cast<std::size_t>(m_trainLength) + 2, 0.0f);
    for (std::size_t n = 1; n < m_costScale.size(); ++n) {
        const float scale = static_cast<float>(m_trainLength) / static_cast<float>(n);
        m_costScale[n] = scale * scale;
    }

    // Room for a history's worth of values beyond the history and the block, so that the lists move
    // their contents back to the front only once per history instead of for every value.
    const std::int32_t history = 2 * ToInt(m_halfWindow);
    m_listStride = ToInt(m_blockSize) + 2 * history;
    m_backwardCost.Configure(ToInt(rows), 0, ToInt(m_lagCount), 0, true);
    m_forwardCost.Configure(ToInt(rows), 0, ToInt(m_lagCount), 0, true);
    m_combinedCost.Configure(ToInt(rows), 0, ToInt(m_lagCount), 0, true);
    const std::size_t stride = static_cast<std::size_t>(m_listStride);
    m_peaksBefore.assign(rows * (stride + 1), 0);
    m_peakAt.assign(rows * stride, 0);
    m_listedStrength.assign(rows * stride, 0.0f);
    m_listedWidth.assign(rows * stride, 0.0f);
    // One term more than the lists hold, and kTermPad before them: a window of one peak reads the
    // entry after it (ahead) or the one before it (behind), an empty one up to two before index 0.
    m_mismatchTerm.assign(stride + 1 + kTermPad, 0.0f);
    m_offsetTerm.assign(stride + 1 + kTermPad, 0.0f);
    m_wholeMultiples.assign(static_cast<std::size_t>(m_maxLag) + 1, 0);
    for (std::uint32_t period = 1; period <= m_maxLag; ++period)
        m_wholeMultiples[period] = (ToInt(m_halfWindow) - ToInt(m_searchRadius)) / ToInt(period);
    m_rowsMarked.assign(rows, 0);
    m_lastCandidateCount.assign(rows, 0);
    m_lastCandidates.assign(static_cast<std::size_t>(rows) * m_lagCount, 0);
    // Up to the next multiple of four, for the combined costs.
    const std::size_t lanes = (static_cast<std::size_t>(m_lagCount) + 3) & ~std::size_t{3};
    m_trainForward.assign(lanes, 0.0f);
    m_trainBackward.assign(lanes, 0.0f);
    m_trainCombined.assign(lanes, 0.0f);
    Reset();
}

void Periodicity::Reset()
{
    m_start = 0;
    m_fill = 2 * ToInt(m_halfWindow);
    m_backwardCost.Fill(0.0f);
    m_forwardCost.Fill(0.0f);
    m_combinedCost.Fill(0.0f);
    std::fill(m_rowsMarked.begin(), m_rowsMarked.end(), 0);
    std::fill(m_peaksBefore.begin(), m_peaksBefore.end(), 0);
}

std::uint32_t Periodicity::GetDelay() const
{
    return m_halfWindow;
}

void Periodicity::ProcessRowsParallel(const float* const* strengths, const float* const* widths, std::uint32_t count,
                                      float* const* outputs, std::uint32_t outputIndex)
{
    for (std::uint32_t offset = 0; offset < count; offset += m_blockSize)
        ProcessBlock(strengths, widths, offset, std::min(m_blockSize, count - offset), outputs, outputIndex + offset);
}

void Periodicity::ProcessBlock(const float* const* strengths, const float* const* widths, std::uint32_t offset,
                               std::uint32_t count, float* const* outputs, std::uint32_t outputIndex)
{
    if (m_fill + ToInt(count) > m_listStride) {
        m_fill -= m_start;
        DropListed(m_start);
        m_start = 0;
    }
    // Row by row: its new values are listed, then its peaks among them judged (the value P1 older
    // than each new one).
    const std::size_t stride = static_cast<std::size_t>(m_listStride);
    const std::int32_t from = m_fill;
    const std::int32_t reach = ToInt(m_halfWindow);
    const std::int32_t judged = m_start + reach;
    const std::uint32_t rows = m_rows;
    Index* before = m_peaksBefore.data();
    Index* at = m_peakAt.data();
    float* listedStrength = m_listedStrength.data();
    float* listedWidth = m_listedWidth.data();
    if (count == 1) {
        // One value per row, as the level takes them: the same steps without the loops over values.
        for (std::uint32_t r = 0; r < rows; ++r) {
            const float s = strengths[r][offset];
            const std::int32_t n = before[from];
            at[n] = static_cast<Index>(from);
            listedStrength[n] = s;
            listedWidth[n] = widths[r][offset];
            before[from + 1] = static_cast<Index>(n + (s != 0.0f ? 1 : 0));
            outputs[r][outputIndex] = before[judged + 1] == before[judged] ? 0.0f : JudgePeak(r, reach);
            before += stride + 1;
            at += stride;
            listedStrength += stride;
            listedWidth += stride;
        }
    } else {
        for (std::uint32_t r = 0; r < rows; ++r) {
            AppendPeaks(strengths[r] + offset, widths[r] + offset, count, from, before + from, at, listedStrength,
                        listedWidth);
            float* output = outputs[r] + outputIndex;
            const Index* judgedBefore = before + judged;
            for (std::uint32_t k = 0; k < count; ++k)
                output[k] = judgedBefore[k + 1] == judgedBefore[k] ? 0.0f : JudgePeak(r, reach + ToInt(k));
            before += stride + 1;
            at += stride;
            listedStrength += stride;
            listedWidth += stride;
        }
    }
    m_fill = from + ToInt(count);
    m_start += ToInt(count);
}

// Appends count values of a row to the history at index from (which has the room), listing the
// peaks among them: before points at the row's count for index from.
void Periodicity::AppendPeaks(const float* strengths, const float* widths, std::uint32_t count, std::int32_t from,
                              Index* __restrict before, Index* __restrict at, float* __restrict listedStrength,
                              float* __restrict listedWidth)
{
    std::int32_t n = before[0];
    // Every value is written to the slot after the list, which only a peak keeps: nothing branches
    // on the series. That slot lies before the value's own index, within the row.
    for (std::uint32_t k = 0; k < count; ++k) {
        const float s = strengths[k];
        at[n] = static_cast<Index>(from + ToInt(k));
        listedStrength[n] = s;
        listedWidth[n] = widths[k];
        n += s != 0.0f ? 1 : 0;
        before[k + 1] = static_cast<Index>(n);
    }
}

// Drops the history's first values: the peaks among them leave the lists, the rest move to the front.
void Periodicity::DropListed(std::int32_t values)
{
    if (values <= 0)
        return;
    const std::size_t stride = static_cast<std::size_t>(m_listStride);
    const std::int32_t fill = m_fill;
    for (std::uint32_t r = 0; r < m_rows; ++r) {
        Index* before = m_peaksBefore.data() + r * (stride + 1);
        Index* at = m_peakAt.data() + r * stride;
        float* listedStrength = m_listedStrength.data() + r * stride;
        float* listedWidth = m_listedWidth.data() + r * stride;
        const std::int32_t dropped = before[values];
        const std::int32_t kept = before[fill + values] - dropped;
        for (std::int32_t n = 0; n < kept; ++n) {
            at[n] = static_cast<Index>(at[n + dropped] - values);
            listedStrength[n] = listedStrength[n + dropped];
            listedWidth[n] = listedWidth[n + dropped];
        }
        for (std::int32_t p = 0; p <= fill; ++p)
            before[p] = static_cast<Index>(before[p + values] - dropped);
    }
}

// The smallest cost in the search window first ... last around expected, ahead of (Direction 1) or
// behind (Direction -1) the judged peak; false when it holds no peak. Every peak inside counts as a
// match. The window's peaks are the listed ones between two counts, taken in increasing distance
// from the centre. Most windows hold at most two: the first two are costed without branches (an
// empty window reads valid term entries, a window of one the entry beyond it, possibly a padding
// entry before the list) and chosen by a select in the same order, so only longer windows loop.
template <std::int32_t Direction>
[[gnu::always_inline]] inline bool Periodicity::WindowBest(const WindowSearch& search, std::int32_t expected,
                                                           std::int32_t first, std::int32_t last,
                                                           std::uint32_t& matches, float& best)
{
    const Index* count = search.count;
    const std::int32_t low = Direction > 0 ? count[first] : count[-last];
    const std::int32_t high = Direction > 0 ? count[last + 1] : count[1 - first];
    const std::int32_t peaks = high - low;
    matches += static_cast<std::uint32_t>(peaks);
    const float* offset = search.offset;
    const float* mismatchTerm = search.mismatchTerm;
    // |o - expected| for the peak's offset o = Direction × offset, exact in floats.
    const float centreOffset = static_cast<float>(Direction * expected);
    auto cost = [&](std::int32_t n) { return mismatchTerm[n] + std::fabs(offset[n] - centreOffset); };
    const std::int32_t n0 = Direction > 0 ? low : high - 1;
    const std::int32_t n1 = Direction > 0 ? low + 1 : high - 2;
    const float c0 = cost(n0);
    const float c1 = cost(n1);
    float value = peaks > 1 && c1 < c0 ? c1 : c0;
    if (peaks > 2) [[unlikely]] {
        const std::int32_t step = Direction > 0 ? 1 : -1;
        for (std::int32_t k = 2, n = n0 + 2 * step; k < peaks; ++k, n += step) {
            const float c = cost(n);
            if (c < value)
                value = c;
        }
    }
    best = value;
    return peaks > 0;
}

// The cost of a multiple whose search window around expected lies within the history: the window's
// best, or the cost of a miss when it holds no peak.
template <std::int32_t Direction>
[[gnu::always_inline]] inline float Periodicity::WholeWindowCost(const WindowSearch& search, std::int32_t expected,
                                                                 std::uint32_t& matches)
{
    const std::int32_t radius = search.radius;
    float best = 0.0f;
    const bool found = WindowBest<Direction>(search, expected, expected - radius, expected + radius, matches, best);
    return found ? best : search.miss;
}

// The train's cost from the sum of its whole windows, m the next multiple: when m is at most
// lastMultiple and its window starts within the history, that window runs out of it and its best
// counts only when it lowers the cost.
template <std::int32_t Direction>
[[gnu::always_inline]] inline float Periodicity::TrainTail(const WindowSearch& search, std::int32_t period,
                                                           std::int32_t m, std::int32_t lastMultiple, TrainSum train,
                                                           std::uint32_t& matches) const
{
    const std::int32_t radius = search.radius;
    const std::int32_t limit = search.limit;
    if (m > lastMultiple || m * period - radius > limit)
        return WeightedCost(train.multiples, train.sum);
    float best = 0.0f;
    if (WindowBest<Direction>(search, m * period, m * period - radius, limit, matches, best) &&
        WeightedCost(train.multiples, train.sum) > WeightedCost(train.multiples + 1, train.sum + best)) {
        train.sum += best;
        ++train.multiples;
    }
    return WeightedCost(train.multiples, train.sum);
}

// TrainCosts for f = Length when every window of the trains lies within the history: a fixed
// number of windows, in the same order, without a loop to leave.
template <std::int32_t Length>
[[gnu::always_inline]] inline void Periodicity::WholeTrainCosts(const WindowSearch& search, std::int32_t period,
                                                                std::uint32_t& matches, float& forwardCost,
                                                                float& backwardCost) const
{
    float forwardSum = 0.0f;
    float backwardSum = 0.0f;
    for (std::int32_t m = 2; m < Length; ++m) {
        forwardSum += WholeWindowCost<1>(search, m * period, matches);
        backwardSum += WholeWindowCost<-1>(search, m * period, matches);
    }
    forwardSum += WholeWindowCost<1>(search, Length * period, matches);
    forwardCost = WeightedCost(static_cast<std::uint32_t>(Length), forwardSum);
    backwardCost = WeightedCost(static_cast<std::uint32_t>(Length - 1), backwardSum);
}

// The costs of the trains at multiples 2 ... f of the period ahead of the judged peak and 2 ... f - 1
// behind it. The windows of the multiples up to (P1 - radius) / period lie within the history; the
// two directions take them in one loop, each summing its own in increasing multiple.
[[gnu::always_inline]] inline void Periodicity::TrainCosts(const WindowSearch& search, std::int32_t period,
                                                           std::uint32_t& matches, float& forwardCost,
                                                           float& backwardCost) const
{
    const std::int32_t wholeMultiples = m_wholeMultiples[static_cast<std::size_t>(period)];
    if (m_trainLength == kUnrolledTrainLength && wholeMultiples >= ToInt(kUnrolledTrainLength)) {
        WholeTrainCosts<ToInt(kUnrolledTrainLength)>(search, period, matches, forwardCost, backwardCost);
        return;
    }
    const std::int32_t lastForward = ToInt(m_trainLength);
    const std::int32_t lastBackward = lastForward - 1;
    const std::int32_t wholeForward = std::min(lastForward, wholeMultiples);
    const std::int32_t wholeBackward = std::min(lastBackward, wholeMultiples);
    float forwardSum = 0.0f;
    float backwardSum = 0.0f;
    std::int32_t m = 2;
    for (; m <= wholeBackward; ++m) {
        forwardSum += WholeWindowCost<1>(search, m * period, matches);
        backwardSum += WholeWindowCost<-1>(search, m * period, matches);
    }
    for (; m <= wholeForward; ++m)
        forwardSum += WholeWindowCost<1>(search, m * period, matches);
    const std::int32_t nextForward = std::max(wholeForward + 1, 2);
    const std::int32_t nextBackward = std::max(wholeBackward + 1, 2);
    forwardCost = TrainTail<1>(search, period, nextForward, lastForward,
                               {static_cast<std::uint32_t>(nextForward - 1), forwardSum}, matches);
    backwardCost = TrainTail<-1>(search, period, nextBackward, lastBackward,
                                 {static_cast<std::uint32_t>(nextBackward - 1), backwardSum}, matches);
}

// The raw periodicity of the value at history index centre of a row.
float Periodicity::JudgePeak(std::uint32_t row, std::int32_t centre)
{
    const std::size_t stride = static_cast<std::size_t>(m_listStride);
    const Index* before = m_peaksBefore.data() + row * (stride + 1);
    const std::int32_t position = m_start + centre;
    const std::int32_t self = before[position];
    if (before[position + 1] == self)
        return 0.0f;

    float* backward = m_backwardCost.GetChannel(static_cast<std::int32_t>(row));
    float* forward = m_forwardCost.GetChannel(static_cast<std::int32_t>(row));
    float* combined = m_combinedCost.GetChannel(static_cast<std::int32_t>(row));
    Index* candidates = m_lastCandidates.data() + static_cast<std::size_t>(row) * m_lagCount;
    if (m_rowsMarked[row] != 0) {
        for (std::uint32_t k = 0; k < m_lastCandidateCount[row]; ++k) {
            const Index i = candidates[k];
            backward[i] = kNoCandidateCost;
            forward[i] = kNoCandidateCost;
            combined[i] = kNoCandidateCost;
        }
    } else {
        std::fill_n(backward, m_lagCount, kNoCandidateCost);
        std::fill_n(forward, m_lagCount, kNoCandidateCost);
        std::fill_n(combined, m_lagCount, kNoCandidateCost);
        m_rowsMarked[row] = 1;
    }

    const Index* at = m_peakAt.data() + row * stride;
    const std::int32_t reach = ToInt(m_halfWindow);
    const std::int32_t radius = ToInt(m_searchRadius);
    CostTerms(row, before[position - reach], before[position + reach + 1], position);

    // The candidate periods in increasing order: the listed peaks P2 ... P3 ahead, merged with those
    // P2 ... P3 behind, each period once.
    const std::int32_t minLag = ToInt(m_minLag);
    const std::int32_t maxLag = ToInt(m_maxLag);
    std::int32_t ahead = before[position + minLag];
    const std::int32_t aheadEnd = before[position + maxLag + 1];
    std::int32_t behind = before[position - minLag + 1] - 1;
    const std::int32_t behindEnd = before[position - maxLag] - 1;
    const WindowSearch search{
        before + position, m_offsetTerm.data() + kTermPad, m_mismatchTerm.data() + kTermPad, radius, reach, m_missCost};
    std::uint32_t candidateCount = 0;
    while (ahead < aheadEnd || behind > behindEnd) {
        const std::int32_t periodAhead = ahead < aheadEnd ? at[ahead] - position : maxLag + 1;
        const std::int32_t periodBehind = behind > behindEnd ? position - at[behind] : maxLag + 1;
        const std::int32_t period = std::min(periodAhead, periodBehind);
        ahead += periodAhead == period ? 1 : 0;
        behind -= periodBehind == period ? 1 : 0;
        candidates[candidateCount++] = static_cast<Index>(period - minLag);
    }
    m_lastCandidateCount[row] = candidateCount;

    // The trains of every candidate, then their combined costs side by side, then the rows.
    float* trainForward = m_trainForward.data();
    float* trainBackward = m_trainBackward.data();
    float* trainCombined = m_trainCombined.data();
    std::uint32_t matches = 0;
    for (std::uint32_t k = 0; k < candidateCount; ++k)
        TrainCosts(search, ToInt(candidates[k]) + minLag, matches, trainForward[k], trainBackward[k]);
    CombinedCosts(candidateCount, trainForward, trainBackward, trainCombined);
    RowMinima minima;
    for (std::uint32_t k = 0; k < candidateCount; ++k) {
        const Index i = candidates[k];
        forward[i] = trainForward[k];
        backward[i] = trainBackward[k];
        combined[i] = trainCombined[k];
        minima.Take(i, {trainCombined[k], trainBackward[k], trainForward[k]});
    }
    minima.Skip(ToInt(m_lagCount));

    const float best = std::min({ScoreRow(combined, minima.value[0], minima.index[0], 1.0f),
                                 ScoreRow(backward, minima.value[1], minima.index[1], kOneSidedFactor),
                                 ScoreRow(forward, minima.value[2], minima.index[2], kOneSidedFactor)});
    const float f = static_cast<float>(m_trainLength);
    const float density = Ramp(static_cast<float>(matches), kDenseFrom * f, kDenseTo * f);
    return 1.0f - Ramp((density + kDensityOffset) * best, 0.0f, kScoreScale);
}

// combined[k] = ((forward[k]^(1/4) + backward[k]^(1/4)) / 2)^4 for k < count; the entries up to the
// next multiple of four are read and written too.
void Periodicity::CombinedCosts(std::uint32_t count, float* forward, float* backward, float* combined)
{
#if defined(__SSE__)
    const std::uint32_t padded = (count + 3) & ~3u;
    for (std::uint32_t k = count; k < padded; ++k) {
        forward[k] = 0.0f;
        backward[k] = 0.0f;
    }
    const __m128 zero = _mm_setzero_ps();
    const __m128 half = _mm_set1_ps(0.5f);
    // max(0, x) answers x for a NaN, as std::max(x, 0) does.
    auto quarter = [&](__m128 x) { return _mm_sqrt_ps(_mm_sqrt_ps(_mm_max_ps(zero, x))); };
    for (std::uint32_t k = 0; k < padded; k += 4) {
        const __m128 mean =
            _mm_mul_ps(_mm_add_ps(quarter(_mm_loadu_ps(forward + k)), quarter(_mm_loadu_ps(backward + k))), half);
        const __m128 square = _mm_mul_ps(mean, mean);
        _mm_storeu_ps(combined + k, _mm_mul_ps(square, square));
    }
#else
    for (std::uint32_t k = 0; k < count; ++k) {
        const float mean = (QuarterPower(forward[k]) + QuarterPower(backward[k])) * 0.5f;
        combined[k] = (mean * mean) * (mean * mean);
    }
#endif
}

// The offsets from the judged peak at history index position, and the amplitude plus width term of
// a match with it, of the row's listed peaks first ... end - 1.
void Periodicity::CostTerms(std::uint32_t row, std::int32_t first, std::int32_t end, std::int32_t position)
{
    return Util::RunWide(
        [&](std::uint32_t row, std::int32_t first, std::int32_t end, std::int32_t position) QV_WIDE_BODY {
            const std::size_t stride = static_cast<std::size_t>(m_listStride);
            const Index* __restrict at = m_peakAt.data() + row * stride;
            const float* __restrict strength = m_listedStrength.data() + row * stride;
            const float* __restrict width = m_listedWidth.data() + row * stride;
            const auto self =
                static_cast<std::size_t>(m_peaksBefore[row * (stride + 1) + static_cast<std::size_t>(position)]);
            const float amplitude = strength[self];
            const float peakWidth = width[self];
            float* __restrict offset = m_offsetTerm.data() + kTermPad;
            float* __restrict mismatchTerm = m_mismatchTerm.data() + kTermPad;
            for (std::int32_t n = first; n < end; ++n) {
                const float other = strength[n];
                offset[n] = static_cast<float>(at[n] - position);
                const float amplitudeTerm =
                    (std::fabs(other - amplitude) + kCostGuard) * kAmplitudeWeight / (other + amplitude + kCostGuard);
                mismatchTerm[n] = amplitudeTerm + std::fabs(width[n] - peakWidth) * kWidthWeight;
            }
        },
        row, first, end, position);
}

// (f / n)² × the summed cost of n multiples.
float Periodicity::WeightedCost(std::uint32_t multiples, float sum) const
{
    return m_costScale[multiples] * sum;
}

// The score of a row's best period (its first smallest cost): that cost, raised when a period near
// it, outside its own neighbourhood, costs almost as little. Rules the neighbourhood out in the row.
float Periodicity::ScoreRow(float* costs, float value, std::int32_t winner, float factor) const
{
    const std::int32_t last = ToInt(m_lagCount) - 1;
    const std::int32_t reach = ToInt(m_searchRadius) - 1;
    for (std::int32_t i = std::max(winner - reach, 0); i <= std::min(winner + reach, last); ++i)
        costs[i] = kNoCandidateCost;
    const std::int32_t from = std::max(winner - ToInt(m_minLag), 0);
    const std::int32_t to = std::min(winner + ToInt(m_minLag), last);
    const float competitor = FirstMinimum(costs + from, to + 1 - from);

    const float distinct = Ramp(value, kDistinctSlope * competitor - kDistinctOffset, competitor);
    const float square = distinct * distinct;
    return (kDistinctSquareWeight * square + value) * factor * (kDistinctSpreadWeight * square + 1.0f);
}
