#include "presets/WxPresetFile.h"

#include "presets/LegacyPresetHandlers.h"
#include "presets/ModuleTable.h"

#include "plugincore/dspset/ProductDSPSet.h"
#include "qvbase/util/ConfigFile.h"
#include "tests/support/TestElementHost.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unistd.h>

namespace {

using Preset::ModuleTable;
using Preset::WxPresetFile;

// The held float value of a parameter; NaN when the contents have no such float entry.
float FloatValue(const Preset::PresetFileBase& file, const char* element, const char* param)
{
    const auto& params = file.GetContents().params;
    const auto found = params.find(Preset::ElementParamKey{element, param});
    if (found == params.end())
        return std::numeric_limits<float>::quiet_NaN();
    const auto* value = std::get_if<Preset::FloatParamValue>(&found->second);
    return value ? value->value : std::numeric_limits<float>::quiet_NaN();
}

std::unique_ptr<WxPresetFile> FileOfType(const String& fileType)
{
    return std::make_unique<WxPresetFile>(
        fileType, nullptr, nullptr, WxPresetFile::kProductPluginVersion, WxPresetFile::kProductPresetVersion,
        WxPresetFile::kProductLegacyPresetVersion, WxPresetFile::kProductLegacyPluginVersion);
}

TEST(WxPresetFileRulesTest, PluginVersionRule)
{
    const auto file = WxPresetFile::CreateForProduct(nullptr, nullptr);
    EXPECT_FALSE(file->IsPluginVersionSupported({}));
    for (std::uint32_t version : {0u, 999u, 1000u, 2999u, 7000u, 12000u})
        EXPECT_FALSE(file->IsPluginVersionSupported(version)) << version;
    for (std::uint32_t version : {3000u, 4500u, 5999u, 6000u, 6999u})
        EXPECT_TRUE(file->IsPluginVersionSupported(version)) << version;

    EXPECT_TRUE(file->IsPresetVersionSupported(3u));
    EXPECT_FALSE(file->IsPresetVersionSupported(2u));
    EXPECT_FALSE(file->IsPresetVersionSupported({}));
}

TEST(WxPresetFileRulesTest, OlderPresetsFromTheLowestPluginVersionOn)
{
    const String voiceDenoiser = ModuleTable::GetRow(ModuleTable::kVoiceDenoiserRow).presetFileType;
    for (const String& type : {String(WxPresetFile::kProductFileType), voiceDenoiser}) {
        const auto file = FileOfType(type);
        EXPECT_FALSE(file->IsLegacyPluginVersionSupported(4999)) << type.Bytes();
        EXPECT_TRUE(file->IsLegacyPluginVersionSupported(5000)) << type.Bytes();
        EXPECT_TRUE(file->IsLegacyPluginVersionSupported(5900)) << type.Bytes();
        EXPECT_TRUE(file->IsLegacyPresetVersionSupported(2));
        EXPECT_FALSE(file->IsLegacyPresetVersionSupported(3));
        EXPECT_EQ(file->GetLegacyFileType(), type);
    }
    const auto noLegacy = std::make_unique<WxPresetFile>(
        "ZEReraruvoz", nullptr, nullptr, 6100u, 3u, checked_value<std::uint32_t>(), checked_value<std::uint32_t>());
    EXPECT_EQ(noLegacy->GetLegacyFileType(), "");
    EXPECT_FALSE(noLegacy->GetLegacyFileType().IsNull());
    EXPECT_FALSE(noLegacy->IsLegacyPresetVersionSupported(0));
    EXPECT_FALSE(noLegacy->IsLegacyPluginVersionSupported(6100));
}

TEST(WxPresetFileRulesTest, ElementNames)
{
    const auto file = WxPresetFile::CreateForProduct(nullptr, nullptr);
    for (const char* name : {"Gain", "Global", "InputLevel", "OutputLevel", "DenoiserOption", "DenoiserZLOption",
                             "SpectralRepairStreamer", "Histogram"})
        EXPECT_FALSE(file->GetElementNames(name)) << name;
    for (const char* name : {"Decrackle", "global", "Declick", ""})
        EXPECT_TRUE(file->GetElementNames(name)) << name;
    EXPECT_TRUE(file->IsCategoryRequired("ZEReraruvoz"));
    EXPECT_FALSE(file->IsCategoryRequired("Declicker"));
}

TEST(WxPresetFileRulesTest, LegacyNames)
{
    const auto declick = FileOfType(ModuleTable::kCombinedDeclickRoot);
    const auto declipper = FileOfType(ModuleTable::GetRow(ModuleTable::kDeclipperRow).presetFileType);
    const auto product = WxPresetFile::CreateForProduct(nullptr, nullptr);
    const char* declickNames[] = {"Global", "InputGain", "OutputGain", "Declick"};
    const char* declipperNames[] = {"Histogram", "InputGain", "OutputGain", "Declipper"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(declick->GetLegacyName(i), declickNames[i]);
        EXPECT_EQ(declipper->GetLegacyName(i), declipperNames[i]);
    }
    for (int i : {-1, 4}) {
        EXPECT_EQ(declick->GetLegacyName(i), "Unknown");
        EXPECT_EQ(declipper->GetLegacyName(i), "Unknown");
    }
    EXPECT_EQ(product->GetLegacyName(0), "");
    EXPECT_FALSE(product->GetLegacyName(0).IsNull());
}

TEST(WxPresetFileRulesTest, ImporterFollowsTheFileType)
{
    const auto row = [](int index) { return ModuleTable::GetRow(index).presetFileType; };
    const struct
    {
        String fileType;
        std::type_index handler;
    } cases[] = {
        {"XChannelOpsY", typeid(Preset::LegacyPreset_ChannelOpsHandler)},
        {"xxchannelopsGain", typeid(Preset::LegacyPreset_ChannelOpsHandler)},
        {WxPresetFile::kProductFileType, typeid(Preset::LegacyPreset_DeclickerHandler)},
        {"Pre" + row(ModuleTable::kDeclickRow), typeid(Preset::LegacyPreset_DeclickerHandler)},
        {row(ModuleTable::kInterpolateRow).ToLower(), typeid(Preset::LegacyPreset_DeclickerHandler)},
        {"Pre" + row(ModuleTable::kSpectralDenoiserRow).ToUpper(), typeid(Preset::LegacyPreset_DenoiserHandler)},
        {row(ModuleTable::kSpectralDenoiserRow) + "Post", typeid(Preset::LegacyPresetFileHandlerBase)},
        {"MyFADE", typeid(Preset::LegacyPreset_WXGainHandler)},
        {ModuleTable::kCombinedGainRoot, typeid(Preset::LegacyPreset_WXGainHandler)},
        {"additivedecompositionX", typeid(Preset::LegacyPreset_DeconstructHandler)},
        {row(ModuleTable::kVoiceDenoiserRow), typeid(Preset::LegacyPreset_VoiceDenoiserHandler)},
        {row(ModuleTable::kVoiceDenoiserRow).ToLower(), typeid(Preset::LegacyPresetFileHandlerBase)},
        {"Unrelated", typeid(Preset::LegacyPresetFileHandlerBase)},
    };
    for (const auto& c : cases) {
        const auto file = FileOfType(c.fileType);
        file->CreateLegacyHandler();
        ASSERT_NE(file->GetLegacyHandler(), nullptr);
        const Preset::LegacyPresetFileHandlerBase& handler = *file->GetLegacyHandler();
        EXPECT_EQ(std::type_index(typeid(handler)), c.handler) << c.fileType.Bytes();
    }

    // The combined modules' roots are read as older presets by the product's importer.
    const auto product = WxPresetFile::CreateForProduct(nullptr, nullptr);
    product->CreateLegacyHandler();
    for (const char* root :
         {ModuleTable::kCombinedChannelOpsRoot, ModuleTable::kCombinedGainRoot, ModuleTable::kCombinedDeclickRoot})
        EXPECT_TRUE(product->GetLegacyHandler()->AcceptsFileType(root)) << root;
    EXPECT_FALSE(product->GetLegacyHandler()->AcceptsFileType("ZEKlipavoz"));
}

// The product's preset file on the product's element set, with files in a temporary folder.
class WxPresetFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string unique =
            std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_folder = std::filesystem::temp_directory_path() / ("wx-preset-" + unique);
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ::setenv("VENDARO_SETTINGS_DB", (m_folder / "settings.db").c_str(), 1);
        set.Setup(48000.0f, DSP::ChannelConfigs::kStereo);
        config = std::make_unique<Util::ConfigFile>(String("PresetTests"));
        file = WxPresetFile::CreateForProduct(&set, config.get());
    }
    void TearDown() override
    {
        file.reset();
        config.reset();
        ::unsetenv("VENDARO_SETTINGS_DB");
        std::filesystem::remove_all(m_folder);
    }

    FilePath Write(const std::string& name, const std::string& xml)
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path) << xml;
        return FilePath(String(path.c_str()));
    }

    static std::string Preset(const std::string& root, const std::string& attributes, const std::string& body = "")
    {
        return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<" + root + " " + attributes + ">" + body + "</" + root +
               ">\n";
    }

    static std::string Message(const Preset::PresetResult& result)
    {
        return result ? std::string("success") : result.GetError().GetMessage().Bytes();
    }

    TestSupport::TestElementHost host;
    DSP::ProductDSPSet set{&host};
    std::unique_ptr<Util::ConfigFile> config;
    std::shared_ptr<WxPresetFile> file;

