#include "dsp/decrackle/RunningHannBank.h"

#include "dsp/decrackle/Lanes.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DSP {

namespace {

constexpr std::size_t kSumRows = 3;

// The running sums of a bank's count filters (rows of the plain sums and the two parts of the
// rotating ones, held in the frame that turns with the position in the window) and the weights of
// the step at hand.
struct BankSums
{
    std::uint32_t count;
    float* plain;
    float* cosine;
    float* sine;
    const float* constants;
};

// One step of count filters' running sums by x - leaving: the turned sums take the difference times
// the step's weights (g, h), and the answer is the plain sum and c U_cos + s U_sin.
[[gnu::always_inline]] inline void StepLanes(std::uint32_t count, const float* __restrict entering,
                                             const float* __restrict leaving, float* __restrict plain,
                                             float* __restrict cosine, float* __restrict sine, float* __restrict sums,
                                             const float* constants)
{
    const float g = constants[0];
    const float h = constants[1];
    const float c = constants[2];
    const float s = constants[3];
    for (std::uint32_t k = 0; k < count; ++k) {
        const float d = entering[k] - leaving[k];
        const float u = cosine[k] + g * d;
        const float v = sine[k] + h * d;
        const float p = plain[k] + d;
        sums[k] = p + (c * u + s * v);
        plain[k] = p;
        cosine[k] = u;
        sine[k] = v;
    }
}

void StepSums(const BankSums& bank, const float* entering, const float* leaving, float* sums)
{
    return Util::RunWide(
        [&](const BankSums& bank, const float* entering, const float* leaving, float* sums) QV_WIDE_BODY {
            StepLanes(bank.count, entering, leaving, bank.plain, bank.cosine, bank.sine, sums, bank.constants);
        },
        bank, entering, leaving, sums);
}

// The fresh sums of the filters in kParts vectors of Lanes from column k on, over the window's
// inputs (the oldest first): each input times the weights of its position, added in order from
// zero, kept in registers; they take over as the running sums at the wrap. Lane by lane the same
// operations, so every vector width rounds alike. weights[4 m] and weights[4 m + 1] are the
// weights of position m.
template <typename Lanes, std::size_t kParts>
[[gnu::always_inline]] inline void FreshLanes(std::size_t k, std::uint32_t length, const float* const* window,
                                              float* plain, float* cosine, float* sine, const float* weights)
{
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    Lanes p[kParts] = {};
    Lanes c[kParts] = {};
    Lanes s[kParts] = {};
    for (std::uint32_t m = 0; m < length; ++m) {
        const float* row = window[m] + k;
        const float g = weights[4 * std::size_t{m}];
        const float h = weights[4 * std::size_t{m} + 1];
        for (std::size_t q = 0; q < kParts; ++q) {
            Lanes x;
            LoadTo(x, row + q * kLanes);
            p[q] += x;
            c[q] += g * x;
            s[q] += h * x;
        }
    }
    for (std::size_t q = 0; q < kParts; ++q) {
        StoreFrom(plain + k + q * kLanes, p[q]);
        StoreFrom(cosine + k + q * kLanes, c[q]);
        StoreFrom(sine + k + q * kLanes, s[q]);
    }
}

// The running sums of count filters at a wrap, from the window's inputs: four vectors of filters at
// a time (their sums overlap), then single vectors, the last one ending at the last filter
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
__attribute__((target("avx2"))) void FreshSumsAvx2(std::uint32_t count, std::uint32_t length,
                                                   const float* const* window, float* plain, float* cosine, float* sine,
                                                   const float* constants)
{
    FreshSumsIn<Float8>(count, length, window, plain, cosine, sine, constants);
}

// Eight-lane vectors with AVX2 (its code built without contracted multiply-adds), four-lane ones
// otherwise; the choice is made once. weights: the table of every position's weights.
void FreshSums(const BankSums& bank, std::uint32_t length, const float* const* window, const float* weights)
{
    if (Util::HasAvx2())
        FreshSumsAvx2(bank.count, length, window, bank.plain, bank.cosine, bank.sine, weights);
    else
        FreshSumsIn<Float4>(bank.count, length, window, bank.plain, bank.cosine, bank.sine, weights);
}
#else
void FreshSums(const BankSums& bank, std::uint32_t length, const float* const* window, const float* weights)
{
    FreshSumsIn<Float4>(bank.count, length, window, bank.plain, bank.cosine, bank.sine, weights);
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
    // Position q's weights: e^{i w (q + 1)} (-cos(w / 2) + i sin(w / 2)), w = 2pi/N, and e^{-i w (q + 1)}'s
    // real and minus imaginary parts (1 and 0 at the wrap, where the turned frame is the plain one);
    // all 0 for the plain copy.
    m_weights.assign(4 * static_cast<std::size_t>(m_length), 0.0f);
    for (std::uint32_t q = 0; halfWidth != 0 && q < m_length; ++q) {
        const bool last = q + 1 == m_length;
        const double turn = angle * static_cast<double>(q + 1);
        const double c = last ? 1.0 : std::cos(turn);
        const double s = last ? 0.0 : std::sin(turn);
        const double e = -std::cos(angle * 0.5);
        const double f = std::sin(angle * 0.5);
        float* weights = m_weights.data() + 4 * static_cast<std::size_t>(q);
        weights[0] = static_cast<float>(c * e - s * f);
        weights[1] = static_cast<float>(s * e + c * f);
        weights[2] = static_cast<float>(c);
        weights[3] = static_cast<float>(s);
    }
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
    const BankSums bank = RowsOf(m_sums.data(), m_count, m_weights.data() + 4 * std::size_t{m_position});
    // The leaving inputs are read before the entering ones take their place; at a wrap the rows
    // then hold the window, the oldest first.
    StepSums(bank, x, slot, sums);
    std::copy(x, x + m_count, slot);
    if (wraps)
        FreshSums(bank, m_length, m_inputRows.data(), m_weights.data());
    m_position = wraps ? 0 : m_position + 1;
}

void RunningHannBank::Step(const float* x, const float* leaving, float* sums, const float* const* window)
{
    const BankSums bank = RowsOf(m_sums.data(), m_count, m_weights.data() + 4 * std::size_t{m_position});
    const bool wraps = NextStepWraps();
    StepSums(bank, x, leaving, sums);
    if (wraps)
        FreshSums(bank, m_length, window, m_weights.data());
    m_position = wraps ? 0 : m_position + 1;
}

} // namespace DSP
