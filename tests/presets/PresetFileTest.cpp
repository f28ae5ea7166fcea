#include "presets/PresetFile.h"

#include "PresetTestElement.h"

#include "plugincore/dsp/ChannelConfig.h"
#include "plugincore/dspset/ProductDSPSet.h"
#include "plugincore/dspset/Vavadariri.h"

#include "support/ChildWithinTime.h"
#include "support/FileSizeLimit.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Preset::PresetFileBase;
using Preset::PresetResult;

constexpr const char* kFileType = "TestPreset";
constexpr const char* kCategory = "Declicker";
constexpr const char* kElement = "Decrackle";
constexpr std::uint32_t kPresetVersion = 3;
constexpr std::uint32_t kPluginVersion = 6100;

// A preset file object of a fixed type that reads presets of version 3 from plug-in version 6000 on.
class TestPresetFile : public PresetFileBase
{
public:
    Preset::PresetDSPInterfaceBase* GetDSPInterface() const override { return nullptr; }
    Preset::PresetMetadata* GetPresetMetadata() const override { return nullptr; }
    String GetPresetFileType() const override { return kFileType; }
    std::uint32_t GetPluginVersion() const override { return kPluginVersion; }
    std::uint32_t GetPluginBuild() const override { return 2340; }
    std::uint32_t GetPresetVersion() const override { return kPresetVersion; }
    bool IsPresetVersionSupported(checked_value<std::uint32_t> version) const override
    {
        return version && *version == kPresetVersion;
    }
    bool IsPluginVersionSupported(checked_value<std::uint32_t> version) const override
    {
        return version && *version >= 6000;
    }
    bool IsPresetFileType(const String& name) const override { return name == kFileType; }
    Util::ConfigFile* GetConfig() const override { return nullptr; }
};

// The same object completed against a real element set, as the product's subclass is.
class DSPPresetFile : public TestPresetFile
{
public:
    explicit DSPPresetFile(DSP::DSPSet& set) : m_set(set) { ReadVerbosePresetFlag(); }
    Preset::PresetDSPInterfaceBase* GetDSPInterface() const override { return m_set.GetPresetInterface(); }
    Preset::PresetMetadata* GetPresetMetadata() const override { return m_set.GetPresetMetadata(); }

private:
    DSP::DSPSet& m_set;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Compress(const std::string& text, std::uint32_t declaredLength)
{
    uLongf size = compressBound(uLong(text.size()));
    std::string out(4 + size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[4]), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
    out.resize(4 + size);
    for (int i = 0; i < 4; ++i)
        out[std::size_t(i)] = char((declaredLength >> (8 * i)) & 0xff);
    return out;
}

class PresetFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        set.Setup(48000.0, DSP::ChannelConfigs::kStereo);
        folder = fs::temp_directory_path() / ("presetfile-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        Reset(file);
    }

    void TearDown() override
    {
        String::SetUserDecimalSeparator('.');
        fs::remove_all(folder);
    }

    // Default contents: the de-crackle element's strength, residual and quality under one category.
    void Reset(PresetFileBase& target)
    {
        const auto& params = set.GetElement(kElement)->GetParamMap();
        Preset::PresetContents contents;
        Preset::FloatParamValue strength;
        strength.parameter = std::get<DSP::ElementParam<float>>(params.at(DSP::Vavadariri::kStrengthName));
        strength.value = strength.parameter.GetDefaultValue();
        strength.category = kCategory;
        Preset::BoolParamValue residual;
        residual.parameter = std::get<DSP::ElementParam<bool>>(params.at(DSP::Vavadariri::kResidualName));
        residual.value = residual.parameter.GetDefaultValue();
        residual.category = kCategory;
        Preset::EnumParamValue quality;
        quality.parameter = std::get<DSP::ElementParamEnum>(params.at(DSP::Vavadariri::kQualityName));
        quality.value = quality.parameter.GetDefaultValue();
        quality.category = kCategory;
        contents.params.emplace(Key(DSP::Vavadariri::kStrengthName), strength);
        contents.params.emplace(Key(DSP::Vavadariri::kResidualName), residual);
        contents.params.emplace(Key(DSP::Vavadariri::kQualityName), quality);
        contents.categories[kCategory] = true;
        target.GetContents() = contents;
    }

    static Preset::ElementParamKey Key(const char* param) { return Preset::ElementParamKey{kElement, param}; }

