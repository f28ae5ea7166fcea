#include "plugincore/dsp/MeterDelegatesCollection.h"
#include "plugincore/dsp/MeterSet.h"

#include "support/ParameterlessElement.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <any>
#include <set>

namespace {

using Keys = std::set<String>;

class MeterTest : public ::testing::Test
{
protected:
    TestSupport::TestElementHost host;
};

DSP::Meter::MeterDelegatesCollection* CollectionOf(const std::any& value)
{
    auto* const* held = std::any_cast<Controller::KeyValueCoding*>(&value);
    return held ? dynamic_cast<DSP::Meter::MeterDelegatesCollection*>(*held) : nullptr;
}

TEST_F(MeterTest, TheSetFilesOneCollectionPerElementNameAndLooksUpWithoutInserting)
{
    DSP::Meter::MeterSet set;
    TestSupport::ParameterlessElement global(&host, "Global", 44100.0f, DSP::ChannelConfigs::kStereo);
    TestSupport::ParameterlessElement decrackle(&host, "Decrackle", 44100.0f, DSP::ChannelConfigs::kStereo);
    set.AddElement(global);
    set.AddElement(decrackle);

    EXPECT_EQ(set.AllKeys(), (Keys{"Decrackle", "Global"}));
    DSP::Meter::MeterDelegatesCollection* collection = CollectionOf(set.ValueForKey("Decrackle"));
    ASSERT_NE(collection, nullptr);
    EXPECT_TRUE(collection->AllKeys().empty());

    EXPECT_FALSE(set.ValueForKey("Missing").has_value());
    EXPECT_EQ(set.AllKeys(), (Keys{"Decrackle", "Global"}));
}

TEST_F(MeterTest, ACollectionIsASnapshotReplacedByTheNextRegistration)
{
    DSP::Meter::MeterSet set;
    TestSupport::ParameterlessElement element(&host, "Global", 44100.0f, DSP::ChannelConfigs::kStereo);
    element.Meters()["Level"] = 0.5f;
    set.AddElement(element);
    element.Meters()["Peak"] = 1.0f;

    DSP::Meter::MeterDelegatesCollection* first = CollectionOf(set.ValueForKey("Global"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->AllKeys(), (Keys{"Level"}));
    EXPECT_EQ(std::any_cast<float>(first->ValueForKey("Level")), 0.5f);

    set.AddElement(element);
    DSP::Meter::MeterDelegatesCollection* second = CollectionOf(set.ValueForKey("Global"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->AllKeys(), (Keys{"Level", "Peak"}));
    EXPECT_EQ(set.AllKeys(), (Keys{"Global"}));
}

TEST_F(MeterTest, AKeyPathOfElementAndMeterNameReachesOneMeter)
{
    DSP::Meter::MeterSet set;
    TestSupport::ParameterlessElement element(&host, "Global", 44100.0f, DSP::ChannelConfigs::kStereo);
    element.Meters()["Level"] = 0.5f;
    set.AddElement(element);

    EXPECT_EQ(std::any_cast<float>(set.ValueForKeyPath("Global.Level")), 0.5f);
    EXPECT_FALSE(set.ValueForKeyPath("Decrackle.Level").has_value());
    EXPECT_FALSE(set.ValueForKeyPath("Global.Level.x").has_value());
}

TEST_F(MeterTest, AMissingMeterAnswersEmptyAndIsFiledFromThenOn)
{
    DSP::Element::MeterTable meters;
    meters["Level"] = 2;
    meters["Unset"] = std::any();
    DSP::Meter::MeterDelegatesCollection collection(meters);

    EXPECT_EQ(std::any_cast<int>(collection.ValueForKey("Level")), 2);
    EXPECT_FALSE(collection.ValueForKey("Unset").has_value());
    EXPECT_FALSE(collection.ValueForKey("Missing").has_value());
    EXPECT_EQ(collection.AllKeys(), (Keys{"Level", "Missing", "Unset"}));
}

TEST_F(MeterTest, ValuesAreCopiesOfTheStoredMeter)
{
    DSP::Element::MeterTable meters;
    meters["Text"] = String("a");
    DSP::Meter::MeterDelegatesCollection collection(meters);
    std::any value = collection.ValueForKey("Text");
    std::any_cast<String&>(value) = String("b");
    EXPECT_EQ(std::any_cast<String>(collection.ValueForKey("Text")), String("a"));
}

} // namespace
