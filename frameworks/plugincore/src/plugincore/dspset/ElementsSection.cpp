#include "plugincore/dspset/ElementsSection.h"

#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementParam.h"
#include "plugincore/dspset/DSPSetBase.h"

#include "qvbase/util/ConfigFile.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <variant>

namespace DSP {

namespace {

template <typename Handle>
using HandleValue = std::decay_t<decltype(std::declval<const Handle&>().GetDefaultValue())>;

std::int32_t InfoKindOf(const Element::ParamHandle& handle)
{
    return std::visit([](const auto& param) { return param.GetInfo().kind; }, handle);
}

// Current values, or defaults and prepared extra bytes.
enum class EntrySource { Current, Prepared };

Util::StateValue ValueOf(const Element::ParamHandle& handle, EntrySource source)
{
    return std::visit(
        [source](const auto& param) {
            return Util::StateValue(source == EntrySource::Current ? param.GetDispatchedValue(Element::kUISide)
                                                                   : param.GetDefaultValue());
        },
        handle);
}

void WriteExtraBytesEntry(Element& element, EntrySource source, Util::StateTree& entry)
{
    const std::int32_t size =
        source == EntrySource::Current ? element.GetExtraBytesSize() : element.PrepareExtraBytesAndGetSize();
    if (size <= 0)
        return;
    Util::StateValue::Bytes bytes(static_cast<std::size_t>(size));
    if (source == EntrySource::Current)
        element.WriteExtraBytes(bytes);
    else
        element.WritePreparedExtraBytes(bytes);
    entry[kExtraBytesKey] = std::move(bytes);
}

Util::StateTree WriteEntry(Element& element, EntrySource source)
{
    Util::StateTree entry;
    entry[kElementNameKey] = element.GetName();
    entry[kParamVersionKey] = static_cast<std::uint32_t>(element.GetParamVersion());
    for (const auto& [name, handle] : element.GetParamMap()) {
        if (InfoKindOf(handle) == ElementParamInfo::kKindState)
            entry[name] = ValueOf(handle, source);
    }
    WriteExtraBytesEntry(element, source, entry);
    return entry;
}

Util::StateTree WriteSection(const DSPSetBase& set, EntrySource source)
{
    Util::StateTree elements;
    for (const auto& [name, element] : set.GetElements())
        elements[name] = WriteEntry(*element, source);
    Util::StateTree section;
    section[kElementsSectionKey] = std::move(elements);
    return section;
}

// The first element in name order whose own name is name.
Element* FindElement(const DSPSetBase& set, const String& name)
{
    for (const auto& [key, element] : set.GetElements()) {
        if (element->GetName() == name)
            return element.get();
    }
    return nullptr;
}

bool IsStateParam(Element& element, const String& name)
{
    return element.GetParamInfo(name).kind == ElementParamInfo::kKindState;
}

bool EqualsCurrent(const Element& element, const String& name, const ElementParamData::Value& stored, float tolerance)
{
    if (const float* value = std::get_if<float>(&stored))
        return std::fabs(element.GetFloatParamValue(Element::kUISide, name) - *value) <= tolerance;
    if (const bool* value = std::get_if<bool>(&stored))
        return element.GetBoolParamValue(Element::kUISide, name) == *value;
    return element.GetEnumParamValue(Element::kUISide, name) == std::get<unsigned int>(stored);
}

ParamStateComparison CompareExtraBytes(Element& element, const std::vector<std::uint8_t>& stored)
{
    const std::int32_t size = element.GetExtraBytesSize();
    const std::size_t current = size > 0 ? static_cast<std::size_t>(size) : 0;
    if (stored.size() != current)
        return {false, true};
    if (current == 0)
        return {true, true};
    std::vector<std::uint8_t> bytes(current);
    element.WriteExtraBytes(bytes);
    return {bytes == stored, true};
}

// Keeps an update bracket closed on every way out.
class UpdateScope
{
public:
    explicit UpdateScope(Element& element) : m_element(element) { m_element.BeginUpdate(); }
    ~UpdateScope() { m_element.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    Element& m_element;
};

// The store's typed access for each kind of handle.
struct PersistedFloat
{
    static constexpr const char* kTypeWord = kFloatTypeWord;
    static float Read(const Util::ConfigFile& store, const String& key, float fallback)
    {
        return store.GetFloat(key, fallback);
    }
    static void Write(Util::ConfigFile& store, const String& key, float value) { store.SetFloat(key, value); }
};

struct PersistedBool
{
    static constexpr const char* kTypeWord = kBoolTypeWord;
    static bool Read(const Util::ConfigFile& store, const String& key, bool fallback)
    {
        return store.GetBool(key, fallback);
    }
    static void Write(Util::ConfigFile& store, const String& key, bool value) { store.SetBool(key, value); }
};

struct PersistedEnum
{
    static constexpr const char* kTypeWord = kEnumTypeWord;
    static unsigned int Read(const Util::ConfigFile& store, const String& key, unsigned int fallback)
    {
        return static_cast<unsigned int>(store.GetInt(key, static_cast<std::int32_t>(fallback)));
    }
    static void Write(Util::ConfigFile& store, const String& key, unsigned int value)
    {
        store.SetInt(key, static_cast<std::int32_t>(value));
    }
};

template <typename Handle>
using PersistedAccess =
    std::conditional_t<std::is_same_v<Handle, ElementParamEnum>, PersistedEnum,
                       std::conditional_t<std::is_same_v<Handle, ElementParam<bool>>, PersistedBool, PersistedFloat>>;

// Calls visit(handle, access, key) for every preference of the element, in name order.
template <typename F>
void ForEachPreference(const String& elementName, const Element& element, F&& visit)
{
    for (const auto& [name, variant] : element.GetParamMap()) {
        if (InfoKindOf(variant) != ElementParamInfo::kKindPreference)
            continue;
        std::visit(
            [&](const auto& handle) {
                using Access = PersistedAccess<std::decay_t<decltype(handle)>>;
                visit(handle, Access(), MakePersistedParamKey(elementName, name, Access::kTypeWord));
            },
            variant);
    }
}

} // namespace

Util::StateTree WriteElementsSection(const DSPSetBase& set)
{
    return WriteSection(set, EntrySource::Current);
}

Util::StateTree WriteElementsSectionPrepared(const DSPSetBase& set)
{
    return WriteSection(set, EntrySource::Prepared);
}

Util::StateTree WriteElementEntry(Element& element)
{
    return WriteEntry(element, EntrySource::Current);
}

Util::StateTree WriteElementEntryPrepared(Element& element)
{
    return WriteEntry(element, EntrySource::Prepared);
}

std::vector<ElementParamData> ReadElementParamDataList(Util::StateTree tree)
{
    const auto found = tree.find(kElementsSectionKey);
    if (found == tree.end())
        return {};
    const Util::StateTree* section = found->second.GetIf<Util::StateTree>();
    if (!section)
        return {};
    std::vector<ElementParamData> list;
    for (const auto& [key, value] : *section) {
        if (const Util::StateTree* member = value.GetIf<Util::StateTree>())
            list.push_back(ReadElementParamData(*member));
    }
    return list;
}

ElementParamData ReadElementParamData(Util::StateTree member)
{
    ElementParamData record;
    for (const auto& [key, value] : member) {
        if (const std::uint32_t* number = value.GetIf<std::uint32_t>()) {
            if (key == kParamVersionKey) {
                record.version = *number;
                record.hasVersion = true;
            } else {
                record.SetEnum(key, *number);
            }
        } else if (const float* real = value.GetIf<float>()) {
            record.SetFloat(key, *real);
        } else if (const bool* flag = value.GetIf<bool>()) {
            record.SetBool(key, *flag);
        } else if (const String* text = value.GetIf<String>()) {
            if (key == kElementNameKey)
                record.name = *text;
        } else if (const Util::StateValue::Bytes* bytes = value.GetIf<Util::StateValue::Bytes>()) {
            if (key == kExtraBytesKey)
                record.SetExtraBytes(*bytes);
        }
    }
    return record;
}

void ApplyElementParamDataList(const DSPSetBase& set, const std::vector<ElementParamData>& list)
{
    for (const ElementParamData& record : list) {
        Element* element = FindElement(set, record.name);
        if (element && record.hasVersion)
            ApplyElementParamData(*element, record);
    }
}

void ApplyElementParamData(Element& element, const ElementParamData& record)
{
    if (!(element.GetName() == record.name) || !record.hasVersion)
        return;
    if (static_cast<std::uint32_t>(element.GetParamVersion()) != record.version)
        element.UpgradeParams(record);
    UpdateScope update(element);
    for (const auto& [name, value] : record.params) {
        if (IsStateParam(element, name))
            element.SetParamValueByName(Element::kUISide, name, &value);
    }
    if (!record.extraBytes.empty())
        element.ReadExtraBytes(record.extraBytes);
}

ParamStateComparison CompareElementParamState(const DSPSetBase& set, Util::StateTree tree, float tolerance)
{
    for (const ElementParamData& record : ReadElementParamDataList(std::move(tree))) {
        Element* element = FindElement(set, record.name);
        if (!element || !record.hasVersion)
            continue;
        const ParamStateComparison result = CompareElementParamData(*element, record, tolerance);
        if (!result.second)
            return {false, false};
        if (!result.first)
            return {false, true};
    }
    return {true, true};
}

ParamStateComparison CompareElementParamData(Element& element, const ElementParamData& record, float tolerance)
{
    if (!(element.GetName() == record.name) || !record.hasVersion)
        return {false, false};
    for (const auto& [name, value] : record.params) {
        if (IsStateParam(element, name) && !EqualsCurrent(element, name, value, tolerance))
            return {false, true};
    }
    return CompareExtraBytes(element, record.extraBytes);
}

void LoadPersistedElementParams(const String& elementName, Element& element, Util::ConfigFile& store)
{
    ForEachPreference(elementName, element, [&store](const auto& handle, auto access, const String& key) {
        const auto value = access.Read(store, key, handle.GetDefaultValue());
        handle.SetValue(Element::kUISide, &value, ParamChangeFlags{0, Element::kUISide});
    });
}

void SavePersistedElementParams(const String& elementName, Element& element, Util::ConfigFile& store)
{
    ForEachPreference(elementName, element, [&store](const auto& handle, auto access, const String& key) {
        access.Write(store, key, handle.GetDispatchedValue(Element::kUISide));
    });
}

String MakePersistedParamKey(const String& elementName, const String& paramName, const String& typeWord)
{
    const String key =
        String(kPersistedParamKeyFormat).Arg(kPersistedParamsPrefix).Arg(elementName).Arg(typeWord).Arg(paramName);
    return key.Replace('/', '-').Replace('\\', '-');
}

} // namespace DSP
