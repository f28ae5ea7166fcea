#include "ui/native/menus/PopupMenu.h"

#include "Canvas/UI/TestAutomation.h"
#include "qvbase/util/Translator.h"
#include "ui/native/menus/Menu.h"

#include <utility>

namespace UI::Native {

namespace {

constexpr int kKeyBackspace = 8;
constexpr int kKeyDelete = 46;
constexpr int kKeyPrintScreen = 44;

char ShownKeyCharacter(int key)
{
    const bool shown = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == kKeyBackspace ||
                       key == kKeyPrintScreen || key == kKeyDelete;
    return shown ? static_cast<char>(key) : '?';
}

} // namespace

MenuInvokeLogScope::MenuInvokeLogScope(int id) : m_id(id)
{
    TestAutomation::LogEvent(PopupMenu::kInvokeEvent, PopupMenu::kInvoking, m_id);
}

MenuInvokeLogScope::~MenuInvokeLogScope()
{
    TestAutomation::LogEvent(PopupMenu::kInvokeEvent, m_result, m_id);
}

String MenuItem::GetShownText() const
{
    if (shortcut.set && !shortcut.text.IsEmpty())
        return text + "\t" + shortcut.text;
    return text;
}

std::shared_ptr<Signal<>> PopupMenu::AppendItem(const String& text, std::function<void()> handler,
                                                const Trackable& owner, bool enabled, bool checked)
{
    std::shared_ptr<Signal<>> signal =
        InsertItem(false, text, checked, 0, 0, nullptr, std::nullopt, std::nullopt, nullptr);
    if (signal && handler)
        Util::ConnectTrackedSlot(*signal, std::move(handler), owner);
    SetItemEnabled(m_items.size() - 1, enabled);
    return signal;
}

bool PopupMenu::FindAndInvoke(PopupMenu& menu, int id)
{
    MenuInvokeLogScope scope(id);
    for (std::size_t i = 0; i < menu.m_items.size(); ++i) {
        // The signal and the sub-menu are held here: a handler may empty the menu.
        const std::shared_ptr<Signal<>> chosen = menu.m_items[i].chosen;
        const std::shared_ptr<PopupMenu> subMenu = menu.m_items[i].subMenu;
        if (menu.m_items[i].separator == 0 && menu.m_items[i].id == id) {
            if (chosen)
                (*chosen)();
            return true;
        }
        if (subMenu && FindAndInvoke(*subMenu, id))
            return true;
    }
    scope.SetNotHandled();
    return false;
}

String DrawnPopupMenu::ShortcutSuffix(int modifiers, int key, const Language::Translator* translator)
{
    if (key == 0)
        return String("");
    if (key == kKeyDelete)
        return String("\tDel");
    if (key == kKeyBackspace)
        return String("\tBackspace");
    String suffix("\t");
    if (modifiers & MenuItem::kControl)
        suffix += (translator ? translator->Translate("Ctrl", String()) : String("Ctrl")) + "+";
    if (modifiers & MenuItem::kShift)
        suffix += "Shift+";
    const char character[2] = {ShownKeyCharacter(key), '\0'};
    return suffix + character;
}

void DrawnPopupMenu::SetItemText(std::size_t index, const String& text)
{
    if (index < m_items.size())
        m_items[index].text = text;
}

void DrawnPopupMenu::SetItemEnabled(std::size_t index, bool enabled)
{
    if (index < m_items.size())
        m_items[index].enabled = enabled ? 1 : 0;
}

void DrawnPopupMenu::SetItemChecked(std::size_t index, bool checked)
{
    if (index < m_items.size())
        m_items[index].checked = checked;
}

void DrawnPopupMenu::SetItemShortcut(std::size_t index, const std::uint8_t modifiers[4], std::uint16_t key,
                                     const String& text)
{
    if (index >= m_items.size())
        return;
    MenuShortcutOverride& shortcut = m_items[index].shortcut;
    for (int i = 0; i < 4; ++i)
        shortcut.modifiers[i] = modifiers[i];
    shortcut.key = key;
    shortcut.set = true;
    shortcut.text = text;
}

void DrawnPopupMenu::ClearItemShortcut(std::size_t index)
{
    if (index < m_items.size())
        m_items[index].shortcut = MenuShortcutOverride{};
}

void DrawnPopupMenu::RemoveAllItems()
{
    m_items.clear();
    RebuildOwnerAccelerators();
}

const MenuItem* DrawnPopupMenu::FindItem(int command) const
{
    for (const MenuItem& item : m_items) {
        if (item.separator == 0 && item.id == command)
            return &item;
        if (item.subMenu) {
            if (const auto* drawn = dynamic_cast<const DrawnPopupMenu*>(item.subMenu.get())) {
                if (const MenuItem* found = drawn->FindItem(command))
                    return found;
            }
        }
    }
    return nullptr;
}

std::optional<int> DrawnPopupMenu::Track(NativeWindow owner, Point screenPoint)
{
    int counter = 1;
    std::vector<MenuAccelerator> ignored;
    NumberItems(counter, ignored);
    const std::optional<int> command = m_presenter.Choose(*this, owner, screenPoint);
    if (!command || *command == 0)
        return std::nullopt;
    const MenuItem* item = FindItem(*command);
    if (!item || item->enabled == 0)
        return std::nullopt;
    // Held across the emission: a handler may empty or delete the menu.
    const std::shared_ptr<Signal<>> chosen = item->chosen;
    if (chosen)
        (*chosen)();
    return *command - 1;
}

void DrawnPopupMenu::NumberItems(int& counter, std::vector<MenuAccelerator>& accelerators)
{
    for (MenuItem& item : m_items) {
        if (item.separator != 0) {
            ++counter;
            continue;
        }
        item.id = counter++;
        if (item.key != 0) {
            MenuAccelerator accelerator;
            if (item.modifiers & MenuItem::kControl)
                accelerator.flags |= MenuAccelerator::kControl;
            if (item.modifiers & MenuItem::kShift)
                accelerator.flags |= MenuAccelerator::kShift;
            accelerator.key = static_cast<std::uint16_t>(item.key);
            accelerator.command = static_cast<std::uint16_t>(item.id);
            accelerators.push_back(accelerator);
        }
        if (item.subMenu)
            item.subMenu->NumberItems(counter, accelerators);
    }
}

std::shared_ptr<Signal<>> DrawnPopupMenu::InsertItem(bool separator, const String& text, bool checked, int modifiers,
                                                     int key, std::shared_ptr<PopupMenu> subMenu,
                                                     std::optional<unsigned> extraValue, std::optional<int> id,
                                                     const Language::Translator* translator)
{
    MenuItem item;
    if (separator) {
        item.separator = 1;
        item.text = String("");
        m_items.push_back(std::move(item));
        RebuildOwnerAccelerators();
        return nullptr;
    }
    item.text = text + ShortcutSuffix(modifiers, key, translator);
    item.id = id ? *id + 1 : static_cast<int>(m_items.size()) + 1;
    item.modifiers = modifiers;
    item.key = key;
    item.checked = checked;
    item.extraValue = extraValue;
    if (subMenu) {
        subMenu->SetParentMenu(this);
        item.subMenu = std::move(subMenu);
    }
    m_items.push_back(std::move(item));
    std::shared_ptr<Signal<>> chosen = m_items.back().chosen;
    RebuildOwnerAccelerators();
    return chosen;
}

void DrawnPopupMenu::RebuildOwnerAccelerators()
{
    if (m_owningBar)
        m_owningBar->BuildAccelerators();
}

} // namespace UI::Native
