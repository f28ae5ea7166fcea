#include "qvbase/util/EmbeddedResources.h"

#include "qvbase/util/Module.h"
#include "qvbase/util/TabDelimitedValues.h"
#include "tools/respack/ArchiveWriter.h"
#include "util/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Util::EmbeddedResources;
using Bytes = std::vector<std::uint8_t>;

// Stands for a loaded module: archives built in the tests are registered under its address.
const char kTestModule = 0;

std::string AsText(EmbeddedResources::FileData file)
{
    return file.data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(file.data), file.size);
}

Bytes Le32(std::uint32_t value)
{
    Bytes bytes;
    Respack::ArchiveWriter::AppendLittleEndian32(bytes, value);
    return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// One directory entry written by hand: the name, its NUL, offset and size.
Bytes Entry(const std::string& name, std::uint32_t offset, std::uint32_t size)
{
    return Concat({Text(name), Bytes{0}, Le32(offset), Le32(size)});
}

class EmbeddedResourcesTest : public ::testing::Test
{
protected:
    // Registers the bytes under a resource name of their own and opens them in the fixture's reader.
    bool OpenArchive(const Bytes& archive)
    {
        m_archives.push_back(archive);
        const String name = String("Test Archive %1").Arg(static_cast<int>(++s_archiveCount));
        EmbeddedResources::RegisterArchive(&kTestModule, name, m_archives.back().data(), m_archives.back().size());
        return m_reader.Open(&kTestModule, name);
    }

    bool OpenEntries(std::vector<Respack::ArchiveEntry> entries)
    {
        return OpenArchive(Respack::ArchiveWriter::Write(std::move(entries)));
    }

    EmbeddedResources m_reader;
    std::vector<Bytes> m_archives;
    static inline unsigned s_archiveCount = 0;
};

const std::vector<Respack::ArchiveEntry> kSampleEntries = {
    {"UI/StyleSheet.json", "{\"a\": 1}"},
    {"DSP/AutomatableParamList.csv", "Quality\tDecrackle\tVavadariri Quality"},
    {"png/knob.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    {"UI/Empty.txt", ""},
    {"b", "lower"},
    {"B", "upper"},
    {"\xC3\xA9t\xC3\xA9", "high bytes sort last"},
};

TEST_F(EmbeddedResourcesTest, WrittenArchiveReadsBackEveryEntryInByteOrder)
{
    ASSERT_TRUE(OpenEntries(kSampleEntries));
    EXPECT_TRUE(m_reader.IsOpen());

    const std::vector<String> expectedNames = {"B",
                                               "DSP/AutomatableParamList.csv",
                                               "UI/Empty.txt",
                                               "UI/StyleSheet.json",
                                               "b",
                                               "png/knob.png",
                                               "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(m_reader.GetFileNames(), expectedNames);
    for (const Respack::ArchiveEntry& entry : kSampleEntries) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(AsText(m_reader.GetFile(String::FromStd(entry.name))), entry.bytes);
        const EmbeddedResources::FoundFile found = m_reader.FindFile(String::FromStd(entry.name));
        EXPECT_TRUE(found.found);
        EXPECT_EQ(found.size, entry.bytes.size());
    }
}

TEST_F(EmbeddedResourcesTest, OnlyTheExactNameFindsAnEntry)
{
    ASSERT_TRUE(OpenEntries(kSampleEntries));
    for (const char* name : {"", "dsp/AutomatableParamList.csv", "DSP/AutomatableParamList.csv ", "DSP", "DSP/",
                             "/DSP/AutomatableParamList.csv", "UI/StyleSheet.jso", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_reader.FindFile(name).found);
        const EmbeddedResources::FileData file = m_reader.GetFile(name);
        EXPECT_EQ(file.data, nullptr);
        EXPECT_EQ(file.size, 0u);
    }
    EXPECT_EQ(m_reader.GetFile(String()).data, nullptr);
}

TEST_F(EmbeddedResourcesTest, ClosedReaderHasNoEntries)
{
    EXPECT_FALSE(m_reader.IsOpen());
    EXPECT_EQ(m_reader.GetFile("DSP/AutomatableParamList.csv").data, nullptr);
    EXPECT_TRUE(m_reader.GetFileNames().empty());
}

TEST_F(EmbeddedResourcesTest, OpenFindsOnlyTheRegisteredModuleAndNameAndStaysOpen)
{
    const Bytes archive = Respack::ArchiveWriter::Write(kSampleEntries);
    EmbeddedResources::RegisterArchive(&kTestModule, "Named Archive", archive.data(), archive.size());

    const char otherModule = 0;
    EXPECT_FALSE(m_reader.Open(&otherModule, "Named Archive"));
    EXPECT_FALSE(m_reader.Open(&kTestModule, "named archive"));
    EXPECT_FALSE(m_reader.Open(&kTestModule, "Other Archive"));
    EXPECT_FALSE(m_reader.IsOpen());

    EXPECT_TRUE(m_reader.Open(&kTestModule, "Named Archive"));
    // Already open: the arguments are not looked at, and the directory stays the first archive's.
    EXPECT_TRUE(m_reader.Open(&otherModule, "Other Archive"));
    EXPECT_EQ(m_reader.GetFileNames().size(), kSampleEntries.size());
}

// Bytes inside this program: registered under the program's own module, which a null handle also names.
const unsigned char kProgramArchive[] = {'a', 0, 15, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 'h', 'i'};

TEST_F(EmbeddedResourcesTest, ModuleArchiveIsFoundByTheModuleHoldingItAndByTheNullHandle)
{
    ASSERT_TRUE(EmbeddedResources::RegisterModuleArchive("Program Archive", kProgramArchive, sizeof kProgramArchive));
    ASSERT_TRUE(m_reader.Open(Util::GetCurrentModuleHandle(), "Program Archive"));
    EXPECT_EQ(AsText(m_reader.GetFile("a")), "hi");

    EmbeddedResources second;
    ASSERT_TRUE(second.Open(nullptr, "Program Archive"));
    EXPECT_EQ(AsText(second.GetFile("a")), "hi");
}

struct HandMadeArchive
{
    const char* what;
    Bytes bytes;
};

TEST_F(EmbeddedResourcesTest, MalformedDirectoryFailsToOpen)
{
    const std::vector<HandMadeArchive> cases = {
        {"empty archive", {}},
        {"name not terminated", Text("DSP/AutomatableParamList.csv")},
        {"fields cut short", Concat({Text("a"), Bytes{0}, Le32(0), Bytes{1, 0, 0}})},
        {"no end marker", Entry("a", 0, 1)},
        {"no end marker after two entries", Concat({Entry("a", 0, 1), Entry("b", 0, 1)})},
        {"end marker cut off by a second name", Concat({Entry("a", 0, 1), Text("b")})},
        {"offset past the end", Concat({Entry("a", 12, 0), Bytes{0}})},
        {"bytes past the end", Concat({Entry("a", 0, 12), Bytes{0}})},
        {"offset and size wrap around", Concat({Entry("a", 0xFFFFFFFFu, 2), Bytes{0}})},
        {"size near the largest", Concat({Entry("a", 1, 0xFFFFFFFFu), Bytes{0}})},
        {"a bad second entry", Concat({Entry("a", 0, 1), Entry("b", 5, 100), Bytes{0}})},
    };
    for (const HandMadeArchive& archive : cases) {
        SCOPED_TRACE(archive.what);
        EmbeddedResources reader;
        const String name = String("Malformed %1").Arg(archive.what);
        EmbeddedResources::RegisterArchive(&kTestModule, name, archive.bytes.data(), archive.bytes.size());
        EXPECT_FALSE(reader.Open(&kTestModule, name));
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_TRUE(reader.GetFileNames().empty());
    }
}

TEST_F(EmbeddedResourcesTest, NullBytesFailToOpen)
{
    EmbeddedResources::RegisterArchive(&kTestModule, "Null Archive", nullptr, 16);
    EXPECT_FALSE(m_reader.Open(&kTestModule, "Null Archive"));
}

TEST_F(EmbeddedResourcesTest, EdgesOfAWellFormedDirectory)
{
    // An empty entry may sit at the very end, and of equal names the first counts.
    const Bytes directory = Concat({Entry("end", 43, 0), Entry("twice", 42, 1), Entry("twice", 41, 1), Bytes{0}});
    const Bytes archive = Concat({directory, Text("xy")});
    ASSERT_EQ(directory.size(), 41u);
    ASSERT_TRUE(OpenArchive(archive));
    EXPECT_TRUE(m_reader.FindFile("end").found);
    EXPECT_EQ(m_reader.FindFile("end").size, 0u);
    EXPECT_EQ(AsText(m_reader.GetFile("twice")), "y");
    EXPECT_EQ(m_reader.GetFileNames(), (std::vector<String>{"end", "twice"}));

    EmbeddedResources onlyEndMarker;
    EmbeddedResources::RegisterArchive(&kTestModule, "End Marker Only", directory.data() + directory.size() - 1, 1);
    EXPECT_TRUE(onlyEndMarker.Open(&kTestModule, "End Marker Only"));
    EXPECT_TRUE(onlyEndMarker.GetFileNames().empty());
}

TEST(ArchiveWriterTest, RefusesNamesTheDirectoryCannotHold)
{
    const std::vector<std::vector<Respack::ArchiveEntry>> cases = {
        {{"", "x"}},
        {{std::string("a\0b", 3), "x"}},
        {{"same", "1"}, {"other", "2"}, {"same", "3"}},
    };
    for (const auto& entries : cases)
        EXPECT_THROW(Respack::ArchiveWriter::Write(entries), std::invalid_argument);
}

// --- Override folder ---------------------------------------------------------------------------------

class EmbeddedResourcesOverrideTest : public EmbeddedResourcesTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        ASSERT_TRUE(OpenEntries({{"UI/StyleSheet.json", "archive sheet"}, {"DSP/List.csv", "archive list"}}));
    }

    void WriteOnDisk(const TempFolder& folder, const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
        TempFolder::Write(folder / name, bytes);
    }

    void UseFolder(const TempFolder& folder)
    {
        m_reader.SetOverrideFolder(FilePath::AsDirectory(folder.Path().c_str()));
    }

    TempFolder m_folder;
};

