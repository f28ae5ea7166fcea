#include "presets/PresetFile.h"

#include "presets/LegacyPresetFileHandlerBase.h"
#include "presets/PresetDSPSetInterface.h"
#include "presets/PresetMetadata.h"

#include "qvbase/util/Base64.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/Directory.h"
#include "qvbase/util/File.h"
#include "qvbase/util/FileReplacement.h"
#include "qvbase/util/LengthPrefixedZlib.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <type_traits>

namespace Preset {

namespace {

constexpr const char* kPresetVerAttribute = "PresetVer";
constexpr const char* kPluginVerAttribute = "PluginVer";
constexpr const char* kPluginBuildAttribute = "PluginBuild";
constexpr const char* kSlidersTag = "Sliders";
constexpr const char* kSliderTag = "Slider";
constexpr const char* kCheckBoxesTag = "CheckBoxes";
constexpr const char* kCheckBoxTag = "CheckBox";
constexpr const char* kParamTag = "Param";
constexpr const char* kExtraBytesTag = "ExtraBytes";
constexpr const char* kNameAttribute = "Name";
constexpr const char* kSliderIdAttribute = "SliderID";
constexpr const char* kCheckboxIdAttribute = "CheckboxID";
constexpr const char* kMinAttribute = "Min";
constexpr const char* kMaxAttribute = "Max";
constexpr const char* kDefaultAttribute = "Default";
constexpr const char* kValueAttribute = "Value";
constexpr const char* kScaleAttribute = "Scale";
constexpr const char* kBiDirectionalAttribute = "BiDirectional";
constexpr const char* kEnabledAttribute = "Enabled";
constexpr const char* kElementIdAttribute = "ElementID";
constexpr const char* kParamIdAttribute = "ParamID";
constexpr const char* kUnitsAttribute = "Units";
constexpr const char* kStartAttribute = "Start";
constexpr const char* kEndAttribute = "End";
constexpr const char* kInvertAttribute = "Invert";
constexpr const char* kDataAttribute = "Data";
constexpr const char* kTrue = "1";
constexpr const char* kFalse = "0";

constexpr const char* kMissingRootText = "Missing root element.";
constexpr const char* kInvalidXmlVersionText = "Invalid xml version, %1. Expected %2.";
constexpr const char* kInvalidPluginVersionText = "Invalid plugin version, %1";
constexpr const char* kInvalidPresetFileText = "Invalid preset file.";
constexpr const char* kInvalidParamsVersionText = "Invalid params version, %1";
constexpr const char* kInvalidFileTypeText = "Invalid preset file type, %1";
constexpr const char* kSlidersNotElementText = "Sliders was not a valid XML element.";
constexpr const char* kSliderNotElementText = "Slider was not a valid XML element.";
constexpr const char* kInvalidSliderIdText = "Invalid slider ID.";
constexpr const char* kInvalidScaleText = "Invalid scale type.";
constexpr const char* kInvalidMinText = "Invalid min.";
constexpr const char* kInvalidMaxText = "Invalid max.";
constexpr const char* kInvalidDefaultText = "Invalid default.";
constexpr const char* kInvalidValueText = "Invalid value.";
constexpr const char* kCheckBoxesNotElementText = "CheckBoxes was not a valid XML element.";
constexpr const char* kCheckboxNotElementText = "Checkbox was not a valid XML element.";
constexpr const char* kInvalidCheckboxIdText = "Invalid checkbox ID.";
constexpr const char* kInvalidBooleanText = "Invalid boolean value.";
constexpr const char* kMissingCategoryText = "Missing category: %1";
constexpr const char* kCategoryNotElementText = "Category was not a valid XML element.";
constexpr const char* kParamNotElementText = "Parameter was not a valid XML element.";
constexpr const char* kExtraBytesNotElementText = "Extra bytes was not a valid XML element.";
constexpr const char* kFailedToOpenText = "Failed to open file";

constexpr float kDefaultTolerance = 1e-5f;
constexpr int kLongDecimals = 8;
constexpr const char* kMetadataKeys[] = {PresetFileBase::kReadOnlyKey, PresetFileBase::kCommentsKey,
                                         PresetFileBase::kLastUsedKey, PresetFileBase::kLastModifiedKey};

PresetResult ParseFailure(const char* text)
{
    return Util::Failure<PresetError>{ParseError(text)};
}
PresetResult ParseFailure(ParseError error)
{
    return Util::Failure<PresetError>{std::move(error)};
}
PresetResult ValueFailure(const char* text)
{
    return Util::Failure<PresetError>{ValueError(text)};
}

PresetResult FileFailure(std::int32_t code, const char* text, const FilePath& path)
{
    return Util::Failure<PresetError>{Util::File::Error(code, text, path)};
}

PresetResult Success()
{
    return PresetResult::Success();
}

String Attribute(const tinyxml2::XMLElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text ? String(text) : String("");
}

// A leading decimal number, 0 when missing or not a number.
int AttributeInt(const tinyxml2::XMLElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text ? std::atoi(text) : 0;
}

const char* Text(const String& text)
{
    return text.IsNull() ? "" : text.Bytes().c_str();
}

void SetAttribute(tinyxml2::XMLElement& element, const char* name, const String& value)
{
    element.SetAttribute(name, Text(value));
}

void SetIntAttribute(tinyxml2::XMLElement& element, const char* name, int value)
{
    SetAttribute(element, name, String::Number(value));
}

void SetUnsignedAttribute(tinyxml2::XMLElement& element, const char* name, std::uint32_t value)
{
    SetAttribute(element, name, String::Number(value));
}

void SetBoolAttribute(tinyxml2::XMLElement& element, const char* name, bool value)
{
    element.SetAttribute(name, value ? kTrue : kFalse);
}

void SetFloatAttribute(tinyxml2::XMLElement& element, const char* name, float value, int decimals = -1)
{
    SetAttribute(element, name, String::Number(value, decimals));
}

tinyxml2::XMLElement& AppendElement(tinyxml2::XMLNode& parent, const char* name)
{
    tinyxml2::XMLElement* element = parent.GetDocument()->NewElement(name);
    parent.InsertEndChild(element);
    return *element;
}

// The first child node of that name, element or not.
const tinyxml2::XMLNode* FirstChildNamed(const tinyxml2::XMLNode& parent, const char* name)
{
    for (const tinyxml2::XMLNode* node = parent.FirstChild(); node; node = node->NextSibling()) {
        if (node->Value() && std::strcmp(node->Value(), name) == 0)
            return node;
    }
    return nullptr;
}

checked_value<std::uint32_t> UnsignedAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    const char* text = element.Attribute(name);
    return text ? String(text).ToUnsigned(10) : checked_value<std::uint32_t>{};
}

// Visits the first child named name, which must be an element, and its following sibling elements of
// that name; stops at the first failing visit.
template <typename Visit>
PresetResult VisitChildren(const tinyxml2::XMLNode& parent, const char* name, const char* notElementText, Visit&& visit)
{
    const tinyxml2::XMLNode* first = FirstChildNamed(parent, name);
    if (!first)
        return Success();
    const tinyxml2::XMLElement* element = first->ToElement();
    if (!element)
        return ParseFailure(notElementText);
    for (; element; element = element->NextSiblingElement(name)) {
        PresetResult result = visit(*element);
        if (!result)
            return result;
    }
    return Success();
}

PresetResult InvalidName(const String& name, const FilePath& path)
{
    Util::File::Error error(0, PresetFileBase::kInvalidNameText, path);
    error.AddArg(name);
    return Util::Failure<PresetError>{std::move(error)};
}

// The "version" pseudo-attribute of a declaration's text; empty when it has none.
String DeclarationVersion(const tinyxml2::XMLDeclaration& declaration)
{
    const std::string_view text = declaration.Value() ? declaration.Value() : "";
    const std::size_t key = text.find("version");
    if (key == std::string_view::npos)
        return String("");
    std::size_t at = text.find_first_not_of(" \t\r\n", key + 7);
    if (at == std::string_view::npos || text[at] != '=')
        return String("");
    at = text.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (text[at] != '"' && text[at] != '\''))
        return String("");
    const std::size_t close = text.find(text[at], at + 1);
    if (close == std::string_view::npos)
        return String("");
    return String::FromStd(text.substr(at + 1, close - at - 1));
}

