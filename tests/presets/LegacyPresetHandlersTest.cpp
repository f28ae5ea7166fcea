#include "presets/LegacyPresetHandlers.h"

#include "presets/ModuleTable.h"
#include "presets/PresetFile.h"
#include "presets/WxPresetFile.h"

#include "qvbase/util/Base64.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Preset::LegacyPresetFileHandlerBase;

// Records what an importer sets instead of changing parameter entries.
class RecordingPresetFile : public Preset::PresetFileBase
{
public:
    struct Set
    {
        std::string element;
        std::string param;
        std::string value;
        friend bool operator==(const Set&, const Set&) = default;
    };

    Preset::PresetDSPInterfaceBase* GetDSPInterface() const override { return nullptr; }
    Preset::PresetMetadata* GetPresetMetadata() const override { return nullptr; }
    String GetPresetFileType() const override { return "Root"; }
    std::uint32_t GetPluginVersion() const override { return 0; }
    std::uint32_t GetPluginBuild() const override { return 0; }
    std::uint32_t GetPresetVersion() const override { return 0; }
    bool IsPresetVersionSupported(checked_value<std::uint32_t>) const override { return false; }
    bool IsPluginVersionSupported(checked_value<std::uint32_t>) const override { return false; }
    Util::ConfigFile* GetConfig() const override { return nullptr; }

    void SetEnumValue(const String& element, const String& param, std::uint32_t value) override
    {
        sets.push_back({element.Bytes(), param.Bytes(), "enum " + std::to_string(value)});
    }
    void SetFloatValue(const String& element, const String& param, float value) override
    {
        sets.push_back({element.Bytes(), param.Bytes(), "float " + std::to_string(value)});
    }
    void SetValueFromText(const String& element, const String& param, const String& text) override
    {
        sets.push_back({element.Bytes(), param.Bytes(), text.Bytes()});
    }

    std::vector<Set> sets;
};

using Factory = std::function<std::unique_ptr<LegacyPresetFileHandlerBase>(Preset::PresetFileBase&)>;

template <typename Handler>
Factory MakeFactory()
{
    return [](Preset::PresetFileBase& file) {
        return std::make_unique<Handler>(file, Preset::AcceptedRoots{"OldSuiteA", "OldSuiteB"});
    };
}

const Factory kPlain = [](Preset::PresetFileBase& file) { return std::make_unique<LegacyPresetFileHandlerBase>(file); };
const Factory kChannelOps = MakeFactory<Preset::LegacyPreset_ChannelOpsHandler>();
const Factory kDeclicker = MakeFactory<Preset::LegacyPreset_DeclickerHandler>();
const Factory kDenoiser = MakeFactory<Preset::LegacyPreset_DenoiserHandler>();
const Factory kVoiceDenoiser = MakeFactory<Preset::LegacyPreset_VoiceDenoiserHandler>();
const Factory kGain = MakeFactory<Preset::LegacyPreset_WXGainHandler>();
const Factory kDeconstruct = MakeFactory<Preset::LegacyPreset_DeconstructHandler>();

class LegacyImportTest : public ::testing::Test
{
protected:
    // Reads the categories of an XML text whose root holds them; the held contents list the categories
    // given, all enabled.
    Preset::PresetResult Read(const Factory& factory, const std::string& xml,
                              std::initializer_list<const char*> categories = {"Cat"})
    {
        for (const char* category : categories)
            file.GetContents().categories[category] = true;
        handler = factory(file);
        EXPECT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
        return handler->ReadCategories(*document.RootElement());
    }

    static std::string Param(const std::string& elementId, const std::string& paramId, const std::string& value)
    {
        return "<Param ElementID=\"" + elementId + "\" ParamID=\"" + paramId + "\" Value=\"" + value + "\"/>";
    }

    static std::string Category(const std::string& body, const char* enabled = "1")
    {
        return std::string("<Root><Cat Enabled=\"") + enabled + "\">" + body + "</Cat></Root>";
    }

    static std::string Message(const Preset::PresetResult& result) { return result.GetError().GetMessage().Bytes(); }

