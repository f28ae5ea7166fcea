#include "plugincore/dspset/ParamSetImpl.h"

#include "plugincore/dspset/ProductDSPSet.h"
#include "plugincore/dspset/Transform.h"

#include "SourceResources.h"

#include "support/TestElementHost.h"

#include "presets/PresetMetadata.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using DSP::Element;
using DSP::ParamSetImpl;

const std::vector<String> kProductDisplayNames = {"Quality", "Strength", "Amplitude skew", "Output crackle only",
                                                  "Global bypass"};

class ParamSetImplTest : public testing::Test
{
protected:
    void SetUp() override { set.Setup(48000.0f, DSP::ChannelConfigs::kStereo); }

    void Build(const std::string& table)
    {
        params.Build(set, reinterpret_cast<const std::uint8_t*>(table.data()), table.size());
    }
    std::vector<String> DisplayNames() const
    {
        std::vector<String> names;
        for (const DSP::AutomatableParam& entry : params.GetEntries())
            names.push_back(entry.displayName);
        return names;
    }
    std::int32_t KindOf(const char* element, const char* name)
    {
        return set.GetElement(element)->GetParamInfo(name).kind;
    }

    TestSupport::TestElementHost host;
    DSP::ProductDSPSet set{&host};
    ParamSetImpl params;
};

TEST_F(ParamSetImplTest, TheProductTableGivesFiveEntriesInItsOrder)
{
    DSPSetTesting::UseSourceResources();
    const Util::EmbeddedResources::FileData table =
        Util::EmbeddedResources::Instance().GetFile(DSP::Transform::kAutomatableParamListName);
    ASSERT_NE(table.data, nullptr);
    params.Build(set, table.data, table.size);

    EXPECT_EQ(DisplayNames(), kProductDisplayNames);
    struct Expected
    {
        const char* element;
        const char* name;
    };
    const Expected bound[] = {{"Decrackle", "Vavadariri Quality"},
                              {"Decrackle", "Vavadariri Strength"},
                              {"Decrackle", "Vavadariri Skew"},
                              {"Decrackle", "Vavadariri Residual"},
                              {"Global", "Global Bypass"}};
    for (std::uint32_t i = 0; i < std::size(bound); ++i) {
        SCOPED_TRACE(bound[i].name);
        const Element* element = set.GetElement(bound[i].element).get();
        const bool isParam = std::visit([&](const auto& handle) { return handle.IsParam(element, bound[i].name); },
                                        params.GetEntries()[i].param);
        EXPECT_TRUE(isParam);
        EXPECT_EQ(params.IndexOf(element, bound[i].name), checked_value<std::uint32_t>(i));
        EXPECT_EQ(params.GetEntries()[i].tag, 0u);
        EXPECT_FALSE(params.GetEntries()[i].flag);
    }
    EXPECT_FALSE(params.FindParamIndex(set.GetGlobal(), "Meter Enable"));
    EXPECT_FALSE(params.FindParamIndex(set.GetDecrackle(), "Global Bypass"));
}