    template <typename V>
    static V& Entry(PresetFileBase& target, const char* param)
    {
        return std::get<V>(target.GetContents().params.at(Key(param)));
    }

    float Strength(PresetFileBase& target)
    {
        return Entry<Preset::FloatParamValue>(target, DSP::Vavadariri::kStrengthName).value;
    }

    FilePath PathOf(const std::string& name) const { return FilePath(String::FromStd((folder / name).string())); }
    FilePath Folder() const { return FilePath::AsDirectory(String::FromStd(folder.string())); }

    PresetResult SaveAs(const std::string& name) { return file.SaveToFile(PathOf(name), file.GetContents(), false); }

    std::string Written(const std::string& name) { return ReadText(folder / name); }

    TestSupport::TestElementHost host;
    DSP::ProductDSPSet set{&host};
    TestPresetFile file;
    fs::path folder;
};

TEST_F(PresetFileTest, SaveThenLoadRestoresValuesRecordsBytesAndMetadata)
{
    Entry<Preset::FloatParamValue>(file, DSP::Vavadariri::kStrengthName).value = 7.25f;
    Entry<Preset::BoolParamValue>(file, DSP::Vavadariri::kResidualName).value = true;
    Entry<Preset::EnumParamValue>(file, DSP::Vavadariri::kQualityName).value = 2;
    Preset::SliderRecord slider;
    slider.name = "Amount";
    slider.sliderId = 4;
    slider.scale = 2;
    slider.minimum = -1.5f;
    slider.maximum = 3.0f;
    slider.defaultValue = 0.25f;
    slider.value = 1.75f;
    slider.biDirectional = true;
    file.GetContents().sliders.push_back(slider);
    Preset::CheckBoxRecord checkBox;
    checkBox.name = "On";
    checkBox.checkBoxId = 9;
    checkBox.value = true;
    file.GetContents().checkBoxes.push_back(checkBox);
    file.GetContents().extraBytes[kElement] = Preset::ExtraBytesEntry{nullptr, {0, 1, 2, 250, 255}, kCategory};
    file.MetadataValue(PresetFileBase::kCommentsKey) = "a \"quoted\" <comment> & more";
    file.SetLastUsedNow();
    ASSERT_TRUE(SaveAs("round.xml"));
    EXPECT_TRUE(file.HasFile());
    EXPECT_EQ(file.GetName(), "round");

    TestPresetFile loaded;
    Reset(loaded);
    const PresetResult result = loaded.Load(PathOf("round.xml"));
    ASSERT_TRUE(result) << result.GetError().GetMessage().Bytes();
    EXPECT_TRUE(loaded.HasFile());
    EXPECT_EQ(loaded.GetReadFileType(), kFileType);
    EXPECT_EQ(Strength(loaded), 7.25f);
    EXPECT_TRUE(Entry<Preset::FloatParamValue>(loaded, DSP::Vavadariri::kStrengthName).valueSet);
    EXPECT_TRUE(Entry<Preset::BoolParamValue>(loaded, DSP::Vavadariri::kResidualName).value);
    EXPECT_EQ(Entry<Preset::EnumParamValue>(loaded, DSP::Vavadariri::kQualityName).value, 2u);
    ASSERT_EQ(loaded.GetContents().sliders.size(), 1u);
    const Preset::SliderRecord& s = loaded.GetContents().sliders[0];
    EXPECT_EQ(s.name, "Amount");
    EXPECT_EQ(s.sliderId, 4);
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(s.minimum, -1.5f);
    EXPECT_EQ(s.maximum, 3.0f);
    EXPECT_EQ(s.defaultValue, 0.25f);
    EXPECT_EQ(s.value, 1.75f);
    EXPECT_EQ(s.valueAsRead, 1.75f);
    EXPECT_TRUE(s.biDirectional);
    ASSERT_EQ(loaded.GetContents().checkBoxes.size(), 1u);
    EXPECT_EQ(loaded.GetContents().checkBoxes[0].checkBoxId, 9);
    EXPECT_TRUE(loaded.GetContents().checkBoxes[0].value);
    EXPECT_EQ(loaded.GetContents().extraBytes.at(kElement).bytes, (std::vector<std::uint8_t>{0, 1, 2, 250, 255}));
    EXPECT_EQ(loaded.MetadataValue(PresetFileBase::kCommentsKey), "a \"quoted\" <comment> & more");
    EXPECT_EQ(loaded.MetadataValue(PresetFileBase::kLastUsedKey), file.MetadataValue(PresetFileBase::kLastUsedKey));
    EXPECT_TRUE(loaded.MetadataValue(PresetFileBase::kReadOnlyKey).IsEmpty());
}