private:
    std::filesystem::path m_folder;
};

TEST_F(WxPresetFileTest, HoldsOnlyItsOwnModuleAtDefaults)
{
    ASSERT_TRUE(file->IsInitialized());
    const auto& categories = file->GetContents().categories;
    ASSERT_EQ(categories.count("Declicker"), 1u);
    EXPECT_TRUE(categories.at("Declicker"));
    for (const auto& [name, enabled] : categories) {
        if (name != "Declicker") {
            EXPECT_FALSE(enabled) << name.Bytes();
        }
    }
}

TEST_F(WxPresetFileTest, UnknownTypeKeepsTheHeldContents)
{
    WxPresetFile other("NoSuchModule", &set, config.get(), 6100, 3, 2u, 5000u);
    other.GetContents().categories[String("Kept")] = true;
    other.RefreshContents();
    EXPECT_EQ(other.GetContents().categories.size(), 1u);
    EXPECT_TRUE(other.GetContents().categories.at("Kept"));
}

TEST_F(WxPresetFileTest, SavedPresetCarriesTheProductVersionsAndReadsBack)
{
    const FilePath path = Write("saved.xml", "");
    ASSERT_TRUE(file->SaveToFile(path, file->GetContents(), false));

    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(path.GetText().CStr()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "ZEReraruvoz");
    EXPECT_STREQ(root->Attribute("PresetVer"), "3");
    EXPECT_STREQ(root->Attribute("PluginVer"), "6100");
    EXPECT_STREQ(root->Attribute("PluginBuild"), "2340");

    const auto reader = WxPresetFile::CreateForProduct(&set, config.get());
    EXPECT_EQ(Message(reader->Load(path)), "success");
    EXPECT_FALSE(reader->IsImportedLegacy());
    EXPECT_FALSE(reader->IsForeignFileType());
}

