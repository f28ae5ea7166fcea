// The demo clip generator writes the same clip on every run: 8 s of stereo 16-bit audio at 44.1 kHz.
#include "HostRunner.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace HostTest {
namespace {

std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(DemoClip, IsDeterministicStereoSixteenBitMusicWithClicks)
{
    TemporaryFolder folder;
    ASSERT_EQ(RunProgram(VENDARO_MAKE_DEMO_PATH, {folder / "a.wav"}).exitStatus, 0);
    ASSERT_EQ(RunProgram(VENDARO_MAKE_DEMO_PATH, {folder / "b.wav"}).exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "a.wav"), ReadBytes(folder / "b.wav"));

    const TestAudio clip = ReadAudio(folder / "a.wav");
    EXPECT_EQ(clip.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.GetFrames(), 8 * 44100);
    // Clicks show as jumps between neighbouring samples that the music alone never makes.
    int jumps = 0;
    for (std::size_t i = 2; i < clip.samples.size(); i += 2)
        jumps += std::abs(clip.samples[i] - clip.samples[i - 2]) > 0.05f;
    EXPECT_GT(jumps, 8 * 100);
}

TEST(DemoClip, WithoutAnOutputPathTheGeneratorFails)
{
    EXPECT_EQ(RunProgram(VENDARO_MAKE_DEMO_PATH, {}).exitStatus, 1);
}

} // namespace
} // namespace HostTest