TEST_F(PresetFileTest, WrittenTextHasTheDeclarationOrderAndClampedEightDecimalValue)
{
    Entry<Preset::FloatParamValue>(file, DSP::Vavadariri::kStrengthName).value = 12.0f;
    ASSERT_TRUE(SaveAs("clamp.xml"));
    const std::string expected = "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                                 "<TestPreset PresetVer=\"3\" PluginVer=\"6100\" PluginBuild=\"2340\">\n"
                                 "    <Declicker Enabled=\"1\">\n"
                                 "        <Param ElementID=\"Decrackle\" ParamID=\"Vavadariri Strength\" "
                                 "Value=\"10.00000000\"/>\n"
                                 "    </Declicker>\n"
                                 "</TestPreset>\n";
    EXPECT_EQ(Written("clamp.xml"), expected);
    EXPECT_EQ(Strength(file), 10.0f) << "the writer clamps the contents it writes";
    EXPECT_TRUE(Entry<Preset::FloatParamValue>(file, DSP::Vavadariri::kStrengthName).valueSet);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a temporary file is left";
}

TEST_F(PresetFileTest, VerboseWritesDefaultsWithUnitsAndRanges)
{
    ASSERT_TRUE(SaveAs("quiet.xml"));
    EXPECT_EQ(Written("quiet.xml").find("<Param"), std::string::npos) << "defaults are left out";
    file.SetVerbose(true);
    ASSERT_TRUE(SaveAs("verbose.xml"));
    const std::string text = Written("verbose.xml");
    EXPECT_NE(text.find("ParamID=\"Vavadariri Strength\" Units=\""), std::string::npos) << text;
    EXPECT_NE(text.find("Min=\"1.000000\" Max=\"10.000000\" Value=\"5.00000000\""), std::string::npos) << text;
    EXPECT_NE(text.find("ParamID=\"Vavadariri Quality\" Min=\"0\" Max=\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("ParamID=\"Vavadariri Residual\" Value=\"0\""), std::string::npos) << text;
}

// Extra bytes equal to the referenced element's defaults are left out, like parameters at their defaults;
// without a reference to compare with, an entry's bytes are always written.
TEST_F(PresetFileTest, ExtraBytesAtTheElementsDefaultsAreLeftOut)
{
    PresetTesting::PresetTestElement element(&host, "Bytes");
    element.defaultExtraBytes = {1, 2, 3};
    const struct
    {
        const char* label;
        bool referenced;
        std::vector<std::uint8_t> bytes;
        bool written;
    } cases[] = {
        {"the defaults", true, {1, 2, 3}, false},
        {"one byte changed", true, {1, 2, 4}, true},
        {"the defaults and one more byte", true, {1, 2, 3, 0}, true},
        {"a prefix of the defaults", true, {1, 2}, true},
        {"the defaults, no reference", false, {1, 2, 3}, true},
    };
    for (const auto& c : cases) {
        Reset(file);
        file.GetContents().extraBytes["Bytes"] =
            Preset::ExtraBytesEntry{c.referenced ? &element : nullptr, c.bytes, kCategory};
        ASSERT_TRUE(SaveAs("bytes.xml")) << c.label;
        const bool written = Written("bytes.xml").find("<ExtraBytes ElementID=\"Bytes\"") != std::string::npos;
        EXPECT_EQ(written, c.written) << c.label;
    }

    element.defaultExtraBytes.clear();
    Reset(file);
    file.GetContents().extraBytes["Bytes"] = Preset::ExtraBytesEntry{&element, {1, 2, 3}, kCategory};
    ASSERT_TRUE(SaveAs("bytes.xml"));
    EXPECT_NE(Written("bytes.xml").find("<ExtraBytes"), std::string::npos) << "the element has no defaults";
}