// Prints the document into a temporary file of its own beside path and renames it over path: a failed
// write leaves any earlier file whole, and a reader (another host among them) never sees a part of it.
PresetResult WriteDocument(const tinyxml2::XMLDocument& document, const FilePath& path)
{
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    const std::size_t size = std::size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
    const Util::File::VoidResult written = Util::FileReplacement::Replace(path, printer.CStr(), size);
    if (written)
        return Success();
    return Util::Failure<PresetError>{Util::File::Error(0, "", path, written.GetError().GetOsError())};
}

bool NearlyEqual(float a, float b)
{
    return std::fabs(a - b) < kDefaultTolerance;
}

template <typename T>
T Clamp(T value, T minimum, T maximum, bool& clamped)
{
    if (value < minimum) {
        clamped = true;
        return minimum;
    }
    if (value > maximum) {
        clamped = true;
        return maximum;
    }
    return value;
}

// Float and enum entries carry the same link values.
template <typename V>
    requires std::is_same_v<V, FloatParamValue> || std::is_same_v<V, EnumParamValue>
void ClearLinks(V& entry)
{
    entry.start.Reset();
    entry.end.Reset();
    entry.sliderId.Reset();
    entry.link2.Reset();
    entry.scale.Reset();
    entry.link4.Reset();
}

void ClearLinks(BoolParamValue& entry)
{
    entry.link1.Reset();
    entry.link2.Reset();
    entry.link3.Reset();
    entry.checkBoxId.Reset();
    entry.link5.Reset();
    entry.invert = false;
}

