// The module's latency settings (delay compensation, a frozen delay) against the host's promise that the
// output lines up with the input: a smooth tone burst lands on its input sample, or, where the latency
// the module reports is not its processing delay, the host refuses, naming the setting and where to
// change it back, and writes nothing.
#include "HostRunner.h"
#include "TestAudio.h"

#include "qvbase/util/ConfigFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <regex>

namespace HostTest {
namespace {

constexpr int kRate = 44100;
constexpr const char* kSettingsVariable = "VENDARO_SETTINGS_DB";
constexpr const char* kModuleKey = "SOFTWARE/Vendaro/WX6Dcrackle";
constexpr const char* kCompensationSetting = "DelayCompensationEnable";
constexpr const char* kFrozenSetting = "FrozenSystemDelay";

// Half a second of silence, a Hann-shaped 1 kHz burst of 0.1 s, then silence to 1.5 s: no edge the
// engine would take for a click.
TestAudio MakeToneBurst()
{
    constexpr sf_count_t kStart = kRate / 2;
    constexpr sf_count_t kLength = kRate / 10;
    TestAudio audio{kRate, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<float>(std::size_t(kRate) * 3 / 2)};
    for (sf_count_t i = 0; i < kLength; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(kLength));
        const double tone = std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / kRate);
        audio.samples[std::size_t(kStart + i)] = float(0.5 * window * tone);
    }
    return audio;
}

// Where the burst's energy is centred, in samples.
double EnergyCentre(const TestAudio& audio)
{
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        const double energy = double(audio.samples[i]) * audio.samples[i];
        weighted += energy * double(i);
        total += energy;
    }
    return total > 0.0 ? weighted / total : -1.0;
}

std::optional<std::uint32_t> ReportedLatency(const ProcessResult& result)
{
    std::smatch match;
    if (!std::regex_search(result.standardOutput, match, std::regex("latency:  ([0-9]+) samples")))
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(match[1]));
}

// Stores the module's latency settings in the test's own settings file, as the Latency popover does.
void StoreLatencySettings(const std::string& database, std::optional<bool> compensation,
                          std::optional<std::uint32_t> frozen)
{
    const char* previous = std::getenv(kSettingsVariable);
    const std::optional<std::string> kept = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv(kSettingsVariable, database.c_str(), 1);
    {
        Util::ConfigFile settings{String(kModuleKey)};
        if (compensation) {
            ASSERT_TRUE(settings.SetBool(String(kCompensationSetting), *compensation));
        }
        if (frozen) {
            ASSERT_TRUE(settings.SetUnsigned(String(kFrozenSetting), *frozen));
        }
    }
    if (kept)
        ::setenv(kSettingsVariable, kept->c_str(), 1);
    else
        ::unsetenv(kSettingsVariable);
}

enum class Frozen {
    No,
    BelowTheDelay, // half the processing delay of the quality rendered
    AboveTheDelay, // the processing delay of a higher quality
};

struct LatencyCase
{
    const char* name;
    bool compensation;
    Frozen frozen;
    const char* refusalNames; // the setting the refusal names; null: the file renders
};

class HostLatencySettings : public ::testing::TestWithParam<LatencyCase>
{
protected:
    // The processing delay of a quality, as a host with clean settings is told.
    std::uint32_t CleanLatency(const char* quality)
    {
        const ProcessResult result = RunHost({m_input, m_folder / "clean.wav", "--quality", quality});
        EXPECT_EQ(result.exitStatus, 0) << result.output;
        const std::optional<std::uint32_t> latency = ReportedLatency(result);
        EXPECT_TRUE(latency) << result.output;
        return latency.value_or(0);
    }

    TemporaryFolder m_folder;
    std::string m_input = m_folder / "burst.wav";
};

TEST_P(HostLatencySettings, TheBurstLandsOnItsInputSampleOrTheHostRefuses)
{
    const LatencyCase& setting = GetParam();
    const TestAudio input = MakeToneBurst();
    WriteAudio(m_input, input);
    const std::uint32_t low = CleanLatency("Low");
    ASSERT_GT(low, 0u);
    std::optional<std::uint32_t> frozen;
    if (setting.frozen == Frozen::BelowTheDelay)
        frozen = low / 2;
    if (setting.frozen == Frozen::AboveTheDelay) {
        frozen = CleanLatency("High");
        ASSERT_GT(*frozen, low);
    }
    const std::string database = m_folder / "settings.sqlite3";
    StoreLatencySettings(database, setting.compensation, frozen);
    const std::string output = m_folder / "out.wav";
    const ProcessResult result =
        RunHost({m_input, output, "--quality", "Low", "--strength", "1"}, {{kSettingsVariable, database}});

    if (setting.refusalNames) {
        EXPECT_EQ(result.exitStatus, kFailure) << result.output;
        EXPECT_TRUE(result.standardError.starts_with("vendaro_host: error: ")) << result.standardError;
        for (const char* text : {setting.refusalNames, "Latency popover", "line up"})
            EXPECT_NE(result.standardError.find(text), std::string::npos) << text << " in " << result.standardError;
        EXPECT_EQ(result.standardOutput.find("compensated"), std::string::npos) << result.standardOutput;
        EXPECT_FALSE(std::filesystem::exists(output));
        return;
    }
    ASSERT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_EQ(ReportedLatency(result), low) << result.output;
    const TestAudio rendered = ReadAudio(output);
    ASSERT_TRUE(HasSameShape(rendered, input));
    EXPECT_NEAR(EnergyCentre(rendered), EnergyCentre(input), 0.5);
    // A shift by one sample changes the burst by up to 0.07.
    EXPECT_LT(MaxDifference(rendered, input), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostLatencySettings,
    ::testing::Values(LatencyCase{"DelayCompensationOff", false, Frozen::No, "\"Enable delay compensation\""},
                      LatencyCase{"FrozenBelowTheProcessingDelay", true, Frozen::BelowTheDelay, "\"Unfreeze\""},
                      LatencyCase{"FrozenAboveTheProcessingDelay", true, Frozen::AboveTheDelay, "\"Unfreeze\""},
                      LatencyCase{"Clean", true, Frozen::No, nullptr}),
    CaseName());

} // namespace
} // namespace HostTest
