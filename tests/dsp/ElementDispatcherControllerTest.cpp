#include "plugincore/controller/GrabbedParamHandle.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dsp/ElementDispatcherController.h"
#include "plugincore/dsp/ElementDispatcherControllerSet.h"
#include "plugincore/dsp/ElementParam.h"

#include "controller/ParamProbes.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Controller::BoolParam;
using Controller::ElementDispatcherControllerSet;
using Controller::EnumParam;
using Controller::FloatParam;
using ParamProbes::SignalProbe;
using Kind = TestSupport::TestElementHost::ParamReportKind;
using Report = TestSupport::TestElementHost::ParamReport;

constexpr const char* kBypass = "Global Bypass";
constexpr const char* kStrength = "Vavadariri Strength";
constexpr const char* kQuality = "Vavadariri Quality";
constexpr value_range<float> kStrengthRange{1.0f, 10.0f};
constexpr value_range<unsigned int> kQualityRange{0, 2};
const char* const kQualityNames[] = {"Low", "Medium", "High"};

class TestGlobal : public DSP::ElementDispatcher
{
public:
    explicit TestGlobal(DSP::ElementHost* host)
        : ElementDispatcher(host, "Global", 44100.0f, DSP::ChannelConfigs::kStereo)
    {
        RegisterBoolParam(0, kBypass, false, &bypass);
        RegisterFloatParam(1, kStrength, &kStrengthRange, 5.0f, &strength);
        RegisterEnumParam(2, kQuality, &kQualityRange, 1, kQualityNames, &quality);
        EndRegistration();
    }

    bool bypass = false;
    float strength = 0.0f;
    unsigned int quality = 0;
};

class ElementDispatcherControllerTest : public ::testing::Test
{
protected:
    ElementDispatcherControllerTest() : element(std::make_unique<TestGlobal>(&host)) {}

    Controller::ControllerSet& Set() { return *element->GetControllerSet(); }
    FloatParam* Strength() { return Set().GetFloatController(kStrength); }
    BoolParam* Bypass() { return Set().GetBoolController(kBypass); }
    EnumParam* Quality() { return Set().GetEnumController(kQuality); }
    DSP::ElementDispatcherParam<float>& StrengthImpl() { return *element->GetFloatParamImpl(kStrength); }

    std::vector<Report> ReportsOf(std::initializer_list<Kind> kinds, const char* name)
    {
        std::vector<Report> reports;
        for (Kind kind : kinds)
            reports.push_back({kind, element.get(), name});
        return reports;
    }

    TestSupport::TestElementHost host;
    std::unique_ptr<TestGlobal> element;
};

TEST_F(ElementDispatcherControllerTest, TheDispatcherMakesThisSet)
{
    EXPECT_NE(dynamic_cast<ElementDispatcherControllerSet*>(element->GetControllerSet()), nullptr);
}

TEST_F(ElementDispatcherControllerTest, OneControllerPerNameAndTypeMadeOnFirstRequestAndKept)
{
    FloatParam* strength = Strength();
    BoolParam* bypass = Bypass();
    EnumParam* quality = Quality();
    ASSERT_NE(strength, nullptr);
    ASSERT_NE(bypass, nullptr);
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(Strength(), strength);
    EXPECT_EQ(Bypass(), bypass);
    EXPECT_EQ(Quality(), quality);

    // A name of another type gives null, whether or not it is cached already.
    EXPECT_EQ(Set().GetBoolController(kStrength), nullptr);
    EXPECT_EQ(Set().GetEnumController(kStrength), nullptr);
    EXPECT_EQ(Set().GetFloatController(kBypass), nullptr);
    EXPECT_EQ(Set().GetFloatController(kQuality), nullptr);
    EXPECT_EQ(Strength(), strength);
}

TEST_F(ElementDispatcherControllerTest, AnUnknownNameGivesNullAndCachesNothing)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(Set().GetFloatController("Vavadariri Skew"), nullptr);
        EXPECT_EQ(Set().GetBoolController(""), nullptr);
        EXPECT_EQ(Set().GetEnumController(String()), nullptr);
    }
}

