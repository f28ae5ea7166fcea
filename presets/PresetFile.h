#pragma once

// Preset::PresetFileBase: one preset, its file, its name, its contents as last read or saved, and its
// metadata stamps. Writes the contents as an XML document and reads such documents (plain, or a 32-bit
// length and a zlib stream) back into the held contents; loads, saves, renames and removes the file.
// Subclasses supply the DSP interface, the metadata, the file type, the versions and the settings store,
// and call ReadVerbosePresetFlag at the end of their constructor. UI thread.

#include "presets/PresetContents.h"
#include "presets/PresetMetadata.h"
#include "presets/PresetResult.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
} // namespace tinyxml2

namespace Util {
class ConfigFile;
}

namespace Preset {

class LegacyPresetFileHandlerBase;
class PresetDSPInterfaceBase;
class PresetMetadata;

class PresetFileBase
{
public:
    using CategoryElements = std::map<String, tinyxml2::XMLElement*>;

    static constexpr const char* kDefaultExtension = ".xml";
    static constexpr const char* kPresetPattern = "*.xml";
    static constexpr const char* kXmlVersion = "1.0";
    static constexpr const char* kVerbosePresetSetting = "VerbosePreset";

    static constexpr const char* kReadOnlyKey = "ReadOnly";
    static constexpr const char* kCommentsKey = "Comments";
    static constexpr const char* kLastUsedKey = "LastUsed";
    static constexpr const char* kLastModifiedKey = "LastModified";

    static constexpr const char* kRemoveFailedText = "Error removing preset %1: %2";
    static constexpr const char* kInvalidNameText = "Invalid preset name: %1";
    static constexpr const char* kCouldNotOpenText = "Could not open file.";
    static constexpr const char* kCouldNotReadText = "Could not read file.";
    static constexpr const char* kCouldNotDecompressText = "Could not decompress file.";
    static constexpr std::int32_t kCouldNotOpenCode = 2;
    static constexpr std::int32_t kCouldNotReadCode = 3;
    // The largest XML text a compressed preset may declare.
    static constexpr std::uint32_t kMaxCompressedLength = 16u * 1024u * 1024u;

    PresetFileBase();
    virtual ~PresetFileBase();

    PresetFileBase(const PresetFileBase&) = delete;
    PresetFileBase& operator=(const PresetFileBase&) = delete;

    virtual PresetDSPInterfaceBase* GetDSPInterface() const = 0;
    virtual PresetMetadata* GetPresetMetadata() const = 0;
    virtual PresetResult Load(const FilePath& path);
    virtual PresetResult Reload();
    virtual PresetResult SaveToFile(const FilePath& path, const PresetContents& contents, bool stampModified);
    virtual PresetResult Save(bool stampModified);
    virtual void RefreshContents();
    virtual String GetPresetFileType() const = 0;
    virtual std::uint32_t GetPluginVersion() const = 0;
    virtual std::uint32_t GetPluginBuild() const = 0;
    virtual std::uint32_t GetPresetVersion() const = 0;
    virtual String GetLegacyName(int number) const;
    virtual bool IsCategoryRequired(const String& categoryName) const;
    virtual bool GetElementNames(const String& elementName) const;
    virtual bool IsCurrentFormat(const tinyxml2::XMLElement& root);
    virtual void WriteXml(tinyxml2::XMLDocument& document, PresetContents& contents);
    virtual void WriteRootAttributes(tinyxml2::XMLElement& root);
    virtual PresetResult ReadCurrentFormat(const tinyxml2::XMLElement& root);
    virtual PresetResult ReadLegacyFormat(std::uint32_t presetVersion, std::uint32_t pluginVersion,
                                          const tinyxml2::XMLElement& root);
    virtual void SetEnumValue(const String& elementName, const String& paramName, std::uint32_t value);
    virtual void SetBoolValue(const String& elementName, const String& paramName, bool value);
    virtual void SetFloatValue(const String& elementName, const String& paramName, float value);
    virtual void SetValueFromText(const String& elementName, const String& paramName, const String& text);
    virtual bool IsVerboseParam(const String& elementName, const String& paramName) const;
    virtual PresetResult ReadParam(const tinyxml2::XMLElement& category);
    virtual PresetResult ReadLegacyParams(const tinyxml2::XMLElement& category);
    virtual ExtraBytesEntry* GetOrAddExtraBytesEntry(const String& categoryName, const String& elementName);
    virtual const tinyxml2::XMLElement* NextExtraBytesElement(const tinyxml2::XMLElement& element);
    virtual PresetResult ReadLegacyExtraBytes(const tinyxml2::XMLElement& category);
    virtual void SetExtraBytes(const String& elementName, const std::vector<std::uint8_t>& bytes);
    virtual PresetResult ReadLegacyExtras(const tinyxml2::XMLElement& root, std::uint32_t pluginVersion);
    virtual PresetResult FinishLegacyRead(std::uint32_t pluginVersion);
    virtual bool IsPresetVersionSupported(checked_value<std::uint32_t> version) const = 0;
    virtual bool IsPluginVersionSupported(checked_value<std::uint32_t> version) const = 0;
    virtual bool IsPresetFileType(const String& name) const;
    virtual String GetLegacyFileType() const;
    virtual bool IsLegacyPresetVersionSupported(std::uint32_t version) const;
    virtual int GetLegacyPluginMajorVersion() const;
    virtual bool IsLegacyPluginVersionSupported(std::uint32_t version) const;
    virtual const ElementMap* GetDSPElements() const;
    virtual Util::ConfigFile* GetConfig() const = 0;
    virtual PresetResult ReadCompressedFile(const FilePath& path);
    virtual PresetResult ReadXmlFile(const FilePath& path);
    virtual void CreateLegacyHandler();

