#include "dsp/decrackle/Periodicity.h"

#include "dsp/decrackle/RoundHalfAway.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"

#include <algorithm>
#include <cmath>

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

std::int32_t ToInt(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

float QuarterPower(float value)
{
    return std::sqrt(std::sqrt(std::max(value, 0.0f)));
}

} // namespace

float Periodicity::Ramp(float value, float low, float high)
{
    if (!(value > low)) // a NaN counts as low
        return 0.0f;
    if (value >= high)
        return 1.0f;
    return (value - low) / (high - low);
}

void Periodicity::Configure(std::uint32_t rows, std::uint32_t blockSize, std::uint32_t halfWindow,
                            std::uint32_t minLag, std::uint32_t maxLag, std::uint32_t trainLength)
{
    m_rows = rows;
    m_blockSize = std::max(blockSize, 1u);
    m_halfWindow = std::max(halfWindow, 1u);
    m_maxLag = std::clamp(maxLag, 1u, m_halfWindow);
    m_minLag = std::clamp(minLag, 1u, m_maxLag);
    m_trainLength = trainLength;
    m_lagCount = m_maxLag - m_minLag + 1;
    m_searchRadius = static_cast<std::uint32_t>(DSP::RoundHalfAway(std::sqrt(4.0f * static_cast<float>(m_minLag))));

    // Room for a history's worth of values beyond the block, so that the tails move their contents
    // back to the front only once per history instead of for every value.
    const std::int32_t history = 2 * ToInt(m_halfWindow);
    const std::int32_t length = ToInt(m_blockSize) + history;
    m_peakStrength.Configure(ToInt(rows), 0, length, history, true);
    m_peakWidth.Configure(ToInt(rows), 0, length, history, true);
    m_backwardCost.Configure(ToInt(rows), 0, ToInt(m_lagCount), 0, true);
    m_forwardCost.Configure(ToInt(rows), 0, ToInt(m_lagCount), 0, true);
    m_combinedCost.Configure(ToInt(rows), 0, ToInt(m_lagCount), 0, true);
    Reset();
}

void Periodicity::Reset()
{
    m_start = 0;
    m_peakStrength.Fill(0.0f);
    m_peakWidth.Fill(0.0f);
    m_backwardCost.Fill(0.0f);
    m_forwardCost.Fill(0.0f);
    m_combinedCost.Fill(0.0f);
}

std::uint32_t Periodicity::GetDelay() const
{
    return m_halfWindow;
}

void Periodicity::ProcessRowsParallel(const float* const* strengths, const float* const* widths,
                                      std::uint32_t count, float* const* outputs, std::uint32_t outputIndex)
{
    for (std::uint32_t offset = 0; offset < count; offset += m_blockSize)
        ProcessBlock(strengths, widths, offset, std::min(m_blockSize, count - offset), outputs, outputIndex + offset);
}

void Periodicity::ProcessBlock(const float* const* strengths, const float* const* widths, std::uint32_t offset,
                               std::uint32_t count, float* const* outputs, std::uint32_t outputIndex)
{
    if (m_peakStrength.GetFill() + ToInt(count) > m_peakStrength.GetSize()) {
        m_peakStrength.Consume(m_start);
        m_peakWidth.Consume(m_start);
        m_start = 0;
    }
    m_peakStrength.Write(strengths, ToInt(count), ToInt(offset));
    m_peakWidth.Write(widths, ToInt(count), ToInt(offset));
    for (std::uint32_t r = 0; r < m_rows; ++r)
        ProcessRow(r, count, outputs[r] + outputIndex);
    m_start += ToInt(count);
}

void Periodicity::ProcessRow(std::uint32_t row, std::uint32_t count, float* output)
{
    for (std::uint32_t k = 0; k < count; ++k)
        output[k] = JudgePeak(row, ToInt(m_halfWindow + k));
}