TEST_F(EmbeddedResourcesOverrideTest, SettingsFollowTheFolder)
{
    EXPECT_TRUE(m_reader.GetOverrideFolder().folder.IsNull());
    EXPECT_FALSE(m_reader.GetOverrideFolder().enabled);

    m_reader.SetOverrideFolder(FilePath(m_folder.Path().c_str()));
    const EmbeddedResources::OverrideSettings set = m_reader.GetOverrideFolder();
    EXPECT_TRUE(set.enabled);
    EXPECT_EQ(set.folder.GetText(), String(m_folder.Path().c_str()) + "/");

    m_reader.SetOverrideFolder(FilePath());
    EXPECT_TRUE(m_reader.GetOverrideFolder().folder.IsNull());
    EXPECT_FALSE(m_reader.GetOverrideFolder().enabled);
}

TEST_F(EmbeddedResourcesOverrideTest, DiskFilesComeFirstAndTheArchiveFillsIn)
{
    WriteOnDisk(m_folder, "UI/StyleSheet.json", "disk sheet");
    WriteOnDisk(m_folder, "UI/Layout/Only.layout", "disk layout");
    WriteOnDisk(m_folder, "Empty.txt", "");
    std::filesystem::create_directories(m_folder / "DSP/List.csv"); // a folder is not a file
    UseFolder(m_folder);

    EXPECT_EQ(AsText(m_reader.GetFile("UI/StyleSheet.json")), "disk sheet");
    EXPECT_EQ(AsText(m_reader.GetFile("UI/Layout/Only.layout")), "disk layout");
    EXPECT_EQ(AsText(m_reader.GetFile("DSP/List.csv")), "archive list");
    const EmbeddedResources::FoundFile empty = m_reader.FindFile("Empty.txt");
    EXPECT_TRUE(empty.found);
    EXPECT_EQ(empty.size, 0u);
    EXPECT_FALSE(m_reader.FindFile("").found);
    EXPECT_FALSE(m_reader.FindFile("Missing.txt").found);
    // The names are the archive's only.
    EXPECT_EQ(m_reader.GetFileNames(), (std::vector<String>{"DSP/List.csv", "UI/StyleSheet.json"}));

    m_reader.SetOverrideFolder(FilePath());
    EXPECT_EQ(AsText(m_reader.GetFile("UI/StyleSheet.json")), "archive sheet");
    EXPECT_FALSE(m_reader.FindFile("UI/Layout/Only.layout").found);
}

