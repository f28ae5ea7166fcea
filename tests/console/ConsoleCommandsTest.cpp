#include "ConsoleTestSupport.h"
#include "ProductParams.h"
#include "console/EmbeddedResourceDump.h"
#include "console/Manager.h"
#include "support/OpenerStandIn.h"
#include "support/ScriptedMessageBoxes.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Window.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/Module.h"
#include "ui/draw/MemoryDrawContext.h"
#include "ui/design/DesignAid.h"
#include "ui/native/headless/HeadlessHostWindow.h"
#include "ui/native/headless/HeadlessPlatformSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ConsoleCommand::Manager;
using ConsoleTest::RecordingDelegate;

class ConsoleCommands : public ::testing::Test
{
protected:
    ConsoleCommands()
    {
        delegate.frame = &host.GetFrame();
        Util::Clipboard::SetData(0, {}, {}, String(""));
        Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath());
    }
    ~ConsoleCommands() override
    {
        UI::SetHotDrawMode(UI::HotDrawModes::Off);
        UI::SetHotDrawTextOnly(false);
        Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath());
    }

    UI::HeadlessPlatformSupport platform;
    UI::Canvas canvas;
    UI::HeadlessHostWindow host{canvas, UI::Size{300, 200}};
    RecordingDelegate delegate;
    Manager manager{delegate};
    TestSupport::ScriptedMessageBoxes boxes;
};

TEST_F(ConsoleCommands, HotDrawSetsTheModeAndTheTextOnlyFlag)
{
    struct Case
    {
        const char* line;
        UI::HotDrawModes mode;
        bool textOnly;
    };
    // Each line runs after the one before it.
    const Case cases[] = {
        {"hotdraw CAPS", UI::HotDrawModes::Caps, false},        {"hotdraw", UI::HotDrawModes::Caps, false},
        {"hotdraw sometimes", UI::HotDrawModes::Caps, false},   {"hotdraw  cursor ", UI::HotDrawModes::Cursor, false},
        {"hotdraw textonly 1", UI::HotDrawModes::Cursor, true}, {"hotdraw textonly 2", UI::HotDrawModes::Cursor, true},
        {"hotdraw on extra", UI::HotDrawModes::Cursor, true},   {"hotdraw on", UI::HotDrawModes::On, true},
        {"hotdraw TextOnly 0", UI::HotDrawModes::On, false},    {"hotdraw off", UI::HotDrawModes::Off, false},
    };
    for (const Case& c : cases) {
        manager.ExecuteCommand(c.line);
        EXPECT_EQ(UI::GetHotDrawMode(), c.mode) << c.line;
        EXPECT_EQ(UI::HotDrawTextOnly(), c.textOnly) << c.line;
    }
    EXPECT_TRUE(boxes.GetShown().empty());
}

TEST_F(ConsoleCommands, APaintMarksOnlyWhileTheModeIsActive)
{
    UI::Window* window = new UI::Window(&host.GetFrame(), nullptr, "Plain");
    window->SetRect(0, 0, 300, 200);
    window->Show();
    const auto paintedRed = [this] {
        // The first pending paint after a change repaints unmarked; the next one marks.
        for (int i = 0; i < 2; ++i) {
            host.GetFrame().RefreshAll();
            host.DispatchUpdate();
        }
        const std::uint32_t pixel = host.GetScreen().GetPixels()[10];
        return ((pixel >> 16) & 0xFFu) >= 50 && (pixel & 0xFFFFu) == 0;
    };
    struct Case
    {
        const char* line;
        bool capsLock;
        UI::Point cursor;
        bool marked;
    };
    const Case cases[] = {
        {"hotdraw off", true, {5, 5}, false},      {"hotdraw on", false, {500, 500}, true},
        {"hotdraw caps", false, {5, 5}, false},    {"hotdraw caps", true, {500, 500}, true},
        {"hotdraw cursor", true, {20, 5}, false},  {"hotdraw cursor", false, {19, 19}, true},
        {"hotdraw cursor", false, {0, 20}, false}, {"hotdraw off", false, {0, 0}, false},
    };
    for (const Case& c : cases) {
        UI::HeadlessPlatformSupport::KeyStates keys;
        keys.capsLock = c.capsLock;
        platform.SetKeyStates(keys);
        platform.SetCursorScreenPos(c.cursor);
        manager.ExecuteCommand(c.line);
        EXPECT_EQ(paintedRed(), c.marked)
            << c.line << " caps " << c.capsLock << " at " << c.cursor.x << ", " << c.cursor.y;
    }
    UI::SetHotDrawMode(UI::HotDrawModes::Off);
}

