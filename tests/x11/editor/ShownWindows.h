#pragma once

// The top-level windows the editor shows besides the host's (boxes, dialogs, pop-ups, tool windows), as
// the user at the X server sees them, and the popovers that bring them.

#include "x11/editor/X11Editor.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TestSupport {

// Every shown top-level window but the host's, bottom to top.
inline std::vector<X11User::Window> OtherTopLevels(X11Editor& editor)
{
    std::vector<X11User::Window> shown = editor.User().GetViewableTopLevels();
    std::erase(shown, editor.GetHostWindow());
    return shown;
}

// The shown top-level window of that name; 0 for none.
inline X11User::Window ShownTopLevel(X11Editor& editor, const std::string& name)
{
    for (const X11User::Window window : OtherTopLevels(editor))
        if (editor.User().GetName(window) == name)
            return window;
    return 0;
}

// Closes the window as the user closes it through the window manager.
void CloseTopLevel(X11Editor& editor, X11User::Window window);

// The preset manager opened by a click on the header's Presets button, shown and still.
::testing::AssertionResult OpenPresetManager(X11Editor& editor);

} // namespace TestSupport
