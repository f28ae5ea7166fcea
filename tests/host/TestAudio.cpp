#include "TestAudio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace HostTest {

namespace {

constexpr double kBaseFrequency = 441.0;

// Reads and writes move raw integers for integer formats, so that written values come back exactly.
double FullScale(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
        return 32768.0;
    case SF_FORMAT_PCM_24:
        return 8388608.0;
    default:
        return 0.0;
    }
}

} // namespace

TestAudio MakeSine(int sampleRate, int channels, int format, sf_count_t frames, float amplitude)
{
    TestAudio audio{sampleRate, channels, format, {}};
    const double scale = FullScale(format);
    for (sf_count_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const double frequency = kBaseFrequency * (channel + 1);
            double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * double(frame) / sampleRate);
            if (scale != 0.0)
                value = std::round(value * scale) / scale;
            audio.samples.push_back(float(value));
        }
    }
    return audio;
}

void WriteAudio(const std::string& path, const TestAudio& audio)
{
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = audio.channels;
    info.format = audio.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    std::vector<float> scaled = audio.samples;
    if (const double scale = FullScale(audio.format); scale != 0.0) {
        sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
        for (float& sample : scaled)
            sample = float(sample * scale);
    }
    // As an encoder does, a FLAC file without frames still gets its header.
    if (audio.GetFrames() == 0)
        sf_command(file, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    sf_writef_float(file, scaled.data(), audio.GetFrames());
    sf_close(file);
}

TestAudio ReadAudio(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    TestAudio audio{info.samplerate, info.channels, info.format, {}};
    const double scale = FullScale(info.format);
    if (scale != 0.0)
        sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    // To the end, whatever the header says: a FLAC header may leave the length out.
    constexpr sf_count_t kChunkFrames = 4096;
    for (;;) {
        const std::size_t start = audio.samples.size();
        audio.samples.resize(start + std::size_t(kChunkFrames * info.channels));
        const sf_count_t read = sf_readf_float(file, audio.samples.data() + start, kChunkFrames);
        audio.samples.resize(start + std::size_t(std::max<sf_count_t>(read, 0) * info.channels));
        if (read <= 0)
            break;
    }
    sf_close(file);
    if (scale != 0.0) {
        for (float& sample : audio.samples)
            sample = float(sample / scale);
    }
    return audio;
}

::testing::AssertionResult HasSameShape(const TestAudio& output, const TestAudio& input)
{
    if (output.format != input.format)
        return ::testing::AssertionFailure() << "format " << output.format << " for " << input.format;
    if (output.sampleRate != input.sampleRate)
        return ::testing::AssertionFailure() << "sample rate " << output.sampleRate << " for " << input.sampleRate;
    if (output.channels != input.channels)
        return ::testing::AssertionFailure() << output.channels << " channels for " << input.channels;
    if (output.GetFrames() != input.GetFrames())
        return ::testing::AssertionFailure() << output.GetFrames() << " frames for " << input.GetFrames();
    return ::testing::AssertionSuccess();
}

float MaxDifference(const TestAudio& a, const TestAudio& b)
{
    if (a.channels != b.channels || a.samples.size() != b.samples.size())
        return std::numeric_limits<float>::infinity();
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        largest = std::max(largest, std::abs(a.samples[i] - b.samples[i]));
    return largest;
}

float MaxDifferenceInside(const TestAudio& a, const TestAudio& b, std::size_t edgeFrames)
{
    if (a.channels != b.channels || a.samples.size() != b.samples.size() || a.channels <= 0)
        return std::numeric_limits<float>::infinity();
    const std::size_t channels = static_cast<std::size_t>(a.channels);
    const std::size_t frames = a.samples.size() / channels;
    float largest = 0.0f;
    for (std::size_t i = edgeFrames * channels; i + edgeFrames * channels < frames * channels; ++i)
        largest = std::max(largest, std::abs(a.samples[i] - b.samples[i]));
    return largest;
}

} // namespace HostTest
