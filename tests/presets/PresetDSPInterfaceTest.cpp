#include "presets/PresetDSPSetInterface.h"

#include "PresetTestElement.h"

#include "plugincore/dsp/ParamChangeFlags.h"

#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using DSP::Element;
using Preset::BoolParamValue;
using Preset::ElementParamKey;
using Preset::EnumParamValue;
using Preset::FloatParamValue;
using Preset::PresetContents;
using Preset::PresetDSPInterfaceBase;
using namespace PresetTesting;

// The interface over a plain element map.
class ElementsInterface : public PresetDSPInterfaceBase
{
public:
    ElementsInterface(Preset::PresetMetadataBase* metadata, const Preset::ElementMap& elements)
        : PresetDSPInterfaceBase(metadata, false), m_elements(elements)
    {
    }
    const Preset::ElementMap& GetElements() const override { return m_elements; }

    int applyHooks = 0;
    void OnApplyPreset(const PresetContents&) override { ++applyHooks; }

private:
    Preset::ElementMap m_elements;
};

// Two elements, "Alpha" with extra bytes and "Beta" without, each its own category.
struct Rig
{
    Rig()
    {
        alpha->hasExtraBytes = true;
        alpha->extraBytes = {1, 2, 3};
        alpha->defaultExtraBytes = {9, 8};
        metadata.InitFromElements(elements);
    }

    template <typename T>
    static void SetUI(PresetTestElement& element, const char* name, T value)
    {
        std::visit(
            [&](const auto& param) {
                if constexpr (std::is_same_v<std::decay_t<decltype(param.GetDefaultValue())>, T>)
                    param.SetValue(Element::kUISide, &value, DSP::ParamChangeFlags{});
            },
            element.GetParamMap().at(name));
    }
    template <typename T>
    static T UI(const PresetTestElement& element, const char* name)
    {
        return std::visit([](const auto& param) { return static_cast<T>(param.GetDispatchedValue(Element::kUISide)); },
                          element.GetParamMap().at(name));
    }

    TestSupport::TestElementHost host;
    std::shared_ptr<PresetTestElement> alpha = std::make_shared<PresetTestElement>(&host, "Alpha");
    std::shared_ptr<PresetTestElement> beta = std::make_shared<PresetTestElement>(&host, "Beta");
    Preset::ElementMap elements{{"Alpha", alpha}, {"Beta", beta}};
    Preset::PresetMetadata metadata;
    ElementsInterface presets{&metadata, elements};
};

std::set<std::pair<std::string, std::string>> Keys(const PresetContents& contents)
{
    std::set<std::pair<std::string, std::string>> keys;
    for (const auto& [key, value] : contents.params)
        keys.emplace(key.elementName.Bytes(), key.paramName.Bytes());
    return keys;
}

template <typename V>
const V& Entry(const PresetContents& contents, const char* element, const char* param)
{
    return std::get<V>(contents.params.at(ElementParamKey{element, param}));
}

const std::set<std::pair<std::string, std::string>> kEveryPresetParam = {
    {"Alpha", kEnabled}, {"Alpha", kGain}, {"Alpha", kMode}, {"Beta", kEnabled}, {"Beta", kGain}, {"Beta", kMode}};

TEST(PresetDSPInterfaceTest, TheDefaultPresetHoldsEveryStateParameterAtItsDefault)
{
    Rig rig;
    Rig::SetUI(*rig.alpha, kGain, 7.0f);
    const PresetContents contents = rig.presets.GetDefaultPreset();

    EXPECT_EQ(Keys(contents), kEveryPresetParam) << "preference and transient parameters stay out";
    const auto& gain = Entry<FloatParamValue>(contents, "Alpha", kGain);
    EXPECT_EQ(gain.value, kGainDefault);
    EXPECT_TRUE(gain.valueSet);
    EXPECT_EQ(gain.category, "Alpha");
    EXPECT_FALSE(gain.sliderId.IsPresent());
    EXPECT_EQ(Entry<BoolParamValue>(contents, "Beta", kEnabled).value, kEnabledDefault);
    EXPECT_EQ(Entry<EnumParamValue>(contents, "Beta", kMode).value, kModeDefault);
    EXPECT_EQ(contents.categories, (std::map<String, bool>{{"Alpha", true}, {"Beta", true}}));
    ASSERT_EQ(contents.extraBytes.size(), 1u);
    EXPECT_EQ(contents.extraBytes.at("Alpha").bytes, rig.alpha->defaultExtraBytes);
    EXPECT_EQ(contents.extraBytes.at("Alpha").category, "Alpha");
}