TEST_F(EmbeddedResourcesOverrideTest, DiskFilesAreReadOnceAndStayValidAcrossFolders)
{
    WriteOnDisk(m_folder, "UI/StyleSheet.json", "first");
    UseFolder(m_folder);
    const EmbeddedResources::FileData first = m_reader.GetFile("UI/StyleSheet.json");

    WriteOnDisk(m_folder, "UI/StyleSheet.json", "changed on disk");
    const EmbeddedResources::FileData again = m_reader.GetFile("UI/StyleSheet.json");
    EXPECT_EQ(again.data, first.data);
    EXPECT_EQ(AsText(again), "first");

    TempFolder other;
    ASSERT_TRUE(other.IsValid());
    WriteOnDisk(other, "UI/StyleSheet.json", "other folder");
    UseFolder(other);
    EXPECT_EQ(AsText(m_reader.GetFile("UI/StyleSheet.json")), "other folder");
    EXPECT_EQ(AsText(first), "first"); // bytes handed out earlier are still there
}

TEST_F(EmbeddedResourcesOverrideTest, FileAddedAfterAMissIsFound)
{
    UseFolder(m_folder);
    EXPECT_EQ(AsText(m_reader.GetFile("UI/StyleSheet.json")), "archive sheet");
    WriteOnDisk(m_folder, "UI/StyleSheet.json", "disk sheet");
    EXPECT_EQ(AsText(m_reader.GetFile("UI/StyleSheet.json")), "disk sheet");
}