TEST_F(ElementDispatcherControllerTest, ANameFirstAskedForAsAnotherTypeIsStillMadeForItsOwnType)
{
    EXPECT_EQ(Set().GetBoolController(kStrength), nullptr);
    EXPECT_NE(Strength(), nullptr);
}

TEST_F(ElementDispatcherControllerTest, RangeAndDefaultComeFromTheDspParameter)
{
    FloatParam* strength = Strength();
    EXPECT_EQ(strength->GetRange(), kStrengthRange);
    EXPECT_EQ(strength->GetDefault(), 5.0f);
    // Construction stored them as the controller's own, as SetRange and SetDefault do.
    EXPECT_EQ(strength->RangeParam<float>::GetRange(), kStrengthRange);
    EXPECT_EQ(strength->DefaultParam<float>::GetDefault(), 5.0f);
    EXPECT_TRUE(strength->HasDefault());

    EnumParam* quality = Quality();
    EXPECT_EQ(quality->GetRange(), kQualityRange);
    EXPECT_EQ(quality->RangeParam<unsigned int>::GetRange(), kQualityRange);
    EXPECT_EQ(quality->GetDefault(), 1u);

    BoolParam* bypass = Bypass();
    EXPECT_EQ(bypass->GetRange(), (value_range<bool>{false, true}));
    EXPECT_FALSE(bypass->GetDefault());
    EXPECT_TRUE(bypass->HasDefault());

    // The value read is the record's UI copy: the registered default.
    EXPECT_EQ(strength->LoadValue(), 5.0f);
    EXPECT_EQ(quality->LoadValue(), 1u);
}

TEST_F(ElementDispatcherControllerTest, AWriteIsClampedAndReportedInsideOneGesture)
{
    host.ClearRecords();
    SignalProbe<float> signal(Strength()->GetValueSignal());
    Strength()->SetValue(25.0f);
    EXPECT_EQ(StrengthImpl().GetDispatchedValue(1), 10.0f);
    EXPECT_EQ(StrengthImpl().GetDispatchedValue(0), 10.0f); // processing is not running: applied at once
    EXPECT_EQ(element->strength, 10.0f);
    EXPECT_EQ(signal.values, std::vector<float>{10.0f});
    EXPECT_EQ(host.GetParamReports(), ReportsOf({Kind::BeginGesture, Kind::Change, Kind::EndGesture}, kStrength));
    EXPECT_FALSE(Strength()->IsGestureOpen());

    // The enum and the bool take the same road.
    host.ClearRecords();
    Quality()->SetValue(7u);
    EXPECT_EQ(element->quality, 2u);
    Bypass()->SetValue(true);
    EXPECT_TRUE(element->bypass);
    std::vector<Report> expected = ReportsOf({Kind::BeginGesture, Kind::Change, Kind::EndGesture}, kQuality);
    for (const Report& report : ReportsOf({Kind::BeginGesture, Kind::Change, Kind::EndGesture}, kBypass))
        expected.push_back(report);
    EXPECT_EQ(host.GetParamReports(), expected);
}

TEST_F(ElementDispatcherControllerTest, WritesDuringAGrabFallIntoItsGesture)
{
    host.ClearRecords();
    {
        const auto drag = Controller::GrabbedParamHandle<float>::Create(Strength());
        Strength()->SetValue(3.0f);
        Strength()->SetValue(4.0f);
        Strength()->SetValue(4.0f); // the UI copy holds it already: nothing to report
    }
    EXPECT_EQ(host.GetParamReports(),
              ReportsOf({Kind::BeginGesture, Kind::Change, Kind::Change, Kind::EndGesture}, kStrength));
    EXPECT_EQ(element->strength, 4.0f);
}

