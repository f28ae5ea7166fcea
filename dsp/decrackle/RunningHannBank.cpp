#include "dsp/decrackle/RunningHannBank.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace DSP {

namespace {

constexpr std::size_t kSumRows = 3;

// The running sums of a bank's count filters (rows of plain, cosine and sine sums) and the
// rotation constants they step with.
struct BankSums
{
    std::uint32_t count;
    float* plain;
    float* cosine;
    float* sine;
    const float* constants;
};

// One step of count filters' running sums (RunningHanns<float>::Filter::Step with x - leaving).
[[gnu::always_inline]] inline void StepLanes(std::uint32_t count, const float* __restrict entering,
                                             const float* __restrict leaving, float* __restrict plain,
                                             float* __restrict cosine, float* __restrict sine,
                                             float* __restrict sums, const float* constants)
{
    const float rc = constants[0];
    const float rs = constants[1];
    const float ec = constants[2];
    const float es = constants[3];
    for (std::uint32_t k = 0; k < count; ++k) {
        const float d = entering[k] - leaving[k];
        const float c = rc * cosine[k] + rs * sine[k] - ec * d;
        const float s = rc * sine[k] - rs * cosine[k] + es * d;
        const float p = plain[k] + d;
        sums[k] = p + c;
        plain[k] = p;
        cosine[k] = c;
        sine[k] = s;
    }
}

QV_WIDE_KERNEL
void StepSums(const BankSums& bank, const float* entering, const float* leaving, float* sums)
{
    StepLanes(bank.count, entering, leaving, bank.plain, bank.cosine, bank.sine, sums, bank.constants);
}

// The fresh sums of the filters in kParts vectors of Lanes from column k on, over the window's
// inputs (the oldest first, from zero: RunningHanns<float>::Filter::Step on the fresh sums with each
// input), kept in registers; the last input turns them into the running sums that take over at the
// wrap. Lane by lane the operations of the single filter, so every vector width rounds alike.
template <typename Lanes, std::size_t kParts>
[[gnu::always_inline]] inline void FreshLanes(std::size_t k, std::uint32_t length, const float* const* window,
                                              float* plain, float* cosine, float* sine, const float* constants)
{
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    const float rc = constants[0];
    const float rs = constants[1];
    const float ec = constants[2];
    const float es = constants[3];
    Lanes p[kParts] = {};
    Lanes c[kParts] = {};
    Lanes s[kParts] = {};
    for (std::uint32_t m = 0; m + 1 < length; ++m) {
        const float* row = window[m] + k;
        for (std::size_t q = 0; q < kParts; ++q) {
            Lanes x;
            std::memcpy(&x, row + q * kLanes, sizeof x);
            const Lanes fc = rc * c[q] + rs * s[q] - ec * x;
            const Lanes fs = rc * s[q] - rs * c[q] + es * x;
            p[q] += x;
            c[q] = fc;
            s[q] = fs;
        }
    }
    const float* row = window[length - 1] + k;
    for (std::size_t q = 0; q < kParts; ++q) {
        Lanes x;
        std::memcpy(&x, row + q * kLanes, sizeof x);
        const Lanes lastPlain = p[q] + x;
        const Lanes lastCosine = rc * c[q] + rs * s[q] - ec * x;
        const Lanes lastSine = rc * s[q] - rs * c[q] + es * x;
        std::memcpy(plain + k + q * kLanes, &lastPlain, sizeof x);
        std::memcpy(cosine + k + q * kLanes, &lastCosine, sizeof x);
        std::memcpy(sine + k + q * kLanes, &lastSine, sizeof x);
    }
}

using Float1 = float __attribute__((vector_size(4)));
using Float4 = float __attribute__((vector_size(16)));

// The running sums of count filters at a wrap, from the window's inputs: four vectors of filters at
// a time (their recursions overlap), then single vectors, the last one ending at the last filter
// (filters worked out twice get the same sums again); fewer filters than a vector four and one at a
// time.
template <typename Lanes>
[[gnu::always_inline]] inline void FreshSumsIn(std::uint32_t count, std::uint32_t length, const float* const* window,
                                               float* plain, float* cosine, float* sine, const float* constants)
{
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    constexpr std::size_t kParts = 4;
    std::size_t k = 0;
    for (; k + kParts * kLanes <= count; k += kParts * kLanes)
        FreshLanes<Lanes, kParts>(k, length, window, plain, cosine, sine, constants);
    for (; k + kLanes <= count; k += kLanes)
        FreshLanes<Lanes, 1>(k, length, window, plain, cosine, sine, constants);
    if (k < count && count >= kLanes) {
        FreshLanes<Lanes, 1>(count - kLanes, length, window, plain, cosine, sine, constants);
        return;
    }
    if (kLanes > 4 && k + 4 <= count) {
        FreshLanes<Float4, 1>(k, length, window, plain, cosine, sine, constants);
        k += 4;
    }
    for (; k < count; ++k)
        FreshLanes<Float1, 1>(k, length, window, plain, cosine, sine, constants);
}

#if defined(QV_AVX2_VARIANTS)
using Float8 = float __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void FreshSumsAvx2(std::uint32_t count, std::uint32_t length,
                                                   const float* const* window, float* plain, float* cosine,
                                                   float* sine, const float* constants)
{
    FreshSumsIn<Float8>(count, length, window, plain, cosine, sine, constants);
}

// Eight-lane vectors with AVX2 (its code built without contracted multiply-adds), four-lane ones
// otherwise; the choice is made once.
void FreshSums(const BankSums& bank, std::uint32_t length, const float* const* window)
{
    if (Util::HasAvx2())
        FreshSumsAvx2(bank.count, length, window, bank.plain, bank.cosine, bank.sine, bank.constants);
    else
        FreshSumsIn<Float4>(bank.count, length, window, bank.plain, bank.cosine, bank.sine, bank.constants);
}
#else
void FreshSums(const BankSums& bank, std::uint32_t length, const float* const* window)
{
    FreshSumsIn<Float4>(bank.count, length, window, bank.plain, bank.cosine, bank.sine, bank.constants);
}
#endif

// The bank's sum rows, laid out from s.
BankSums RowsOf(float* s, std::uint32_t count, const float* constants)
{
    return {.count = count, .plain = s, .cosine = s + count, .sine = s + 2 * count, .constants = constants};
}

} // namespace