TEST(PresetDSPInterfaceTest, TheDefaultPresetForOneElementEnablesOnlyTheGivenCategory)
{
    struct Row
    {
        const char* category;
        const char* element;
        std::map<String, bool> categories;
        std::size_t params;
    };
    const Row rows[] = {
        {"Alpha", "Alpha", {{"Alpha", true}, {"Beta", false}}, 3},
        {"Beta", "Alpha", {{"Alpha", false}, {"Beta", true}}, 3},
        {"Unlisted", "Beta", {{"Alpha", false}, {"Beta", false}}, 3},
        {"Alpha", "Nobody", {{"Alpha", true}, {"Beta", false}}, 0},
    };
    Rig rig;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.category) + "/" + row.element);
        const PresetContents contents = rig.presets.GetDefaultPresetFor(row.category, row.element);
        EXPECT_EQ(contents.categories, row.categories);
        EXPECT_EQ(contents.params.size(), row.params);
        for (const auto& [key, value] : contents.params)
            EXPECT_EQ(key.elementName, row.element);
    }
}

TEST(PresetDSPInterfaceTest, TheCurrentPresetReadsWhatTheEditorShows)
{
    Rig rig;
    Rig::SetUI(*rig.alpha, kGain, 3.5f);
    Rig::SetUI(*rig.beta, kEnabled, false);
    Rig::SetUI(*rig.beta, kMode, 2u);

    const PresetContents all = rig.presets.GetCurrentPreset();
    EXPECT_EQ(Keys(all), kEveryPresetParam);
    EXPECT_EQ(Entry<FloatParamValue>(all, "Alpha", kGain).value, 3.5f);
    EXPECT_TRUE(Entry<FloatParamValue>(all, "Alpha", kGain).valueSet);
    EXPECT_FALSE(Entry<BoolParamValue>(all, "Beta", kEnabled).value);
    EXPECT_EQ(Entry<EnumParamValue>(all, "Beta", kMode).value, 2u);
    EXPECT_EQ(all.categories, (std::map<String, bool>{{"Alpha", true}, {"Beta", true}}));
    EXPECT_EQ(all.extraBytes.at("Alpha").bytes, rig.alpha->extraBytes) << "current bytes, not the defaults";

    const PresetContents one = rig.presets.GetCurrentPreset(String("Beta"), String("Beta"));
    EXPECT_EQ(one.params.size(), 3u);
    EXPECT_TRUE(one.extraBytes.empty());
    EXPECT_EQ(one.categories, (std::map<String, bool>{{"Alpha", false}, {"Beta", true}}));
}

TEST(PresetDSPInterfaceTest, ApplyingCollectedContentsReproducesThemOnFreshElements)
{
    Rig source;
    Rig::SetUI(*source.alpha, kGain, 6.0f);
    Rig::SetUI(*source.alpha, kEnabled, false);
    Rig::SetUI(*source.beta, kMode, 0u);
    Rig::SetUI(*source.beta, kMeterRate, 9.0f);
    source.alpha->extraBytes = {5, 6, 7};
    const PresetContents contents = source.presets.GetCurrentPreset();

    // Handles reach their own elements: the values travel into the target's own contents by key.
    Rig target;
    PresetContents completed = target.presets.GetDefaultPreset();
    PresetDSPInterfaceBase::MergePreset(contents, completed, PresetDSPInterfaceBase::kMergeSourceCategories);
    const int begins = target.alpha->begins;
    target.presets.ApplyPreset(completed);
    const PresetContents applied = target.presets.GetCurrentPreset();
    for (const auto& [key, value] : contents.params) {
        SCOPED_TRACE(key.elementName.Bytes() + "/" + key.paramName.Bytes());
        std::visit(
            [&](const auto& entry) {
                using V = std::decay_t<decltype(entry)>;
                EXPECT_EQ(std::get<V>(applied.params.at(key)).value, entry.value);
            },
            value);
    }
    EXPECT_EQ(target.alpha->extraBytes, (std::vector<std::uint8_t>{5, 6, 7}));
    EXPECT_EQ(target.alpha->extraBytesReads, 1);
    EXPECT_EQ(Rig::UI<float>(*target.beta, kMeterRate), kMeterRateDefault) << "preferences are untouched";
    EXPECT_EQ(target.presets.applyHooks, 1);
    EXPECT_EQ(target.alpha->begins, begins + 1);
    for (const auto& element : {target.alpha, target.beta})
        EXPECT_EQ(element->begins, element->ends);
}