// Stores a parsed value and drops every link value, as any setter does.
template <typename V, typename T>
void StoreValue(V& entry, T value)
{
    entry.value = value;
    entry.valueSet = true;
    ClearLinks(entry);
}

template <typename V>
V* FindEntry(PresetContents& contents, const String& elementName, const String& paramName)
{
    auto found = contents.params.find(ElementParamKey{elementName, paramName});
    if (found == contents.params.end())
        return nullptr;
    return std::get_if<V>(&found->second);
}

} // namespace

PresetFileBase::PresetFileBase() = default;

PresetFileBase::~PresetFileBase() = default;

void PresetFileBase::SetLegacyHandler(std::unique_ptr<LegacyPresetFileHandlerBase> handler)
{
    m_legacyHandler = std::move(handler);
}

// --- Writing -------------------------------------------------------------------------------------------

void PresetFileBase::WriteXml(tinyxml2::XMLDocument& document, PresetContents& contents)
{
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" standalone=\"yes\""));
    tinyxml2::XMLElement& root = AppendElement(document, Text(GetPresetFileType()));
    SetUnsignedAttribute(root, kPresetVerAttribute, GetPresetVersion());
    SetUnsignedAttribute(root, kPluginVerAttribute, GetPluginVersion());
    SetUnsignedAttribute(root, kPluginBuildAttribute, GetPluginBuild());
    WriteRootAttributes(root);
    for (const char* key : kMetadataKeys) {
        const String& value = MetadataValue(key);
        if (!value.IsEmpty())
            SetAttribute(root, key, value);
    }
    if (!contents.sliders.empty())
        WriteSliders(AppendElement(root, kSlidersTag), contents.sliders);
    if (!contents.checkBoxes.empty())
        WriteCheckBoxes(AppendElement(root, kCheckBoxesTag), contents.checkBoxes);
    CategoryElements categories;
    for (const auto& [name, enabled] : contents.categories) {
        tinyxml2::XMLElement& category = AppendElement(root, Text(name));
        SetBoolAttribute(category, kEnabledAttribute, enabled);
        categories[name] = &category;
    }
    WriteParams(categories, contents);
    WriteExtraBytes(categories, contents);
}

void PresetFileBase::WriteRootAttributes(tinyxml2::XMLElement& /*root*/)
{
}

void PresetFileBase::WriteSliders(tinyxml2::XMLElement& sliders, const std::vector<SliderRecord>& records)
{
    for (const SliderRecord& record : records) {
        tinyxml2::XMLElement& slider = AppendElement(sliders, kSliderTag);
        SetAttribute(slider, kNameAttribute, record.name);
        SetIntAttribute(slider, kSliderIdAttribute, record.sliderId);
        SetFloatAttribute(slider, kMinAttribute, record.minimum);
        SetFloatAttribute(slider, kMaxAttribute, record.maximum);
        SetFloatAttribute(slider, kDefaultAttribute, record.defaultValue);
        SetFloatAttribute(slider, kValueAttribute, record.value);
        SetIntAttribute(slider, kScaleAttribute, record.scale);
        SetBoolAttribute(slider, kBiDirectionalAttribute, record.biDirectional);
    }
}

void PresetFileBase::WriteCheckBoxes(tinyxml2::XMLElement& checkBoxes, const std::vector<CheckBoxRecord>& records)
{
    for (const CheckBoxRecord& record : records) {
        tinyxml2::XMLElement& checkBox = AppendElement(checkBoxes, kCheckBoxTag);
        SetAttribute(checkBox, kNameAttribute, record.name);
        SetIntAttribute(checkBox, kCheckboxIdAttribute, record.checkBoxId);
        SetBoolAttribute(checkBox, kValueAttribute, record.value);
    }
}

bool PresetFileBase::IsVerboseFor(const ElementParamKey& key) const
{
    return m_verbose || IsVerboseParam(key.elementName, key.paramName);
}

void PresetFileBase::WriteParams(const CategoryElements& categories, PresetContents& contents)
{
    for (auto& [key, value] : contents.params) {
        std::visit(
            [&](auto& entry) {
                using V = std::decay_t<decltype(entry)>;
                if constexpr (std::is_same_v<V, FloatParamValue>)
                    WriteFloatParam(categories, key, entry);
                else if constexpr (std::is_same_v<V, BoolParamValue>)
                    WriteBoolParam(categories, key, entry);
                else
                    WriteOtherParam(categories, key, entry);
            },
            value);
    }
}

