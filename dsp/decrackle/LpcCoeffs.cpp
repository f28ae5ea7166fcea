#include "dsp/decrackle/LpcCoeffs.h"

#include "dsp/decrackle/FourWaySum.h"
#include "dsp/decrackle/WideKernel.h"

#include <cmath>
#include <utility>

namespace DSP {

void LpcCoeffs::Reserve(std::uint32_t order)
{
    m_current.reserve(static_cast<std::size_t>(order) + 1);
    m_previous.reserve(static_cast<std::size_t>(order) + 1);
    m_reversedLags.reserve(static_cast<std::size_t>(order) + 1);
}

DECRACKLE_WIDE_KERNEL
void LpcCoeffs::Levinson(std::uint32_t order, const float* r, float* out, float regularisation,
                         double* reflections, double* error)
{
    const std::size_t size = static_cast<std::size_t>(order) + 1;
    m_current.resize(size);
    m_previous.resize(size);

    if (r[0] == 0.0f) {
        out[0] = 1.0f;
        for (std::uint32_t j = 1; j <= order; ++j)
            out[j] = 0.0f;
        for (std::uint32_t i = 0; reflections != nullptr && i < order; ++i)
            reflections[i] = 0.0;
        if (error != nullptr)
            *error = 0.0;
        return;
    }

    m_reversedLags.resize(size);
    for (std::uint32_t t = 0; t <= order; ++t)
        m_reversedLags[t] = static_cast<double>(r[order - t]);
    const double lambda = regularisation;
    m_current[0] = 1.0;
    double e = r[0];
    for (std::uint32_t i = 1; i <= order; ++i) {
        const std::vector<double>& a = m_current;
        // Σ_{j=1..i−1} r[i − j] × a[j]
        const double s = FourWayDot(i - 1, m_reversedLags.data() + (order - i + 1), a.data() + 1);
        const double num = static_cast<double>(r[i]) - s;
        const double k = num / (std::fabs(num) * (e >= 0.0 ? lambda : -lambda) + e);

        std::vector<double>& next = m_previous;
        next[0] = 1.0;
        for (std::uint32_t j = 1; j < i; ++j)
            next[j] = a[j] - k * a[i - j];
        next[i] = k;
        e *= 1.0 - k * k;
        if (reflections != nullptr)
            reflections[i - 1] = k;
        std::swap(m_current, m_previous);
    }

    for (std::uint32_t j = 0; j <= order; ++j)
        out[j] = static_cast<float>(m_current[j]);
    if (error != nullptr)
        *error = e;
}

} // namespace DSP
