#pragma once

// Test signals of the de-crackle tests: a harmonic tone, crackle (short impulses at Poisson times),
// runs of an engine over whole signals and the measures used on the results.

#include "dsp/decrackle/ProcessSR.h"

#include "qvbase/util/TaskQueue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace DecrackleTest {

using Signal = std::vector<std::vector<float>>; // channel-major

inline const char* const kQualityNames[] = {"Low", "Medium", "High"};

// The queue the plug-in's serial engine runs its items on: inline, in index order.
inline Util::TaskQueue& SerialQueue()
{
    static Util::TaskQueue queue(true);
    return queue;
}

// A 220 Hz tone with six harmonics of falling amplitude, slowly swelling, peak about 0.5; the
// second channel is a fifth higher.
inline Signal HarmonicSignal(float sampleRate, std::uint32_t channels, std::uint32_t frames)
{
    Signal signal(channels, std::vector<float>(frames));
    for (std::uint32_t c = 0; c < channels; ++c) {
        const double fundamental = c == 0 ? 220.0 : 330.0;
        for (std::uint32_t n = 0; n < frames; ++n) {
            const double t = n / static_cast<double>(sampleRate);
            double sum = 0.0;
            for (int h = 1; h <= 6; ++h)
                sum += std::sin(2.0 * std::numbers::pi * fundamental * h * t + 0.3 * h) / h;
            const double swell = 0.75 + 0.25 * std::sin(2.0 * std::numbers::pi * 0.5 * t);
            signal[c][n] = static_cast<float>(0.25 * swell * sum);
        }
    }
    return signal;
}

// Uniform noise in [-amplitude, amplitude].
inline Signal Noise(std::uint32_t channels, std::size_t frames, float amplitude, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-amplitude, amplitude);
    Signal signal(channels, std::vector<float>(frames));
    for (std::vector<float>& channel : signal)
        for (float& v : channel)
            v = value(random);
    return signal;
}

// Impulses of 1 to 5 samples at Poisson times (rate per second), random sign and height, added to
// every channel at its own times.
inline Signal AddCrackle(Signal signal, float sampleRate, double ratePerSecond, float height, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::exponential_distribution<double> gap(ratePerSecond / sampleRate);
    std::uniform_int_distribution<int> width(1, 5);
    std::uniform_real_distribution<float> size(0.5f, 1.0f);
    std::bernoulli_distribution sign(0.5);
    for (std::vector<float>& channel : signal) {
        for (double at = gap(random); at < channel.size(); at += gap(random)) {
            const float value = height * size(random) * (sign(random) ? 1.0f : -1.0f);
            const auto start = static_cast<std::size_t>(at);
            for (int k = 0, n = width(random); k < n && start + k < channel.size(); ++k)
                channel[start + k] += value;
        }
    }
    return signal;
}

// Processes the signal in place in whole blocks of `block` frames, as the element does; answers how
// many frames were processed. Allocates nothing.
inline std::size_t ProcessInPlace(DSP::ProcessSR& processor, Signal& signal, std::uint32_t block)
{
    constexpr std::size_t kMaxChannels = 8;
    std::array<float*, kMaxChannels> pointers{};
    const std::size_t channels = std::min(signal.size(), kMaxChannels);
    const std::size_t frames = signal.empty() ? 0 : signal[0].size();
    std::size_t start = 0;
    for (; block != 0 && start + block <= frames; start += block) {
        for (std::size_t c = 0; c < channels; ++c)
            pointers[c] = signal[c].data() + start;
        processor.Process(pointers.data(), block, pointers.data(), 0, 0);
    }
    return start;
}

// The processor's output for the signal in blocks of its hop (or the given block); the result ends
// after the last whole block.
inline Signal RunThrough(DSP::ProcessSR& processor, Signal signal, std::uint32_t block = 0)
{
    const std::size_t processed = ProcessInPlace(processor, signal, block == 0 ? processor.GetHop() : block);
    for (std::vector<float>& channel : signal)
        channel.resize(processed);
    return signal;
}

// The harmonic tone with crackle added.
inline Signal CrackledTone(float sampleRate, std::uint32_t channels, std::uint32_t frames, double ratePerSecond,
                           float height, std::uint32_t seed)
{
    return AddCrackle(HarmonicSignal(sampleRate, channels, frames), sampleRate, ratePerSecond, height, seed);
}

// Signal-to-noise ratio in dB of output (delayed by delay) against reference, from frame `from` on.
inline double SnrDb(const Signal& reference, const Signal& output, std::size_t delay, std::size_t from)
{
    double signal = 0.0;
    double noise = 0.0;
    for (std::size_t c = 0; c < reference.size(); ++c) {
        for (std::size_t n = from; n + delay < output[c].size(); ++n) {
            const double r = reference[c][n];
            const double e = output[c][n + delay] - r;
            signal += r * r;
            noise += e * e;
        }
    }
    return 10.0 * std::log10(signal / std::max(noise, 1e-30));
}

} // namespace DecrackleTest
