#include "dsp/decrackle/CentredHannSums.h"

#include "dsp/decrackle/Lanes.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace DSP {

// What the direct sums of one step read: frames[kMaxDirectHalf + o] is the frame o from the
// centre; sums[r] the row of sums of direct row r, weights its weights by offset.
struct CentredHannSums::DirectInputs
{
    std::uint32_t count;
    const float* const* frames;
    const float* weights;
    float* const* sums;
};

namespace {

constexpr std::uint32_t kMaxHalf = CentredHannSums::kMaxDirectHalf;
constexpr std::size_t kWeightStride = kMaxHalf + 1;
// Every weight is kept in as many copies as the widest vector has lanes.
constexpr std::size_t kWeightLanes = 8;

using DirectInputs = CentredHannSums::DirectInputs;

// Sums from the outermost pair of frames inwards, then twice the centre (its weight is 2); a
// half-width of 0 is the plain copy. weights[o] is the weight of pair o in kWeightLanes copies.
template <typename Lanes, std::uint32_t kMax, std::uint32_t kHalf>
[[gnu::always_inline]] inline void StoreRow(const Lanes (&pairs)[kMax + 1], const Lanes& twice,
                                            const float* __restrict weights, float* __restrict at)
{
    Lanes sum = pairs[0];
    if constexpr (kHalf != 0) {
        Lanes w;
        LoadTo(w, weights + kHalf * kWeightLanes);
        sum = pairs[kHalf] * w;
#pragma GCC unroll 16
        for (std::uint32_t o = kHalf - 1; o >= 1; --o) {
            LoadTo(w, weights + o * kWeightLanes);
            sum += pairs[o] * w;
        }
        sum += twice;
    }
    StoreFrom(at, sum);
}

template <std::uint32_t... kHalves>
constexpr std::uint32_t MaxOf()
{
    std::uint32_t most = 0;
    ((most = std::max(most, kHalves)), ...);
    return most;
}

// Every direct row's sums of the lanes from k: each pair of frames read once for all rows.
// frames[kMax + o] is the frame o from the centre.
template <typename Lanes, std::uint32_t kMax, std::uint32_t... kHalves, std::size_t... kRows>
[[gnu::always_inline]] inline void DirectLanes(std::size_t k, const float* const (&frames)[2 * kMax + 1],
                                               float* const (&sums)[sizeof...(kHalves)], const float* weights,
                                               std::index_sequence<kRows...>)
{
    Lanes pairs[kMax + 1];
    LoadTo(pairs[0], frames[kMax] + k);
#pragma GCC unroll 16
    for (std::uint32_t o = 1; o <= kMax; ++o) {
        Lanes before;
        Lanes after;
        LoadTo(before, frames[kMax - o] + k);
        LoadTo(after, frames[kMax + o] + k);
        pairs[o] = before + after;
    }
    const Lanes twice = pairs[0] + pairs[0];
    (StoreRow<Lanes, kMax, kHalves>(pairs, twice, weights + kRows * kWeightStride * kWeightLanes, sums[kRows] + k),
     ...);
}

// The lanes in vectors of Lanes, the last one ending at the last lane (lanes summed twice get the
// same sums again); fewer lanes than a vector one at a time. The frame and row pointers are copied
// first, so that the stores are known not to change them.
template <typename Lanes, std::uint32_t... kHalves>
[[gnu::always_inline]] inline void DirectSumsIn(const DirectInputs& in)
{
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    constexpr std::uint32_t kMax = MaxOf<kHalves...>();
    constexpr std::size_t kRowCount = sizeof...(kHalves);
    constexpr auto rows = std::make_index_sequence<kRowCount>();
    const float* frames[2 * kMax + 1];
    for (std::uint32_t m = 0; m <= 2 * kMax; ++m)
        frames[m] = in.frames[kMaxHalf - kMax + m];
    float* sums[kRowCount];
    for (std::size_t r = 0; r < kRowCount; ++r)
        sums[r] = in.sums[r];
    const float* const weights = in.weights;
    const std::size_t count = in.count;
    if (count < kLanes) {
        for (std::size_t k = 0; k < count; ++k)
            DirectLanes<Float1, kMax, kHalves...>(k, frames, sums, weights, rows);
        return;
    }
    std::size_t k = 0;
    for (; k + kLanes <= count; k += kLanes)
        DirectLanes<Lanes, kMax, kHalves...>(k, frames, sums, weights, rows);
    if (k < count)
        DirectLanes<Lanes, kMax, kHalves...>(count - kLanes, frames, sums, weights, rows);
}

template <std::uint32_t... kHalves>
void DirectSumsSse(const DirectInputs& in)
{
    DirectSumsIn<Float4, kHalves...>(in);
}

#if defined(QV_AVX2_VARIANTS)
template <std::uint32_t... kHalves>
__attribute__((target("avx2"))) void DirectSumsAvx2(const DirectInputs& in)
{
    DirectSumsIn<Float8, kHalves...>(in);
}
#endif

using DirectKernel = void (*)(const DirectInputs&);

// Eight-lane vectors with AVX2 (built without contracted multiply-adds), four-lane ones otherwise.
template <std::uint32_t... kHalves>
void DirectSums(const DirectInputs& in)
{
#if defined(QV_AVX2_VARIANTS)
    if (Util::HasAvx2()) {
        DirectSumsAvx2<kHalves...>(in);
        return;
    }
#endif
    DirectSumsSse<kHalves...>(in);
}

// The rows of the engine's window tables in one pass each; any other row alone.
struct DirectSet
{
    std::array<std::uint32_t, 4> halves;
    std::uint32_t rows;
    DirectKernel kernel;
};

constexpr std::array<DirectSet, 5> kDirectSets{{
    {{1, 2, 3, 0}, 3, &DirectSums<1, 2, 3>},
    {{1, 2, 0, 0}, 2, &DirectSums<1, 2>},
    {{2, 3, 6, 10}, 4, &DirectSums<2, 3, 6, 10>},
    {{2, 3, 6, 0}, 3, &DirectSums<2, 3, 6>},
    {{2, 3, 0, 0}, 2, &DirectSums<2, 3>},
}};

template <std::size_t... kHalves>
constexpr std::array<DirectKernel, sizeof...(kHalves)> SingleKernels(std::index_sequence<kHalves...>)
{
    return {&DirectSums<static_cast<std::uint32_t>(kHalves)>...};
}

constexpr std::array<DirectKernel, kMaxHalf + 1> kSingleKernels =
    SingleKernels(std::make_index_sequence<kMaxHalf + 1>());

std::size_t Wrapped(std::int64_t slot, std::uint32_t slots)
{
    const auto n = static_cast<std::int64_t>(slots);
    slot %= n;
    return static_cast<std::size_t>(slot < 0 ? slot + n : slot);
}

} // namespace