TEST(PresetDSPInterfaceTest, ApplyClampsSkipsUncategorisedEntriesAndHonoursDisabledCategoriesOnlyForBytes)
{
    Rig rig;
    PresetContents contents = rig.presets.GetDefaultPreset();
    std::get<FloatParamValue>(contents.params.at({"Alpha", kGain})).value = kGainMax + 5.0f;
    auto& enabled = std::get<BoolParamValue>(contents.params.at({"Beta", kEnabled}));
    enabled.value = false;
    enabled.category = String();
    std::get<EnumParamValue>(contents.params.at({"Beta", kMode})).value = 0;
    contents.categories["Alpha"] = false;
    contents.categories["Beta"] = false;

    rig.presets.ApplyPreset(contents);
    EXPECT_EQ(Rig::UI<float>(*rig.alpha, kGain), kGainMax) << "clamped to the range";
    EXPECT_EQ(Rig::UI<bool>(*rig.beta, kEnabled), kEnabledDefault) << "an empty category is never applied";
    EXPECT_EQ(Rig::UI<unsigned>(*rig.beta, kMode), 0u) << "a disabled category still takes its values";
    EXPECT_EQ(rig.alpha->extraBytesReads, 0) << "but not its extra bytes";
}

TEST(PresetDSPInterfaceTest, ApplyingEmptyContentsOnlyBracketsEveryElement)
{
    Rig rig;
    const int begins = rig.beta->begins;
    const float gain = Rig::UI<float>(*rig.beta, kGain);
    rig.presets.ApplyPreset(PresetContents());
    EXPECT_EQ(rig.beta->begins, begins + 1);
    for (const auto& element : {rig.alpha, rig.beta})
        EXPECT_EQ(element->begins, element->ends);
    EXPECT_EQ(Rig::UI<float>(*rig.beta, kGain), gain);
    EXPECT_EQ(rig.alpha->extraBytesReads, 0);
}

// Records the writes it receives.
class RecordingParam : public DSP::ElementParamImplBase<float>
{
public:
    float GetDispatchedValue(std::int32_t) const override { return 0.0f; }
    void SetValue(std::int32_t side, const float* value, DSP::ParamChangeFlags flags) override
    {
        writes.push_back({side, *value, flags});
    }
    value_range<float> GetRange() const override { return {0.0f, 1.0f}; }
    float GetDefaultValue() const override { return 0.0f; }
    DSP::ElementParamInfo& GetInfo() override { return info; }
    void BeginGesture() override {}
    void EndGesture() override {}
    DSP::ElementDispatcher* GetOwner() const override { return nullptr; }
    String GetName() const override { return "Recorded"; }

    struct Write
    {
        std::int32_t side;
        float value;
        DSP::ParamChangeFlags flags;
    };
    std::vector<Write> writes;
    DSP::ElementParamInfo info;
};

TEST(PresetDSPInterfaceTest, ApplyWritesFromTheUISideWithTheRestoreFlags)
{
    Rig rig;
    auto recorder = std::make_shared<RecordingParam>();
    FloatParamValue entry;
    entry.value = 0.25f;
    entry.category = "Anything";
    entry.parameter = DSP::ElementParam<float>(recorder);
    PresetContents contents;
    contents.params.emplace(ElementParamKey{"Gone", "Recorded"}, entry);

    rig.presets.ApplyPreset(contents);
    ASSERT_EQ(recorder->writes.size(), 1u);
    EXPECT_EQ(recorder->writes[0].side, Element::kUISide);
    EXPECT_EQ(recorder->writes[0].value, 0.25f);
    EXPECT_EQ(recorder->writes[0].flags, (DSP::ParamChangeFlags{0, 1}));
}