void RunningHannBank::Setup(std::uint32_t count, std::uint32_t halfWidth, bool keepInputs)
{
    m_count = count;
    m_length = 2 * halfWidth + 1;
    const double angle = 2.0 * std::numbers::pi / static_cast<double>(m_length);
    const bool plainCopy = halfWidth == 0;
    m_constants = {plainCopy ? 0.0f : static_cast<float>(std::cos(angle)),
                   plainCopy ? 0.0f : static_cast<float>(std::sin(angle)),
                   plainCopy ? 0.0f : static_cast<float>(std::cos(angle * 0.5)),
                   plainCopy ? 0.0f : static_cast<float>(std::sin(angle * 0.5))};
    m_sums.assign(kSumRows * count, 0.0f);
    m_inputs.assign(keepInputs ? static_cast<std::size_t>(m_length) * count : 0, 0.0f);
    m_inputRows.clear();
    for (std::uint32_t m = 0; keepInputs && m < m_length; ++m)
        m_inputRows.push_back(m_inputs.data() + static_cast<std::size_t>(m) * count);
    Reset();
}

void RunningHannBank::Reset()
{
    std::fill(m_sums.begin(), m_sums.end(), 0.0f);
    std::fill(m_inputs.begin(), m_inputs.end(), 0.0f);
    m_position = 0;
}

void RunningHannBank::Process(const float* x, float* sums)
{
    float* slot = m_inputs.data() + static_cast<std::size_t>(m_position) * m_count;
    const bool wraps = NextStepWraps();
    const BankSums bank = RowsOf(m_sums.data(), m_count, m_constants.data());
    // The leaving inputs are read before the entering ones take their place; at a wrap the rows
    // then hold the window, the oldest first.
    StepSums(bank, x, slot, sums);
    std::copy(x, x + m_count, slot);
    if (wraps)
        FreshSums(bank, m_length, m_inputRows.data());
    m_position = wraps ? 0 : m_position + 1;
}

void RunningHannBank::Step(const float* x, const float* leaving, float* sums, const float* const* window)
{
    const BankSums bank = RowsOf(m_sums.data(), m_count, m_constants.data());
    const bool wraps = NextStepWraps();
    StepSums(bank, x, leaving, sums);
    if (wraps)
        FreshSums(bank, m_length, window);
    m_position = wraps ? 0 : m_position + 1;
}

} // namespace DSP
