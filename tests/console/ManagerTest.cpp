#include "ConsoleTestSupport.h"
#include "console/Manager.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ConsoleCommand::Manager;
using ConsoleTest::RecordingDelegate;

class ConsoleManager : public ::testing::Test
{
protected:
    RecordingDelegate delegate;
    Manager manager{delegate};
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(ConsoleManager, RegistersEveryCommandOnceAndListsThemInByteOrder)
{
    const std::vector<std::string> expected = {
        "bug",        "comptodefault", "comptoseed", "crash2001",     "crash2002",        "cv",          "default",
        "designaid",  "disabledesign", "dumpparams", "editpalette",   "enabledesign",     "help",        "hotdraw",
        "parampanel", "perf",          "preset",     "preventdesign", "preventdesignoff", "resourcedir", "savelayout",
        "scramble",   "scriptconsole", "snapshot"};
    std::vector<std::string> names;
    for (const auto& [name, command] : manager.GetCommands()) {
        names.push_back(name.Bytes());
        EXPECT_FALSE(command.description.IsEmpty()) << name.Bytes();
    }
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);

    manager.ExecuteCommand("help");
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    const UI::MessageBoxRequest& box = boxes.GetShown()[0];
    EXPECT_EQ(box.title, "Console Commands List");
    EXPECT_EQ(box.icon, UI::MessageBoxIcon::None);
    std::string text = "Type \"help <command>\" for more information on a command:\n";
    for (const std::string& name : sorted)
        text += name + "\n";
    EXPECT_EQ(box.text.Bytes(), text);
    EXPECT_EQ(box.text.Bytes().find("bug\n"), text.find(":\n") + 2) << "bug comes first";
    EXPECT_TRUE(box.text.EndsWith("snapshot\n"));
}

TEST_F(ConsoleManager, LinesWhoseFirstWordIsNoCommandGoToTheDelegateWhole)
{
    const std::vector<std::string> lines = {"",     " help",       "help\tperf", "Help",
                                            "HELP", "hotdraw\ton", "nonsense x", "HOTDRAW CAPS"};
    for (const std::string& line : lines)
        manager.ExecuteCommand(String::FromStd(line));
    ASSERT_EQ(delegate.notFound.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(delegate.notFound[i].Bytes(), lines[i]);
    EXPECT_TRUE(boxes.GetShown().empty()) << "the console shows nothing for an unknown line";
}

TEST_F(ConsoleManager, HelpForOneCommand)
{
    struct Case
    {
        const char* line;
        const char* title;
        UI::MessageBoxIcon icon;
        const char* textStart;
    };
    const Case cases[] = {
        {"help perf", "Console Command Help for \"perf\"", UI::MessageBoxIcon::None,
         "Sets state and accesses various options of the inline profiler. Options:\nperf status: Show inline"},
        {"help crash2001", "Console Command Help for \"crash2001\"", UI::MessageBoxIcon::None, "Crashes the plugin."},
        {"help  perf", "Console Command Help", UI::MessageBoxIcon::Warning, "\" perf\" is not a console command."},
        {"help ", "Console Command Help", UI::MessageBoxIcon::Warning, "\"\" is not a console command."},
        {"help Perf", "Console Command Help", UI::MessageBoxIcon::Warning, "\"Perf\" is not a console command."},
    };
    for (const Case& c : cases) {
        boxes.Script({});
        const std::size_t before = boxes.GetShown().size();
        manager.ExecuteCommand(c.line);
        ASSERT_EQ(boxes.GetShown().size(), before + 1) << c.line;
        const UI::MessageBoxRequest& box = boxes.GetShown().back();
        EXPECT_EQ(box.title, c.title) << c.line;
        EXPECT_EQ(box.icon, c.icon) << c.line;
        EXPECT_TRUE(box.text.StartsWith(c.textStart)) << c.line << ": " << box.text.Bytes();
    }
    manager.ExecuteCommand("help perf");
    EXPECT_TRUE(boxes.GetShown().back().text.EndsWith(
        "perf copylog <profiler name or index>: Copies the performance log for a profiler to the clipboard."));
}

TEST_F(ConsoleManager, RegistrationRefusesBlanksAndSecondNames)
{
    int calls = 0;
    EXPECT_FALSE(manager.RegisterCommand("two words", "", [&calls](const String&) { ++calls; }));
    EXPECT_FALSE(manager.RegisterCommand("help", "another", [&calls](const String&) { ++calls; }));
    EXPECT_TRUE(manager.RegisterCommand("hello\tworld", "tab is no blank", [&calls](const String&) { ++calls; }));
    manager.ExecuteCommand("help");
    EXPECT_EQ(calls, 0) << "the first help stays";
    EXPECT_EQ(boxes.GetShown().back().title, "Console Commands List");
    EXPECT_EQ(manager.GetCommands().count("two words"), 0u);

    std::vector<String> received;
    ASSERT_TRUE(manager.RegisterCommand("echo", "", [&received](const String& line) { received.push_back(line); }));
    manager.ExecuteCommand("echo  a b ");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], "echo  a b ") << "the handler gets the whole line as typed";
}

TEST_F(ConsoleManager, OnlyTheFirstOfTwoResultBoxesIsShownAfterTheHandlerReturned)
{
    manager.ShowResultBoxLater("First", "one");
    manager.ShowResultBoxLater("Second", "two");
    EXPECT_TRUE(boxes.GetShown().empty()) << "nothing before the next timer turn";
    EXPECT_TRUE(manager.IsResultBoxPending());
    ConsoleTest::RunPendingTimers();
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetShown()[0].title, "First");
    EXPECT_EQ(boxes.GetShown()[0].text, "one");
    EXPECT_FALSE(manager.IsResultBoxPending());

    // A box asked for while one is up is dropped too.
    boxes.whileShown = [this](const UI::MessageBoxRequest&) { manager.ShowResultBoxLater("Fourth", "four"); };
    manager.ShowResultBoxLater("Third", "three");
    ConsoleTest::RunPendingTimers();
    boxes.whileShown = nullptr;
    ConsoleTest::RunPendingTimers();
    ASSERT_EQ(boxes.GetShown().size(), 2u);
    EXPECT_EQ(boxes.GetShown()[1].title, "Third");
    EXPECT_FALSE(manager.IsResultBoxPending());
}

TEST(ConsoleManagerLifetime, APendingBoxDiesWithTheManager)
{
    TestSupport::ScriptedMessageBoxes boxes;
    RecordingDelegate delegate;
    {
        Manager manager(delegate);
        manager.ShowResultBoxLater("Title", "Text");
    }
    ConsoleTest::RunPendingTimers();
    EXPECT_TRUE(boxes.GetShown().empty());
}

TEST_F(ConsoleManager, DelegateCommandsReachTheEditor)
{
    manager.ExecuteCommand("editpalette");
    manager.ExecuteCommand("scriptconsole now");
    EXPECT_EQ(delegate.paletteEditorShown, 1);
    EXPECT_EQ(delegate.scriptConsoleShown, 1);
}

} // namespace
