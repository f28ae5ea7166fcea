#include "plugincore/dspset/DSPSet.h"

#include "plugincore/dsp/ElementDispatcherController.h"

#include "EditorRoot.h"
#include "SetTestElement.h"

#include "controller/ParamProbes.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace SetTesting;
using Controller::BoolParam;
using Controller::EnumParam;
using Controller::FloatParam;
using ParamProbes::SignalProbe;

constexpr float kRate = 44100.0f;
constexpr float kOtherRate = 48000.0f;

using DSPSetTesting::EditorRoot;

// The product's set with its service hooks logged.
class LoggingSet : public DSP::DSPSet
{
public:
    LoggingSet(DSP::ElementHost* host, std::vector<ElementCreator> creators, std::vector<std::string>& log)
        : DSPSet(host, std::move(creators)), m_log(log)
    {
    }
    void PreServiceElements() override { m_log.push_back("pre"); }
    void PostServiceElements() override { m_log.push_back("post"); }

private:
    std::vector<std::string>& m_log;
};

class DSPSetTest : public testing::Test
{
protected:
    // Every creator notes which name it builds and runs onBuild before making the element.
    DSP::DSPSet::ElementCreator Creator(const char* name)
    {
        return {name, [this, name](DSP::ElementHost* elementHost, float rate, DSP::ChannelConfig configuration) {
                    builtName = name;
                    if (onBuild)
                        onBuild();
                    std::shared_ptr<DSP::Element> element;
                    if (!makeNothing)
                        element = std::make_shared<SetTestElement>(elementHost, name, rate, configuration, log,
                                                                   canChangeFormat);
                    return element;
                }};
    }

    template <typename P>
    P* Path(const char* path)
    {
        const std::any value = root.ValueForKeyPath(path);
        P* const* param = std::any_cast<P*>(&value);
        return param ? *param : nullptr;
    }
    SetTestElement& Element(const char* name) { return static_cast<SetTestElement&>(*set.GetElement(name)); }
    auto* GainProxy() { return static_cast<Controller::PersistentFloatParam*>(Path<FloatParam>("dsp.Alpha.Gain")); }
    auto* EnabledProxy() { return static_cast<Controller::PersistentBoolParam*>(Path<BoolParam>("dsp.Alpha.Enabled")); }
    auto* ModeProxy() { return static_cast<Controller::PersistentEnumParam*>(Path<EnumParam>("dsp.Alpha.Mode")); }

    TestSupport::TestElementHost host;
    std::vector<std::string> log;
    bool canChangeFormat = false;
    bool makeNothing = false;
    std::function<void()> onBuild;
    String builtName;
    // Created in this order, kept in name order.
    LoggingSet set{&host, {Creator("Beta"), Creator("Alpha")}, log};
    EditorRoot root{set};
};

TEST_F(DSPSetTest, SetupBuildsEveryElementWithAHolderUnderItsName)
{
    ASSERT_NE(set.GetMeterSet(), nullptr);
    EXPECT_TRUE(set.AllKeys().empty());
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);

    const std::set<String> names{"Alpha", "Beta"};
    EXPECT_EQ(set.AllKeys(), names);
    EXPECT_EQ(set.GetMeterSet()->AllKeys(), names);
    ASSERT_EQ(set.GetElements().size(), 2u);
    EXPECT_EQ(set.GetElements().begin()->first, "Alpha");
    EXPECT_EQ(set.GetElement("Beta")->GetName(), "Beta");
    EXPECT_EQ(set.GetElement("Gamma"), nullptr);
    EXPECT_FALSE(set.ValueForKey("Gamma").has_value());

    auto* holder = std::any_cast<Controller::KeyValueCoding*>(set.ValueForKey("Alpha"));
    EXPECT_EQ(holder->AllKeys(), (std::set<String>{kEnabled, kGain, kMeterRate, kMode}));
    EXPECT_EQ(Path<FloatParam>("dsp.Alpha.Missing"), nullptr);
    EXPECT_EQ(Path<BoolParam>("dsp.Alpha.Gain"), nullptr);
}