    // Completion of construction: legacy handler, "VerbosePreset", default contents.
    void ReadVerbosePresetFlag();
    PresetContents CompletePreset(const PresetContents& contents, int mode);
    PresetResult RemovePresetFile();
    PresetResult RenamePreset(const String& newName);
    PresetResult SavePresetNamed(const FilePath& folder, bool stampModified);
    void SetLastUsedNow();
    void SetLastModifiedNow();
    std::uint64_t GetLastModified();

    // Parses a loaded document: root, declaration version, then the current or the legacy format.
    PresetResult ParseXml(const tinyxml2::XMLDocument& document);
    // Parses XML text (the inflated text of a compressed file, or a file's bytes).
    PresetResult ParseXmlText(const char* text, std::size_t length, const FilePath& path);

    // True for a name that can be a file name inside the preset folder.
    static bool IsValidPresetName(const String& name);

    PresetContents& GetContents() { return m_contents; }
    const PresetContents& GetContents() const { return m_contents; }
    std::map<String, String>& GetMetadata() { return m_metadata; }
    String& MetadataValue(const char* key) { return m_metadata[String(key)]; }
    const FilePath& GetPath() const { return m_path; }
    const String& GetName() const { return m_name; }
    // The name SavePresetNamed writes under; the path stays until the next load or save.
    void SetName(const String& name) { m_name = name; }
    const String& GetReadFileType() const { return m_readFileType; }
    const checked_value<std::uint32_t>& GetReadPresetVersion() const { return m_readPresetVersion; }
    const checked_value<String>& GetExtension() const { return m_extension; }
    void SetExtension(const checked_value<String>& extension) { m_extension = extension; }
    bool IsVerbose() const { return m_verbose; }
    void SetVerbose(bool verbose) { m_verbose = verbose; }
    bool IsFileless() const { return m_fileless; }
    void SetFileless(bool fileless) { m_fileless = fileless; }
    bool HasFile() const { return m_hasFile; }
    bool IsImportedLegacy() const { return m_importedLegacy; }
    bool IsInitialized() const { return m_initialized; }
    bool IsCompressed() const { return m_compressed; }
    void SetCompressed(bool compressed) { m_compressed = compressed; }
    LegacyPresetFileHandlerBase* GetLegacyHandler() const { return m_legacyHandler.get(); }

protected:
    void SetLegacyHandler(std::unique_ptr<LegacyPresetFileHandlerBase> handler);

    void WriteSliders(tinyxml2::XMLElement& sliders, const std::vector<SliderRecord>& records);
    void WriteCheckBoxes(tinyxml2::XMLElement& checkBoxes, const std::vector<CheckBoxRecord>& records);
    void WriteParams(const CategoryElements& categories, PresetContents& contents);
    void WriteExtraBytes(const CategoryElements& categories, const PresetContents& contents);
    void WriteFloatParam(const CategoryElements& categories, const ElementParamKey& key, FloatParamValue& value);
    void WriteBoolParam(const CategoryElements& categories, const ElementParamKey& key, BoolParamValue& value);
    void WriteOtherParam(const CategoryElements& categories, const ElementParamKey& key, EnumParamValue& value);
    PresetResult ReadSliders(const tinyxml2::XMLElement& root, std::vector<SliderRecord>& records);
    PresetResult ReadCheckBoxes(const tinyxml2::XMLElement& root, std::vector<CheckBoxRecord>& records);
    PresetResult ReadCategory(const tinyxml2::XMLElement& root);
    PresetResult ReadExtraBytes(const tinyxml2::XMLElement& category);

private:
    void ReadMetadata(const tinyxml2::XMLElement& root);
    void SetPath(const FilePath& path);
    FilePath MakeSiblingPath(const FilePath& folder, const String& name) const;
    bool IsVerboseFor(const ElementParamKey& key) const;

    String m_readFileType;
    FilePath m_path;
    String m_name;
    checked_value<String> m_extension;
    PresetContents m_contents;
    std::map<String, String> m_metadata;
    bool m_verbose = false;
    bool m_fileless = false;
    bool m_hasFile = false;
    bool m_importedLegacy = false;
    bool m_initialized = false;
    checked_value<std::uint32_t> m_readPresetVersion;
    std::unique_ptr<LegacyPresetFileHandlerBase> m_legacyHandler;
    bool m_compressed = false;
};

// The preset files of a folder in directory form: "*.xml" in any case, files only, in byte order.
Util::Result<std::vector<FilePath>, PresetError> FindPresetFiles(const FilePath& folder);

// The current time, seconds since 1970 UTC cut to 32 bits, as unsigned decimal text.
String CurrentTimeText();

} // namespace Preset
