#include "x11/editor/ShownWindows.h"

#include "Canvas/UI/Window.h"

#include "x11/X11TestClient.h"

namespace TestSupport {

void CloseTopLevel(X11Editor& editor, X11User::Window window)
{
    SendCloseRequest(editor.User().GetDisplay(), window);
}

::testing::AssertionResult OpenPresetManager(X11Editor& editor)
{
    editor.Click(editor.Find("Presets Button"));
    UI::Window* add = editor.Find("Add Button");
    if (!add)
        return ::testing::AssertionFailure() << "the preset manager has no Add button";
    if (!editor.User().WaitUntil([&] { return add->IsVisible(); }))
        return ::testing::AssertionFailure() << "the preset manager does not open";
    editor.User().Settle(400);
    return ::testing::AssertionSuccess();
}

} // namespace TestSupport
