#include "qvbase/util/Shell.h"

#include "support/OpenerStandIn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Shell, TheOpenerReceivesTheTargetAsItsOnlyArgument)
{
    OpenerStandIn opener;
    ASSERT_TRUE(opener.IsReady());
    const std::string targets[] = {
        "/tmp/a file with \"double\" and 'single' quotes; $(echo no) `x` & | > *.txt",
        "file:///tmp/help dir/index.html#topic",
        "https://example.com/report?a=1&b=two words",
        "line\nbreak",
    };
    for (const std::string& target : targets) {
        ASSERT_TRUE(Util::OpenInShell(String::FromStd(target))) << target;
        EXPECT_EQ(opener.TakeArguments(), std::vector<std::string>{target});
    }
}

TEST(Shell, RefusedTargetsStartNothing)
{
    OpenerStandIn opener;
    ASSERT_TRUE(opener.IsReady());
    const String refused[] = {String(), String(""), String("-e"), String("--help"),
                              String::FromStd(std::string("/tmp/a\0b", 8))};
    for (const String& target : refused)
        EXPECT_FALSE(Util::OpenInShell(target)) << target.Bytes();
    // The next start is the only one the stand-in sees.
    ASSERT_TRUE(Util::OpenInShell("/tmp/after"));
    EXPECT_EQ(opener.TakeArguments(), std::vector<std::string>{"/tmp/after"});
}

TEST(Shell, AMissingOpenerIsAFailure)
{
    Util::Shell::SetOpenerForTesting("/nonexistent/opener");
    EXPECT_FALSE(Util::OpenInShell("https://example.com"));
    Util::Shell::SetOpenerForTesting(String());
}

} // namespace
