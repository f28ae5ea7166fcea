#include "dsp/decrackle/PrefixSumInt.h"

#include "dsp/decrackle/IntegerSums.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>

// One frame into the totals: after = before + the quantized frame (x × scale clamped to ±limit and
// rounded); for the window sums, older holds the totals a window before after (it may be before, a
// window of one frame), scaled back by inverseScale. Only after and the sums are written.
struct PrefixSumInt::Frame
{
    std::uint32_t lanes;
    const std::uint64_t* before;
    const float* x;
    float scale;
    float limit;
    std::uint64_t* after;
    const std::uint64_t* older;
    float inverseScale;
};

namespace {

using QuantizedFrame = PrefixSumInt::Frame;

// Restrict parameters: the compiler does not apply restrict to local pointers and would check the
// arrays against each other at run time.
[[gnu::always_inline]] inline void AddLanes(std::uint32_t lanes, const std::uint64_t* __restrict before,
                                            const float* __restrict x, float scale, float limit,
                                            std::uint64_t* __restrict after)
{
    for (std::uint32_t k = 0; k < lanes; ++k)
        after[k] = before[k] + static_cast<std::uint64_t>(IntegerSums::Quantize(x[k], scale, limit));
}

// AddLanes, and sums = after - older: scaled as PrefixSumInt::Difference, or exact.
[[gnu::always_inline]] inline void AddLanes(std::uint32_t lanes, const std::uint64_t* __restrict before,
                                            const float* __restrict x, float scale, float limit,
                                            std::uint64_t* __restrict after, const std::uint64_t* __restrict older,
                                            float inverseScale, float* __restrict sums)
{
    for (std::uint32_t k = 0; k < lanes; ++k) {
        after[k] = before[k] + static_cast<std::uint64_t>(IntegerSums::Quantize(x[k], scale, limit));
        sums[k] = PrefixSumInt::Difference(after[k], older[k], inverseScale);
    }
}

[[gnu::always_inline]] inline void AddLanes(std::uint32_t lanes, const std::uint64_t* __restrict before,
                                            const float* __restrict x, float scale, float limit,
                                            std::uint64_t* __restrict after, const std::uint64_t* __restrict older,
                                            float, double* __restrict sums)
{
    for (std::uint32_t k = 0; k < lanes; ++k) {
        after[k] = before[k] + static_cast<std::uint64_t>(IntegerSums::Quantize(x[k], scale, limit));
        sums[k] = IntegerSums::ToDouble(static_cast<std::int64_t>(after[k] - older[k]));
    }
}

void AddQuantized(const QuantizedFrame& f)
{
    return Util::RunWide(
        [&](const QuantizedFrame& f) QV_WIDE_BODY { AddLanes(f.lanes, f.before, f.x, f.scale, f.limit, f.after); }, f);
}

void AddQuantized(const QuantizedFrame& f, float* sums)
{
    return Util::RunWide(
        [&](const QuantizedFrame& f, float* sums) QV_WIDE_BODY {
            AddLanes(f.lanes, f.before, f.x, f.scale, f.limit, f.after, f.older, f.inverseScale, sums);
        },
        f, sums);
}

void AddQuantized(const QuantizedFrame& f, double* sums)
{
    return Util::RunWide(
        [&](const QuantizedFrame& f, double* sums) QV_WIDE_BODY {
            AddLanes(f.lanes, f.before, f.x, f.scale, f.limit, f.after, f.older, f.inverseScale, sums);
        },
        f, sums);
}

} // namespace

void PrefixSumInt::Setup(std::uint32_t frames, std::uint32_t lanes, float scale, std::uint32_t windowFrames)
{
    m_slots = std::max(frames, 1u) + 1;
    m_lanes = lanes;
    m_scale = scale;
    m_inverseScale = 1.0f / scale;
    m_limit = IntegerSums::LimitFor(windowFrames);
    m_totals.assign(static_cast<std::size_t>(m_slots) * m_lanes, 0);
    Reset();
}

void PrefixSumInt::Reset()
{
    std::fill(m_totals.begin(), m_totals.end(), std::uint64_t{0});
    m_newest = 0;
}

void PrefixSumInt::Append(const float* x)
{
    if (m_slots == 0)
        return;
    AddQuantized(NextFrame(x, 0));
}

PrefixSumInt::Frame PrefixSumInt::NextFrame(const float* x, std::uint32_t window)
{
    const std::uint64_t* before = Total(0);
    const std::uint64_t* older = window != 0 ? Total(window - 1) : nullptr;
    m_newest = m_newest + 1 == m_slots ? 0 : m_newest + 1;
    return {.lanes = m_lanes,
            .before = before,
            .x = x,
            .scale = m_scale,
            .limit = m_limit,
            .after = m_totals.data() + static_cast<std::size_t>(m_newest) * m_lanes,
            .older = older,
            .inverseScale = m_inverseScale};
}

void PrefixSumInt::Append(const float* x, std::uint32_t window, float* sums)
{
    AppendWithSums(x, window, sums);
}

void PrefixSumInt::Append(const float* x, std::uint32_t window, double* sums)
{
    AppendWithSums(x, window, sums);
}

template <typename T>
void PrefixSumInt::AppendWithSums(const float* x, std::uint32_t window, T* sums)
{
    if (m_slots == 0)
        return;
    AddQuantized(NextFrame(x, window), sums);
}
