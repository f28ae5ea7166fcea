#include "dsp/decrackle/RunningHannBank.h"

#include "dsp/decrackle/WideKernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DSP {

namespace {

constexpr std::size_t kSumRows = 6;

// One step of count filters (RunningHanns<float>::Filter::Step on the running sums with x - leaving
// and on the fresh ones with x). At the wrap the fresh sums cover exactly the window: they take over
// and start again.
DECRACKLE_WIDE_KERNEL
void StepSums(std::uint32_t count, const float* __restrict entering, const float* __restrict leaving,
              float* __restrict plain, float* __restrict cosine, float* __restrict sine, float* __restrict freshPlain,
              float* __restrict freshCosine, float* __restrict freshSine, float* __restrict sums,
              const float* constants, bool wraps)
{
    const float rc = constants[0];
    const float rs = constants[1];
    const float ec = constants[2];
    const float es = constants[3];
    if (wraps) {
        for (std::uint32_t k = 0; k < count; ++k) {
            const float x = entering[k];
            const float d = x - leaving[k];
            const float c = rc * cosine[k] + rs * sine[k] - ec * d;
            sums[k] = (plain[k] + d) + c;
            plain[k] = freshPlain[k] + x;
            cosine[k] = rc * freshCosine[k] + rs * freshSine[k] - ec * x;
            sine[k] = rc * freshSine[k] - rs * freshCosine[k] + es * x;
            freshPlain[k] = 0.0f;
            freshCosine[k] = 0.0f;
            freshSine[k] = 0.0f;
        }
        return;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        const float x = entering[k];
        const float d = x - leaving[k];
        const float c = rc * cosine[k] + rs * sine[k] - ec * d;
        const float s = rc * sine[k] - rs * cosine[k] + es * d;
        const float p = plain[k] + d;
        sums[k] = p + c;
        plain[k] = p;
        cosine[k] = c;
        sine[k] = s;
        const float fc = rc * freshCosine[k] + rs * freshSine[k] - ec * x;
        const float fs = rc * freshSine[k] - rs * freshCosine[k] + es * x;
        freshPlain[k] += x;
        freshCosine[k] = fc;
        freshSine[k] = fs;
    }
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
    // The leaving inputs are read before the entering ones take their place.
    Step(x, slot, sums);
    std::copy(x, x + m_count, slot);
}

void RunningHannBank::Step(const float* x, const float* leaving, float* sums)
{
    float* s = m_sums.data();
    const std::uint32_t n = m_count;
    const bool wraps = m_position + 1 == m_length;
    StepSums(n, x, leaving, s, s + n, s + 2 * n, s + 3 * n, s + 4 * n, s + 5 * n, sums, m_constants.data(), wraps);
    m_position = wraps ? 0 : m_position + 1;
}

} // namespace DSP