TEST_F(WxPresetFileTest, OtherFormatVersionsGetAPlainMessage)
{
    const struct
    {
        const char* attributes;
        const char* message;
    } cases[] = {
        {"PresetVer=\"4\" PluginVer=\"6100\"", "Preset was created in a newer, incompatible version"},
        {"PresetVer=\"4294967295\" PluginVer=\"6100\"", "Preset was created in a newer, incompatible version"},
        {"PresetVer=\"1\" PluginVer=\"6100\"", "Preset was created in an earlier, incompatible version"},
        {"PresetVer=\"0\" PluginVer=\"6100\"", "Preset was created in an earlier, incompatible version"},
        // An older preset from before the lowest plug-in version.
        {"PresetVer=\"2\" PluginVer=\"4999\"", "Preset was created in an earlier, incompatible version"},
        // Without a readable version the reader's own message stays.
        {"PluginVer=\"6100\"", "Invalid params version, 0"},
        {"PresetVer=\"x\" PluginVer=\"6100\"", "Invalid params version, 0"},
        // A current version from a later plug-in goes the older-preset way and fails there.
        {"PresetVer=\"3\" PluginVer=\"7000\"", "Invalid params version, 3"},
    };
    for (const auto& c : cases) {
        const auto reader = WxPresetFile::CreateForProduct(&set, config.get());
        const Preset::PresetResult result = reader->Load(Write("v.xml", Preset("ZEReraruvoz", c.attributes)));
        ASSERT_FALSE(result) << c.attributes;
        EXPECT_TRUE(result.GetError().Holds<Preset::ParseError>());
        EXPECT_EQ(Message(result), c.message) << c.attributes;
        EXPECT_FALSE(reader->IsForeignFileType());
    }
}

