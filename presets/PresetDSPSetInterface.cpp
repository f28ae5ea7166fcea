#include "presets/PresetDSPSetInterface.h"

#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementParamInfo.h"
#include "plugincore/dsp/ParamChangeFlags.h"

#include <span>
#include <type_traits>
#include <variant>

namespace Preset {

namespace {

// The flags of a state restore: written from the UI side, controllers notified.
constexpr DSP::ParamChangeFlags kApplyFlags{0, DSP::Element::kUISide};

bool SameBytes(const String& a, const String& b)
{
    return a.View() == b.View();
}

// Value 0, no link values, the category and a copy of the handle.
template <typename V, typename H>
ParamValue EmptyValueOf(const H& parameter, const String& category)
{
    V value;
    value.category = category;
    value.parameter = parameter;
    return value;
}

ParamValue EmptyValue(const DSP::Element::ParamHandle& handle, const String& category)
{
    return std::visit(
        [&](const auto& parameter) -> ParamValue {
            using H = std::decay_t<decltype(parameter)>;
            if constexpr (std::is_same_v<H, DSP::ElementParam<float>>)
                return EmptyValueOf<FloatParamValue>(parameter, category);
            else if constexpr (std::is_same_v<H, DSP::ElementParam<bool>>)
                return EmptyValueOf<BoolParamValue>(parameter, category);
            else
                return EmptyValueOf<EnumParamValue>(parameter, category);
        },
        handle);
}

std::int32_t InfoKind(const DSP::Element::ParamHandle& handle)
{
    return std::visit([](const auto& parameter) { return parameter.GetInfo().kind; }, handle);
}

const String& CategoryOf(const ParamValue& value)
{
    return std::visit([](const auto& entry) -> const String& { return entry.category; }, value);
}

// Every value from the handle's answer for that entry.
template <typename Read>
void SetEveryValue(PresetContents& contents, Read read)
{
    for (auto& [key, value] : contents.params) {
        std::visit(
            [&](auto& entry) {
                entry.value = read(entry.parameter);
                entry.valueSet = true;
            },
            value);
    }
}

bool HasCurrentExtraBytes(DSP::Element& element)
{
    return element.GetExtraBytesSize() != 0 || element.PrepareExtraBytes();
}

DSP::Element::ByteSpan SpanOver(std::vector<std::uint8_t>& bytes)
{
    return bytes.empty() ? DSP::Element::ByteSpan() : DSP::Element::ByteSpan(bytes.data(), bytes.size());
}

bool IsEnabled(const std::map<String, bool>& categories, const String& category)
{
    const auto found = categories.find(category);
    return found != categories.end() && found->second;
}

// Begins every element's update bracket and ends it on the way out, holding the elements meanwhile.
class UpdateBracket
{
public:
    explicit UpdateBracket(const ElementMap& elements) : m_elements(elements)
    {
        for (const auto& [name, element] : m_elements) {
            if (element)
                element->BeginUpdate();
        }
    }
    ~UpdateBracket()
    {
        for (const auto& [name, element] : m_elements) {
            if (element)
                element->EndUpdate();
        }
    }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;

private:
    const ElementMap m_elements;
};

void MergeValue(const ParamValue& source, ParamValue& destination)
{
    std::visit(
        [&](auto& to) {
            using V = std::decay_t<decltype(to)>;
            const V& from = std::get<V>(source);
            if constexpr (std::is_same_v<V, FloatParamValue>) {
                if (to.sliderId)
                    return;
            } else if constexpr (std::is_same_v<V, BoolParamValue>) {
                if (to.checkBoxId)
                    return;
            }
            to.value = from.value;
            to.valueSet = from.valueSet;
        },
        destination);
}

const std::map<String, bool>& MergeFilter(const PresetContents& source, const PresetContents& destination, int mode)
{
    static const std::map<String, bool> kNoFilter;
    if (mode == PresetDSPInterfaceBase::kMergeDestinationCategories)
        return destination.categories;
    if (mode == PresetDSPInterfaceBase::kMergeSourceCategories)
        return source.categories;
    return kNoFilter;
}

} // namespace

PresetDSPInterfaceBase::PresetDSPInterfaceBase(PresetMetadataBase* metadata, bool fromDSPSet)
    : m_metadata(metadata), m_fromDSPSet(fromDSPSet)
{
}

DSP::Element* PresetDSPInterfaceBase::FindElement(const String& name, DSP::Element* element) const
{
    if (element)
        return element;
    const ElementMap& elements = GetElements();
    const auto found = elements.find(name);
    return found == elements.end() ? nullptr : found->second.get();
}

void PresetDSPInterfaceBase::CollectPreset(PresetContents& contents, const PresetSelector& selector) const
{
    if (!m_metadata)
        return;
    for (const String& category : m_metadata->GetCategories())
        contents.categories[category] = !selector.category || SameBytes(*selector.category, category);

    const ElementMap& elements = selector.usePresetElements ? GetPresetElements() : GetElements();
    for (const auto& [name, element] : elements) {
        if ((selector.elementName && !SameBytes(*selector.elementName, name)) || !element)
            continue;
        for (const auto& [paramName, handle] : element->GetParamMap()) {
            if (InfoKind(handle) != DSP::ElementParamInfo::kKindState)
                continue;
            const checked_value<String> category = m_metadata->GetParamCategory(name, paramName);
            if (category)
                contents.params.try_emplace(ElementParamKey{name, paramName}, EmptyValue(handle, *category));
        }
        const checked_value<String> category = m_metadata->GetElementCategory(name);
        if (!category)
            continue;
        const std::int32_t size = element->GetExtraBytesSize();
        contents.extraBytes.try_emplace(
            name, ExtraBytesEntry{nullptr, std::vector<std::uint8_t>(size > 0 ? size : 0), *category});
    }
}

PresetContents PresetDSPInterfaceBase::CollectDefaults(const PresetSelector& selector)
{
    PresetContents contents;
    CollectPreset(contents, selector);
    SetEveryValue(contents, [](const auto& parameter) { return parameter.GetDefaultValue(); });
    for (auto& [name, entry] : contents.extraBytes) {
        DSP::Element* element = FindElement(name, entry.element);
        if (!element)
            continue;
        entry.bytes = GetDefaultExtraBytes(*element);
        if (entry.category.IsEmpty())
            entry.bytes.clear();
    }
    return contents;
}

std::vector<std::uint8_t> PresetDSPInterfaceBase::GetDefaultExtraBytes(DSP::Element& element)
{
    const std::int32_t size = element.PrepareExtraBytesAndGetSize();
    if (size <= 0)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    element.WritePreparedExtraBytes(SpanOver(bytes));
    return bytes;
}

PresetContents PresetDSPInterfaceBase::GetDefaultPreset()
{
    PresetContents contents = CollectDefaults(PresetSelector{{}, {}, true});
    for (auto& [category, enabled] : contents.categories)
        enabled = true;
    return contents;
}

PresetContents PresetDSPInterfaceBase::GetDefaultPresetFor(const String& category, const String& elementName)
{
    return CollectDefaults(PresetSelector{category, elementName, true});
}

PresetContents PresetDSPInterfaceBase::GetCurrentPreset(const checked_value<String>& category,
                                                        const checked_value<String>& elementName)
{
    PresetContents contents;
    CollectPreset(contents, PresetSelector{category, elementName, false});
    SetEveryValue(contents, [](const auto& parameter) { return parameter.GetDispatchedValue(DSP::Element::kUISide); });
    for (auto& [name, entry] : contents.extraBytes) {
        DSP::Element* element = FindElement(name, entry.element);
        if (element && HasCurrentExtraBytes(*element) && !entry.category.IsEmpty())
            element->WriteExtraBytes(SpanOver(entry.bytes));
    }
    return contents;
}

void PresetDSPInterfaceBase::ApplyPreset(const PresetContents& contents)
{
    OnApplyPreset(contents);
    const UpdateBracket bracket(GetElements());
    for (const auto& [key, value] : contents.params) {
        std::visit(
            [](const auto& entry) {
                if (!entry.category.IsEmpty())
                    entry.parameter.SetValue(DSP::Element::kUISide, &entry.value, kApplyFlags);
            },
            value);
    }
    for (const auto& [name, entry] : contents.extraBytes) {
        DSP::Element* element = FindElement(name, entry.element);
        if (!element || entry.bytes.empty() || entry.category.IsEmpty() ||
            !IsEnabled(contents.categories, entry.category))
            continue;
        if (HasCurrentExtraBytes(*element))
            element->ReadExtraBytes(DSP::Element::ConstByteSpan(entry.bytes.data(), entry.bytes.size()));
    }
}

void PresetDSPInterfaceBase::MergePreset(const PresetContents& source, PresetContents& destination, int mode)
{
    const std::map<String, bool>& filter = MergeFilter(source, destination, mode);
    for (const auto& [key, value] : source.params) {
        const auto found = destination.params.find(key);
        if (found == destination.params.end() || found->second.index() != value.index())
            continue;
        if (filter.empty() || IsEnabled(filter, CategoryOf(value)))
            MergeValue(value, found->second);
    }
    if (mode == kMergeDestinationCategories) {
        for (auto& [name, entry] : destination.extraBytes) {
            const auto found = source.extraBytes.find(name);
            if (found != source.extraBytes.end() && !found->second.category.IsEmpty() &&
                IsEnabled(destination.categories, found->second.category))
                entry.bytes = found->second.bytes;
        }
    } else if (mode == kMergeSourceCategories) {
        for (const auto& [name, entry] : source.extraBytes) {
            if (!source.categories.contains(entry.category))
                continue;
            const auto [target, inserted] = destination.extraBytes.try_emplace(name, entry);
            if (!inserted)
                target->second.bytes = entry.bytes;
        }
    }
}

} // namespace Preset
