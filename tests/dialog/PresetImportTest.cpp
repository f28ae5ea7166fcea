// Bringing presets in from elsewhere: the message for a file that cannot be imported, the folder of the
// previous product generation, the chunked copy of its files and the offer that is made once per
// settings store.
#include "restoration/ui/dialog/PresetImport.h"

#include "TempFolder.h"

#include "plugincore/PluginDefinitionImpl.h"

#include "qvbase/util/ConfigFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace UI::Dialog;
using DialogTesting::TempFolder;
namespace fs = std::filesystem;

std::string Utf8(const String& text)
{
    return std::string(text.View());
}

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 4096) & 0xFF);
    return bytes;
}

TEST(PresetImportTexts, EachReaderErrorGetsItsMessage)
{
    const FilePath file("/home/user/My Presets/Warm.xml");
    struct Case
    {
        Preset::PresetError error;
        const char* foreignModule;
        const char* expected;
    };
    const Case cases[] = {
        {Util::File::Error(2, "", file), "", "The file /home/user/My Presets/Warm.xml cannot be read."},
        // A file error wins even when a module name was seen.
        {Util::File::Error(3, "", file), "Other", "The file /home/user/My Presets/Warm.xml cannot be read."},
        {Preset::ParseError("bad"), "QXDenoise",
         "The file \"Warm.xml\" is a preset for QXDenoise, and cannot be used in this plugin."},
        {Preset::ValueError("bad"), "QXDenoise",
         "The file \"Warm.xml\" is a preset for QXDenoise, and cannot be used in this plugin."},
        {Preset::ParseError("bad"), "", "The file /home/user/My Presets/Warm.xml is not a valid preset file."},
        {Preset::ValueError("bad"), "", "The file /home/user/My Presets/Warm.xml is not a valid preset file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Utf8(ImportFailureText(c.error, file, String(c.foreignModule))), c.expected);
    }
}

TEST(PresetImportTexts, TheLegacyFolderIsTheProductsFolderUnderTheAddOnSoftwareFolder)
{
    EXPECT_EQ(Utf8(LegacyPresetFolder(WXVavadariri::PluginDefinitionImpl()).ToNative()),
              "/opt/Vendaro/WX/PluginPresets/De-crackle/");
}

class LegacyCopy : public ::testing::Test
{
protected:
    void SetUp() override { m_store = std::make_unique<Util::ConfigFile>(String("SOFTWARE/Vendaro/WX6Dcrackle")); }
    void TearDown() override { m_store.reset(); }

    // Offers the legacy folder's files, answering the question with yes; counts the questions.
    std::vector<FilePath> Offer(bool answer = true)
    {
        return OfferLegacyPresets(
            *m_store, TempFolder::FolderOf(m_legacy), [this] { return TempFolder::FolderOf(m_presets); },
            [this, answer] {
                ++m_questions;
                EXPECT_TRUE(m_store->GetBool(String(kImportedLegacySetting), false));
                return answer;
            });
    }

    TempFolder m_folder{true};
    fs::path m_root = m_folder.Path();
    fs::path m_legacy = m_root / "legacy";
    fs::path m_presets = m_root / "presets" / "Global Presets";
    std::unique_ptr<Util::ConfigFile> m_store;
    int m_questions = 0;
};

TEST_F(LegacyCopy, FilesAreCopiedByteForByteAcrossChunksAndExistingPresetsAreKept)
{
    const std::string big = Pattern(3 * kLegacyCopyChunk + 17);
    TempFolder::WriteFile(m_legacy / "Big.xml", big);
    TempFolder::WriteFile(m_legacy / "Exact.XML", Pattern(kLegacyCopyChunk));
    TempFolder::WriteFile(m_legacy / "Empty.xml", "");
    TempFolder::WriteFile(m_legacy / "Kept.xml", "legacy");
    TempFolder::WriteFile(m_legacy / "notes.txt", "not a preset");
    TempFolder::WriteFile(m_presets / "Kept.xml", "user's own");

    const std::vector<FilePath> copied = Offer();

    EXPECT_EQ(m_questions, 1);
    EXPECT_EQ(copied.size(), 3u);
    EXPECT_EQ(TempFolder::ReadFile(m_presets / "Big.xml"), big);
    EXPECT_EQ(TempFolder::ReadFile(m_presets / "Exact.XML"), Pattern(kLegacyCopyChunk));
    EXPECT_TRUE(fs::exists(m_presets / "Empty.xml"));
    EXPECT_EQ(TempFolder::ReadFile(m_presets / "Kept.xml"), "user's own");
    EXPECT_FALSE(fs::exists(m_presets / "notes.txt"));
    EXPECT_EQ(TempFolder::ReadFile(m_legacy / "Big.xml"), big);
}

TEST_F(LegacyCopy, TheOfferIsMadeOncePerStoreWhateverTheAnswer)
{
    TempFolder::WriteFile(m_legacy / "A.xml", "a");
    EXPECT_TRUE(Offer(false).empty());
    EXPECT_EQ(m_questions, 1);
    EXPECT_FALSE(fs::exists(m_presets));

    // A second preset manager on the same store neither asks nor copies.
    EXPECT_TRUE(Offer(true).empty());
    EXPECT_EQ(m_questions, 1);
    EXPECT_FALSE(fs::exists(m_presets / "A.xml"));
}

TEST_F(LegacyCopy, AnEmptyOrMissingLegacyFolderAsksNothingButStillSpendsTheOffer)
{
    EXPECT_TRUE(Offer().empty());
    EXPECT_EQ(m_questions, 0);
    EXPECT_TRUE(m_store->GetBool(String(kImportedLegacySetting), false));
    TempFolder::WriteFile(m_legacy / "Late.xml", "late");
    EXPECT_TRUE(Offer().empty());
    EXPECT_EQ(m_questions, 0);
}

TEST_F(LegacyCopy, APresetFolderThatCannotBeMadeSkipsEveryFile)
{
    TempFolder::WriteFile(m_legacy / "A.xml", "a");
    TempFolder::WriteFile(m_root / "presets", "a file where the folder should go");
    EXPECT_TRUE(Offer().empty());
    EXPECT_EQ(m_questions, 1);
}

TEST_F(LegacyCopy, ACopyWhoseReadFallsShortEndsAndLeavesNoPartialFile)
{
    // The kernel reports this file as 4096 bytes long but gives only a few: a read that cannot be
    // satisfied. The copy must end instead of asking again for the bytes it was promised.
    const fs::path promised("/sys/devices/system/cpu/online");
    if (!fs::exists(promised) || fs::file_size(promised) != kLegacyCopyChunk)
        GTEST_SKIP() << "needs a sysfs file that reports more bytes than it holds";
    fs::create_directories(m_presets);
    EXPECT_FALSE(CopyPresetFile(TempFolder::PathOf(promised), TempFolder::PathOf(m_presets / "Short.xml")));
    EXPECT_FALSE(fs::exists(m_presets / "Short.xml"));
}

TEST_F(LegacyCopy, ACopyNeverReplacesAnExistingFile)
{
    TempFolder::WriteFile(m_legacy / "A.xml", "legacy");
    TempFolder::WriteFile(m_presets / "A.xml", "mine");
    EXPECT_FALSE(CopyPresetFile(TempFolder::PathOf(m_legacy / "A.xml"), TempFolder::PathOf(m_presets / "A.xml")));
    EXPECT_EQ(TempFolder::ReadFile(m_presets / "A.xml"), "mine");
}

} // namespace