TEST_F(WxPresetFileTest, FileErrorsPassUnchanged)
{
    const Preset::PresetResult result = file->Load(FilePath("/nonexistent-folder/none.xml"));
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.GetError().Holds<Preset::ParseError>());
}

TEST_F(WxPresetFileTest, ForeignFlagStaysOnceSet)
{
    const std::string current = "PresetVer=\"3\" PluginVer=\"6100\"";
    const Preset::PresetResult foreign = file->Load(Write("foreign.xml", Preset("ZEKlipavoz", current)));
    EXPECT_EQ(Message(foreign), "Invalid preset file type, ZEKlipavoz");
    EXPECT_TRUE(file->IsForeignFileType());

    const FilePath own = Write("own.xml", "");
    ASSERT_TRUE(file->SaveToFile(own, file->GetContents(), false));
    EXPECT_EQ(Message(file->Load(own)), "success");
    EXPECT_TRUE(file->IsForeignFileType());
}

TEST_F(WxPresetFileTest, ImportsAnOlderDecracklePreset)
{
    const std::string body =
        "<Declicker Enabled=\"1\">"
        "<Param ElementID=\"DeclickerCanopy\" ParamID=\"Declicker Rodure Vavadariri Strength\" Value=\"2.5\"/>"
        "<Param ElementID=\"DeclickerCanopy\" ParamID=\"Declicker Rodure Mode\" Value=\"1\"/>"
        "<Param ElementID=\"DeclickerCanopy\" ParamID=\"Declicker Rodure Vavadariri Skew\" Value=\"-2\"/>"
        "</Declicker>";
    for (const char* root : {WxPresetFile::kProductFileType, ModuleTable::kCombinedDeclickRoot}) {
        const auto reader = WxPresetFile::CreateForProduct(&set, config.get());
        const Preset::PresetResult result =
            reader->Load(Write("old.xml", Preset(root, "PresetVer=\"2\" PluginVer=\"5100\"", body)));
        ASSERT_EQ(Message(result), "success") << root;
        EXPECT_TRUE(reader->IsImportedLegacy());
        EXPECT_EQ(reader->IsForeignFileType(), std::string(root) != WxPresetFile::kProductFileType);
        EXPECT_EQ(FloatValue(*reader, "Decrackle", "Vavadariri Strength"), 2.5f) << root;
        EXPECT_EQ(FloatValue(*reader, "Decrackle", "Vavadariri Skew"), -2.0f) << root;
    }
}

} // namespace