namespace {

// The category element a "Param" goes into, or null when the entry is not written.
template <typename V, typename Same>
tinyxml2::XMLElement* ParamTarget(const PresetFileBase::CategoryElements& categories, const V& entry, bool verbose,
                                  bool linked, Same&& equalsDefault)
{
    if (entry.category.IsEmpty())
        return nullptr;
    if (!verbose && !linked && equalsDefault())
        return nullptr;
    auto found = categories.find(entry.category);
    return found == categories.end() ? nullptr : found->second;
}

tinyxml2::XMLElement& AppendParam(tinyxml2::XMLElement& category, const ElementParamKey& key)
{
    tinyxml2::XMLElement& param = AppendElement(category, kParamTag);
    SetAttribute(param, kElementIdAttribute, key.elementName);
    SetAttribute(param, kParamIdAttribute, key.paramName);
    return param;
}

} // namespace

void PresetFileBase::WriteFloatParam(const CategoryElements& categories, const ElementParamKey& key,
                                     FloatParamValue& entry)
{
    const bool verbose = IsVerboseFor(key);
    const bool linked = entry.sliderId.IsPresent() || entry.link2.IsPresent();
    tinyxml2::XMLElement* category = ParamTarget(categories, entry, verbose, linked, [&] {
        return NearlyEqual(entry.value, entry.parameter.GetDefaultValue());
    });
    if (!category)
        return;
    const auto range = entry.parameter.GetRange();
    if (!std::isnan(entry.value)) {
        bool clamped = false;
        entry.value = Clamp(entry.value, range.min, range.max, clamped);
        entry.valueSet = entry.valueSet || clamped;
    }
    tinyxml2::XMLElement& param = AppendParam(*category, key);
    if (verbose) {
        SetAttribute(param, kUnitsAttribute, entry.parameter.GetInfo().units);
        SetFloatAttribute(param, kMinAttribute, range.min);
        SetFloatAttribute(param, kMaxAttribute, range.max);
    }
    if (entry.sliderId.IsPresent()) {
        SetIntAttribute(param, kSliderIdAttribute, *entry.sliderId);
        SetFloatAttribute(param, kStartAttribute, entry.start.ValueOr(0.0f), kLongDecimals);
        SetFloatAttribute(param, kEndAttribute, entry.end.ValueOr(0.0f), kLongDecimals);
        SetIntAttribute(param, kScaleAttribute, entry.scale.ValueOr(0));
    }
    SetFloatAttribute(param, kValueAttribute, entry.value, kLongDecimals);
}

void PresetFileBase::WriteBoolParam(const CategoryElements& categories, const ElementParamKey& key,
                                    BoolParamValue& entry)
{
    const bool verbose = IsVerboseFor(key);
    const bool linked = entry.link3.IsPresent() || entry.checkBoxId.IsPresent();
    tinyxml2::XMLElement* category = ParamTarget(categories, entry, verbose, linked,
                                                 [&] { return entry.value == entry.parameter.GetDefaultValue(); });
    if (!category)
        return;
    tinyxml2::XMLElement& param = AppendParam(*category, key);
    if (entry.checkBoxId.IsPresent()) {
        SetIntAttribute(param, kCheckboxIdAttribute, *entry.checkBoxId);
        SetBoolAttribute(param, kInvertAttribute, entry.invert);
    }
    SetBoolAttribute(param, kValueAttribute, entry.value);
}

void PresetFileBase::WriteOtherParam(const CategoryElements& categories, const ElementParamKey& key,
                                     EnumParamValue& entry)
{
    const bool verbose = IsVerboseFor(key);
    const bool linked = entry.sliderId.IsPresent() || entry.link2.IsPresent();
    tinyxml2::XMLElement* category = ParamTarget(categories, entry, verbose, linked,
                                                 [&] { return entry.value == entry.parameter.GetDefaultValue(); });
    if (!category)
        return;
    const auto range = entry.parameter.GetRange();
    bool clamped = false;
    entry.value = Clamp(entry.value, range.min, range.max, clamped);
    entry.valueSet = entry.valueSet || clamped;
    tinyxml2::XMLElement& param = AppendParam(*category, key);
    if (verbose) {
        SetUnsignedAttribute(param, kMinAttribute, range.min);
        SetUnsignedAttribute(param, kMaxAttribute, range.max);
    }
    SetUnsignedAttribute(param, kValueAttribute, entry.value);
}

void PresetFileBase::WriteExtraBytes(const CategoryElements& categories, const PresetContents& contents)
{
    for (const auto& [elementName, entry] : contents.extraBytes) {
        if (entry.bytes.empty() || entry.category.IsEmpty())
            continue;
        // Bytes at the referenced element's defaults are left out, as parameters at theirs are.
        if (entry.element && PresetDSPInterfaceBase::GetDefaultExtraBytes(*entry.element) == entry.bytes)
            continue;
        auto found = categories.find(entry.category);
        if (found == categories.end())
            return;
        tinyxml2::XMLElement& element = AppendElement(*found->second, kExtraBytesTag);
        SetAttribute(element, kElementIdAttribute, elementName);
        SetAttribute(element, kDataAttribute, Util::Base64Encode(entry.bytes));
    }
}

// --- Reading -------------------------------------------------------------------------------------------