TEST_F(ConsoleCommands, PresetLinesBecomePresetMessages)
{
    using Message = ConsoleCommand::ConsoleCommandPresetMessage;
    for (const char* line : {"preset status", "preset SaveAll", "preset verbose on", "preset verbose OFF",
                             "preset verbose", "preset status extra", "preset", "preset verbose maybe"})
        manager.ExecuteCommand(line);
    const std::vector<std::pair<Message, bool>> expected = {
        {Message::Status, true}, {Message::SaveAll, true}, {Message::Verbose, true}, {Message::Verbose, false}};
    EXPECT_EQ(delegate.presetMessages, expected);
}

TEST_F(ConsoleCommands, DesignGatesAreStoredForEveryLaterEditor)
{
    const Util::ConfigFile store("SOFTWARE/Vendaro");
    manager.ExecuteCommand("enabledesign");
    EXPECT_TRUE(store.GetBool("RuntimeDesignEnable", false));
    EXPECT_TRUE(ConsoleCommand::IsDeveloperDesignEnabled());
    manager.ExecuteCommand("preventdesign");
    EXPECT_TRUE(store.GetBool("PreventRuntimeDesign", false));
    manager.ExecuteCommand("preventdesignoff");
    EXPECT_FALSE(store.GetBool("PreventRuntimeDesign", true));
    manager.ExecuteCommand("disabledesign");
    EXPECT_FALSE(store.GetBool("RuntimeDesignEnable", true));
    EXPECT_FALSE(ConsoleCommand::IsDeveloperDesignEnabled());
    EXPECT_TRUE(boxes.GetShown().empty());
}

TEST_F(ConsoleCommands, ShowsTheCanvassDesignAid)
{
    manager.ExecuteCommand("designaid");
    const std::shared_ptr<UI::DesignAid>& aid = canvas.GetDesignAid();
    ASSERT_NE(aid, nullptr);
    EXPECT_TRUE(aid->IsDesignAidShown());
}

TEST_F(ConsoleCommands, CrashTestsActOnlyWithDesignModeSwitchedOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Util::ConfigFile("SOFTWARE/Vendaro").SetBool("RuntimeDesignEnable", false);
    manager.ExecuteCommand("crash2001");
    manager.ExecuteCommand("crash2002");
    SUCCEED() << "the host lives on";

    Util::ConfigFile("SOFTWARE/Vendaro").SetBool("RuntimeDesignEnable", true);
    EXPECT_DEATH(manager.ExecuteCommand("crash2001"), "");
    EXPECT_DEATH(manager.ExecuteCommand("crash2002"), "");
    Util::ConfigFile("SOFTWARE/Vendaro").SetBool("RuntimeDesignEnable", false);
}

TEST_F(ConsoleCommands, VersionsAndParameterListGoToTheClipboard)
{
    manager.ExecuteCommand("cv");
    EXPECT_EQ(ConsoleTest::ClipboardText(), delegate.versionText.Bytes());
    EXPECT_TRUE(boxes.GetShown().empty());

    manager.ExecuteCommand("dumpparams");
    EXPECT_TRUE(boxes.GetShown().empty()) << "no element set, no list, no box";
    EXPECT_EQ(ConsoleTest::ClipboardText(), delegate.versionText.Bytes());

    ConsoleTest::ProductParams product;
    product.delegate.frame = &host.GetFrame();
    Manager productConsole(product.delegate);
    productConsole.ExecuteCommand("dumpparams");
    EXPECT_EQ(ConsoleTest::ClipboardText(), "Decrackle: Vavadariri Quality\tDecrackle\tVavadariri Quality\r\n"
                                            "Decrackle: Vavadariri Residual\tDecrackle\tVavadariri Residual\r\n"
                                            "Decrackle: Vavadariri Skew\tDecrackle\tVavadariri Skew\r\n"
                                            "Decrackle: Vavadariri Strength\tDecrackle\tVavadariri Strength\r\n");
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    EXPECT_EQ(boxes.GetShown()[0].title, "Params Dumped!");
    EXPECT_EQ(boxes.GetShown()[0].text, "WooHa, it worked! Paste your params list into Excel.");
    EXPECT_EQ(boxes.GetShown()[0].ownerWindow, host.GetFrame().GetNativeHandle());
}

