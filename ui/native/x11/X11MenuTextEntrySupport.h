#pragma once

// UI::Native::X11::MenuTextEntrySupport: inline text entry and menus on the thread's X11 connection.
// The edit is a child window of the frame's native window (a pop-up when there is none) showing the
// drawn line; a press on another window of the connection ends it and stays queued for that window; the menu shows each
// open level in an override-redirect window and holds the pointer and keyboard grabs while it is open. Both run a
// nested loop in which the UI thread's run loop keeps dispatching (timers, painting, the other windows' events) until
// the session ends. Current from construction to destruction, which puts back what was there before. UI thread.

#include "ui/native/menus/MenuTextEntrySupport.h"
#include "ui/native/x11/X11Window.h"

#include <memory>
#include <vector>

namespace UI::Native::X11 {

class MenuTextEntrySupport : public UI::Native::MenuTextEntrySupport
{
public:
    MenuTextEntrySupport();
    ~MenuTextEntrySupport() override;
    MenuTextEntrySupport(const MenuTextEntrySupport&) = delete;
    MenuTextEntrySupport& operator=(const MenuTextEntrySupport&) = delete;

    int RunEditLoop(InlineEditSession& session) override;
    std::optional<int> Choose(const PopupMenu& menu, UI::NativeWindow owner, Point screenPoint) override;

    // The windows of the open edit and menu levels (none while closed), for the tests' input.
    ::Window GetOpenEditWindow() const { return m_editWindow; }
    const std::vector<::Window>& GetOpenMenuWindows() const { return m_menuWindows; }

private:
    UI::Native::MenuTextEntrySupport* m_previous;
    ::Window m_editWindow = 0;
    std::vector<::Window> m_menuWindows;
};

} // namespace UI::Native::X11