PresetResult PresetFileBase::ReadXmlFile(const FilePath& path)
{
    Util::File::BytesResult bytes = Util::File::ReadAll(path);
    if (!bytes)
        return FileFailure(0, kFailedToOpenText, path);
    const std::vector<std::uint8_t>& text = bytes.Value();
    return ParseXmlText(reinterpret_cast<const char*>(text.data()), text.size(), path);
}

PresetResult PresetFileBase::ReadCompressedFile(const FilePath& path)
{
    Util::File::BytesResult bytes = Util::File::ReadAll(path);
    if (!bytes) {
        const bool opened = bytes.GetError().GetCode() != Util::File::Error::OpenError;
        return opened ? FileFailure(kCouldNotReadCode, kCouldNotReadText, path)
                      : FileFailure(kCouldNotOpenCode, kCouldNotOpenText, path);
    }
    const Util::InflatedText inflated = Util::InflateLengthPrefixed(bytes.Value(), kMaxCompressedLength);
    if (inflated.consumed == 0)
        return FileFailure(0, kCouldNotDecompressText, path);
    return ParseXmlText(reinterpret_cast<const char*>(inflated.text.data()), inflated.text.size(), path);
}

PresetResult PresetFileBase::ParseXmlText(const char* text, std::size_t length, const FilePath& path)
{
    tinyxml2::XMLDocument document;
    if (length == 0 || document.Parse(text, length) != tinyxml2::XML_SUCCESS)
        return FileFailure(0, length == 0 ? "" : kFailedToOpenText, path);
    return ParseXml(document);
}

PresetResult PresetFileBase::ParseXml(const tinyxml2::XMLDocument& document)
{
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root)
        return ParseFailure(kMissingRootText);
    m_readFileType = String(root->Name());
    String version("");
    for (const tinyxml2::XMLNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        if (const tinyxml2::XMLDeclaration* declaration = node->ToDeclaration())
            version = DeclarationVersion(*declaration);
    }
    m_readPresetVersion = UnsignedAttribute(*root, kPresetVerAttribute);
    const checked_value<std::uint32_t> pluginVersion = UnsignedAttribute(*root, kPluginVerAttribute);
    if (!(version == kXmlVersion))
        return ParseFailure(ParseError(kInvalidXmlVersionText).AddArg(version).AddArg(kXmlVersion));
    if (IsCurrentFormat(*root))
        return ReadCurrentFormat(*root);
    const std::uint32_t presetNumber = m_readPresetVersion.ValueOr(0);
    const std::uint32_t pluginNumber = pluginVersion.ValueOr(0);
    const bool legacy =
        m_readFileType == GetLegacyFileType() || (m_legacyHandler && m_legacyHandler->AcceptsFileType(m_readFileType));
    if (legacy) {
        PresetResult result = ReadLegacyFormat(presetNumber, pluginNumber, *root);
        if (result)
            m_importedLegacy = true;
        return result;
    }
    if (!IsPresetFileType(m_readFileType))
        return ParseFailure(ParseError(kInvalidFileTypeText).AddArg(m_readFileType));
    if (!IsPluginVersionSupported(pluginVersion))
        return ParseFailure(ParseError(kInvalidPluginVersionText).AddArg(pluginNumber));
    if (IsPresetVersionSupported(m_readPresetVersion))
        return ParseFailure(kInvalidPresetFileText);
    return ParseFailure(ParseError(kInvalidParamsVersionText).AddArg(presetNumber));
}

bool PresetFileBase::IsCurrentFormat(const tinyxml2::XMLElement& root)
{
    return IsPresetVersionSupported(UnsignedAttribute(root, kPresetVerAttribute)) &&
           IsPluginVersionSupported(UnsignedAttribute(root, kPluginVerAttribute)) &&
           IsPresetFileType(String(root.Name()));
}

void PresetFileBase::ReadMetadata(const tinyxml2::XMLElement& root)
{
    for (const char* key : kMetadataKeys)
        MetadataValue(key) = Attribute(root, key);
}

PresetResult PresetFileBase::ReadCurrentFormat(const tinyxml2::XMLElement& root)
{
    ReadMetadata(root);
    PresetResult result = ReadSliders(root, m_contents.sliders);
    if (result)
        result = ReadCheckBoxes(root, m_contents.checkBoxes);
    if (result)
        result = ReadCategory(root);
    return result;
}

PresetResult PresetFileBase::ReadLegacyFormat(std::uint32_t presetVersion, std::uint32_t pluginVersion,
                                              const tinyxml2::XMLElement& root)
{
    if (!IsLegacyPresetVersionSupported(presetVersion))
        return ParseFailure(ParseError(kInvalidParamsVersionText).AddArg(presetVersion));
    if (!IsLegacyPluginVersionSupported(pluginVersion))
        return ParseFailure(ParseError(kInvalidPluginVersionText).AddArg(pluginVersion));
    ReadMetadata(root);
    PresetResult result = ReadSliders(root, m_contents.sliders);
    if (result)
        result = ReadCheckBoxes(root, m_contents.checkBoxes);
    if (result)
        result = ReadLegacyExtras(root, pluginVersion);
    if (result && m_legacyHandler)
        result = m_legacyHandler->ReadCategories(root);
    if (!result)
        return result;
    return FinishLegacyRead(pluginVersion);
}

