#include "presets/PresetError.h"
#include "presets/PresetResult.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Preset::ParseError;
using Preset::PresetError;
using Preset::ValueError;

TEST(PresetErrorTest, EachKindDescribesItself)
{
    struct Row
    {
        const char* label;
        Util::BasicErrorBase error;
        const char* category;
        const char* format;
        const char* message;
        unsigned argCount;
    };
    const Row rows[] = {
        {"parse with one argument", ParseError("Missing category: %1").AddArg("Global"), "Preset::Parse",
         "Missing category: %1", "Missing category: Global", 1},
        {"parse with two arguments", ParseError("Invalid xml version, %1. Expected %2.").AddArg("2.0").AddArg("1.0"),
         "Preset::Parse", "Invalid xml version, %1. Expected %2.", "Invalid xml version, 2.0. Expected 1.0.", 2},
        {"parse with a number", ParseError("Invalid plugin version, %1").AddArg(std::uint32_t{7}), "Preset::Parse",
         "Invalid plugin version, %1", "Invalid plugin version, 7", 1},
        {"parse without placeholders", ParseError("Invalid preset file."), "Preset::Parse", "Invalid preset file.",
         "Invalid preset file.", 0},
        {"value", ValueError("Invalid boolean value."), "Preset::Value", "Invalid boolean value.",
         "Invalid boolean value.", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.error.GetCategory(), row.category);
        EXPECT_EQ(row.error.GetCode(), 0);
        EXPECT_EQ(row.error.GetFormat(), row.format);
        EXPECT_EQ(row.error.GetMessage(), row.message);
        EXPECT_EQ(row.error.GetArgs().count, row.argCount);
    }
}

TEST(PresetErrorTest, TheVariantForwardsToTheHeldError)
{
    const Util::File::Error fileError(Util::File::Error::OpenError, "Could not open file.", String("/tmp/x.preset"));
    struct Row
    {
        const char* label;
        PresetError error;
        std::size_t which;
        const Util::Error& held;
    };
    const ParseError parse = ParseError("Missing category: %1").AddArg("Global");
    const ValueError value("Invalid min.");
    const Row rows[] = {
        {"parse", PresetError(parse), 0, parse},
        {"value", PresetError(value), 1, value},
        {"file", PresetError(fileError), 2, fileError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.error.Index(), row.which);
        EXPECT_EQ(row.error.GetCategory(), row.held.GetCategory());
        EXPECT_EQ(row.error.GetCode(), row.held.GetCode());
        EXPECT_EQ(row.error.GetFormat(), row.held.GetFormat());
        EXPECT_EQ(row.error.GetArgs().count, row.held.GetArgs().count);
        EXPECT_EQ(row.error.GetMessage(), row.held.GetMessage());
    }
    EXPECT_EQ(rows[1].error.GetCategory(), "Preset::Value");
    EXPECT_EQ(rows[2].error.GetCategory(), "File");
    EXPECT_EQ(rows[2].error.GetCode(), Util::File::Error::OpenError);
}

TEST(PresetErrorTest, ACopyOutlivesItsSource)
{
    auto source = std::make_unique<PresetError>(ParseError("Missing category: %1").AddArg("Declicker"));
    const PresetError copy(*source);
    source.reset();
    EXPECT_EQ(copy.Index(), 0u);
    EXPECT_EQ(copy.GetMessage(), "Missing category: Declicker");
    ASSERT_EQ(copy.GetArgs().count, 1u);
    EXPECT_EQ(copy.GetArgs().data[0], "Declicker");
}

TEST(PresetErrorTest, AFailedResultCarriesTheError)
{
    const Preset::PresetResult failed = Util::Failure<PresetError>{ValueError("Invalid value.")};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.GetError().Index(), 1u);
    EXPECT_EQ(failed.GetError().GetMessage(), "Invalid value.");
    EXPECT_TRUE(Preset::PresetResult::Success());
}

} // namespace