    RecordingPresetFile file;
    tinyxml2::XMLDocument document;
    std::unique_ptr<LegacyPresetFileHandlerBase> handler;
};

struct MappingCase
{
    const char* name;
    const Factory* factory;
    const char* elementId;
    const char* paramId;
    const char* value;
    std::vector<RecordingPresetFile::Set> expected;
};

class LegacyMappingTest : public LegacyImportTest, public ::testing::WithParamInterface<MappingCase>
{
};

TEST_P(LegacyMappingTest, MapsOldParameterToTarget)
{
    const MappingCase& c = GetParam();
    // A mapped (or skipped) parameter lets the next one be read: the sentinel follows every case.
    const std::string xml = Category(Param(c.elementId, c.paramId, c.value) + Param(c.elementId, c.paramId, c.value));
    ASSERT_TRUE(Read(*c.factory, xml));
    std::vector<RecordingPresetFile::Set> twice = c.expected;
    twice.insert(twice.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(file.sets, twice);
}

const std::vector<MappingCase> kMappingCases = {
    {"DeclickSensitivity",
     &kDeclicker,
     "DeclickerCanopy",
     "Declicker Rodure Declicker Sensitivity",
     "3",
     {{"Declick", "Declicker Sensitivity", "3"}}},
    {"DecrackleStrength",
     &kDeclicker,
     "DeclickerCanopy",
     "Declicker Rodure Vavadariri Strength",
     "0.5",
     {{"Decrackle", "Vavadariri Strength", "0.5"}}},
    {"DecrackleResidual",
     &kDeclicker,
     "DeclickerCanopy",
     "Declicker Rodure Vavadariri Residual",
     "1",
     {{"Decrackle", "Vavadariri Residual", "1"}}},
    {"DeclickModeSkipped", &kDeclicker, "DeclickerCanopy", "Declicker Rodure Mode", "1", {}},
    {"DeclickAlgorithmMovedUp",
     &kDeclicker,
     "DeclickerCanopy",
     "Declicker Rodure Declicker Algorithm",
     "2",
     {{"Declick", "Declicker Algorithm", "2"}}},
    {"DecrackleQualityMovedUp",
     &kDeclicker,
     "DeclickerCanopy",
     "Declicker Rodure Vavadariri Quality",
     "1",
     {{"Decrackle", "Vavadariri Quality", "1"}}},
    {"ChannelOpsAutogain",
     &kChannelOps,
     "ChannelOps",
     "Chop Autogain Enable",
     "1",
     {{"ChannelOps_Azimuth", "Chop Azimuth Autogain Enable", "1"}}},
    {"ChannelOpsDryMix",
     &kChannelOps,
     "ChannelOps",
     "Chop Center Dry Mix",
     "0.25",
     {{"ChannelOps_Center", "Chop Center Dry Mix", "0.25"}}},
    {"ChannelOpsModeSkipped", &kChannelOps, "ChannelOps", "Chop Mode", "1", {}},
    {"DenoiserAnyElementId",
     &kDenoiser,
     "Whatever",
     "Denoiser Rodure Denoiser Fft Size",
     "4",
     {{"DenoiserSpectral", "Denoiser Rodure Denoiser Fft Size", "4"}}},
    {"VoiceDenoiserSlider",
     &kVoiceDenoiser,
     "X",
     "Threshold Slider 3",
     "-20",
     {{"DenoiserZL", "Threshold Slider 3", "-20"}}},
    {"VoiceDenoiserDepth",
     &kVoiceDenoiser,
     "X",
     "Maximum Reduction Depth",
     "12",
     {{"DenoiserZL", "Maximum Reduction Depth", "12"}}},
    {"GainTypeCountsFromZero", &kGain, "WXGain", "Gain Type", "3", {{"Fade", "Fade IO", "enum 2"}}},
    {"GainTypeZeroNotSet", &kGain, "WXGain", "Gain Type", "0", {}},
    {"GainTypeNotANumber", &kGain, "WXGain", "Gain Type", "abc", {}},
    {"GainScanThroughNames", &kGain, "WXGain", "Enable Scan", "1", {{"WXGain", "Enable Scan", "1"}}},
    {"GainNormalize", &kGain, "WXGain", "Normalize Target Db", "-1", {{"Normalize", "Normalize Target Db", "-1"}}},
    {"DeconstructBalance",
     &kDeconstruct,
     "Y",
     "Tonal Noisy Balance",
     "0.3",
     {{"Deconstruct", "Tonal Noisy Balance", "0.3"}}},
};

INSTANTIATE_TEST_SUITE_P(Importers, LegacyMappingTest, ::testing::ValuesIn(kMappingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LegacyImportTest, UnknownParameterEndsTheCategory)
{
    const std::string xml = Category(Param("DeclickerCanopy", "Declicker Rodure Declicker Bias", "1") +
                                     Param("DeclickerCanopy", "No Such Param", "1") +
                                     Param("DeclickerCanopy", "Declicker Rodure Vavadariri Strength", "0.5"));
    ASSERT_TRUE(Read(kDeclicker, xml));
    EXPECT_EQ(file.sets, (std::vector<RecordingPresetFile::Set>{{"Declick", "Declicker Bias", "1"}}));
}

TEST_F(LegacyImportTest, KeyedImportersCompareTheElementId)
{
    ASSERT_TRUE(Read(kDeclicker, Category(Param("Other", "Declicker Rodure Declicker Bias", "1"))));
    EXPECT_TRUE(file.sets.empty());
}

TEST_F(LegacyImportTest, PlainImporterSetsNothing)
{
    ASSERT_TRUE(Read(kPlain, Category(Param("WXGain", "Gain Db", "1"))));
    EXPECT_TRUE(file.sets.empty());
}

TEST_F(LegacyImportTest, ReadErrors)
{
    struct Case
    {
        const char* name;
        std::string xml;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"NoElementIdNorParamId", Category("<Param Value=\"1\"/>"), "Invalid element ID."},
        {"EmptyElementId", Category("<Param ElementID=\"\" ParamID=\"Gain Db\"/>"), "Invalid element ID."},
        {"NoParamId", Category("<Param ElementID=\"WXGain\"/>"), "Invalid parameter ID."},
        {"ParamIsText", "<Root><Cat Enabled=\"1\">Param</Cat></Root>", "Param was not a valid XML element."},
        {"CategoryIsText", "<Root>Cat</Root>", "Category was not a valid XML element."},
        {"ExtraBytesWithoutId", Category("<ExtraBytes Data=\"AAE=\"/>"), "Invalid element ID."},
    };
    for (const Case& c : cases) {
        file.sets.clear();
        const Preset::PresetResult result = Read(kGain, c.xml);
        ASSERT_FALSE(result) << c.name;
        EXPECT_TRUE(result.GetError().Holds<Preset::ParseError>()) << c.name;
        EXPECT_EQ(Message(result), c.message) << c.name;
    }
}

TEST_F(LegacyImportTest, DisabledCategoryIsReadAndStaysDisabled)
{
    ASSERT_TRUE(Read(kGain, Category(Param("WXGain", "Gain Db", "2"), "0")));
    EXPECT_FALSE(file.GetContents().categories["Cat"]);
    EXPECT_EQ(file.sets.size(), 1u);
}

TEST_F(LegacyImportTest, MissingCategory)
{
    struct Case
    {
        const Factory* factory;
        bool required;
    };
    for (const Case& c :
         {Case{&kPlain, true}, Case{&kDeconstruct, true}, Case{&kChannelOps, false}, Case{&kDeclicker, false},
          Case{&kDenoiser, false}, Case{&kVoiceDenoiser, false}, Case{&kGain, false}}) {
        file.GetContents().categories.clear();
        const Preset::PresetResult result = Read(*c.factory, "<Root><Other/></Root>", {"Absent", "Zed"});
        if (c.required) {
            ASSERT_FALSE(result);
            EXPECT_EQ(Message(result), "Missing category: Absent");
        } else {
            EXPECT_TRUE(result);
            EXPECT_FALSE(file.GetContents().categories["Absent"]);
            EXPECT_FALSE(file.GetContents().categories["Zed"]);
        }
    }
}

TEST_F(LegacyImportTest, AcceptedRoots)
{
    struct Case
    {
        const Factory* factory;
        bool acceptsListed;
        bool acceptsOther;
    };
    for (const Case& c : {Case{&kPlain, true, true}, Case{&kDeconstruct, false, false}, Case{&kChannelOps, true, false},
                          Case{&kDeclicker, true, false}, Case{&kDenoiser, true, false},
                          Case{&kVoiceDenoiser, true, false}, Case{&kGain, true, false}}) {
        handler = (*c.factory)(file);
        EXPECT_EQ(handler->AcceptsFileType("OldSuiteA"), c.acceptsListed);
        EXPECT_EQ(handler->AcceptsFileType("oldsuitea"), c.acceptsOther);
        EXPECT_EQ(handler->AcceptsFileType("Unrelated"), c.acceptsOther);
    }
}

TEST_F(LegacyImportTest, DeconstructSmoothingResetOnlyForOneVersion)
{
    for (std::uint32_t version : {5000u, 4999u, 5001u}) {
        file.sets.clear();
        handler = kDeconstruct(file);
        ASSERT_TRUE(handler->FinishRead(version));
        const std::vector<RecordingPresetFile::Set> reset = {{"Deconstruct", "Smoothing", "float 0.000000"}};
        EXPECT_EQ(file.sets, version == 5000u ? reset : std::vector<RecordingPresetFile::Set>{}) << version;
    }
}

class LegacyExtraBytesTest : public LegacyImportTest
{
protected:
    void SetUp() override
    {
        for (const char* element : {"WXGain", "Fade", "Block"})
            file.GetContents().extraBytes[element].bytes = {9};
    }
    std::vector<std::uint8_t> Bytes(const char* element) { return file.GetContents().extraBytes[element].bytes; }

    static std::string Block(const char* elementId)
    {
        return std::string("<ExtraBytes ElementID=\"") + elementId + "\" Data=\"AQID\"/>";
    }
};

TEST_F(LegacyExtraBytesTest, WhereBlocksGo)
{
    const std::vector<std::uint8_t> kept = {9};
    const std::vector<std::uint8_t> read = {1, 2, 3};

    ASSERT_TRUE(Read(kGain, Category(Block("Block"))));
    EXPECT_EQ(Bytes("Block"), read) << "before any parameter: the block's element";

    file.GetContents().extraBytes["Block"].bytes = kept;
    ASSERT_TRUE(Read(kGain, Category(Param("WXGain", "Fade Type", "1") + Block("Block"))));
    EXPECT_EQ(Bytes("Fade"), read) << "after a parameter: its element";
    EXPECT_EQ(Bytes("Block"), kept);

    // These take over the blocks of their own target elements and drop every other one.
    const struct
    {
        const Factory* factory;
        const char* target;
    } takingOver[] = {{&kChannelOps, "ChannelOps_Phase"}, {&kDeclicker, "Decrackle"}, {&kDenoiser, "DenoiserSpectral"}};
    for (const auto& c : takingOver) {
        SCOPED_TRACE(c.target);
        file.GetContents().extraBytes["Block"].bytes = kept;
        file.GetContents().extraBytes[c.target].bytes = kept;
        ASSERT_TRUE(Read(*c.factory, Category(Block("Block") + Block(c.target) + Block("Unheld"))));
        EXPECT_EQ(Bytes("Block"), kept) << "not a target of the importer";
        EXPECT_EQ(Bytes(c.target), read);
        EXPECT_EQ(file.GetContents().extraBytes.count("Unheld"), 0u);
    }

    // These stop at the first block, which must still be readable.
    for (const Factory* stopping : {&kPlain, &kVoiceDenoiser, &kDeconstruct}) {
        file.GetContents().extraBytes["Block"].bytes = kept;
        ASSERT_TRUE(Read(*stopping, Category(Block("Block") + "<ExtraBytes/>")));
        EXPECT_EQ(Bytes("Block"), kept);
        const Preset::PresetResult result = Read(*stopping, Category("<ExtraBytes Data=\"AQID\"/>"));
        ASSERT_FALSE(result);
        EXPECT_EQ(Message(result), "Invalid element ID.");
    }
}

// An older preset on disk, read by the preset file object of a module whose importer takes over extra
// bytes: its parameters' blocks reach the held entries of today's elements.
struct LegacyFileCase
{
    const char* name;
    const char* module;   // the reading object's module
    const char* category; // the category of the module's row
    std::string body;     // the category's children
    const char* element;  // where the block is expected
};

class LegacyPresetFileWithExtraBytes : public ::testing::TestWithParam<LegacyFileCase>
{
protected:
    void SetUp() override
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("legacy-extra-" + std::to_string(::getpid()) + "-" + GetParam().name + ".xml");
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    FilePath Write(const std::string& root, const std::string& category, const std::string& body)
    {
        std::ofstream(m_path) << "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<" << root
                              << " PresetVer=\"2\" PluginVer=\"5100\">\n<" << category << " Enabled=\"1\">" << body
                              << "</" << category << ">\n</" << root << ">\n";
        return FilePath(String(m_path.c_str()));
    }

private:
    std::filesystem::path m_path;
};

TEST_P(LegacyPresetFileWithExtraBytes, ReachesTheHeldEntryOfTodaysElement)
{
    const LegacyFileCase& c = GetParam();
    String fileType;
    for (const Preset::ModuleDescriptor& row : Preset::ModuleTable::GetRows()) {
        if (row.moduleName == c.module)
            fileType = row.presetFileType;
    }
    ASSERT_FALSE(fileType.IsEmpty()) << c.module;
    Preset::WxPresetFile file(fileType, nullptr, nullptr, Preset::WxPresetFile::kProductPluginVersion,
                              Preset::WxPresetFile::kProductPresetVersion,
                              Preset::WxPresetFile::kProductLegacyPresetVersion,
                              Preset::WxPresetFile::kProductLegacyPluginVersion);
    file.CreateLegacyHandler();
    // What refreshing the contents on a set with these elements holds: their entries, zeroed.
    Preset::PresetContents& contents = file.GetContents();
    contents.categories[c.category] = true;
    contents.extraBytes[c.element] = Preset::ExtraBytesEntry{nullptr, {0, 0, 0, 0}, c.category};
    contents.extraBytes["Elsewhere"] = Preset::ExtraBytesEntry{nullptr, {7}, c.category};

    const Preset::PresetResult result = file.Load(Write(fileType.Bytes(), c.category, c.body));
    ASSERT_TRUE(result) << result.GetError().GetMessage().Bytes();
    EXPECT_TRUE(file.IsImportedLegacy());
    EXPECT_EQ(contents.extraBytes.at(c.element).bytes, (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(contents.extraBytes.at("Elsewhere").bytes, std::vector<std::uint8_t>{7});
}

const LegacyFileCase kLegacyFileCases[] = {
    {"ChannelOps", "ChannelOps_Azimuth", "ChannelOps",
     "<Param ElementID=\"ChannelOps\" ParamID=\"Chop Phase Left\" Value=\"1\"/>"
     "<ExtraBytes ElementID=\"ChannelOps\" Data=\"3q2+7w==\"/>",
     "ChannelOps_Phase"},
    {"Declicker", "Declick", "Declicker",
     "<Param ElementID=\"DeclickerCanopy\" ParamID=\"Declicker Rodure Declicker Bias\" Value=\"1\"/>"
     "<ExtraBytes ElementID=\"DeclickerCanopy\" Data=\"3q2+7w==\"/>",
     "Declick"},
    {"SpectralDenoiser", "DenoiserSpectral", "Denoiser",
     "<Param ElementID=\"Denoiser\" ParamID=\"Denoiser Rodure Denoiser Release\" Value=\"20\"/>"
     "<ExtraBytes ElementID=\"Denoiser\" Data=\"3q2+7w==\"/>",
     "DenoiserSpectral"},
    // A block before any parameter goes by its own element id.
    {"DeclickerBlockFirst", "Declick", "Declicker", "<ExtraBytes ElementID=\"Interpolate\" Data=\"3q2+7w==\"/>",
     "Interpolate"},
};

INSTANTIATE_TEST_SUITE_P(Importers, LegacyPresetFileWithExtraBytes, ::testing::ValuesIn(kLegacyFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
