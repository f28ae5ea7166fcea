#include "DrawTestSupport.h"

#include "qvbase/util/FileStream.h"
#include "ui/draw/StringWidthCache.h"

using namespace DrawTest;

namespace {

FilePath FolderOf(const OverrideFolder& folder)
{
    return FilePath::AsDirectory(folder.GetPath().string().c_str());
}

void WriteHeader(const FilePath& file, std::uint32_t magic, std::uint32_t version)
{
    Util::FileStream stream(file, Util::File::OpenFlags::Write);
    stream.Insert(magic).Insert(version).Insert(std::uint32_t{1});
    stream.InsertString("font|11\x1Ftext").Insert(std::int32_t{42});
}

} // namespace

TEST(StringWidthCache, FileRoundTrips)
{
    OverrideFolder folder;
    {
        UI::StringWidthCache cache(FolderOf(folder));
        EXPECT_EQ(cache.GetCount(), 0u);
        cache.Store("font|11", "Strength", 48);
        cache.Store("font|11", "Ünïcödé", 51);
        cache.Store("bold|11", "Strength", 53);
    } // written here
    EXPECT_TRUE(std::filesystem::exists(folder.GetPath() / UI::StringWidthCache::kFileName));
    UI::StringWidthCache again(FolderOf(folder));
    EXPECT_EQ(again.GetCount(), 3u);
    EXPECT_EQ(again.Find("font|11", "Strength"), checked_value<int>(48));
    EXPECT_EQ(again.Find("font|11", "Ünïcödé"), checked_value<int>(51));
    EXPECT_EQ(again.Find("bold|11", "Strength"), checked_value<int>(53));
    EXPECT_FALSE(again.Find("bold|11", "Skew").IsPresent());
}

TEST(StringWidthCache, WrongMagicVersionOrDamageIsIgnored)
{
    struct Case
    {
        const char* name;
        std::uint32_t magic, version;
        std::size_t entries;
    };
    const Case cases[] = {
        {"valid", UI::StringWidthCache::kMagic, UI::StringWidthCache::kVersion, 1},
        {"magic", 0x12345678u, UI::StringWidthCache::kVersion, 0},
        {"version", UI::StringWidthCache::kMagic, 3, 0},
    };
    for (const Case& c : cases) {
        OverrideFolder folder;
        WriteHeader(FolderOf(folder) + UI::StringWidthCache::kFileName, c.magic, c.version);
        UI::StringWidthCache cache(FolderOf(folder));
        EXPECT_EQ(cache.GetCount(), c.entries) << c.name;
    }

    OverrideFolder folder;
    const FilePath file = FolderOf(folder) + UI::StringWidthCache::kFileName;
    {
        Util::FileStream stream(file, Util::File::OpenFlags::Write);
        stream.Insert(UI::StringWidthCache::kMagic).Insert(UI::StringWidthCache::kVersion).Insert(std::uint32_t{5});
        stream.InsertString("font|11\x1Fone").Insert(std::int32_t{1}); // four entries missing
    }
    UI::StringWidthCache truncated(FolderOf(folder));
    EXPECT_EQ(truncated.GetCount(), 0u) << "a truncated file loads nothing";
}

TEST(StringWidthCache, InMemoryCacheWritesNothing)
{
    UI::StringWidthCache cache;
    cache.Store("f", "t", 3);
    EXPECT_EQ(cache.Find("f", "t"), checked_value<int>(3));
    EXPECT_FALSE(cache.Save());
}

TEST(StringWidthCache, ForcingTheSystemRendererDropsTheCache)
{
    OverrideFolder folder;
    EXPECT_EQ(UI::StringWidthCache::CreateForCanvas(FolderOf(folder), true), nullptr);
    auto memory = UI::StringWidthCache::CreateForCanvas(FilePath(), false);
    ASSERT_NE(memory, nullptr);
    EXPECT_FALSE(memory->Save());
    auto bound = UI::StringWidthCache::CreateForCanvas(FolderOf(folder), false);
    ASSERT_NE(bound, nullptr);
    bound->Store("f", "t", 1);
    EXPECT_TRUE(bound->Save());
}