PresetResult PresetFileBase::ReadSliders(const tinyxml2::XMLElement& root, std::vector<SliderRecord>& records)
{
    const tinyxml2::XMLNode* sliders = FirstChildNamed(root, kSlidersTag);
    if (!sliders)
        return Success();
    if (!sliders->ToElement())
        return ParseFailure(kSlidersNotElementText);
    return VisitChildren(*sliders, kSliderTag, kSliderNotElementText, [&](const tinyxml2::XMLElement& slider) {
        SliderRecord record;
        record.name = Attribute(slider, kNameAttribute);
        record.sliderId = AttributeInt(slider, kSliderIdAttribute);
        if (record.sliderId < 0)
            return ParseFailure(kInvalidSliderIdText);
        record.scale = AttributeInt(slider, kScaleAttribute);
        if (record.scale < 0 || record.scale > SliderRecord::kMaxScale)
            return ParseFailure(kInvalidScaleText);
        const struct
        {
            const char* attribute;
            const char* error;
            float& target;
        } numbers[] = {{kMinAttribute, kInvalidMinText, record.minimum},
                       {kMaxAttribute, kInvalidMaxText, record.maximum},
                       {kDefaultAttribute, kInvalidDefaultText, record.defaultValue},
                       {kValueAttribute, kInvalidValueText, record.value}};
        for (const auto& number : numbers) {
            const checked_value<float> parsed = Attribute(slider, number.attribute).ToFloat();
            if (!parsed.IsPresent())
                return ValueFailure(number.error);
            number.target = *parsed;
        }
        record.valueAsRead = record.value;
        record.biDirectional = AttributeInt(slider, kBiDirectionalAttribute) != 0;
        records.push_back(std::move(record));
        return Success();
    });
}

PresetResult PresetFileBase::ReadCheckBoxes(const tinyxml2::XMLElement& root, std::vector<CheckBoxRecord>& records)
{
    const tinyxml2::XMLNode* checkBoxes = FirstChildNamed(root, kCheckBoxesTag);
    if (!checkBoxes)
        return Success();
    if (!checkBoxes->ToElement())
        return ParseFailure(kCheckBoxesNotElementText);
    return VisitChildren(*checkBoxes, kCheckBoxTag, kCheckboxNotElementText, [&](const tinyxml2::XMLElement& checkBox) {
        CheckBoxRecord record;
        record.name = Attribute(checkBox, kNameAttribute);
        record.checkBoxId = AttributeInt(checkBox, kCheckboxIdAttribute);
        if (record.checkBoxId < 0)
            return ParseFailure(kInvalidCheckboxIdText);
        const String value = Attribute(checkBox, kValueAttribute);
        if (!(value == kTrue) && !(value == kFalse))
            return ValueFailure(kInvalidBooleanText);
        record.value = value == kTrue;
        record.valueAsRead = record.value;
        records.push_back(std::move(record));
        return Success();
    });
}

PresetResult PresetFileBase::ReadCategory(const tinyxml2::XMLElement& root)
{
    for (auto& [name, enabled] : m_contents.categories) {
        if (!enabled)
            continue;
        const tinyxml2::XMLNode* node = FirstChildNamed(root, Text(name));
        if (!node) {
            if (IsCategoryRequired(name))
                return ParseFailure(ParseError(kMissingCategoryText).AddArg(name));
            continue;
        }
        const tinyxml2::XMLElement* category = node->ToElement();
        if (!category)
            return ParseFailure(kCategoryNotElementText);
        enabled = Attribute(*category, kEnabledAttribute) == kTrue;
        PresetResult result = ReadParam(*category);
        if (result)
            result = ReadExtraBytes(*category);
        if (!result)
            return result;
    }
    return Success();
}

PresetResult PresetFileBase::ReadParam(const tinyxml2::XMLElement& category)
{
    return VisitChildren(category, kParamTag, kParamNotElementText, [&](const tinyxml2::XMLElement& param) {
        SetValueFromText(Attribute(param, kElementIdAttribute), Attribute(param, kParamIdAttribute),
                         Attribute(param, kValueAttribute));
        return Success();
    });
}

PresetResult PresetFileBase::ReadExtraBytes(const tinyxml2::XMLElement& category)
{
    const String categoryName(category.Name());
    const tinyxml2::XMLNode* first = FirstChildNamed(category, kExtraBytesTag);
    if (!first)
        return Success();
    const tinyxml2::XMLElement* element = first->ToElement();
    if (!element)
        return ParseFailure(kExtraBytesNotElementText);
    for (; element; element = NextExtraBytesElement(*element)) {
        ExtraBytesEntry* entry = GetOrAddExtraBytesEntry(categoryName, Attribute(*element, kElementIdAttribute));
        if (!entry)
            continue;
        std::vector<std::uint8_t> bytes;
        Util::Base64Decode(Attribute(*element, kDataAttribute), bytes);
        entry->bytes = std::move(bytes);
    }
    return Success();
}