TEST_F(ParamSetImplTest, ThreeFieldTablesKeepOnlyRowsThatResolve)
{
    const std::string strength = "Strength\tDecrackle\tVavadariri Strength";
    const std::string bypass = "Global bypass\tGlobal\tGlobal Bypass";
    struct Case
    {
        const char* what;
        std::string table;
        std::vector<String> names;
    };
    const Case cases[] = {
        {"CR LF lines", strength + "\r\n" + bypass, {"Strength", "Global bypass"}},
        {"a trailing blank line", strength + "\r\n" + bypass + "\r\n\r\n", {"Strength", "Global bypass"}},
        {"LF lines", strength + "\n" + bypass + "\n", {"Strength", "Global bypass"}},
        {"trailing blank in the element name", "Global bypass\tGlobal \tGlobal Bypass\r\n" + strength, {"Strength"}},
        {"trailing blank in the parameter name", "Global bypass\tGlobal\tGlobal Bypass \r\n" + strength, {"Strength"}},
        {"an unknown element", "X\tNope\tGlobal Bypass\r\n" + bypass, {"Global bypass"}},
        {"a parameter of another element", "X\tDecrackle\tGlobal Bypass\r\n" + bypass, {"Global bypass"}},
        {"an empty display name", "\tGlobal\tGlobal Bypass\r\n" + strength, {"Strength"}},
        {"the same parameter twice", bypass + "\r\nAgain\tGlobal\tGlobal Bypass", {"Global bypass", "Again"}},
        {"a record short of a field", strength + "\r\nShort\tGlobal", {}},
        {"two fields", "Strength\tDecrackle\r\nBypass\tGlobal", {}},
        {"four fields", strength + "\tx\r\n" + bypass + "\ty", {}},
        {"an empty table", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(bypass);
        Build(c.table);
        EXPECT_EQ(DisplayNames(), c.names);
    }
    const std::string twice = bypass + "\r\nAgain\tGlobal\tGlobal Bypass";
    Build(twice);
    EXPECT_EQ(params.IndexOf(set.GetGlobal(), "Global Bypass"), checked_value<std::uint32_t>(0));
    params.Build(set, nullptr, 0);
    EXPECT_TRUE(params.GetEntries().empty());
}

TEST_F(ParamSetImplTest, SevenFieldTablesOrderByHostOrderAndSetKinds)
{
    const std::string table = "Decrackle\tVavadariri Skew\tParam\t0\t3\tSkew\tskew text\r\n"
                              "Decrackle\tVavadariri Strength\tParam\t0\t1\tStrength\t\r\n"
                              "Global\tGlobal Bypass\tParam\t0\t2\tBypass\t\r\n"
                              "Global\tMeter Enable\tParam\t0\t\t\tmeters\r\n"
                              "Global\tAnimation Enable\tParam\t2\t4\t\t\r\n"
                              "Decrackle\tVavadariri Residual\tParam\t2\tfirst\tResidual\t\r\n"
                              "Decrackle\tVavadariri Quality\tParam\tmany\t\t\t\r\n"
                              "Decrackle\t\tExtraBytes\t0\t5\tExtra\tbytes text\r\n";
    Build(table);
    EXPECT_EQ(DisplayNames(), (std::vector<String>{"Strength", "Bypass", "Skew"}));
    EXPECT_EQ(KindOf("Global", "Global Bypass"), 0);
    EXPECT_EQ(KindOf("Global", "Meter Enable"), 0) << "a record without host order still sets the kind";
    EXPECT_EQ(KindOf("Global", "Animation Enable"), 2) << "a record without display name still sets the kind";
    EXPECT_EQ(KindOf("Decrackle", "Vavadariri Residual"), 0) << "a non-numeric host order skips the record";
    EXPECT_EQ(KindOf("Decrackle", "Vavadariri Quality"), 0) << "a kind that is no number reads 0";

    const Preset::PresetMetadata& metadata = *set.GetPresetMetadata();
    EXPECT_EQ(metadata.GetParamText("Decrackle", "Vavadariri Skew"), checked_value<String>("skew text"));
    EXPECT_EQ(metadata.GetParamText("Global", "Meter Enable"), checked_value<String>("meters"));
    EXPECT_FALSE(metadata.GetParamText("Global", "Global Bypass")) << "an empty text clears";
    EXPECT_EQ(metadata.GetExtraBytesText("Decrackle"), checked_value<String>("bytes text"));

    const std::string later = "Global\tGlobal Bypass\tParam\t2\t1\tFirst\t\r\n"
                              "Decrackle\tVavadariri Skew\tParam\t0\t1\tSecond\t\r\n";
    Build(later);
    EXPECT_EQ(DisplayNames(), (std::vector<String>{"Second"})) << "a later record of the same order replaces";
    EXPECT_EQ(KindOf("Global", "Global Bypass"), 2);
}

TEST_F(ParamSetImplTest, ToTextListsTheStateParametersAsAThreeFieldTable)
{
    const std::vector<std::uint8_t> text = ParamSetImpl::ToText(set);
    const std::string expected = "Decrackle: Vavadariri Quality\tDecrackle\tVavadariri Quality\r\n"
                                 "Decrackle: Vavadariri Residual\tDecrackle\tVavadariri Residual\r\n"
                                 "Decrackle: Vavadariri Skew\tDecrackle\tVavadariri Skew\r\n"
                                 "Decrackle: Vavadariri Strength\tDecrackle\tVavadariri Strength\r\n";
    EXPECT_EQ(std::string(text.begin(), text.end()), expected);

    params.Build(set, text.data(), text.size());
    EXPECT_EQ(params.GetEntries().size(), 4u);
    EXPECT_EQ(params.IndexOf(set.GetDecrackle(), "Vavadariri Strength"), checked_value<std::uint32_t>(3));
}

} // namespace
