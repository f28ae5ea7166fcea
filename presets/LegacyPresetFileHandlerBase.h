#pragma once

// Preset::LegacyPresetFileHandlerBase: the importer of an older preset format. The preset file object
// owns one and hands it the categories of a file it judged to be an older preset; the importer maps each
// old (element id, parameter id) pair to today's element and parameter and sets the value in the file
// object's held contents. The plain base accepts every root and maps nothing. UI thread.

#include "presets/PresetResult.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace tinyxml2 {
class XMLElement;
class XMLNode;
} // namespace tinyxml2

namespace Preset {

class PresetFileBase;
struct ExtraBytesEntry;

class LegacyPresetFileHandlerBase
{
public:
    template <typename T>
    using LegacyResult = Util::Result<T, PresetError>;

    // file: the owner, not owned.
    explicit LegacyPresetFileHandlerBase(PresetFileBase& file);
    virtual ~LegacyPresetFileHandlerBase() = default;

    LegacyPresetFileHandlerBase(const LegacyPresetFileHandlerBase&) = delete;
    LegacyPresetFileHandlerBase& operator=(const LegacyPresetFileHandlerBase&) = delete;

    virtual String GetLegacyFileType() const;
    virtual bool IsLegacyPresetVersionSupported(std::uint32_t version) const;
    virtual int GetLegacyPluginMajorVersion() const;
    virtual bool AcceptsFileType(const String& rootName) const;
    virtual bool IsCategoryRequired(const String& categoryName) const;
    virtual PresetResult ReadExtras(const tinyxml2::XMLElement& root);
    virtual PresetResult FinishRead(std::uint32_t pluginVersion);
    virtual PresetResult ReadCategories(const tinyxml2::XMLElement& root);
    virtual void BeginCategory(const String& categoryName);
    virtual LegacyResult<String> GetParamContext();
    virtual void SetNumericParam(int target, float floatValue, bool boolValue, std::uint32_t unsignedValue);
    // The legacy number of an old parameter.
    virtual checked_value<int> FindLegacyParam(const String& context, const String& elementId,
                                               const String& paramId) const;
    virtual void OnUnmappedParam(int legacyNumber);
    virtual String GetTargetElement(int target) const;
    virtual String GetTargetParam(int target) const;
    virtual checked_value<int> MapToTarget(int legacyNumber);
    // The element whose extra bytes an "ExtraBytes" block with that element id holds; none ends the
    // category's blocks.
    virtual checked_value<String> GetExtraBytesElement(const String& elementId) const;
    // True when the importer dealt with the block itself.
    virtual bool TakeExtraBytes(const String& elementName, const std::vector<std::uint8_t>& bytes);
    virtual bool IsNumericParam(int legacyNumber) const;

    PresetResult ReadParams(const tinyxml2::XMLElement& category);
    PresetResult ReadExtraBytes(const tinyxml2::XMLElement& category);
    void SetParamFromText(int target, const String& text);
    void SetEnumParam(int target, std::uint32_t value);
    void SetFloatParam(int target, float value);
    ExtraBytesEntry* FindExtraBytesEntry(const String& elementName);

    static constexpr const char* kParamTag = "Param";
    static constexpr const char* kExtraBytesTag = "ExtraBytes";
    static constexpr const char* kElementIdAttribute = "ElementID";
    static constexpr const char* kParamIdAttribute = "ParamID";
    static constexpr const char* kValueAttribute = "Value";
    static constexpr const char* kDataAttribute = "Data";
    static constexpr const char* kEnabledAttribute = "Enabled";

    static constexpr const char* kNotAnElementText = "%1 was not a valid XML element.";
    static constexpr const char* kCategoryNotAnElementText = "Category was not a valid XML element.";
    static constexpr const char* kMissingCategoryText = "Missing category: %1";
    static constexpr const char* kInvalidElementIdText = "Invalid element ID.";
    static constexpr const char* kInvalidParamIdText = "Invalid parameter ID.";

    // The node as an element, or "%1 was not a valid XML element." with the expected name.
    static LegacyResult<const tinyxml2::XMLElement*> RequireElement(const tinyxml2::XMLNode& node, const char* name);
    static LegacyResult<String> ReadElementId(const tinyxml2::XMLElement& element);
    static LegacyResult<String> ReadParamId(const tinyxml2::XMLElement& element);

protected:
    PresetFileBase& GetFile() const { return m_file; }

private:
    PresetResult ReadCategory(const tinyxml2::XMLNode& node, const String& name, bool& enabled);
    PresetResult ReadParam(const tinyxml2::XMLNode& node, bool& stop);
    PresetResult ReadExtraBytesBlock(const tinyxml2::XMLNode& node, bool& stop);

    PresetFileBase& m_file;
};

} // namespace Preset