TEST_F(PresetFileTest, CommaSeparatorWritesCommaAndReadsBackWithDot)
{
    String::SetUserDecimalSeparator(',');
    Entry<Preset::FloatParamValue>(file, DSP::Vavadariri::kStrengthName).value = 2.5f;
    ASSERT_TRUE(SaveAs("comma.xml"));
    EXPECT_NE(Written("comma.xml").find("Value=\"2,50000000\""), std::string::npos);
    String::SetUserDecimalSeparator('.');
    TestPresetFile loaded;
    Reset(loaded);
    ASSERT_TRUE(loaded.Load(PathOf("comma.xml")));
    EXPECT_EQ(Strength(loaded), 2.5f);
}

TEST_F(PresetFileTest, ObjectsOnTheElementSetStartFromItsDefaultsAndRoundTripEveryEntry)
{
    DSPPresetFile written(set);
    ASSERT_TRUE(written.IsInitialized());
    ASSERT_NE(written.GetLegacyHandler(), nullptr);
    ASSERT_FALSE(written.GetContents().params.empty());
    for (auto& [key, value] : written.GetContents().params) {
        std::visit(
            [](auto& entry) {
                using V = std::decay_t<decltype(entry)>;
                if constexpr (std::is_same_v<V, Preset::BoolParamValue>)
                    entry.value = !entry.parameter.GetDefaultValue();
                else
                    entry.value = entry.parameter.GetRange().max;
            },
            value);
    }
    ASSERT_TRUE(written.SaveToFile(PathOf("all.xml"), written.GetContents(), true));

    DSPPresetFile read(set);
    const PresetResult result = read.Load(PathOf("all.xml"));
    ASSERT_TRUE(result) << result.GetError().GetMessage().Bytes();
    EXPECT_EQ(read.GetContents().params.size(), written.GetContents().params.size());
    for (const auto& [key, value] : written.GetContents().params) {
        const Preset::ParamValue& back = read.GetContents().params.at(key);
        ASSERT_EQ(back.index(), value.index()) << key.paramName.Bytes();
        std::visit(
            [&](const auto& entry) {
                using V = std::decay_t<decltype(entry)>;
                EXPECT_EQ(std::get<V>(back).value, entry.value) << key.paramName.Bytes();
            },
            value);
    }
    EXPECT_EQ(read.GetLastModified(), written.GetLastModified());
}

struct BadFile
{
    const char* label;
    std::string bytes;
    const char* message;
    std::size_t which; // 0 parse, 1 value, 2 file
};

TEST_F(PresetFileTest, BadFilesGiveTheirErrorAndLeaveValuesUntouched)
{
    std::string random(512, '\0');
    std::mt19937 generator(7);
    for (char& c : random)
        c = char(generator());
    const std::string head =
        "<?xml version=\"1.0\" standalone=\"yes\"?>\n<TestPreset PresetVer=\"3\" PluginVer=\"6100\">";
    const BadFile cases[] = {
        {"malformed", head + "<Declicker Enabled=\"1\"><Param", "Failed to open file", 2},
        {"empty", "", "", 2},
        {"random bytes", random, "Failed to open file", 2},
        {"no declaration", "<TestPreset PresetVer=\"3\" PluginVer=\"6100\"/>", "Invalid xml version, . Expected 1.0.",
         0},
        {"wrong root", "<?xml version=\"1.0\"?><Other PresetVer=\"3\" PluginVer=\"6100\"/>",
         "Invalid preset file type, Other", 0},
        {"old plug-in", "<?xml version=\"1.0\"?><TestPreset PresetVer=\"3\" PluginVer=\"5000\"/>",
         "Invalid plugin version, 5000", 0},
        {"other preset version", "<?xml version=\"1.0\"?><TestPreset PresetVer=\"9\" PluginVer=\"6100\"/>",
         "Invalid params version, 9", 0},
        {"missing category", head + "</TestPreset>", "Missing category: Declicker", 0},
        {"negative slider id", head + "<Sliders><Slider SliderID=\"-1\"/></Sliders></TestPreset>", "Invalid slider ID.",
         0},
        {"scale 4", head + "<Sliders><Slider Scale=\"4\"/></Sliders></TestPreset>", "Invalid scale type.", 0},
        {"min not a number",
         head + "<Sliders><Slider Min=\"x\" Max=\"1\" Default=\"0\" Value=\"0\"/></Sliders></TestPreset>",
         "Invalid min.", 1},
        {"check box true", head + "<CheckBoxes><CheckBox Value=\"true\"/></CheckBoxes></TestPreset>",
         "Invalid boolean value.", 1},
    };
    for (const BadFile& bad : cases) {
        WriteBytes(folder / "bad.xml", bad.bytes);
        TestPresetFile target;
        Reset(target);
        const PresetResult result = target.Load(PathOf("bad.xml"));
        ASSERT_FALSE(result) << bad.label;
        EXPECT_EQ(result.GetError().GetMessage(), bad.message) << bad.label;
        EXPECT_EQ(result.GetError().Index(), bad.which) << bad.label;
        EXPECT_EQ(Strength(target), 5.0f) << bad.label;
        EXPECT_FALSE(target.HasFile()) << bad.label;
    }
}

