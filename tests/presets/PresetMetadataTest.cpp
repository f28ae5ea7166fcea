#include "presets/PresetMetadata.h"

#include "PresetTestElement.h"

#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace PresetTesting;
using Preset::PresetMetadata;

struct MetadataRig
{
    // "Declick" and "Decrackle" share the module table's "Declicker"; "Own" has no row.
    MetadataRig()
    {
        declick->extraBytes = {1, 2};
        metadata.InitFromElements(elements);
    }

    TestSupport::TestElementHost host;
    std::shared_ptr<PresetTestElement> declick = std::make_shared<PresetTestElement>(&host, "Declick");
    std::shared_ptr<PresetTestElement> decrackle = std::make_shared<PresetTestElement>(&host, "Decrackle");
    std::shared_ptr<PresetTestElement> own = std::make_shared<PresetTestElement>(&host, "Own");
    Preset::ElementMap elements{{"Declick", declick}, {"Decrackle", decrackle}, {"Own", own}, {"Null", nullptr}};
    PresetMetadata metadata;
};

TEST(PresetMetadataTest, CategoriesComeFromTheModuleTableOrTheElementsName)
{
    MetadataRig rig;
    EXPECT_EQ(rig.metadata.GetCategories(), (std::set<String>{"Declicker", "Own"}));
    struct Row
    {
        const char* element;
        const char* param;
        checked_value<String> category;
    };
    const Row rows[] = {
        {"Declick", kGain, String("Declicker")},
        {"Decrackle", kMode, String("Declicker")},
        {"Own", kEnabled, String("Own")},
        {"Own", kMeterRate, {}},
        {"Own", kPeak, {}},
        {"Own", "Missing", {}},
        {"Null", kGain, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.element) + "/" + row.param);
        EXPECT_EQ(rig.metadata.GetParamCategory(row.element, row.param), row.category);
        EXPECT_EQ(rig.metadata.HasParamCategory(row.element, row.param), row.category.IsPresent());
    }
}

TEST(PresetMetadataTest, OnlyElementsWithExtraBytesAtBuildTimeHaveAnElementCategory)
{
    MetadataRig rig;
    EXPECT_EQ(rig.metadata.GetElementCategory("Declick"), checked_value<String>("Declicker"));
    EXPECT_TRUE(rig.metadata.HasElementCategory("Declick"));
    rig.own->extraBytes = {3};
    EXPECT_FALSE(rig.metadata.HasElementCategory("Own"));
    EXPECT_FALSE(rig.metadata.GetElementCategory("Own").IsPresent());
    EXPECT_FALSE(rig.metadata.HasElementCategory("Nobody"));
}

// The base's own tables, filled only by its setters.
class TableMetadata : public Preset::PresetMetadataBase
{
};

TEST(PresetMetadataTest, TheBaseAnswersFromItsSetters)
{
    TableMetadata metadata;
    EXPECT_TRUE(metadata.GetCategories().empty());
    EXPECT_FALSE(metadata.HasParamCategory("E", "P"));

    metadata.SetParamCategory("E", "P", String("First"));
    metadata.SetParamCategory("E", "P", String("Second"));
    metadata.SetParamCategory("E", "Absent", {});
    metadata.SetElementCategory("E", String("Bytes"));
    EXPECT_EQ(metadata.GetParamCategory("E", "P"), checked_value<String>("Second"));
    EXPECT_TRUE(metadata.HasParamCategory("E", "Absent")) << "held, with an absent category";
    EXPECT_FALSE(metadata.GetParamCategory("E", "Absent").IsPresent());
    EXPECT_FALSE(metadata.HasParamCategory("P", "E"));
    EXPECT_EQ(metadata.GetElementCategory("E"), checked_value<String>("Bytes"));
    EXPECT_FALSE(metadata.HasElementCategory("P"));
}

} // namespace