const tinyxml2::XMLElement* PresetFileBase::NextExtraBytesElement(const tinyxml2::XMLElement& element)
{
    return element.NextSiblingElement(kExtraBytesTag);
}

ExtraBytesEntry* PresetFileBase::GetOrAddExtraBytesEntry(const String& categoryName, const String& elementName)
{
    auto [found, added] = m_contents.extraBytes.try_emplace(elementName);
    if (added)
        found->second.category = categoryName;
    return &found->second;
}

void PresetFileBase::SetValueFromText(const String& elementName, const String& paramName, const String& text)
{
    auto found = m_contents.params.find(ElementParamKey{elementName, paramName});
    if (found == m_contents.params.end())
        return;
    std::visit(
        [&](auto& entry) {
            using V = std::decay_t<decltype(entry)>;
            if constexpr (std::is_same_v<V, FloatParamValue>) {
                if (const checked_value<float> value = text.ToFloat(); value.IsPresent())
                    StoreValue(entry, *value);
            } else if constexpr (std::is_same_v<V, BoolParamValue>) {
                if (text == kTrue || text == kFalse)
                    StoreValue(entry, text == kTrue);
            } else {
                if (const checked_value<std::uint32_t> value = text.ToUnsigned(10); value.IsPresent())
                    StoreValue(entry, *value);
            }
        },
        found->second);
}

void PresetFileBase::SetEnumValue(const String& elementName, const String& paramName, std::uint32_t value)
{
    if (EnumParamValue* entry = FindEntry<EnumParamValue>(m_contents, elementName, paramName))
        StoreValue(*entry, value);
}

void PresetFileBase::SetBoolValue(const String& elementName, const String& paramName, bool value)
{
    if (BoolParamValue* entry = FindEntry<BoolParamValue>(m_contents, elementName, paramName))
        StoreValue(*entry, value);
}

void PresetFileBase::SetFloatValue(const String& elementName, const String& paramName, float value)
{
    if (FloatParamValue* entry = FindEntry<FloatParamValue>(m_contents, elementName, paramName))
        StoreValue(*entry, value);
}

void PresetFileBase::SetExtraBytes(const String& elementName, const std::vector<std::uint8_t>& bytes)
{
    auto found = m_contents.extraBytes.find(elementName);
    if (found != m_contents.extraBytes.end())
        found->second.bytes = bytes;
}

// --- Overridable defaults and the legacy forwarders ----------------------------------------------------

String PresetFileBase::GetLegacyName(int /*number*/) const
{
    return String();
}

bool PresetFileBase::IsCategoryRequired(const String& /*categoryName*/) const
{
    return true;
}

bool PresetFileBase::GetElementNames(const String& /*elementName*/) const
{
    return true;
}

bool PresetFileBase::IsVerboseParam(const String& /*elementName*/, const String& /*paramName*/) const
{
    return false;
}

bool PresetFileBase::IsPresetFileType(const String& name) const
{
    return name == m_readFileType;
}

PresetResult PresetFileBase::ReadLegacyParams(const tinyxml2::XMLElement& category)
{
    return m_legacyHandler ? m_legacyHandler->ReadParams(category) : Success();
}

PresetResult PresetFileBase::ReadLegacyExtraBytes(const tinyxml2::XMLElement& category)
{
    return m_legacyHandler ? m_legacyHandler->ReadExtraBytes(category) : Success();
}

PresetResult PresetFileBase::ReadLegacyExtras(const tinyxml2::XMLElement& root, std::uint32_t /*pluginVersion*/)
{
    return m_legacyHandler ? m_legacyHandler->ReadExtras(root) : Success();
}

PresetResult PresetFileBase::FinishLegacyRead(std::uint32_t pluginVersion)
{
    return m_legacyHandler ? m_legacyHandler->FinishRead(pluginVersion) : Success();
}

String PresetFileBase::GetLegacyFileType() const
{
    return m_legacyHandler ? m_legacyHandler->GetLegacyFileType() : String();
}

bool PresetFileBase::IsLegacyPresetVersionSupported(std::uint32_t version) const
{
    return m_legacyHandler && m_legacyHandler->IsLegacyPresetVersionSupported(version);
}

int PresetFileBase::GetLegacyPluginMajorVersion() const
{
    return m_legacyHandler ? m_legacyHandler->GetLegacyPluginMajorVersion() : 0;
}

bool PresetFileBase::IsLegacyPluginVersionSupported(std::uint32_t version) const
{
    return GetLegacyPluginMajorVersion() == int(version / 1000);
}

