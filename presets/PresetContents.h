#pragma once

// Preset::PresetContents: a preset in memory. One entry per preset parameter of every element, holding
// the value with the parameter's handle and its category, the elements' extra bytes, the enabled state
// of each category, and the slider and check-box records of older presets. A value: copies are deep
// (copied handles share the parameter's implementation), a move leaves the source empty. UI thread.

#include "plugincore/dsp/ElementParam.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <variant>
#include <vector>

namespace DSP {
class Element;
}

namespace Preset {

// Element name, then parameter name; equal when both are equal byte for byte.
struct ElementParamKey
{
    String elementName;
    String paramName;

    friend bool operator==(const ElementParamKey& a, const ElementParamKey& b)
    {
        return a.elementName.View() == b.elementName.View() && a.paramName.View() == b.paramName.View();
    }
    // Element name first, each in byte order.
    friend bool operator<(const ElementParamKey& a, const ElementParamKey& b)
    {
        if (a.elementName.View() != b.elementName.View())
            return a.elementName < b.elementName;
        return a.paramName < b.paramName;
    }
};

// FNV-1a 64 of the bytes.
std::uint64_t HashNameBytes(const String& name);

// FNV-1a 64 of each name, folded in with the 64-bit hash_combine step.
struct ElementParamKeyHash
{
    std::size_t operator()(const ElementParamKey& key) const;
};

// FNV-1a 64 of the name's bytes.
struct NameHash
{
    std::size_t operator()(const String& name) const { return HashNameBytes(name); }
};

// The link values are carried for the file writer and the merge; every value setter clears them.
// A float value or an enum index, with the start, end, slider ID and scale links.
template <typename T, typename Handle>
struct RangedParamValue
{
    T value = T{};
    bool valueSet = false;
    checked_value<float> start;
    checked_value<float> end;
    String category;
    checked_value<std::int32_t> sliderId;
    checked_value<std::int32_t> link2;
    checked_value<std::int32_t> scale;
    checked_value<bool> link4;
    Handle parameter;
};

using FloatParamValue = RangedParamValue<float, DSP::ElementParam<float>>;
using EnumParamValue = RangedParamValue<unsigned int, DSP::ElementParamEnum>;

struct BoolParamValue
{
    bool value = false;
    bool valueSet = false;
    checked_value<bool> link1;
    checked_value<bool> link2;
    String category;
    checked_value<std::int32_t> link3;
    checked_value<std::int32_t> checkBoxId;
    checked_value<std::int32_t> link5;
    bool invert = false;
    bool flag = false;
    DSP::ElementParam<bool> parameter;
};

// Alternatives 0 float, 1 bool, 2 enum: the parameter's kind.
using ParamValue = std::variant<FloatParamValue, BoolParamValue, EnumParamValue>;

struct ExtraBytesEntry
{
    // Not owned; when set, used in place of a lookup by name.
    DSP::Element* element = nullptr;
    std::vector<std::uint8_t> bytes;
    String category;
};

// A "Slider" entry of an older preset.
struct SliderRecord
{
    static constexpr std::int32_t kMaxScale = 3;

    String name;
    std::int32_t sliderId = 0;
    std::int32_t scale = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    float valueAsRead = 0.0f;
    // The value written back.
    float value = 0.0f;
    bool biDirectional = false;
};

// A "CheckBox" entry of an older preset.
struct CheckBoxRecord
{
    String name;
    std::int32_t checkBoxId = 0;
    bool valueAsRead = false;
    // The value written back.
    bool value = false;
};

// What the collect step takes: one category enabled (others disabled), one element, and whether the
// preset elements or all elements are walked.
struct PresetSelector
{
    checked_value<String> category;
    checked_value<String> elementName;
    bool usePresetElements = false;
};

struct PresetContents
{
    using ParamMap = std::unordered_map<ElementParamKey, ParamValue, ElementParamKeyHash>;

    PresetContents() = default;
    PresetContents(const PresetContents&) = default;
    PresetContents& operator=(const PresetContents&) = default;
    PresetContents(PresetContents&& other) noexcept;
    PresetContents& operator=(PresetContents&& other) noexcept;
    ~PresetContents() = default;

    // Empties all five containers.
    void Clear();

    ParamMap params;
    std::map<String, ExtraBytesEntry> extraBytes;
    std::map<String, bool> categories;
    std::vector<SliderRecord> sliders;
    std::vector<CheckBoxRecord> checkBoxes;
};

} // namespace Preset
