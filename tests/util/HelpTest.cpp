#include "qvbase/util/Help.h"

#include "support/OpenerStandIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(opener.IsReady());
        std::string pattern = (std::filesystem::temp_directory_path() / "help dir XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    FilePath Page(const std::string& name) const
    {
        std::ofstream(folder + "/" + name) << "help";
        return FilePath(String::FromStd(folder + "/" + name));
    }

    // The folder's URL form: every character of the folder is a letter, digit, '/', '-' or a blank.
    std::string FolderUrl() const
    {
        std::string url = "file://";
        for (const char c : folder)
            url += c == ' ' ? std::string("%20") : std::string(1, c);
        return url;
    }

    OpenerStandIn opener;
    std::string folder;
};

TEST_F(HelpTest, HtmlPagesOpenAsFileUrlsAtTheTopicsAnchor)
{
    const Util::HelpContextEntry entries[] = {{1, "#one"}, {2, "#two"}, {2, "#second"}, {4, ""}, {5, nullptr}};
    struct Case
    {
        const char* page;
        checked_value<std::int32_t> contextId;
        const Util::HelpContextEntry* entries;
        const char* anchor;
    };
    const Case cases[] = {
        {"index.html", 2, entries, "#two"}, // the first entry with the id
        {"index.html", 3, entries, ""},     // no such id
        {"index.html", 4, entries, ""},     // empty anchor
        {"index.html", 5, entries, ""},     // no anchor
        {"index.html", {}, entries, ""},    // no context id
        {"index.html", 1, nullptr, ""},     // no entries
        {"INDEX.HTM", 1, entries, "#one"},  {"Guide.Html", 1, entries, "#one"},
    };
    for (const Case& c : cases) {
        const FilePath page = Page(c.page);
        ASSERT_TRUE(Util::OpenHelpFile(page, c.contextId, 5, c.entries)) << c.page;
        const std::string expected = FolderUrl() + "/" + c.page + c.anchor;
        EXPECT_EQ(opener.TakeArguments(), std::vector<std::string>{expected}) << c.page;
    }
}

TEST_F(HelpTest, PdfOpensAsItsPathAndCompiledHelpHasNoViewer)
{
    const Util::HelpContextEntry entries[] = {{1, "#one"}};
    EXPECT_FALSE(Util::OpenHelpFile(Page("help.chm"), 1, 1, entries));
    EXPECT_FALSE(Util::OpenHelpFile(Page("help"), {}, 0, nullptr));
    ASSERT_TRUE(Util::OpenHelpFile(Page("manual.pdf"), 1, 1, entries));
    EXPECT_EQ(opener.TakeArguments(), std::vector<std::string>{folder + "/manual.pdf"});
}

} // namespace
