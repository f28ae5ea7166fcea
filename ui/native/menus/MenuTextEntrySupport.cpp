#include "ui/native/menus/MenuTextEntrySupport.h"

#include <utility>

namespace UI::Native {

namespace {

MenuTextEntrySupport*& Current()
{
    static MenuTextEntrySupport* current = nullptr;
    return current;
}

} // namespace

MenuTextEntrySupport* MenuTextEntrySupport::Get()
{
    return Current();
}

MenuTextEntrySupport* MenuTextEntrySupport::Install(MenuTextEntrySupport* support)
{
    return std::exchange(Current(), support);
}

bool RunTextEdit(Frame& frame, Point point, String& text, std::optional<int> width, int alignment)
{
    return TextEdit::Run(frame, point, text, width, alignment);
}

bool RunTextEditEx(Frame& frame, Point point, bool& ctrl, bool& shift, bool& alt, bool& windowsKey, int& keyCode,
                   std::optional<int> width)
{
    return TextEdit::RunEx(frame, point, ctrl, shift, alt, windowsKey, keyCode, width);
}

std::unique_ptr<PopupMenu> CreatePopupMenu()
{
    MenuTextEntrySupport* support = MenuTextEntrySupport::Get();
    return support ? support->CreatePopupMenu() : nullptr;
}

std::unique_ptr<Menu> CreateMenuBar()
{
    MenuTextEntrySupport* support = MenuTextEntrySupport::Get();
    return support ? support->CreateMenuBar() : nullptr;
}

} // namespace UI::Native