// Contents with one float (with a slider ID in the destination), bool, and enum entry, and two
// elements' extra bytes.
struct MergePair
{
    MergePair()
    {
        for (PresetContents* contents : {&source, &destination}) {
            contents->params[{"E", "F"}] = FloatParamValue{};
            contents->params[{"E", "B"}] = BoolParamValue{};
            contents->params[{"E", "N"}] = EnumParamValue{};
            contents->params[{"E", "X"}] = FloatParamValue{};
        }
        destination.params[{"E", "X"}] = BoolParamValue{};
        auto& f = std::get<FloatParamValue>(source.params[{"E", "F"}]);
        f.value = 2.0f;
        f.valueSet = true;
        f.category = "On";
        auto& b = std::get<BoolParamValue>(source.params[{"E", "B"}]);
        b.value = true;
        b.valueSet = true;
        b.category = "Off";
        auto& n = std::get<EnumParamValue>(source.params[{"E", "N"}]);
        n.value = 2;
        n.valueSet = true;
        n.category = "On";
        source.params[{"E", "Y"}] = FloatParamValue{};
        source.categories = {{"On", true}, {"Off", false}};
        destination.categories = {{"On", true}, {"Off", true}};
        source.extraBytes["Shared"] = {nullptr, {1}, "On"};
        source.extraBytes["New"] = {nullptr, {2}, "Off"};
        source.extraBytes["Stray"] = {nullptr, {3}, "Unlisted"};
        destination.extraBytes["Shared"] = {nullptr, {0}, "On"};
    }

    float F() const { return std::get<FloatParamValue>(destination.params.at({"E", "F"})).value; }
    bool B() const { return std::get<BoolParamValue>(destination.params.at({"E", "B"})).value; }
    unsigned N() const { return std::get<EnumParamValue>(destination.params.at({"E", "N"})).value; }

    PresetContents source;
    PresetContents destination;
};

TEST(PresetDSPInterfaceTest, MergeFiltersValuesByTheModesCategories)
{
    struct Row
    {
        int mode;
        float f;
        bool b;
        std::vector<std::uint8_t> shared;
        bool hasNew;
    };
    const Row rows[] = {
        {PresetDSPInterfaceBase::kMergeValues, 2.0f, true, {0}, false},
        {PresetDSPInterfaceBase::kMergeSourceCategories, 2.0f, false, {1}, true},
        {PresetDSPInterfaceBase::kMergeDestinationCategories, 2.0f, true, {1}, false},
        {7, 2.0f, true, {0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        MergePair pair;
        PresetDSPInterfaceBase::MergePreset(pair.source, pair.destination, row.mode);
        EXPECT_EQ(pair.F(), row.f);
        EXPECT_EQ(pair.B(), row.b);
        EXPECT_EQ(pair.N(), 2u);
        EXPECT_TRUE(std::holds_alternative<BoolParamValue>(pair.destination.params.at({"E", "X"})))
            << "different alternatives stay";
        EXPECT_FALSE(pair.destination.params.contains({"E", "Y"})) << "only the destination's keys";
        EXPECT_EQ(pair.destination.extraBytes.at("Shared").bytes, row.shared);
        EXPECT_EQ(pair.destination.extraBytes.contains("New"), row.hasNew);
        EXPECT_FALSE(pair.destination.extraBytes.contains("Stray"));
    }
}

TEST(PresetDSPInterfaceTest, MergeKeepsLinkedFloatAndBoolValuesButNotEnums)
{
    MergePair pair;
    std::get<FloatParamValue>(pair.destination.params[{"E", "F"}]).sliderId = 3;
    std::get<BoolParamValue>(pair.destination.params[{"E", "B"}]).checkBoxId = 4;
    std::get<EnumParamValue>(pair.destination.params[{"E", "N"}]).sliderId = 5;
    PresetDSPInterfaceBase::MergePreset(pair.source, pair.destination, PresetDSPInterfaceBase::kMergeValues);
    EXPECT_EQ(pair.F(), 0.0f);
    EXPECT_FALSE(pair.B());
    EXPECT_EQ(pair.N(), 2u);
}

TEST(PresetDSPInterfaceTest, FindElementPrefersTheGivenPointer)
{
    Rig rig;
    EXPECT_EQ(rig.presets.FindElement("Alpha", nullptr), rig.alpha.get());
    EXPECT_EQ(rig.presets.FindElement("Alpha", rig.beta.get()), rig.beta.get());
    EXPECT_EQ(rig.presets.FindElement("alpha", nullptr), nullptr);
    EXPECT_EQ(rig.presets.FindElement("", nullptr), nullptr);
}

} // namespace