// --- The module's own archive ------------------------------------------------------------------------

TEST(EmbeddedResourcesArchiveTest, HoldsTheAutomatableParameterList)
{
    EmbeddedResources& resources = EmbeddedResources::Instance();
    ASSERT_TRUE(resources.Open(Util::GetCurrentModuleHandle(), EmbeddedResources::kArchiveResourceName));
    const std::vector<String> names = resources.GetFileNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), String("DSP/AutomatableParamList.csv")), names.end());

    const EmbeddedResources::FileData file = resources.GetFile("DSP/AutomatableParamList.csv");
    ASSERT_NE(file.data, nullptr);
    const std::string text = AsText(file);
    const auto lineEnds = std::count(text.begin(), text.end(), '\n');
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_EQ(text[at - 1], '\r') << "line ends are CR LF";
    EXPECT_NE(text.back(), '\n') << "the last line has no line end";

    const Util::TabDelimitedValues table(text.data(), text.size());
    const std::vector<std::vector<String>> expected = {
        {"Quality", "Decrackle", "Vavadariri Quality"},     {"Strength", "Decrackle", "Vavadariri Strength"},
        {"Amplitude skew", "Decrackle", "Vavadariri Skew"}, {"Output crackle only", "Decrackle", "Vavadariri Residual"},
        {"Global bypass", "Global", "Global Bypass"},
    };
    ASSERT_EQ(table.GetFieldCount(), 3);
    ASSERT_EQ(table.GetRecordCount(), static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(lineEnds, static_cast<long>(expected.size()) - 1);
    for (unsigned row = 0; row < expected.size(); ++row)
        for (unsigned field = 0; field < 3; ++field)
            EXPECT_EQ(table.GetRecord(row)[field].Bytes(), expected[row][field].Bytes()) << row << ", " << field;
}

} // namespace
