#pragma once

// UI::Native::PopupMenu: a pop-up (context) menu built item by item. Every item carries its own signal,
// emitted when the item is chosen, so callers never deal with command numbers. Items are numbered
// depth first from a counter, separators and sub-menu items counted; tracking numbers them from 1 and
// answers the chosen item's number minus 1. UI::Native::DrawnPopupMenu is the system's own
// implementation: it keeps the items and hands tracking to a UI::Native::MenuPresenter (the drawn
// X11 menu, or a scripted one in tests). UI thread.

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Language {
class Translator;
}

namespace UI::Native {

class Menu;
class PopupMenu;

// A shortcut of a menu bar's accelerator table.
struct MenuAccelerator
{
    static constexpr std::uint8_t kVirtualKey = 0x01, kShift = 0x04, kControl = 0x08;
    std::uint8_t flags = kVirtualKey;
    std::uint16_t key = 0;
    std::uint16_t command = 0;

    friend bool operator==(const MenuAccelerator&, const MenuAccelerator&) = default;
};

// A shown shortcut that replaces the one given at insertion; only its text is shown.
struct MenuShortcutOverride
{
    std::uint8_t modifiers[4] = {0, 0, 0, 0};
    std::uint16_t key = 0;
    bool set = false;
    String text;
};

struct MenuItem
{
    // Modifier flags of a shortcut: the key-modifier bits of the frame.
    static constexpr int kControl = 8, kShift = 16;

    int separator = 0;
    int id = 0;
    // The shown text with the shortcut suffix added at insertion.
    String text;
    std::shared_ptr<Signal<>> chosen = std::make_shared<Signal<>>();
    int modifiers = 0;
    int key = 0;
    std::shared_ptr<PopupMenu> subMenu;
    int enabled = 1;
    // Shown as a check mark; the drawn menu keeps it with the item.
    bool checked = false;
    std::optional<unsigned> extraValue;
    MenuShortcutOverride shortcut;

    // The text the menu shows: the stored text, then a tab and the override's text when one is set.
    String GetShownText() const;
};

class PopupMenu : public Trackable
{
public:
    static constexpr const char* kInvokeEvent = "MenuInvoke";
    static constexpr const char* kInvoking = "Invoking";
    static constexpr const char* kHandled = "Handled";
    static constexpr const char* kNotHandled = "Not Handled";

    ~PopupMenu() override = default;

    virtual void SetItemText(std::size_t index, const String& text) = 0;
    virtual void SetItemEnabled(std::size_t index, bool enabled) = 0;
    virtual void SetItemChecked(std::size_t index, bool checked) = 0;
    virtual void SetItemShortcut(std::size_t index, const std::uint8_t modifiers[4], std::uint16_t key,
                                 const String& text) = 0;
    virtual void ClearItemShortcut(std::size_t index) = 0;
    virtual void RemoveAllItems() = 0;
    // The chosen item's number minus 1; none when the menu was dismissed.
    virtual std::optional<int> Track(NativeWindow owner, Point screenPoint) = 0;
    // Gives every item the counter as its id (separators only advance it), sub-menus depth first, and
    // collects the accelerators of items with a key.
    virtual void NumberItems(int& counter, std::vector<MenuAccelerator>& accelerators) = 0;
    // The new item's signal; null for a separator.
    virtual std::shared_ptr<Signal<>> InsertItem(bool separator, const String& text, bool checked, int modifiers,
                                                 int key, std::shared_ptr<PopupMenu> subMenu,
                                                 std::optional<unsigned> extraValue, std::optional<int> id,
                                                 const Language::Translator* translator) = 0;

    // Inserts a plain item, connects its handler (tracked by owner) and sets its enabled state.
    std::shared_ptr<Signal<>> AppendItem(const String& text, std::function<void()> handler, const Trackable& owner,
                                         bool enabled = true, bool checked = false);

    // Emits the signal of the item carrying id, in this menu or its sub-menus; logs as Menu::Invoke does.
    static bool FindAndInvoke(PopupMenu& menu, int id);

    const std::vector<MenuItem>& GetItems() const { return m_items; }
    bool IsShownInBar() const { return m_shownInBar; }
    Menu* GetOwningBar() const { return m_owningBar; }
    PopupMenu* GetParentMenu() const { return m_parentMenu; }
    void SetShownInBar(bool shown) { m_shownInBar = shown; }
    void SetOwningBar(Menu* bar) { m_owningBar = bar; }
    void SetParentMenu(PopupMenu* parent) { m_parentMenu = parent; }

protected:
    std::vector<MenuItem> m_items;
    bool m_shownInBar = true;
    Menu* m_owningBar = nullptr;
    PopupMenu* m_parentMenu = nullptr;
};

// The test-automation report of one menu search: "MenuInvoke" with "Invoking" on entry, and with
// "Handled" or "Not Handled" on exit.
class MenuInvokeLogScope
{
public:
    explicit MenuInvokeLogScope(int id);
    ~MenuInvokeLogScope();
    MenuInvokeLogScope(const MenuInvokeLogScope&) = delete;
    MenuInvokeLogScope& operator=(const MenuInvokeLogScope&) = delete;

    void SetNotHandled() { m_result = PopupMenu::kNotHandled; }

private:
    int m_id;
    const char* m_result = PopupMenu::kHandled;
};

// Shows a numbered menu and answers the command number of the item the user chose (never a disabled
// item or a separator), none when the menu was dismissed.
class MenuPresenter
{
public:
    virtual ~MenuPresenter() = default;
    virtual std::optional<int> Choose(const PopupMenu& menu, NativeWindow owner, Point screenPoint) = 0;
};

class DrawnPopupMenu : public PopupMenu
{
public:
    // The presenter outlives the menu (the support that made both).
    explicit DrawnPopupMenu(MenuPresenter& presenter) : m_presenter(presenter) {}

    // The shortcut suffix insertion adds to an item's text ("\tCtrl+Shift+K", "\tDel", "\tBackspace").
    static String ShortcutSuffix(int modifiers, int key, const Language::Translator* translator);

    void SetItemText(std::size_t index, const String& text) override;
    void SetItemEnabled(std::size_t index, bool enabled) override;
    void SetItemChecked(std::size_t index, bool checked) override;
    void SetItemShortcut(std::size_t index, const std::uint8_t modifiers[4], std::uint16_t key,
                         const String& text) override;
    void ClearItemShortcut(std::size_t index) override;
    void RemoveAllItems() override;
    std::optional<int> Track(NativeWindow owner, Point screenPoint) override;
    void NumberItems(int& counter, std::vector<MenuAccelerator>& accelerators) override;
    std::shared_ptr<Signal<>> InsertItem(bool separator, const String& text, bool checked, int modifiers, int key,
                                         std::shared_ptr<PopupMenu> subMenu, std::optional<unsigned> extraValue,
                                         std::optional<int> id, const Language::Translator* translator) override;

private:
    void RebuildOwnerAccelerators();
    // The item carrying the command, here or in a sub-menu.
    const MenuItem* FindItem(int command) const;

    MenuPresenter& m_presenter;
};

} // namespace UI::Native
