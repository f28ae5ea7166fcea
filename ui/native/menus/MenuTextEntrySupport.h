#pragma once

// UI::Native::MenuTextEntrySupport: the platform's inline text entry and menus: the nested loop of an
// inline edit and the pop-up menus and menu bars. One implementation is current per process (the X11
// one, or the headless one of the tests); the platform support installs it beside itself. The free
// functions are what the GUI calls. UI thread.

#include "ui/native/menus/Menu.h"
#include "ui/native/menus/PopupMenu.h"
#include "ui/native/menus/TextEdit.h"

#include <memory>

namespace UI::Native {

class MenuTextEntrySupport : public MenuPresenter
{
public:
    ~MenuTextEntrySupport() override = default;

    // The current implementation, or none.
    static MenuTextEntrySupport* Get();
    // Makes support current and answers the previous one.
    static MenuTextEntrySupport* Install(MenuTextEntrySupport* support);

    // TextEdit::MessageLoop: 0 when accepted or captured, 1 when abandoned or no edit could be made.
    virtual int RunEditLoop(InlineEditSession& session) = 0;

    // Menus drawn by this support; it outlives them.
    virtual std::unique_ptr<PopupMenu> CreatePopupMenu() { return std::make_unique<DrawnPopupMenu>(*this); }
    virtual std::unique_ptr<Menu> CreateMenuBar() { return std::make_unique<DrawnMenu>(); }
};

// The platform support's entry points; none (false, null) without a current implementation.
bool RunTextEdit(Frame& frame, Point point, String& text, std::optional<int> width, int alignment);
bool RunTextEditEx(Frame& frame, Point point, bool& ctrl, bool& shift, bool& alt, bool& windowsKey, int& keyCode,
                   std::optional<int> width);
std::unique_ptr<PopupMenu> CreatePopupMenu();
std::unique_ptr<Menu> CreateMenuBar();

} // namespace UI::Native
