#pragma once

// Audio files for the host's tests: written and read back through libsndfile, samples as floats at full
// scale 1.0 (interleaved).

#include <gtest/gtest.h>
#include <sndfile.h>

#include <ostream>
#include <string>
#include <vector>

namespace HostTest {

constexpr int kPcm16Wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

struct TestAudio
{
    int sampleRate = 44100;
    int channels = 1;
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::vector<float> samples; // interleaved

    sf_count_t GetFrames() const { return sf_count_t(samples.size()) / channels; }
};

// One file format of a parameterised test.
struct FormatCase
{
    const char* name;
    const char* extension;
    int format;
    int sampleRate;
    int channels;
};

inline void PrintTo(const FormatCase& formatCase, std::ostream* stream)
{
    *stream << formatCase.name;
}

// A sine per channel (a different frequency in each) at the given amplitude, quantised to the format.
TestAudio MakeSine(int sampleRate, int channels, int format, sf_count_t frames, float amplitude = 0.5f);

void WriteAudio(const std::string& path, const TestAudio& audio);
// Throws std::runtime_error when the file cannot be read.
TestAudio ReadAudio(const std::string& path);

// Whether the output has the input's format, sample rate, channel count and length.
::testing::AssertionResult HasSameShape(const TestAudio& output, const TestAudio& input);

// The largest absolute sample difference; infinity when the shapes differ.
float MaxDifference(const TestAudio& a, const TestAudio& b);
// The same, leaving out edgeFrames frames at both ends.
float MaxDifferenceInside(const TestAudio& a, const TestAudio& b, std::size_t edgeFrames);

} // namespace HostTest
