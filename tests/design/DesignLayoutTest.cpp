// The designer's layout commands and window-tree dump: which file a save picks, the messages, keys that
// would leave the layout folder, the reload, and the dump's order, indices and indentation.

#include "ui/design/DesignLayout.h"

#include "design/DesignTestSupport.h"
#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/FilePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using DesignTest::FilledWindow;
namespace Layout = UI::DesignLayout;

struct DesignLayoutTest : DesignTest::HostFixture
{
    fs::path temp = fs::temp_directory_path() / ("design_layout_" + std::to_string(::getpid()));
    fs::path layouts = temp / "Override" / "UI" / "Layout";

    DesignLayoutTest()
    {
        fs::remove_all(temp);
        fs::create_directories(layouts);
        Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath::AsDirectory((temp / "Override").c_str()));
    }
    ~DesignLayoutTest() override
    {
        Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath());
        fs::remove_all(temp);
    }

    bool Saved(const std::string& key) const { return fs::exists(layouts / (key + ".layout")); }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp))
            if (entry.is_regular_file())
                names.push_back(fs::relative(entry.path(), temp).string());
        return names;
    }
};

TEST_F(DesignLayoutTest, ShiftSSavesTheOutermostFileThatOwnsTheSelectionAltShiftSTheInnermost)
{
    auto* main = new FilledWindow(&frame, nullptr, "Main", {0, 199, 0, 119});
    auto* page = new FilledWindow(&frame, main, "Page", {10, 99, 10, 99});
    auto* knob = new FilledWindow(&frame, page, "Knob", {5, 24, 5, 24});
    main->SetLayoutKey("MainWindow");
    page->SetLayoutKey("Page");
    frame.SetRootWindow(main);

    const Layout::Result outer = Layout::SaveLayout(frame, knob, false);
    EXPECT_TRUE(outer.ok);
    EXPECT_EQ(outer.message, "Saved layout to MainWindow.layout");
    EXPECT_TRUE(Saved("MainWindow"));

    const Layout::Result inner = Layout::SaveLayout(frame, knob, true);
    EXPECT_EQ(inner.message, "Saved layout to Page.layout");
    EXPECT_TRUE(Saved("Page"));

    EXPECT_EQ(Layout::SaveLayout(frame, nullptr, true).message, "Saved layout to MainWindow.layout")
        << "nothing selected starts at the root window";
}

TEST_F(DesignLayoutTest, WithoutAnyKeyTheFramesOwnLayoutIsSavedOrTheSaveRefused)
{
    auto* main = new FilledWindow(&frame, nullptr, "Main", {0, 199, 0, 119});
    EXPECT_EQ(Layout::SaveLayout(frame, main, false).message, "SaveLayout failed - frame has no layout key");
    EXPECT_TRUE(Files().empty());

    frame.SetLayoutKey("FrameLayout");
    const Layout::Result saved = Layout::SaveLayout(frame, main, false);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.message, "Saved layout to FrameLayout.layout");
    EXPECT_TRUE(Saved("FrameLayout"));
}

// A key the developer typed into a window never writes outside the layout folder.
TEST_F(DesignLayoutTest, KeysThatLeaveTheLayoutFolderFailAndWriteNothing)
{
    auto* main = new FilledWindow(&frame, nullptr, "Main", {0, 199, 0, 119});
    frame.SetRootWindow(main);
    for (const char* key : {"../Escaped", "../../../Escaped", "/tmp/Escaped", "Sub/../../Escaped", "..\\Escaped"}) {
        main->SetLayoutKey(key);
        const Layout::Result result = Layout::SaveLayout(frame, main, true);
        EXPECT_FALSE(result.ok) << key;
        EXPECT_EQ(result.message, "SaveLayout failed") << key;
    }
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(fs::exists("/tmp/Escaped.layout"));
}

TEST_F(DesignLayoutTest, ReloadPutsTheSavedGeometryBackAndNamesTheFile)
{
    auto* main = new FilledWindow(&frame, nullptr, "Main", {0, 199, 0, 119});
    auto* knob = new FilledWindow(&frame, main, "Knob", {5, 24, 5, 24});
    knob->SetLayoutRole(UI::LayoutRole::Placed);
    main->SetLayoutKey("MainWindow");
    frame.SetRootWindow(main);
    ASSERT_TRUE(Layout::SaveLayout(frame, knob, false).ok);

    knob->SetRect(50, 60, 7, 8);
    const Layout::Result loaded = Layout::LoadLayout(frame);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.message, "Loaded layout from MainWindow.layout");
    EXPECT_EQ(knob->GetRect(), (UI::Rect{5, 24, 5, 24}));

    main->SetLayoutKey("Missing");
    EXPECT_EQ(Layout::LoadLayout(frame).message, "LoadLayout failed");
}

TEST_F(DesignLayoutTest, TheTreeDumpListsFrontMostFirstIndentedByDepth)
{
    auto* back = new FilledWindow(&frame, nullptr, "Back", {0, 99, 0, 99});
    new FilledWindow(&frame, back, "Back Child 1", {0, 9, 0, 9});
    auto* backChild2 = new FilledWindow(&frame, back, "Back Child 2", {10, 19, 0, 9});
    new FilledWindow(&frame, backChild2, "Grandchild", {0, 4, 0, 4});
    new FilledWindow(&frame, nullptr, "Front", {100, 199, 0, 99});

    std::vector<String> collected;
    Layout::SetDebugOutput([&collected](const String& line) { collected.push_back(line); });
    const std::vector<String> lines = Layout::WindowTreeLines(frame);
    for (const String& line : lines)
        Layout::WriteDebugOutput(line);
    Layout::SetDebugOutput(nullptr);

    // Every line starts with its index over the whole list; the frame's own windows (focus indicator,
    // the designer's mouse proxy) take their places too, so ours are compared without the index.
    std::vector<std::string> ours;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = lines[i].Bytes();
        const std::string index = std::to_string(i);
        ASSERT_EQ(line.substr(0, index.size()), index) << line;
        const std::string rest = line.substr(index.size());
        const std::string name = rest.substr(rest.find_first_not_of('\t'));
        if (std::string("Front\nBack\nBack Child 1\nBack Child 2\nGrandchild\n").find(name) != std::string::npos)
            ours.push_back(rest);
    }
    const std::vector<std::string> expected = {"\tFront\n", "\tBack\n", "\t\tBack Child 2\n", "\t\t\tGrandchild\n",
                                               "\t\tBack Child 1\n"};
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(collected, lines);
}

} // namespace
