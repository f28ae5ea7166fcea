#include "presets/LegacyPresetFileHandlerBase.h"

#include "presets/PresetFile.h"

#include "qvbase/util/Base64.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>

namespace Preset {

namespace {

// Children and siblings are matched by their value, whatever their node type, so that a text or comment
// that happens to carry the name is found and refused as not being an element.
const tinyxml2::XMLNode* FirstChildNamed(const tinyxml2::XMLNode& parent, const char* name)
{
    for (const tinyxml2::XMLNode* node = parent.FirstChild(); node; node = node->NextSibling()) {
        if (node->Value() && std::strcmp(node->Value(), name) == 0)
            return node;
    }
    return nullptr;
}

const tinyxml2::XMLNode* NextSiblingNamed(const tinyxml2::XMLNode& node, const char* name)
{
    for (const tinyxml2::XMLNode* next = node.NextSibling(); next; next = next->NextSibling()) {
        if (next->Value() && std::strcmp(next->Value(), name) == 0)
            return next;
    }
    return nullptr;
}

// Reads the parent's children of that name in document order until one fails or asks to stop.
template <typename ReadOne>
PresetResult ReadChildrenNamed(const tinyxml2::XMLElement& parent, const char* name, ReadOne readOne)
{
    bool stop = false;
    for (const tinyxml2::XMLNode* node = FirstChildNamed(parent, name); node && !stop;
         node = NextSiblingNamed(*node, name)) {
        PresetResult result = readOne(*node, stop);
        if (!result)
            return result;
    }
    return {};
}

PresetResult Fail(const char* text)
{
    return PresetError(ParseError(text));
}

LegacyPresetFileHandlerBase::LegacyResult<String> ReadIdAttribute(const tinyxml2::XMLElement& element,
                                                                  const char* attribute, const char* errorText)
{
    const char* text = element.Attribute(attribute);
    if (!text || !*text)
        return PresetError(ParseError(errorText));
    return String(text);
}

template <typename T>
checked_value<T> ParseNumber(const String& text)
{
    T value{};
    const char* begin = text.Bytes().data();
    const char* end = begin + text.Bytes().size();
    const auto [last, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || last == begin)
        return {};
    return value;
}

} // namespace

LegacyPresetFileHandlerBase::LegacyPresetFileHandlerBase(PresetFileBase& file) : m_file(file)
{
}

String LegacyPresetFileHandlerBase::GetLegacyFileType() const
{
    return String("");
}

bool LegacyPresetFileHandlerBase::IsLegacyPresetVersionSupported(std::uint32_t /*version*/) const
{
    return false;
}

int LegacyPresetFileHandlerBase::GetLegacyPluginMajorVersion() const
{
    return 0;
}

bool LegacyPresetFileHandlerBase::AcceptsFileType(const String& /*rootName*/) const
{
    return true;
}

bool LegacyPresetFileHandlerBase::IsCategoryRequired(const String& /*categoryName*/) const
{
    return true;
}

PresetResult LegacyPresetFileHandlerBase::ReadExtras(const tinyxml2::XMLElement& /*root*/)
{
    return {};
}

PresetResult LegacyPresetFileHandlerBase::FinishRead(std::uint32_t /*pluginVersion*/)
{
    return {};
}

PresetResult LegacyPresetFileHandlerBase::ReadCategories(const tinyxml2::XMLElement& root)
{
    for (auto& [name, enabled] : m_file.GetContents().categories) {
        if (!enabled)
            continue;
        const tinyxml2::XMLNode* node = FirstChildNamed(root, name.Bytes().c_str());
        if (node) {
            PresetResult result = ReadCategory(*node, name, enabled);
            if (!result)
                return result;
            continue;
        }
        if (IsCategoryRequired(name))
            return PresetError(ParseError(kMissingCategoryText).AddArg(name));
        enabled = false;
    }
    return {};
}

PresetResult LegacyPresetFileHandlerBase::ReadCategory(const tinyxml2::XMLNode& node, const String& name, bool& enabled)
{
    const tinyxml2::XMLElement* category = node.ToElement();
    if (!category)
        return Fail(kCategoryNotAnElementText);
    const char* flag = category->Attribute(kEnabledAttribute);
    enabled = flag && std::strcmp(flag, "1") == 0;
    BeginCategory(name);
    PresetResult result = ReadParams(*category);
    if (!result)
        return result;
    return ReadExtraBytes(*category);
}

void LegacyPresetFileHandlerBase::BeginCategory(const String& /*categoryName*/)
{
}

LegacyPresetFileHandlerBase::LegacyResult<String> LegacyPresetFileHandlerBase::GetParamContext()
{
    return String("");
}

void LegacyPresetFileHandlerBase::SetNumericParam(int /*target*/, float /*floatValue*/, bool /*boolValue*/,
                                                  std::uint32_t /*unsignedValue*/)
{
}

checked_value<int> LegacyPresetFileHandlerBase::FindLegacyParam(const String& /*context*/, const String& /*elementId*/,
                                                                const String& /*paramId*/) const
{
    return {};
}

void LegacyPresetFileHandlerBase::OnUnmappedParam(int /*legacyNumber*/)
{
}

String LegacyPresetFileHandlerBase::GetTargetElement(int /*target*/) const
{
    return String("");
}

String LegacyPresetFileHandlerBase::GetTargetParam(int /*target*/) const
{
    return String("");
}

checked_value<int> LegacyPresetFileHandlerBase::MapToTarget(int /*legacyNumber*/)
{
    return {};
}

checked_value<String> LegacyPresetFileHandlerBase::GetExtraBytesElement(const String& /*elementId*/) const
{
    return {};
}

bool LegacyPresetFileHandlerBase::TakeExtraBytes(const String& /*elementName*/,
                                                 const std::vector<std::uint8_t>& /*bytes*/)
{
    return false;
}

bool LegacyPresetFileHandlerBase::IsNumericParam(int /*legacyNumber*/) const
{
    return false;
}

PresetResult LegacyPresetFileHandlerBase::ReadParams(const tinyxml2::XMLElement& category)
{
    return ReadChildrenNamed(category, kParamTag,
                             [this](const tinyxml2::XMLNode& node, bool& stop) { return ReadParam(node, stop); });
}

PresetResult LegacyPresetFileHandlerBase::ReadParam(const tinyxml2::XMLNode& node, bool& stop)
{
    const auto element = RequireElement(node, kParamTag);
    if (!element)
        return element;
    const tinyxml2::XMLElement& param = *element.Value();
    const auto elementId = ReadElementId(param);
    if (!elementId)
        return elementId;
    const auto context = GetParamContext();
    if (!context)
        return context;
    const auto paramId = ReadParamId(param);
    if (!paramId)
        return paramId;

    const String text(param.Attribute(kValueAttribute));
    const checked_value<float> floatValue = ParseNumber<float>(text);
    const bool boolValue = text == "1";
    const checked_value<std::uint32_t> unsignedValue = ParseNumber<std::uint32_t>(text);

    const checked_value<int> legacy = FindLegacyParam(context.Value(), elementId.Value(), paramId.Value());
    if (!legacy) {
        stop = true;
        return {};
    }
    const bool numeric = IsNumericParam(*legacy);
    const checked_value<int> target = MapToTarget(*legacy);
    if (!target) {
        OnUnmappedParam(*legacy);
        return {};
    }
    if (!numeric) {
        SetParamFromText(*target, text);
        return {};
    }
    // A numeric value that does not read as a number is not set.
    if (unsignedValue)
        SetNumericParam(*target, floatValue.Value(), boolValue, *unsignedValue);
    return {};
}

PresetResult LegacyPresetFileHandlerBase::ReadExtraBytes(const tinyxml2::XMLElement& category)
{
    return ReadChildrenNamed(category, kExtraBytesTag, [this](const tinyxml2::XMLNode& node, bool& stop) {
        return ReadExtraBytesBlock(node, stop);
    });
}

PresetResult LegacyPresetFileHandlerBase::ReadExtraBytesBlock(const tinyxml2::XMLNode& node, bool& stop)
{
    const auto element = RequireElement(node, kExtraBytesTag);
    if (!element)
        return element;
    const tinyxml2::XMLElement& block = *element.Value();
    const String data(block.Attribute(kDataAttribute));
    const auto elementId = ReadElementId(block);
    if (!elementId)
        return elementId;
    std::vector<std::uint8_t> bytes;
    Util::Base64Decode(data, bytes);

    const checked_value<String> target = GetExtraBytesElement(elementId.Value());
    if (!target) {
        stop = true;
        return {};
    }
    if (TakeExtraBytes(*target, bytes))
        return {};
    if (ExtraBytesEntry* entry = FindExtraBytesEntry(*target))
        entry->bytes = std::move(bytes);
    return {};
}

void LegacyPresetFileHandlerBase::SetParamFromText(int target, const String& text)
{
    m_file.SetValueFromText(GetTargetElement(target), GetTargetParam(target), text);
}

void LegacyPresetFileHandlerBase::SetEnumParam(int target, std::uint32_t value)
{
    m_file.SetEnumValue(GetTargetElement(target), GetTargetParam(target), value);
}

void LegacyPresetFileHandlerBase::SetFloatParam(int target, float value)
{
    m_file.SetFloatValue(GetTargetElement(target), GetTargetParam(target), value);
}

ExtraBytesEntry* LegacyPresetFileHandlerBase::FindExtraBytesEntry(const String& elementName)
{
    auto& entries = m_file.GetContents().extraBytes;
    const auto found = entries.find(elementName);
    return found == entries.end() ? nullptr : &found->second;
}

LegacyPresetFileHandlerBase::LegacyResult<const tinyxml2::XMLElement*> LegacyPresetFileHandlerBase::RequireElement(
    const tinyxml2::XMLNode& node, const char* name)
{
    if (const tinyxml2::XMLElement* element = node.ToElement())
        return element;
    return PresetError(ParseError(kNotAnElementText).AddArg(name));
}

LegacyPresetFileHandlerBase::LegacyResult<String> LegacyPresetFileHandlerBase::ReadElementId(
    const tinyxml2::XMLElement& element)
{
    return ReadIdAttribute(element, kElementIdAttribute, kInvalidElementIdText);
}

LegacyPresetFileHandlerBase::LegacyResult<String> LegacyPresetFileHandlerBase::ReadParamId(
    const tinyxml2::XMLElement& element)
{
    return ReadIdAttribute(element, kParamIdAttribute, kInvalidParamIdText);
}

} // namespace Preset