// The raw periodicity of the value at history index centre of a row.
float Periodicity::JudgePeak(std::uint32_t row, std::int32_t centre)
{
    const float* strength = m_peakStrength.GetChannel(static_cast<std::int32_t>(row)) + m_start;
    const float* width = m_peakWidth.GetChannel(static_cast<std::int32_t>(row)) + m_start;
    if (strength[centre] == 0.0f)
        return 0.0f;

    float* backward = m_backwardCost.GetChannel(static_cast<std::int32_t>(row));
    float* forward = m_forwardCost.GetChannel(static_cast<std::int32_t>(row));
    float* combined = m_combinedCost.GetChannel(static_cast<std::int32_t>(row));
    Util::SetFloat(m_lagCount, backward, kNoCandidateCost);
    Util::SetFloat(m_lagCount, forward, kNoCandidateCost);
    Util::SetFloat(m_lagCount, combined, kNoCandidateCost);

    std::uint32_t matches = 0;
    for (std::int32_t period = ToInt(m_minLag); period <= ToInt(m_maxLag); ++period) {
        if (strength[centre - period] == 0.0f && strength[centre + period] == 0.0f)
            continue;
        const std::int32_t i = period - ToInt(m_minLag);
        forward[i] = TrainCost(strength, width, centre, period, 1, m_trainLength, matches);
        backward[i] = TrainCost(strength, width, centre, period, -1, m_trainLength - 1, matches);
        const float mean = (QuarterPower(forward[i]) + QuarterPower(backward[i])) * 0.5f;
        combined[i] = (mean * mean) * (mean * mean);
    }

    const float best =
        std::min({ScoreRow(combined, 1.0f), ScoreRow(backward, kOneSidedFactor), ScoreRow(forward, kOneSidedFactor)});
    const float f = static_cast<float>(m_trainLength);
    const float density = Ramp(static_cast<float>(matches), kDenseFrom * f, kDenseTo * f);
    return 1.0f - Ramp((density + kDensityOffset) * best, 0.0f, kScoreScale);
}

// (f / n)² × the summed cost of n multiples.
float Periodicity::WeightedCost(std::uint32_t multiples, float sum) const
{
    const float scale = static_cast<float>(m_trainLength) / static_cast<float>(multiples);
    return scale * scale * sum;
}

// The cost of the train at multiples 2 ... lastMultiple of the period ahead of (direction 1) or
// behind (direction -1) the peak at centre; every peak inside a search window counts as a match.
float Periodicity::TrainCost(const float* strength, const float* width, std::int32_t centre, std::int32_t period,
                             std::int32_t direction, std::uint32_t lastMultiple, std::uint32_t& matches) const
{
    const std::int32_t radius = ToInt(m_searchRadius);
    const std::int32_t limit = ToInt(m_halfWindow);
    const float missCost = kAmplitudeWeight + 1.0f + static_cast<float>(radius) + 1.0f;
    const float amplitude = strength[centre];
    const float peakWidth = width[centre];
    std::uint32_t multiples = 1;
    float sum = 0.0f;
    for (std::int32_t m = 2; m <= ToInt(lastMultiple); ++m) {
        const std::int32_t expected = m * period;
        float best = 0.0f;
        bool found = false;
        const std::int32_t last = std::min(expected + radius, limit);
        for (std::int32_t o = expected - radius; o <= last; ++o) {
            const std::int32_t at = centre + direction * o;
            const float other = strength[at];
            if (other == 0.0f)
                continue;
            ++matches;
            const float cost = (std::fabs(other - amplitude) + kCostGuard) * kAmplitudeWeight /
                                   (other + amplitude + kCostGuard) +
                               static_cast<float>(std::abs(o - expected)) +
                               std::fabs(width[at] - peakWidth) * kWidthWeight;
            if (!found || cost < best)
                best = cost;
            found = true;
        }
        if (expected + radius > limit) {
            // The train runs out of history: keep this window's best only when it lowers the cost.
            if (found && WeightedCost(multiples, sum) > WeightedCost(multiples + 1, sum + best)) {
                sum += best;
                ++multiples;
            }
            return WeightedCost(multiples, sum);
        }
        sum += found ? best : missCost;
        ++multiples;
    }
    return WeightedCost(multiples, sum);
}

// The score of a row's best period: its cost, raised when a period near it, outside its own
// neighbourhood, costs almost as little. Rules the neighbourhood out in the row.
float Periodicity::ScoreRow(float* costs, float factor) const
{
    float value = 0.0f;
    const std::int32_t winner = ToInt(Util::MinIndex(m_lagCount, costs, &value));
    const std::int32_t last = ToInt(m_lagCount) - 1;
    const std::int32_t reach = ToInt(m_searchRadius) - 1;
    for (std::int32_t i = std::max(winner - reach, 0); i <= std::min(winner + reach, last); ++i)
        costs[i] = kNoCandidateCost;
    const std::int32_t from = std::max(winner - ToInt(m_minLag), 0);
    const std::int32_t to = std::min(winner + ToInt(m_minLag), last);
    const float competitor = *std::min_element(costs + from, costs + to + 1);

    const float distinct = Ramp(value, kDistinctSlope * competitor - kDistinctOffset, competitor);
    const float square = distinct * distinct;
    return (kDistinctSquareWeight * square + value) * factor * (kDistinctSpreadWeight * square + 1.0f);
}