TEST_F(ElementDispatcherControllerTest, ResetToDefaultWritesTheDspDefault)
{
    Strength()->SetValue(8.0f);
    Strength()->ResetToDefault();
    EXPECT_EQ(element->strength, 5.0f);
    EXPECT_EQ(Strength()->LoadValue(), 5.0f);
}

// Changes made elsewhere reach the controller's observers through the dispatch record; only the ones not
// made by the host are reported to it.
TEST_F(ElementDispatcherControllerTest, ChangesFromEveryRoadReachTheController)
{
    struct Road
    {
        const char* name;
        void (*change)(TestGlobal& element, float value);
        bool reportedToHost;
    };
    const Road roads[] = {
        {"host, UI context",
         [](TestGlobal& e, float v) {
             e.GetFloatParamImpl(kStrength)->SetValue(1, &v, {1, 1});
         },
         false},
        {"host, processing context, then the poll",
         [](TestGlobal& e, float v) {
             e.GetFloatParamImpl(kStrength)->SetValue(0, &v, {1, 0});
             e.PollParameterChanges();
         },
         false},
        {"a preset by name",
         [](TestGlobal& e, float v) {
             const DSP::DispatchValue value = v;
             e.SetParamValueByName(1, kStrength, &value);
         },
         true},
        {"the processing side on its own, then the poll",
         [](TestGlobal& e, float v) {
             e.GetFloatParamImpl(kStrength)->SetValue(0, &v, {0, 0});
             e.PollParameterChanges();
         },
         true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TestSupport::TestElementHost roadHost;
        TestGlobal roadElement(&roadHost);
        FloatParam* strength = roadElement.GetControllerSet()->GetFloatController(kStrength);
        SignalProbe<float> signal(strength->GetValueSignal());
        roadHost.ClearRecords();

        road.change(roadElement, 7.0f);
        EXPECT_EQ(strength->LoadValue(), 7.0f);
        EXPECT_EQ(signal.values, std::vector<float>{7.0f});
        std::vector<Report> expected;
        if (road.reportedToHost)
            expected.push_back({Kind::Change, &roadElement, kStrength});
        EXPECT_EQ(roadHost.GetParamReports(), expected);
    }
}

TEST_F(ElementDispatcherControllerTest, TextsAndFlagsComeFromTheParameter)
{
    auto* quality = Quality();
    EXPECT_EQ(quality->GetValueText(1), String("Medium"));
    EXPECT_TRUE(quality->GetValueText(3).IsNull());

    FloatParam* strength = Strength();
    EXPECT_TRUE(strength->GetParamText().IsNull());
    EXPECT_FALSE(strength->MinimumIsMinusInfinity());
    element->GetParamInfo(kStrength).units = "dB";
    element->GetParamInfo(kStrength).minimumIsMinusInfinity = true;
    EXPECT_EQ(strength->GetParamText(), String("dB"));
    EXPECT_TRUE(strength->MinimumIsMinusInfinity());
}

TEST_F(ElementDispatcherControllerTest, TheSourceIsTheElementAndTheParameterName)
{
    const std::any source = Bypass()->GetSource();
    const auto* held = std::any_cast<std::pair<DSP::Element*, String>>(&source);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->first, static_cast<DSP::Element*>(element.get()));
    EXPECT_EQ(held->second, String(kBypass));
}

TEST_F(ElementDispatcherControllerTest, AGrabOutlivingTheElementTouchesNothing)
{
    auto drag = Controller::GrabbedParamHandle<float>::Create(Strength());
    host.ClearRecords();
    element.reset();
    EXPECT_FALSE(drag->IsActive());
    drag.reset();
    EXPECT_TRUE(host.GetParamReports().empty());
}

TEST(ElementDispatcherControllerSetWithoutDispatcher, FindsNothing)
{
    ElementDispatcherControllerSet set(nullptr);
    EXPECT_EQ(set.GetFloatController(kStrength), nullptr);
    EXPECT_EQ(set.GetBoolController(kBypass), nullptr);
    EXPECT_EQ(set.GetEnumController(kQuality), nullptr);
}

} // namespace
