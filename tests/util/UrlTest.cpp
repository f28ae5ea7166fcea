#include "qvbase/util/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const String& s)
{
    return s.Bytes();
}

TEST(Url, SplitsSchemeHostAndPath)
{
    struct Case
    {
        const char* url;
        const char* scheme;
        const char* host;
        const char* path;
    };
    const Case cases[] = {
        {"http://h:8080/a/b?c=d", "http", "h:8080", "/a/b?c=d"},
        {"https://example.com", "https", "example.com", ""},
        {"https://example.com/", "https", "example.com", "/"},
        {"example.com/x/y", "", "example.com", "/x/y"},
        {"noslash", "", "noslash", ""},
        {"file:///home/u/a.html", "file", "", "/home/u/a.html"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bytes(Util::Url::GetScheme(c.url)), c.scheme) << c.url;
        EXPECT_EQ(Bytes(Util::Url::GetHost(c.url)), c.host) << c.url;
        EXPECT_EQ(Bytes(Util::Url::GetPath(c.url)), c.path) << c.url;
    }
}

TEST(Url, EscapesEverythingButLettersAndDigits)
{
    struct Case
    {
        std::string text;
        const char* blank;
        const char* escaped;
    };
    const Case cases[] = {
        {"a b", "+", "a+b"},          {"a b", "%20", "a%20b"},       {".", "+", "%2E"},
        {"\xC3\xA9", "+", "%C3%A9"},  {"\x05", "+", "%05"},          {std::string("a\0b", 3), "+", "a%00b"},
        {"\t\n\v\f\r", "_", "_____"}, {"Az09-~", "+", "Az09%2D%7E"}, {"", "+", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(Util::Url::Escape(String::FromStd(c.text), c.blank)), c.escaped) << c.text;
}

TEST(Url, UnescapeReversesEscapeAndKeepsMalformedSequences)
{
    const std::string text = "x/y z.\xFF%";
    EXPECT_EQ(Bytes(Util::Url::Unescape(Util::Url::Escape(String::FromStd(text), "%20"))), text);
    struct Case
    {
        const char* text;
        const char* unescaped;
    };
    const Case cases[] = {
        {"%41%6a", "Aj"}, {"100%", "100%"}, {"%4", "%4"}, {"%zz", "%zz"}, {"%%41", "%A"}, {"a+b", "a+b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(Util::Url::Unescape(c.text)), c.unescaped) << c.text;
}

TEST(Url, FileUrlsRoundTripLocalPaths)
{
    const char* paths[] = {"/tmp/a b/\"quoted\" #1?.html", "/", "/home/\xC3\xA9t\xC3\xA9/x~y_z-1.txt"};
    for (const char* path : paths) {
        const String url = Util::Url::FromLocalPath(path);
        EXPECT_TRUE(url.StartsWith("file:///")) << path;
        EXPECT_FALSE(url.Find(' ') || url.Find('#') || url.Find('?')) << Bytes(url);
        const checked_value<String> back = Util::Url::ToLocalPath(url);
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(Bytes(*back), path);
    }
    EXPECT_EQ(Bytes(Util::Url::FromLocalPath("/a b")), "file:///a%20b");
    EXPECT_TRUE(Util::Url::FromLocalPath("relative/x").IsNull());
    EXPECT_TRUE(Util::Url::FromLocalPath("").IsNull());
}

TEST(Url, ToLocalPathDropsQueryAndFragmentAndRefusesOtherUrls)
{
    struct Case
    {
        const char* url;
        bool present;
        const char* path;
    };
    const Case cases[] = {
        {"file:///doc/help.html#topic", true, "/doc/help.html"},
        {"file://localhost/doc/a%20b.pdf?x=1", true, "/doc/a b.pdf"},
        {"file://LOCALHOST/x", true, "/x"},
        {"file://server/share/x", false, ""},
        {"file://", false, ""},
        {"FILE:///x", false, ""},
        {"http://h/x", false, ""},
        {"file:///a%00b", false, ""},
    };
    for (const Case& c : cases) {
        const checked_value<String> path = Util::Url::ToLocalPath(c.url);
        EXPECT_EQ(path.IsPresent(), c.present) << c.url;
        EXPECT_EQ(Bytes(path.Value()), c.path) << c.url;
    }
}

} // namespace
