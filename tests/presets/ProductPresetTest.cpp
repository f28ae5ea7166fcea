#include "plugincore/dspset/ProductDSPSet.h"

#include "presets/PresetDSPSetInterface.h"

#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

namespace {

using DSP::Element;
using Preset::PresetContents;
using Preset::PresetDSPInterfaceBase;

constexpr float kRate = 48000.0f;

struct ProductRig
{
    ProductRig() { set.Setup(kRate, DSP::ChannelConfigs::kStereo); }

    PresetDSPInterfaceBase& Presets() { return *set.GetPresetDSPInterface(); }

    TestSupport::TestElementHost host;
    DSP::ProductDSPSet set{&host};
};

// A value inside the range that differs from the default.
template <typename V>
auto OtherValue(const V& entry)
{
    const auto range = entry.parameter.GetRange();
    const auto fallback = entry.parameter.GetDefaultValue();
    if constexpr (std::is_same_v<V, Preset::BoolParamValue>)
        return !fallback;
    else
        return fallback == range.max ? range.min : range.max;
}

TEST(ProductPresetTest, TheProductListsDeclickerAndGlobal)
{
    ProductRig rig;
    EXPECT_EQ(rig.set.GetPresetMetadata()->GetCategories(), (std::set<String>{"Declicker", "Global"}));
    EXPECT_EQ(rig.set.GetPresetInterface()->GetElements().size(), 2u);
    const PresetContents contents = rig.Presets().GetDefaultPreset();
    EXPECT_FALSE(contents.params.empty());
    EXPECT_TRUE(contents.extraBytes.empty()) << "no element of the product has extra bytes";
    for (const auto& [key, value] : contents.params) {
        const auto& handle = rig.set.GetElement(key.elementName)->GetParamMap().at(key.paramName);
        EXPECT_EQ(std::visit([](const auto& p) { return p.GetInfo().kind; }, handle),
                  DSP::ElementParamInfo::kKindState);
    }
}

TEST(ProductPresetTest, CollectThenApplyOnAFreshSetReproducesEveryPresetParameter)
{
    ProductRig source;
    PresetContents changed = source.Presets().GetDefaultPreset();
    for (auto& [key, value] : changed.params)
        std::visit([](auto& entry) { entry.value = OtherValue(entry); }, value);
    source.Presets().ApplyPreset(changed);
    const PresetContents collected = source.Presets().GetCurrentPreset();
    EXPECT_EQ(collected.params.size(), changed.params.size());

    ProductRig target;
    PresetContents completed = target.Presets().GetDefaultPreset();
    PresetDSPInterfaceBase::MergePreset(collected, completed, PresetDSPInterfaceBase::kMergeSourceCategories);
    target.Presets().ApplyPreset(completed);

    const PresetContents applied = target.Presets().GetCurrentPreset();
    ASSERT_EQ(applied.params.size(), changed.params.size());
    for (const auto& [key, value] : changed.params) {
        SCOPED_TRACE(key.elementName.Bytes() + "/" + key.paramName.Bytes());
        std::visit(
            [&](const auto& entry) {
                using V = std::decay_t<decltype(entry)>;
                EXPECT_EQ(std::get<V>(applied.params.at(key)).value, entry.value);
                EXPECT_NE(entry.value, entry.parameter.GetDefaultValue());
            },
            value);
    }
}

TEST(ProductPresetTest, AValueAboveItsRangeIsAppliedClamped)
{
    ProductRig rig;
    PresetContents contents = rig.Presets().GetDefaultPreset();
    int floats = 0;
    for (auto& [key, value] : contents.params) {
        if (auto* entry = std::get_if<Preset::FloatParamValue>(&value)) {
            entry->value = entry->parameter.GetRange().max + 100.0f;
            ++floats;
        } else if (auto* choice = std::get_if<Preset::EnumParamValue>(&value)) {
            choice->value = choice->parameter.GetRange().max + 5;
        }
    }
    ASSERT_GT(floats, 0);
    rig.Presets().ApplyPreset(contents);
    for (const auto& [key, value] : rig.Presets().GetCurrentPreset().params) {
        SCOPED_TRACE(key.paramName.Bytes());
        std::visit(
            [](const auto& entry) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(entry)>, Preset::BoolParamValue>) {
                    EXPECT_EQ(entry.value, entry.parameter.GetRange().max);
                }
            },
            value);
    }
}

} // namespace