TEST_F(PresetFileTest, UnknownParamsAndUnparsableValuesAreIgnored)
{
    WriteBytes(folder / "odd.xml",
               "<?xml version=\"1.0\"?><TestPreset PresetVer=\"3\" PluginVer=\"6100\"><Declicker Enabled=\"0\">"
               "<Param ElementID=\"Nobody\" ParamID=\"Vavadariri Strength\" Value=\"3\"/>"
               "<Param ElementID=\"Decrackle\" ParamID=\"Vavadariri Strength\" Value=\"loud\"/>"
               "<Param ElementID=\"Decrackle\" ParamID=\"Vavadariri Quality\" Value=\"1\"/>"
               "<Param ElementID=\"Decrackle\" ParamID=\"Vavadariri Quality\" Value=\"2\"/>"
               "<ExtraBytes ElementID=\"New\" Data=\"AAEC\"/></Declicker></TestPreset>");
    ASSERT_TRUE(file.Load(PathOf("odd.xml")));
    EXPECT_EQ(Strength(file), 5.0f);
    EXPECT_EQ(Entry<Preset::EnumParamValue>(file, DSP::Vavadariri::kQualityName).value, 2u) << "the later one wins";
    EXPECT_FALSE(file.GetContents().categories.at(kCategory)) << "read, and left disabled";
    const Preset::ExtraBytesEntry& added = file.GetContents().extraBytes.at("New");
    EXPECT_EQ(added.bytes, (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(added.category, kCategory);
}

TEST_F(PresetFileTest, CompressedFilesAreCheckedBeforeAndAfterInflating)
{
    Entry<Preset::FloatParamValue>(file, DSP::Vavadariri::kStrengthName).value = 3.0f;
    ASSERT_TRUE(SaveAs("plain.xml"));
    const std::string text = Written("plain.xml");
    const std::string good = Compress(text, std::uint32_t(text.size()));
    const struct
    {
        const char* label;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"whole", good, true},
        {"length too small", Compress(text, std::uint32_t(text.size() - 1)), false},
        {"length larger than the text", Compress(text, std::uint32_t(text.size() + 1)), true},
        {"length twice the text's", Compress(text, std::uint32_t(2 * text.size())), true},
        {"length at the ceiling", Compress(text, PresetFileBase::kMaxCompressedLength), true},
        {"bytes after the stream", good + std::string(9, '\0'), true},
        {"length over the ceiling", Compress(text, PresetFileBase::kMaxCompressedLength + 1), false},
        {"length 4 GiB", Compress(text, 0xFFFFFFFFu), false},
        {"truncated stream", good.substr(0, good.size() / 2), false},
        {"no length field", good.substr(0, 3), false},
        {"random", std::string(64, '\x5a'), false},
    };
    for (const auto& c : cases) {
        WriteBytes(folder / "packed.xml", c.bytes);
        TestPresetFile target;
        Reset(target);
        target.SetCompressed(true);
        const PresetResult result = target.Load(PathOf("packed.xml"));
        EXPECT_EQ(bool(result), c.ok) << c.label;
        if (c.ok) {
            EXPECT_EQ(Strength(target), 3.0f) << c.label;
            continue;
        }
        EXPECT_EQ(result.GetError().GetMessage(), PresetFileBase::kCouldNotDecompressText) << c.label;
        EXPECT_EQ(Strength(target), 5.0f) << c.label;
    }
    TestPresetFile missing;
    missing.SetCompressed(true);
    const PresetResult result = missing.Load(PathOf("absent.xml"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.GetError().GetCode(), PresetFileBase::kCouldNotOpenCode);
    EXPECT_EQ(result.GetError().GetMessage(), PresetFileBase::kCouldNotOpenText);
}

TEST_F(PresetFileTest, FolderListingFindsXmlFilesInAnyCaseSorted)
{
    for (const char* name : {"b.xml", "a.XML", "c.txt"})
        WriteBytes(folder / name, "x");
    fs::create_directory(folder / "d.xml");
    const auto found = Preset::FindPresetFiles(Folder());
    ASSERT_TRUE(found);
    ASSERT_EQ(found.Value().size(), 2u);
    EXPECT_EQ(found.Value()[0].GetBaseName(), "a");
    EXPECT_EQ(found.Value()[1].GetBaseName(), "b");
    const auto none = Preset::FindPresetFiles(FilePath::AsDirectory(String::FromStd((folder / "nope").string())));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.Value().empty());
}

TEST_F(PresetFileTest, SavingIntoAMissingFolderCreatesItAndNamedSavesUseTheName)
{
    EXPECT_FALSE(file.Save(false)) << "an object without a path has nowhere to save";
    EXPECT_TRUE(fs::is_empty(folder));
    const FilePath nested = FilePath::AsDirectory(String::FromStd((folder / "x" / "y").string()));
    ASSERT_TRUE(file.SaveToFile(nested + "first.xml", file.GetContents(), true));
    EXPECT_TRUE(fs::exists(folder / "x" / "y" / "first.xml"));
    EXPECT_GT(file.GetLastModified(), 0u);
    ASSERT_TRUE(file.SavePresetNamed(Folder(), false));
    EXPECT_TRUE(fs::exists(folder / "first.xml"));
}

TEST_F(PresetFileTest, AFailedSaveKeepsTheEarlierFileWhole)
{
    WriteBytes(folder / "kept.xml", "earlier preset");
    PresetResult result = PresetResult::Success();
    {
        const TestSupport::FileSizeLimit limit(16); // the new document does not fit
        result = SaveAs("kept.xml");
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.GetError().Index(), 2u);
    EXPECT_EQ(Written("kept.xml"), "earlier preset");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a temporary file is left";
    EXPECT_FALSE(file.HasFile());
}

// Two hosts with the editor open on one preset folder save the same preset: every save goes through a
// temporary file of its own, so a reader (a third host loading it) only ever sees one whole document,
// and so does the folder when both are done.
TEST_F(PresetFileTest, TwoProcessesSavingOnePresetNeverShowAPartialFile)
{
    constexpr int kSaves = 300;
    const auto documentOf = [this](const char* name, char filler) {
        TestPresetFile writer;
        Reset(writer);
        writer.MetadataValue(PresetFileBase::kCommentsKey) = String::FromStd(std::string(20000, filler));
        EXPECT_TRUE(writer.SaveToFile(PathOf(name), writer.GetContents(), false));
        return Written(name);
    };
    const std::string documents[] = {documentOf("a.xml", 'a'), documentOf("b.xml", 'b')};
    ASSERT_NE(documents[0], documents[1]);

    std::vector<pid_t> writers;
    for (const char filler : {'a', 'b'}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TestPresetFile writer;
            Reset(writer);
            writer.MetadataValue(PresetFileBase::kCommentsKey) = String::FromStd(std::string(20000, filler));
            bool saved = true;
            for (int round = 0; round < kSaves; ++round)
                saved = writer.SaveToFile(PathOf("shared.xml"), writer.GetContents(), false) && saved;
            ::_exit(saved ? 0 : 1);
        }
        writers.push_back(pid);
    }

    int reads = 0;
    int torn = 0;
    std::string example;
    std::vector<int> statuses(writers.size(), -1);
    const auto running = [&] {
        bool any = false;
        for (std::size_t i = 0; i < writers.size(); ++i) {
            int status = 0;
            if (statuses[i] < 0 && ::waitpid(writers[i], &status, WNOHANG) == writers[i])
                statuses[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
            any = any || statuses[i] < 0;
        }
        return any;
    };
    while (running()) {
        if (!fs::exists(folder / "shared.xml"))
            continue;
        const std::string read = Written("shared.xml");
        ++reads;
        if (read != documents[0] && read != documents[1]) {
            ++torn;
            example = read.substr(0, 200);
        }
    }
    EXPECT_EQ(statuses, std::vector<int>(2, 0)) << "a save failed";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads, for example: " << example;
    EXPECT_GT(reads, 0);
    const std::string last = Written("shared.xml");
    EXPECT_TRUE(last == documents[0] || last == documents[1]);
    TestPresetFile loaded;
    Reset(loaded);
    EXPECT_TRUE(loaded.Load(PathOf("shared.xml")));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3) << "a temporary file is left";
}