float CentredHannSums::Weight(std::uint32_t halfWidth, std::uint32_t offset)
{
    if (halfWidth == 0)
        return 1.0f;
    const double length = static_cast<double>(2 * halfWidth + 1);
    const double k = static_cast<double>(halfWidth - offset);
    return static_cast<float>(1.0 - std::cos(2.0 * std::numbers::pi * (k + 0.5) / length));
}

void CentredHannSums::Setup(std::uint32_t count, const std::uint32_t* halfWidths, std::uint32_t rows)
{
    m_count = count;
    m_halfWidths.assign(halfWidths, halfWidths + rows);
    m_sumHalves = m_halfWidths;
    std::sort(m_sumHalves.begin(), m_sumHalves.end());
    m_sumHalves.erase(std::unique(m_sumHalves.begin(), m_sumHalves.end()), m_sumHalves.end());
    m_rowOf.resize(rows);
    for (std::uint32_t j = 0; j < rows; ++j)
        m_rowOf[j] = static_cast<std::size_t>(
            std::lower_bound(m_sumHalves.begin(), m_sumHalves.end(), m_halfWidths[j]) - m_sumHalves.begin());
    m_directRows = static_cast<std::uint32_t>(std::upper_bound(m_sumHalves.begin(), m_sumHalves.end(), kMaxDirectHalf) -
                                              m_sumHalves.begin());
    m_maxDirectHalf = m_directRows != 0 ? m_sumHalves[m_directRows - 1] : 0;
    m_weights.assign(static_cast<std::size_t>(m_directRows) * kWeightStride * kWeightLanes, 0.0f);
    for (std::uint32_t r = 0; r < m_directRows; ++r)
        for (std::uint32_t o = 0; o <= m_sumHalves[r]; ++o)
            std::fill_n(m_weights.begin() + static_cast<std::ptrdiff_t>((r * kWeightStride + o) * kWeightLanes),
                        kWeightLanes, Weight(m_sumHalves[r], o));
    m_running.resize(m_sumHalves.size() - m_directRows);
    std::uint32_t longest = 0;
    for (std::size_t r = m_directRows; r < m_sumHalves.size(); ++r) {
        m_running[r - m_directRows].Setup(count, m_sumHalves[r], false);
        longest = std::max(longest, m_sumHalves[r]);
    }
    m_sums.assign(m_sumHalves.size() * count, 0.0f);
    m_frames.assign(2 * kMaxDirectHalf + 1, nullptr);
    m_window.assign(2 * longest + 1, nullptr);
    m_directKernels.clear();
    m_directSums.assign(m_directRows, nullptr);
    for (std::uint32_t r = 0; r < m_directRows; ++r)
        m_directSums[r] = m_sums.data() + static_cast<std::size_t>(r) * count;
    // One pass for a set of the tables, else one per row.
    for (const DirectSet& set : kDirectSets) {
        if (set.rows == m_directRows &&
            std::equal(m_sumHalves.begin(), m_sumHalves.begin() + m_directRows, set.halves.begin())) {
            m_directKernels.push_back(set.kernel);
            break;
        }
    }
    if (m_directKernels.empty())
        for (std::uint32_t r = 0; r < m_directRows; ++r)
            m_directKernels.push_back(kSingleKernels[m_sumHalves[r]]);
    Reset();
}

