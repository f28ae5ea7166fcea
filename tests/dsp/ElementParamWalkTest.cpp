// The element's walks over its parameter map: visits in name order, lookups by name, and the
// collection of the state parameters that differ from their defaults.
#include "TestDispatcher.h"

#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace DispatcherTesting;

class RecordingVisitor : public DSP::Element::ParamVisitor
{
public:
    void VisitFloat(const String& name, const DSP::ElementParam<float>&) override
    {
        visits.push_back("float " + name.Bytes());
    }
    void VisitBool(const String& name, const DSP::ElementParam<bool>&) override
    {
        visits.push_back("bool " + name.Bytes());
    }
    void VisitEnum(const String& name, const DSP::ElementParamEnum&) override
    {
        visits.push_back("enum " + name.Bytes());
    }

    std::vector<std::string> visits;
};

TEST(ElementParamWalk, VisitsEveryParameterInNameOrderByItsType)
{
    TestSupport::TestElementHost host;
    TestDispatcher element(host);
    RecordingVisitor visitor;
    element.VisitParams(visitor);
    EXPECT_EQ(visitor.visits, (std::vector<std::string>{"bool Bypass", "enum Quality", "float Strength"}));

    EXPECT_TRUE(std::holds_alternative<DSP::ElementParam<float>>(element.FindParam("Strength")));
    EXPECT_TRUE(std::holds_alternative<DSP::ElementParamEnum>(element.FindParam("Quality")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(element.FindParam("strength")));
}

TEST(ElementParamWalk, ChangedStateParametersAreCollectedAndPreferencesLeftOut)
{
    TestSupport::TestElementHost host;
    TestDispatcher element(host);
    std::map<String, float> floats;
    std::map<String, bool> bools;
    std::map<String, String> enums;
    element.CollectChangedParams(floats, bools, enums);
    EXPECT_TRUE(floats.empty() && bools.empty() && enums.empty()) << "everything is at its default";

    element.GetParamInfo("Bypass").kind = DSP::ElementParamInfo::kKindPreference;
    const float strength = 7.0f;
    const bool bypass = true;
    const unsigned quality = 1;
    element.Handle<float>("Strength").SetValue(1, &strength, kEditor);
    element.Handle<bool>("Bypass").SetValue(1, &bypass, kEditor);
    element.EnumHandle("Quality").SetValue(1, &quality, kEditor);
    element.CollectChangedParams(floats, bools, enums);
    EXPECT_EQ(floats, (std::map<String, float>{{"Strength", 7.0f}}));
    EXPECT_TRUE(bools.empty()) << "a preference is not part of the state";
    EXPECT_EQ(enums, (std::map<String, String>{{"Quality", "Medium"}}));
}

} // namespace