TEST_F(ConsoleCommands, BugOpensTheReportPageWithEscapedFieldsInKeyOrder)
{
    OpenerStandIn opener;
    ASSERT_TRUE(opener.IsReady());
    delegate.versionText = "WX 6.0";
    delegate.infoFields = {
        {"build", "123"}, {"format", "VST"}, {"host", "Test Host"}, {"refcon", "0"}, {"version", "6.0.1"}};
    manager.ExecuteCommand("bug it clicks & pops\there");
    const auto arguments = opener.TakeArguments();
    ASSERT_TRUE(arguments);
    ASSERT_EQ(arguments->size(), 1u) << "the address is one argument, never read by a shell";
    const std::string& address = (*arguments)[0];
    const std::string query = address.substr(address.find('?') + 1);
    EXPECT_EQ(query, "build=123&environment=WX+6%2E0&format=VST&host=Test+Host&os=win&refcon=0&"
                     "summary=it+clicks+%26+pops+here&version=6%2E0%2E1");
    EXPECT_EQ(address.substr(0, address.find('?') + 1), ConsoleCommand::BuildBugReportAddress({}).Bytes());

    manager.ExecuteCommand("bug");
    const auto bare = opener.TakeArguments();
    ASSERT_TRUE(bare);
    EXPECT_NE((*bare)[0].find("&summary=&"), std::string::npos) << (*bare)[0];
}