void CentredHannSums::Reset()
{
    for (RunningHannBank& bank : m_running)
        bank.Reset();
    std::fill(m_sums.begin(), m_sums.end(), 0.0f);
}

void CentredHannSums::Process(const float* const* ring, std::uint32_t slots, std::uint32_t centre)
{
    const auto middle = static_cast<std::int64_t>(centre);
    if (m_directRows != 0) {
        const auto reach = static_cast<std::int64_t>(m_maxDirectHalf);
        std::size_t slot = Wrapped(middle - reach, slots);
        for (std::size_t m = kMaxDirectHalf - m_maxDirectHalf; m <= kMaxDirectHalf + m_maxDirectHalf; ++m) {
            m_frames[m] = ring[slot];
            slot = slot + 1 == slots ? 0 : slot + 1;
        }
        const bool together = m_directKernels.size() == 1;
        for (std::size_t r = 0; r < m_directKernels.size(); ++r) {
            const DirectInputs in{.count = m_count,
                                  .frames = m_frames.data(),
                                  .weights = m_weights.data() + (together ? 0 : r * kWeightStride * kWeightLanes),
                                  .sums = m_directSums.data() + (together ? 0 : r)};
            m_directKernels[r](in);
        }
    }
    for (std::size_t r = 0; r < m_running.size(); ++r) {
        RunningHannBank& bank = m_running[r];
        const auto half = static_cast<std::int64_t>(m_sumHalves[m_directRows + r]);
        // At a wrap the window's frames, the oldest first (the newest is the entering one).
        if (bank.NextStepWraps()) {
            std::size_t slot = Wrapped(middle - half, slots);
            for (std::size_t m = 0; m < bank.GetLength(); ++m) {
                m_window[m] = ring[slot];
                slot = slot + 1 == slots ? 0 : slot + 1;
            }
        }
        bank.Step(ring[Wrapped(middle + half, slots)], ring[Wrapped(middle - half - 1, slots)],
                  m_sums.data() + (m_directRows + r) * m_count, m_window.data());
    }
}

} // namespace DSP