// A named pipe where a preset file should be: loading refuses it with the file error of an unreadable
// file instead of waiting for a writer that never comes.
TEST_F(PresetFileTest, LoadingANamedPipeFailsAtOnce)
{
    ASSERT_EQ(::mkfifo((folder / "pipe.xml").c_str(), 0600), 0);
    const std::optional<int> answer = TestSupport::RunInChildWithin(std::chrono::seconds(10), [this] {
        TestPresetFile target;
        Reset(target);
        const PresetResult result = target.Load(PathOf("pipe.xml"));
        if (result)
            return 1;
        const auto& error = result.GetError();
        return error.Holds<Util::File::Error>() && error.GetMessage() == "Failed to open file" && !target.HasFile() ? 0
                                                                                                                    : 2;
    });
    ASSERT_TRUE(answer.has_value()) << "loading a named pipe did not return";
    EXPECT_EQ(*answer, 0);
}

TEST_F(PresetFileTest, RenameMovesTheFileAndRefusesNamesOutsideTheFolder)
{
    EXPECT_TRUE(file.RenamePreset("never saved")) << "an object without a file renames nothing";
    ASSERT_TRUE(SaveAs("one.xml"));
    ASSERT_TRUE(file.RenamePreset("one"));
    EXPECT_TRUE(fs::exists(folder / "one.xml"));

    for (const char* name : {"", ".", "..", "../escape", "a/b", "a\\b", "tab\there"}) {
        const PresetResult result = file.RenamePreset(name);
        EXPECT_FALSE(result) << name;
        EXPECT_EQ(file.GetName(), "one") << name;
    }
    EXPECT_TRUE(fs::exists(folder / "one.xml"));

    WriteBytes(folder / "two.xml", "old");
    ASSERT_TRUE(file.RenamePreset("two"));
    EXPECT_EQ(file.GetName(), "two");
    EXPECT_FALSE(fs::exists(folder / "one.xml"));
    EXPECT_NE(Written("two.xml"), "old") << "renaming onto another preset replaces it";

    const FilePath before = file.GetPath();
    fs::remove(folder / "two.xml");
    const PresetResult failed = file.RenamePreset("three");
    ASSERT_FALSE(failed);
    EXPECT_EQ(file.GetName(), "two");
    EXPECT_EQ(file.GetPath().GetText(), before.GetText());
}

