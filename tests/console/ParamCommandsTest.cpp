#include "ProductParams.h"
#include "console/Manager.h"
#include "console/ParamCommands.h"
#include "console/ParamRandomizationVisitor.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

using ConsoleCommand::ParamCommandMode;
using ConsoleCommand::ParamSetFilter;

constexpr std::size_t kColumnCount = 13;

TEST(ParamCommandArgs, ParsesWordsByCommand)
{
    struct Case
    {
        const char* line;
        ParamCommandMode mode;
        ParamSetFilter filter;
        bool setsValues;
        bool nonDefault;
        std::uint32_t repetitions;
        checked_value<std::uint32_t> seed;
    };
    const Case cases[] = {
        {"scramble", ParamCommandMode::Scramble, ParamSetFilter::Session, true, false, 1, {}},
        {"scramble all config", ParamCommandMode::Scramble, ParamSetFilter::Config, true, false, 1, {}},
        {"scramble NonDefault ALL 99", ParamCommandMode::Scramble, ParamSetFilter::All, true, true, 1, 99u},
        {"scramble 3x", ParamCommandMode::Scramble, ParamSetFilter::Session, true, false, 3, {}},
        {"scramble 0x", ParamCommandMode::Scramble, ParamSetFilter::Session, true, false, 0, {}},
        {"scramble abcx 4294967296 +7", ParamCommandMode::Scramble, ParamSetFilter::Session, true, false, 1, 7u},
        {"scramble   12\t 13  ", ParamCommandMode::Scramble, ParamSetFilter::Session, true, false, 1, 13u},
        {"default nondefault 5", ParamCommandMode::Default, ParamSetFilter::Session, true, false, 1, 5u},
        {"comptodefault config", ParamCommandMode::CompToDefault, ParamSetFilter::Config, false, false, 1, {}},
        {"comptoseed nondefault 1234", ParamCommandMode::CompToSeed, ParamSetFilter::Session, false, true, 1, 1234u},
        {"snapshot 5x all", ParamCommandMode::Snapshot, ParamSetFilter::All, false, false, 1, {}},
        {"snapshot nondefault", ParamCommandMode::Snapshot, ParamSetFilter::Session, false, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ConsoleCommand::ParseParamCommandResult result = ConsoleCommand::ParseParamCommandArgs(c.line);
        ASSERT_TRUE(result.IsOk());
        const ConsoleCommand::ParamCommandArgs& args = result.Value();
        EXPECT_EQ(args.mode, c.mode);
        EXPECT_EQ(args.filter, c.filter);
        EXPECT_EQ(args.setsValues, c.setsValues);
        EXPECT_EQ(args.nonDefault, c.nonDefault);
        EXPECT_EQ(args.repetitions, c.repetitions);
        EXPECT_EQ(static_cast<bool>(args.seed), static_cast<bool>(c.seed));
        EXPECT_EQ(args.seed.Value(), c.seed.Value());
    }
}

TEST(ParamCommandArgs, RefusesASeedlessCompareAndASeededRepetition)
{
    struct Case
    {
        const char* line;
        std::int32_t code;
        const char* message;
    };
    const Case cases[] = {
        {"comptoseed", 1,
         "When comparing to a seed, a random seed must be given. We have a seed need that you need to feed, agreed?"},
        {"comptoseed nondefault all", 1,
         "When comparing to a seed, a random seed must be given. We have a seed need that you need to feed, agreed?"},
        {"scramble 7 3x", 2,
         "When scrambling params with more than one repetition, don't provide a seed. Your seed greed cannot proceed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ConsoleCommand::ParseParamCommandResult result = ConsoleCommand::ParseParamCommandArgs(c.line);
        ASSERT_FALSE(result.IsOk());
        EXPECT_EQ(result.GetError().GetCode(), c.code);
        EXPECT_EQ(result.GetError().GetCategory(), "ConsoleCommand::ParseCommandParamArgsError");
        EXPECT_EQ(result.GetError().GetMessage(), c.message);
    }
}

class ParamCommands : public ::testing::Test
{
protected:
    ParamCommands() { Util::Clipboard::SetData(0, {}, {}, String("")); }

    // Runs the line and the box it leaves for the next timer turn; the boxes shown.
    void Run(const char* line)
    {
        manager.ExecuteCommand(line);
        ConsoleTest::RunPendingTimers();
    }
    const UI::MessageBoxRequest& LastBox() const { return boxes.GetShown().back(); }
    // The report rows by parameter name.
    std::map<std::string, std::vector<std::string>> ReportRows() const
    {
        std::map<std::string, std::vector<std::string>> rows;
        const std::vector<std::string> lines = ConsoleTest::Lines(ConsoleTest::ClipboardText());
        for (std::size_t i = 2; i < lines.size(); ++i) {
            const std::vector<std::string> fields = ConsoleTest::Fields(lines[i]);
            EXPECT_EQ(fields.size(), kColumnCount) << lines[i];
            if (fields.size() == kColumnCount)
                rows[fields[2]] = fields;
        }
        return rows;
    }

    ConsoleTest::ProductParams product;
    ConsoleCommand::Manager manager{product.delegate};
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(ParamCommands, AScrambleWithASeedIsConfirmedByComparingToTheSameSeed)
{
    Run("scramble 1234");
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(LastBox().title, "Param Scramble");
    EXPECT_EQ(LastBox().text, "Scrambled params successfully. Paste into Excel for details.");
    EXPECT_EQ(product.delegate.syncs, 1);
    const std::string report = ConsoleTest::ClipboardText();
    const std::vector<std::string> lines = ConsoleTest::Lines(report);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Param snapshot\tFilter = session\tRandom seed = 1234");
    EXPECT_EQ(lines[1] + "\n", ParamRandomizationVisitor::kColumns);
    const auto scrambled = ReportRows();
    ASSERT_EQ(scrambled.count("Vavadariri Strength"), 1u);
    for (const auto& [name, row] : scrambled) {
        EXPECT_EQ(row[3], "param") << "the session filter visits state parameters only: " << name;
        EXPECT_EQ(row[8], row[11]) << "the new value is the seed value: " << name;
        EXPECT_EQ(row[12], "1") << name;
    }

    Run("comptoseed 1234");
    ASSERT_EQ(boxes.GetShown().size(), 2u);
    EXPECT_EQ(LastBox().title, "Param Comp To Seed");
    const std::string count = std::to_string(scrambled.size());
    EXPECT_TRUE(LastBox().text.StartsWith(
        String::FromStd(count + " of " + count + " params match random values for the given seed (")))
        << LastBox().text.Bytes();
    EXPECT_FALSE(LastBox().text.Find("First mismatch")) << "every parameter matches";
    EXPECT_TRUE(LastBox().text.EndsWith("so they'll always match). Paste into Excel for details."));
    EXPECT_EQ(product.delegate.syncs, 1) << "comparing writes nothing";
    const auto compared = ReportRows();
    for (const auto& [name, row] : compared)
        EXPECT_EQ(row[9], "0") << "nothing changed: " << name;

    Run("comptoseed 4321");
    EXPECT_TRUE(LastBox().text.Find("First mismatch: Element ")) << LastBox().text.Bytes();
}

TEST_F(ParamCommands, DefaultsAndComparisonWithDefaults)
{
    Run("scramble nondefault 77");
    for (const auto& [name, row] : ReportRows())
        EXPECT_EQ(row[10], row[4] == row[5] ? "1" : "0") << "only a single-valued range keeps its default: " << name;
    Run("comptodefault");
    EXPECT_EQ(LastBox().title, "Param Comp To Defaults");
    EXPECT_TRUE(LastBox().text.Find("First mismatch: Element ")) << LastBox().text.Bytes();

    Run("default");
    EXPECT_EQ(LastBox().title, "Param Set Defaults");
    EXPECT_EQ(LastBox().text, "Set params to default values successfully. Paste into Excel for details.");
    Run("comptodefault");
    const std::string count = std::to_string(ReportRows().size());
    EXPECT_EQ(LastBox().text.Bytes().substr(0, (count + " of " + count).size()), count + " of " + count);
    EXPECT_FALSE(LastBox().text.Find("First mismatch"));
}

TEST_F(ParamCommands, FiltersChooseTheSerializationTypesVisited)
{
    Run("snapshot all 5");
    EXPECT_EQ(LastBox().title, "Param Snapshot");
    EXPECT_EQ(LastBox().text, "Paste into Excel to see a snapshot of params.");
    const auto all = ReportRows();
    Run("snapshot config 5");
    const auto config = ReportRows();
    Run("snapshot 5");
    const auto session = ReportRows();
    EXPECT_EQ(all.size(), config.size() + session.size());
    for (const auto& [name, row] : config)
        EXPECT_EQ(row[3], "config") << name;

    // Parameters kept nowhere never appear.
    std::size_t saved = 0;
    for (const auto& [elementName, element] : product.set.GetElements())
        for (const auto& [paramName, handle] : element->GetParamMap())
            if (std::visit([](const auto& param) { return param.GetInfo().kind; }, handle) !=
                DSP::ElementParamInfo::kKindTransient)
                ++saved;
    EXPECT_EQ(all.size(), saved);
    EXPECT_EQ(product.delegate.syncs, 0);
}

TEST_F(ParamCommands, RepetitionsAndErrors)
{
    Run("scramble 0x");
    EXPECT_TRUE(boxes.GetShown().empty());
    EXPECT_EQ(ConsoleTest::ClipboardText(), "") << "zero repetitions touch nothing";

    Run("scramble 3x");
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(LastBox().text, "Scrambled params 3 times successfully. Paste into Excel for details.");
    EXPECT_EQ(product.delegate.syncs, 3);
    Run("scramble nondefault 2");
    EXPECT_EQ(LastBox().text, "Scrambled params to non-default values successfully. Paste into Excel for details.");

    Util::Clipboard::SetData(0, {}, {}, String("kept"));
    for (const char* line : {"comptoseed", "scramble 7 3x"}) {
        const std::size_t before = boxes.GetShown().size();
        manager.ExecuteCommand(line);
        ASSERT_EQ(boxes.GetShown().size(), before + 1) << "the error box comes at once: " << line;
        EXPECT_EQ(LastBox().title, "Error");
        EXPECT_EQ(LastBox().icon, UI::MessageBoxIcon::None);
    }
    EXPECT_EQ(boxes.GetShown()[boxes.GetShown().size() - 2].text,
              "When comparing to a seed, a random seed must be given. We have a seed need that you need to feed, "
              "agreed?");
    EXPECT_EQ(LastBox().text, "When scrambling params with more than one repetition, don't provide a seed. Your "
                              "seed greed cannot proceed!");
    EXPECT_EQ(ConsoleTest::ClipboardText(), "kept");
}

TEST(ParamRandomization, EnumDrawsRoundToTheNearestIndex)
{
    auto generator = ParamRandomizationVisitor::RandGeneratorDelegate(
        std::make_unique<Util::IppRandom>(Util::IppRandom::Range{0.0f, 1.0f}, Util::IppRandom::kKindUniform, 42u));
    std::array<int, 4> counts{};
    constexpr int kDraws = 40000;
    for (int i = 0; i < kDraws; ++i) {
        const unsigned int value = ParamRandomizationVisitor::RandomIndexInRange({0u, 3u}, generator, false, 0u);
        ASSERT_LE(value, 3u);
        ++counts[value];
    }
    // The ends get half a step each: 1/6, 1/3, 1/3, 1/6.
    EXPECT_NEAR(counts[0], kDraws / 6, kDraws / 60);
    EXPECT_NEAR(counts[1], kDraws / 3, kDraws / 60);
    EXPECT_NEAR(counts[2], kDraws / 3, kDraws / 60);
    EXPECT_NEAR(counts[3], kDraws / 6, kDraws / 60);

    for (int i = 0; i < 1000; ++i) {
        const unsigned int avoided = ParamRandomizationVisitor::RandomIndexInRange({0u, 3u}, generator, true, 2u);
        EXPECT_NE(avoided, 2u);
    }
    EXPECT_EQ(ParamRandomizationVisitor::RandomIndexInRange({5u, 5u}, generator, true, 5u), 5u)
        << "a single value stays, avoided or not";
}

} // namespace
