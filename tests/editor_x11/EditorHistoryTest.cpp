// The undo history and the settings' "Check Now" under a real X server, driven by XTest input: the
// history after the editor's instance is made anew, a value confirmed unchanged in the in-line editor,
// and "Check Now" without an updater.

#include "x11/editor/ShownWindows.h"
#include "x11/editor/X11Editor.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "restoration/ui/dialog/History.h"
#include "restoration/ui/dialog/MainWindow.h"
#include "ui/controls/ListBoxItem.h"
#include "ui/controls/Slider.h"
#include "ui/rodudod/CheckBox.h"
#include "ui/rodudod/ListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <X11/keysym.h>

namespace {

using TestSupport::CloseTopLevel;
using TestSupport::ShownTopLevel;
using TestSupport::X11Editor;
using TestSupport::X11User;

class EditorHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(editor.Open()); }

    UI::MainWindow* Main() const { return dynamic_cast<UI::MainWindow*>(editor.GetEditor()); }
    UI::Dialog::History* History() const { return Main() ? Main()->GetHistoryDialog() : nullptr; }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        UI::ListBox* list = History()->GetList();
        for (unsigned int i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i).Bytes());
        return rows;
    }
    std::vector<unsigned int> Selection() const
    {
        std::vector<unsigned int> selected;
        History()->GetList()->GetSelectedIndices(selected);
        return selected;
    }
    void OpenHistory()
    {
        editor.Click(editor.Find("History Button"));
        ASSERT_TRUE(editor.User().WaitUntil([&] { return History() && History()->GetList()->IsVisibleUpTo(nullptr); }));
        editor.User().Settle(400);
    }

    X11Editor editor;
};

// The next session starts at its defaults, not at the last session's newest entry: that state is the
// marked row, and a click on the last session's entry restores it.
TEST_F(EditorHistoryTest, AfterARestartTheMarkedRowIsWhatTheEditorShows)
{
    X11User& user = editor.User();
    UI::Rodudod::CheckBox* residual = Main()->GetResidualBox();
    editor.Click(residual);
    ASSERT_TRUE(user.WaitUntil([&] { return residual->IsChecked(); }));
    user.Settle(200);
    ASSERT_EQ(Rows().size(), 2u) << "the click is an entry";
    const std::string checkedEntry = Rows()[1];
    editor.Close(); // the host ends the session

    ASSERT_TRUE(editor.Open());
    X11User& again = editor.User(); // the user of the new session
    residual = Main()->GetResidualBox();
    ASSERT_FALSE(residual->IsChecked()) << "a new instance starts at its defaults";
    OpenHistory();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Initial State", checkedEntry, "Initial State"}));
    EXPECT_EQ(Selection(), std::vector<unsigned int>{2u});

    const UI::Window* row = History()->GetList()->GetItem(1);
    ASSERT_NE(row, nullptr);
    editor.Click(row);
    EXPECT_TRUE(again.WaitUntil([&] { return residual->IsChecked(); })) << "the first click restores the entry";
    again.WaitPastDoubleClick();
    editor.Click(History()->GetList()->GetItem(2));
    EXPECT_TRUE(again.WaitUntil([&] { return !residual->IsChecked(); }))
        << "and the new session's state is one click away";
}

// F2, then Return on the text as it stands: no edit, no entry. A changed value is one.
TEST_F(EditorHistoryTest, ConfirmingTheValueUnchangedAddsNoEntry)
{
    X11User& user = editor.User();
    auto* strength = dynamic_cast<UI::Slider*>(editor.Find("Vavadariri Strength SliderGroup Slider"));
    ASSERT_NE(strength, nullptr);
    const std::size_t before = Rows().size();
    editor.Click(strength, 8, -1);
    user.Settle(200);
    const std::size_t afterClick = Rows().size(); // a click on the track may move the value
    user.WaitPastDoubleClick();
    EXPECT_TRUE(user.Run({
        [&] { user.Key(XK_F2); },
        [&] {
            ASSERT_EQ(user.GetParent(user.GetInputFocus()), editor.GetEditorWindow()) << "the in-line editor is up";
            user.Key(XK_Return);
        },
    }));
    user.Settle(200);
    EXPECT_EQ(Rows().size(), afterClick) << "Return on the unchanged value";
    EXPECT_GE(afterClick, before);

    EXPECT_TRUE(user.Run({
        [&] { user.Key(XK_F2); },
        [&] { user.Type("7.5\n"); },
    }));
    user.Settle(200);
    EXPECT_EQ(Rows().size(), afterClick + 1) << "a typed change is an entry";
}

TEST_F(EditorHistoryTest, CheckNowWithoutAnUpdaterSaysSo)
{
    X11User& user = editor.User();
    editor.Click(editor.Find("Options Button"));
    UI::Window* checkNow = editor.Find("Run Updater Button");
    ASSERT_NE(checkNow, nullptr);
    ASSERT_TRUE(user.WaitUntil([&] { return checkNow->IsVisibleUpTo(nullptr); }));
    user.Settle(400);
    bool shown = false;
    EXPECT_TRUE(user.Run({
        [&] { editor.Click(checkNow); },
        [&] {
            const X11User::Window box = ShownTopLevel(editor, UI::MainWindow::kCheckNowTitle);
            shown = box != 0;
            if (box)
                CloseTopLevel(editor, box);
        },
    }));
    EXPECT_TRUE(shown) << "a box says no updater is installed";
    EXPECT_TRUE(user.WaitUntil([&] { return ShownTopLevel(editor, UI::MainWindow::kCheckNowTitle) == 0; }));
}

} // namespace
