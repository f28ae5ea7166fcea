#pragma once

// Signals and references of the convolver and crossover tests: seeded noise, direct convolution in
// double precision, the relative error of a result and random splits of a signal into calls.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace ConvolutionTest {

using Samples = std::vector<float>;

inline Samples Noise(std::size_t frames, std::uint32_t seed, float amplitude = 1.0f)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-amplitude, amplitude);
    Samples samples(frames);
    for (float& s : samples)
        s = value(random);
    return samples;
}

// A decaying random filter, as room responses and band filters look.
inline Samples DecayingFilter(std::size_t taps, std::uint32_t seed)
{
    Samples filter = Noise(taps, seed);
    for (std::size_t k = 0; k < taps; ++k)
        filter[k] *= static_cast<float>(std::exp(-3.0 * static_cast<double>(k) / static_cast<double>(taps)));
    return filter;
}

// y[n] = sum_k h[k] x[n - k] for n < x.size().
inline Samples DirectConvolution(const Samples& x, const Samples& h)
{
    Samples y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        double sum = 0.0;
        const std::size_t taps = std::min(h.size(), n + 1);
        for (std::size_t k = 0; k < taps; ++k)
            sum += static_cast<double>(h[k]) * x[n - k];
        y[n] = static_cast<float>(sum);
    }
    return y;
}

// max |result - reference| / max |reference| over the reference's length.
inline double RelativeError(const Samples& result, const Samples& reference)
{
    double error = 0.0;
    double peak = 0.0;
    for (std::size_t n = 0; n < reference.size(); ++n) {
        error = std::max(error, std::fabs(static_cast<double>(result[n]) - reference[n]));
        peak = std::max(peak, std::fabs(static_cast<double>(reference[n])));
    }
    return error / std::max(peak, 1e-30);
}

inline bool AllFinite(const Samples& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

// Call lengths from 1 to maxCall that add up to total.
inline std::vector<std::int32_t> RandomSplit(std::size_t total, std::int32_t maxCall, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> length(1, maxCall);
    std::vector<std::int32_t> calls;
    for (std::size_t done = 0; done < total;) {
        const auto n = static_cast<std::int32_t>(std::min<std::size_t>(length(random), total - done));
        calls.push_back(n);
        done += static_cast<std::size_t>(n);
    }
    return calls;
}

} // namespace ConvolutionTest