TEST_F(PresetFileTest, RemoveMakesTheObjectFilelessAndAMissingFileFails)
{
    ASSERT_TRUE(SaveAs("gone.xml"));
    const String text = file.GetPath().GetText();
    ASSERT_TRUE(file.RemovePresetFile());
    EXPECT_FALSE(fs::exists(folder / "gone.xml"));
    EXPECT_TRUE(file.IsFileless());
    EXPECT_TRUE(file.GetPath().IsEmpty());
    EXPECT_EQ(file.GetName(), "gone");

    TestPresetFile other;
    ASSERT_TRUE(other.SaveToFile(FilePath(text), other.GetContents(), false));
    fs::remove(folder / "gone.xml");
    const PresetResult result = other.RemovePresetFile();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.GetError().GetMessage(), "Error removing preset " + text + ": -1");
    EXPECT_FALSE(other.IsFileless());
    EXPECT_EQ(other.GetPath().GetText(), text);
}

TEST_F(PresetFileTest, LastModifiedIsZeroWhenMissingAndEmptyStampsAreNotWritten)
{
    EXPECT_EQ(file.GetLastModified(), 0u);
    EXPECT_EQ(file.GetMetadata().count(String(PresetFileBase::kLastModifiedKey)), 1u);
    ASSERT_TRUE(SaveAs("stamp.xml"));
    EXPECT_EQ(Written("stamp.xml").find("LastModified"), std::string::npos);
    file.MetadataValue(PresetFileBase::kLastModifiedKey) = "12ab";
    EXPECT_EQ(file.GetLastModified(), 0u);
    file.SetLastModifiedNow();
    EXPECT_EQ(file.MetadataValue(PresetFileBase::kLastModifiedKey), Preset::CurrentTimeText());
}

} // namespace