const ElementMap* PresetFileBase::GetDSPElements() const
{
    const PresetDSPInterfaceBase* dsp = GetDSPInterface();
    return dsp ? &dsp->GetElements() : nullptr;
}

void PresetFileBase::CreateLegacyHandler()
{
    m_legacyHandler = std::make_unique<LegacyPresetFileHandlerBase>(*this);
}

// --- The object and its file ---------------------------------------------------------------------------

void PresetFileBase::ReadVerbosePresetFlag()
{
    if (!GetDSPInterface())
        return;
    CreateLegacyHandler();
    const Util::ConfigFile* config = GetConfig();
    m_verbose = config && config->GetBool(String(kVerbosePresetSetting), false);
    RefreshContents();
    m_initialized = true;
}

void PresetFileBase::RefreshContents()
{
    if (PresetDSPInterfaceBase* dsp = GetDSPInterface())
        m_contents = dsp->GetDefaultPreset();
}

PresetContents PresetFileBase::CompletePreset(const PresetContents& contents, int mode)
{
    PresetContents completed = contents;
    PresetDSPInterfaceBase::MergePreset(m_contents, completed, mode);
    return completed;
}

void PresetFileBase::SetPath(const FilePath& path)
{
    m_path = path;
    m_name = path.GetBaseName();
}

PresetResult PresetFileBase::Load(const FilePath& path)
{
    SetPath(path);
    PresetResult result = m_compressed ? ReadCompressedFile(path) : ReadXmlFile(path);
    if (result)
        m_hasFile = true;
    return result;
}

PresetResult PresetFileBase::Reload()
{
    return Load(FilePath(m_path));
}

PresetResult PresetFileBase::SaveToFile(const FilePath& path, const PresetContents& contents, bool stampModified)
{
    if (&contents != &m_contents)
        m_contents = contents;
    SetPath(path);
    if (stampModified)
        SetLastModifiedNow();
    if (path.IsEmpty())
        return InvalidName(m_name, path);
    tinyxml2::XMLDocument document;
    WriteXml(document, m_contents);
    const Util::Directory::CreateResult created = Util::Directory::Create(path.GetParentDirectory(), true);
    if (!created)
        return Util::Failure<PresetError>{created.GetError()};
    PresetResult written = WriteDocument(document, path);
    if (written)
        m_hasFile = true;
    return written;
}

PresetResult PresetFileBase::Save(bool stampModified)
{
    if (m_importedLegacy)
        return Success();
    return SaveToFile(FilePath(m_path), m_contents, stampModified);
}

FilePath PresetFileBase::MakeSiblingPath(const FilePath& folder, const String& name) const
{
    return folder + (name + (m_extension.IsPresent() ? *m_extension : String(kDefaultExtension)));
}

PresetResult PresetFileBase::SavePresetNamed(const FilePath& folder, bool stampModified)
{
    if (!IsValidPresetName(m_name))
        return InvalidName(m_name, folder);
    return SaveToFile(MakeSiblingPath(folder, m_name), m_contents, stampModified);
}

PresetResult PresetFileBase::RenamePreset(const String& newName)
{
    if (!m_hasFile || newName == m_name)
        return Success();
    if (!IsValidPresetName(newName))
        return InvalidName(newName, m_path);
    const FilePath target = MakeSiblingPath(m_path.GetParentDirectory(), newName);
    const Util::File::VoidResult moved = Util::File::Move(m_path, target);
    if (!moved)
        return Util::Failure<PresetError>{moved.GetError()};
    m_name = newName;
    m_path = target;
    return Success();
}

PresetResult PresetFileBase::RemovePresetFile()
{
    const int status = std::remove(Text(m_path.GetText()));
    if (status != 0) {
        Util::File::Error error(0, kRemoveFailedText, m_path);
        error.AddArg(m_path.GetText()).AddArg(String::Number(status));
        return Util::Failure<PresetError>{std::move(error)};
    }
    m_fileless = true;
    m_path = FilePath();
    return Success();
}

void PresetFileBase::SetLastUsedNow()
{
    MetadataValue(kLastUsedKey) = CurrentTimeText();
}

void PresetFileBase::SetLastModifiedNow()
{
    MetadataValue(kLastModifiedKey) = CurrentTimeText();
}

std::uint64_t PresetFileBase::GetLastModified()
{
    return MetadataValue(kLastModifiedKey).ToUInt64(10).ValueOr(0);
}

bool PresetFileBase::IsValidPresetName(const String& name)
{
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name.Bytes()) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

Util::Result<std::vector<FilePath>, PresetError> FindPresetFiles(const FilePath& folder)
{
    std::vector<String> names;
    Util::Directory::List(folder, String(PresetFileBase::kPresetPattern), names, false, false);
    std::vector<FilePath> paths;
    paths.reserve(names.size());
    for (const String& name : names)
        paths.push_back(folder + name);
    return paths;
}

String CurrentTimeText()
{
    return String::Number(static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr))));
}

} // namespace Preset
