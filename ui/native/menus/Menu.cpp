#include "ui/native/menus/Menu.h"

#include <utility>

namespace UI::Native {

namespace {

std::optional<std::vector<MenuAccelerator>>& CurrentAccelerators()
{
    static std::optional<std::vector<MenuAccelerator>> table;
    return table;
}

} // namespace

bool Menu::Invoke(int id)
{
    // The bar's own report, around those of the menus it enters.
    MenuInvokeLogScope scope(id);
    const std::vector<std::shared_ptr<PopupMenu>> menus = m_menus;
    for (const std::shared_ptr<PopupMenu>& menu : menus) {
        if (PopupMenu::FindAndInvoke(*menu, id))
            return true;
    }
    scope.SetNotHandled();
    return false;
}

DrawnMenu::~DrawnMenu()
{
    for (const std::shared_ptr<PopupMenu>& menu : m_menus) {
        if (menu->GetOwningBar() == this)
            menu->SetOwningBar(nullptr);
    }
}

const std::optional<std::vector<MenuAccelerator>>& DrawnMenu::GetCurrentAccelerators()
{
    return CurrentAccelerators();
}

void DrawnMenu::AppendSubMenu(const String& title, std::shared_ptr<PopupMenu> menu, bool shown)
{
    if (!menu)
        return;
    if (shown)
        m_titles.push_back(title);
    menu->SetShownInBar(shown);
    menu->SetOwningBar(this);
    m_menus.push_back(std::move(menu));
    BuildAccelerators();
}

std::shared_ptr<PopupMenu> DrawnMenu::GetSubMenu(std::size_t index) const
{
    return index < m_menus.size() ? m_menus[index] : nullptr;
}

void DrawnMenu::BuildAccelerators()
{
    int counter = 1;
    std::vector<MenuAccelerator> accelerators;
    for (const std::shared_ptr<PopupMenu>& menu : m_menus) {
        if (menu->IsShownInBar())
            menu->NumberItems(counter, accelerators);
    }
    if (accelerators.empty())
        CurrentAccelerators().reset();
    else
        CurrentAccelerators() = std::move(accelerators);
    if (m_hostWindow)
        m_changed();
}

} // namespace UI::Native