TEST_F(DSPSetTest, KeyPathsKeepTheirProxyAcrossRebuilds)
{
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    auto* gain = GainProxy();
    auto* enabled = EnabledProxy();
    auto* mode = ModeProxy();
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(mode, nullptr);
    const std::weak_ptr<DSP::Element> old = set.GetElement("Alpha");
    const std::any holder = set.ValueForKey("Alpha");
    gain->SetValue(3.0f);
    EXPECT_EQ(Element("Alpha").GetFloatParamValue(DSP::Element::kUISide, kGain), 3.0f);

    set.Setup(kOtherRate, DSP::ChannelConfigs::kMono);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(std::any_cast<Controller::KeyValueCoding*>(set.ValueForKey("Alpha")),
              std::any_cast<Controller::KeyValueCoding*>(holder));
    EXPECT_EQ(GainProxy(), gain);
    EXPECT_EQ(EnabledProxy(), enabled);
    EXPECT_EQ(ModeProxy(), mode);
    SetTestElement& rebuilt = Element("Alpha");
    EXPECT_EQ(rebuilt.GetSampleRate(), kOtherRate);
    // The proxies show the new element, which starts from its defaults.
    EXPECT_FALSE(gain->IsOnFallback());
    EXPECT_EQ(gain->GetTarget(), rebuilt.GetFloatController(kGain));
    EXPECT_EQ(gain->LoadValue(), kGainDefault);
    EXPECT_EQ(std::any_cast<Controller::ElementParamSource>(gain->GetSource()),
              Controller::ElementParamSource(&rebuilt, kGain));
    EXPECT_EQ(mode->GetValueText(2), "High");

    SignalProbe<float> values(gain->GetValueSignal());
    gain->SetValue(6.0f);
    EXPECT_EQ(rebuilt.GetFloatParamValue(DSP::Element::kUISide, kGain), 6.0f);
    const DSP::DispatchValue fromElement = 7.0f;
    rebuilt.SetParamValueByName(DSP::Element::kUISide, kGain, &fromElement);
    EXPECT_EQ(values.values, (std::vector<float>{6.0f, 7.0f}));
    EXPECT_EQ(gain->LoadValue(), 7.0f);
}

TEST_F(DSPSetTest, ProxiesServeTheirFallbackUntilTheNextElementOfTheName)
{
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    auto* gain = GainProxy();
    auto* enabled = EnabledProxy();
    auto* mode = ModeProxy();
    gain->SetValue(3.0f);
    enabled->SetValue(false);
    mode->SetValue(2);

    // While "Alpha" is being rebuilt, its old element is unregistered.
    bool checked = false;
    onBuild = [&] {
        if (builtName != "Alpha")
            return;
        checked = true;
        EXPECT_TRUE(gain->IsOnFallback());
        EXPECT_TRUE(enabled->IsOnFallback());
        EXPECT_TRUE(mode->IsOnFallback());
        EXPECT_EQ(gain->LoadValue(), kGainDefault); // a float carries no value
        EXPECT_FALSE(enabled->LoadValue());
        EXPECT_EQ(mode->LoadValue(), 2u);
        EXPECT_EQ(mode->GetValueText(1), "Mid");
        enabled->SetValue(true); // written into the fallback, nowhere else
    };
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    EXPECT_TRUE(checked);

    SetTestElement& rebuilt = Element("Alpha");
    EXPECT_FALSE(gain->IsOnFallback());
    EXPECT_EQ(enabled->GetTarget(), rebuilt.GetBoolController(kEnabled));
    EXPECT_EQ(mode->GetTarget(), rebuilt.GetEnumController(kMode));
    EXPECT_EQ(enabled->LoadValue(), kEnabledDefault);
    EXPECT_EQ(mode->LoadValue(), kModeDefault);
}

TEST_F(DSPSetTest, AnElementThatWasReplacedIsNeverHeardFromAgain)
{
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    auto* gain = GainProxy();
    std::shared_ptr<DSP::Element> old = set.GetElement("Alpha"); // kept alive by the test only
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    ASSERT_NE(set.GetElement("Alpha"), old);

    SignalProbe<float> values(gain->GetValueSignal());
    const DSP::DispatchValue stale = 9.0f;
    old->SetParamValueByName(DSP::Element::kUISide, kGain, &stale);
    EXPECT_TRUE(values.values.empty());
    EXPECT_EQ(gain->LoadValue(), kGainDefault);

    old.reset();
    gain->SetValue(5.0f);
    EXPECT_EQ(Element("Alpha").GetFloatParamValue(DSP::Element::kUISide, kGain), 5.0f);
    EXPECT_EQ(values.values, std::vector<float>{5.0f});
}

TEST_F(DSPSetTest, SignalsAnnounceEachReplacementInOrder)
{
    std::vector<std::string> events;
    Trackable tracker;
    // Whether the name's element is the one in the set, and whether its "Gain" proxy is bound to it.
    auto record = [&](const char* kind) {
        return [&, kind](const String& name, std::shared_ptr<DSP::Element> element) {
            std::string event = std::string(kind) + " " + name.Bytes();
            event += element == set.GetElement(name) ? " current" : " old";
            const std::any gain = root.ValueForKeyPath("dsp." + name + ".Gain");
            auto* proxy = gain.has_value()
                              ? static_cast<Controller::PersistentFloatParam*>(std::any_cast<FloatParam*>(gain))
                              : nullptr;
            if (proxy && !proxy->IsOnFallback())
                event += " bound";
            events.push_back(event);
        };
    };
    Util::ConnectTrackedSlot(set.GetElementRemovedSignal(), record("removed"), tracker);
    Util::ConnectTrackedSlot(set.GetElementAddedSignal(), record("added"), tracker);
    Util::ConnectTrackedSlot(set.GetElementRegisteredSignal(), record("registered"), tracker);

    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    EXPECT_EQ(events, (std::vector<std::string>{"added Beta current", "registered Beta current bound",
                                                "added Alpha current", "registered Alpha current bound"}));
    events.clear();
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    EXPECT_EQ(events, (std::vector<std::string>{"removed Beta current bound", "added Beta current",
                                                "registered Beta current bound", "removed Alpha current bound",
                                                "added Alpha current", "registered Alpha current bound"}));
}

