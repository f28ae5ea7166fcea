#include "plugincore/dsp/SampleUtils.h"

#include "qvbase/util/BesselI0.h"

#include <algorithm>
#include <cmath>

namespace DSP {

void ApplyKaiserWindow(float* samples, std::uint32_t n, float beta, std::int32_t mode)
{
    if (samples == nullptr || n == 0)
        return;
    const double centre = (double(n) - 1.0) / 2.0;
    const double scale = 1.0 / Util::BesselI0(beta);
    double sum = 0.0;
    double sumOfSquares = 0.0;
    const std::uint32_t half = (n + 1) / 2;
    for (std::uint32_t i = 0; i < half; ++i) {
        // A single sample is the window's centre.
        const double ratio = centre > 0.0 ? (double(i) - centre) / centre : 0.0;
        const double w = Util::BesselI0(double(beta) * std::sqrt(std::max(0.0, 1.0 - ratio * ratio))) * scale;
        const std::uint32_t mirror = n - 1 - i;
        const double copies = mirror == i ? 1.0 : 2.0;
        samples[i] = float(samples[i] * w);
        if (mirror != i)
            samples[mirror] = float(samples[mirror] * w);
        sum += copies * w;
        sumOfSquares += copies * w * w;
    }
    if (mode == kKaiserUnnormalised)
        return;
    const double norm = mode == kKaiserByRms ? std::sqrt(sumOfSquares / n) : sum / n;
    if (norm <= 0.0)
        return;
    for (std::uint32_t i = 0; i < n; ++i)
        samples[i] = float(samples[i] / norm);
}

float TimeConstantToCoefficient(float seconds, float sampleRate)
{
    if (seconds == 0.0f)
        return 1.0f;
    return float(1.0 - std::exp(-1.0 / (double(seconds) * double(sampleRate))));
}

} // namespace DSP