TEST(EmbeddedResourceNames, OnlyNamesInsideTheFolderAreWritten)
{
    struct Case
    {
        const char* name;
        bool contained;
    };
    const Case cases[] = {{"UI/Layout/Layout_MainWindow.layout", true},
                          {"png/a.png", true},
                          {"file", true},
                          {"../outside", false},
                          {"UI/../../outside", false},
                          {"/etc/passwd", false},
                          {"UI//double", false},
                          {"./here", false},
                          {"UI\\..\\x", false},
                          {"", false},
                          {"trailing/", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleCommand::IsContainedResourceName(c.name), c.contained) << c.name;

    ConsoleTest::TemporaryFolder folder;
    const FilePath target = FilePath::AsDirectory(folder.Text("inner"));
    const ConsoleCommand::DumpResult refused = ConsoleCommand::WriteEmbeddedResource(target, "../escaped");
    ASSERT_FALSE(refused.IsOk());
    EXPECT_NE(refused.GetError().BuildMessage().Find("outside the folder"), checked_value<unsigned>());
    EXPECT_FALSE(fs::exists(folder.path / "escaped"));
}

class ResourceDir : public ConsoleCommands
{
protected:
    ResourceDir()
    {
        Util::EmbeddedResources::Instance().Open(Util::GetCurrentModuleHandle(),
                                                 Util::EmbeddedResources::kArchiveResourceName);
    }
    ConsoleTest::TemporaryFolder folder;
};

TEST_F(ResourceDir, AMissingFolderIsCreatedFilledAndUsedAfterYes)
{
    const std::vector<String> names = Util::EmbeddedResources::Instance().GetFileNames();
    ASSERT_FALSE(names.empty());
    boxes.Script({UI::kMessageBoxYes});
    manager.ExecuteCommand(String("resourcedir ") + folder.Text("dump/here"));
    ASSERT_EQ(boxes.GetShown().size(), 1u);
    const UI::MessageBoxRequest& ask = boxes.GetShown()[0];
    EXPECT_EQ(ask.title, "Resource Directory");
    EXPECT_EQ(ask.icon, UI::MessageBoxIcon::Question);
    EXPECT_EQ(ask.buttons, UI::MessageBoxButtons::YesNo);
    EXPECT_FALSE(ask.secondIsDefault) << "Yes is the default";
    EXPECT_EQ(ask.text.Bytes(), "The resource directory \"" + (folder.path / "dump/here/").string() +
                                    "\" does not exist. Create it and dump all resource files to it?");
    for (const String& name : names) {
        const fs::path file = folder.path / "dump/here" / name.Bytes();
        ASSERT_TRUE(fs::is_regular_file(file)) << name.Bytes();
        const Util::EmbeddedResources::FileData data = Util::EmbeddedResources::Instance().GetFile(name);
        EXPECT_EQ(fs::file_size(file), data.size) << name.Bytes();
    }
    ASSERT_EQ(delegate.overrideFolders.size(), 1u);
    ASSERT_TRUE(delegate.overrideFolders[0]);
    EXPECT_EQ(delegate.overrideFolders[0].Value().ToNative().Bytes(), (folder.path / "dump/here/").string());

    manager.ExecuteCommand(String("resourcedir ") + folder.Text("dump/here"));
    EXPECT_EQ(boxes.GetShown().size(), 1u) << "an existing folder is used without asking";
    EXPECT_EQ(delegate.overrideFolders.size(), 2u);
    manager.ExecuteCommand("resourcedir");
    ASSERT_EQ(delegate.overrideFolders.size(), 3u);
    EXPECT_FALSE(delegate.overrideFolders[2]) << "the word alone clears the override";
}

TEST_F(ResourceDir, DecliningOrFailingLeavesTheOverrideAsItWas)
{
    boxes.Script({UI::kMessageBoxNo});
    manager.ExecuteCommand(String("resourcedir ") + folder.Text("declined"));
    ASSERT_EQ(boxes.GetShown().size(), 2u);
    EXPECT_EQ(boxes.GetShown()[1].title, "Resource Directory");
    EXPECT_EQ(boxes.GetShown()[1].icon, UI::MessageBoxIcon::Information);
    EXPECT_EQ(boxes.GetShown()[1].text.Bytes(), "Because the directory \"" + (folder.path / "declined/").string() +
                                                    "\" was not created, the resources will not be overridden.");
    EXPECT_FALSE(fs::exists(folder.path / "declined"));

    std::ofstream(folder.path / "plain-file") << "x";
    boxes.Script({UI::kMessageBoxYes});
    manager.ExecuteCommand(String("resourcedir ") + folder.Text("plain-file/below"));
    ASSERT_EQ(boxes.GetShown().size(), 4u);
    const UI::MessageBoxRequest& error = boxes.GetShown()[3];
    EXPECT_EQ(error.title, "Error!");
    EXPECT_EQ(error.icon, UI::MessageBoxIcon::Error);
    EXPECT_TRUE(error.text.StartsWith(String::FromStd("Could not create resource directory \"" +
                                                      (folder.path / "plain-file/below/").string() +
                                                      "\". As a result, the resources will not be overridden. "
                                                      "Exception: \"")))
        << error.text.Bytes();

    boxes.Script({UI::kMessageBoxNo});
    manager.ExecuteCommand("resourcedir ");
    ASSERT_EQ(boxes.GetShown().size(), 6u);
    EXPECT_EQ(boxes.GetShown()[4].text,
              "The resource directory \"\" does not exist. Create it and dump all resource files to it?");
    EXPECT_TRUE(delegate.overrideFolders.empty()) << "no answer set an override";
}

TEST_F(ConsoleCommands, SaveLayoutWritesEveryKeyedTopLevelWindow)
{
    ConsoleTest::TemporaryFolder folder;
    fs::create_directories(folder.path / "UI/Layout");
    Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath::AsDirectory(folder.Text()));
    auto* keyed = new UI::Window(&host.GetFrame(), nullptr, "Keyed");
    keyed->SetLayoutKey("Layout_ConsoleTest");
    new UI::Window(&host.GetFrame(), nullptr, "Unkeyed");
    manager.ExecuteCommand("savelayout");
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path))
        if (entry.is_regular_file())
            written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"Layout_ConsoleTest.layout"});
    EXPECT_TRUE(boxes.GetShown().empty());
}

} // namespace