TEST_F(DSPSetTest, AnElementThatCanChangeItsFormatIsKept)
{
    canChangeFormat = true;
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    const std::shared_ptr<DSP::Element> alpha = set.GetElement("Alpha");
    auto* gain = GainProxy();
    int signals = 0;
    Trackable tracker;
    Util::ConnectTrackedSlot(
        set.GetElementRemovedSignal(), [&](const String&, std::shared_ptr<DSP::Element>) { ++signals; }, tracker);
    Util::ConnectTrackedSlot(
        set.GetElementAddedSignal(), [&](const String&, std::shared_ptr<DSP::Element>) { ++signals; }, tracker);
    log.clear();

    set.Setup(kOtherRate, DSP::ChannelConfigs::kMono);
    EXPECT_EQ(set.GetElement("Alpha"), alpha);
    EXPECT_EQ(alpha->GetSampleRate(), kOtherRate);
    EXPECT_EQ(log, (std::vector<std::string>{"format Beta", "format Alpha"}));
    EXPECT_EQ(signals, 0);
    EXPECT_EQ(gain->GetTarget(), alpha->GetFloatController(kGain));
}

TEST_F(DSPSetTest, ACreatorThatMakesNothingLeavesTheNameWithoutElement)
{
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    auto* gain = GainProxy();
    const std::weak_ptr<DSP::Element> old = set.GetElement("Alpha");

    makeNothing = true;
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    EXPECT_TRUE(set.GetElements().empty());
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(set.AllKeys(), (std::set<String>{"Alpha", "Beta"}));
    EXPECT_EQ(GainProxy(), gain);
    EXPECT_TRUE(gain->IsOnFallback());
    EXPECT_TRUE(set.GetPresetMetadata()->GetCategories().empty());
    set.ServiceElements();
    set.PollElements();

    makeNothing = false;
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    EXPECT_EQ(gain->GetTarget(), set.GetElement("Alpha")->GetFloatController(kGain));
}

TEST_F(DSPSetTest, ServiceAndPollVisitTheElementsInNameOrder)
{
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    log.clear();
    set.ServiceElements();
    EXPECT_EQ(log, (std::vector<std::string>{"pre", "service Alpha", "service Beta", "post"}));
    log.clear();
    set.PollElements();
    EXPECT_EQ(log, (std::vector<std::string>{"poll Alpha", "poll Beta"}));
}

TEST_F(DSPSetTest, UnregisteringAndRegisteringByHand)
{
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    auto* gain = GainProxy();
    const std::shared_ptr<DSP::Element> alpha = set.GetElement("Alpha");

    set.UnregisterElement("Alpha", nullptr);
    set.UnregisterElement("Gamma", alpha);
    EXPECT_FALSE(gain->IsOnFallback());
    EXPECT_FALSE(set.ValueForKey("Gamma").has_value());

    set.UnregisterElement("Alpha", alpha);
    EXPECT_TRUE(gain->IsOnFallback());
    set.RegisterElement("Alpha", alpha);
    EXPECT_EQ(gain->GetTarget(), alpha->GetFloatController(kGain));
}

TEST_F(DSPSetTest, EverySetupMakesNewPresetMetadataAndInterface)
{
    EXPECT_EQ(set.GetPresetMetadata(), nullptr);
    EXPECT_EQ(set.GetPresetInterface(), nullptr);
    set.Setup(kRate, DSP::ChannelConfigs::kStereo);

    const Preset::PresetMetadata* metadata = set.GetPresetMetadata();
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(std::as_const(set).GetPresetMetadata(), metadata);
    EXPECT_EQ(metadata->GetCategories(), (std::set<String>{"Alpha", "Beta"}));
    EXPECT_EQ(metadata->GetParamCategory("Alpha", kGain), checked_value<String>("Alpha"));
    EXPECT_TRUE(metadata->HasParamCategory("Beta", kMode));
    // A preference is kept in the settings store, not in presets; no element has extra bytes.
    EXPECT_FALSE(metadata->HasParamCategory("Alpha", kMeterRate));
    EXPECT_FALSE(metadata->GetParamCategory("Alpha", kMeterRate).IsPresent());
    EXPECT_FALSE(metadata->HasElementCategory("Alpha"));

    Preset::PresetDSPInterfaceBase* presetInterface = set.GetPresetDSPInterface();
    ASSERT_NE(presetInterface, nullptr);
    EXPECT_EQ(&presetInterface->GetElements(), &set.GetElements());
    EXPECT_EQ(&presetInterface->GetPresetElements(), &set.GetElements());
    EXPECT_EQ(presetInterface->GetMetadata(), metadata);
    EXPECT_TRUE(presetInterface->IsFromDSPSet());

    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    EXPECT_NE(set.GetPresetMetadata(), metadata);
    EXPECT_NE(set.GetPresetInterface(), presetInterface);
    EXPECT_EQ(set.GetPresetInterface()->GetMetadata(), set.GetPresetMetadata());
}

} // namespace
