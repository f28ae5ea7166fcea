#pragma once

// UI::Native::Menu: a menu bar made of pop-up menus, with the accelerator table built from their items'
// shortcuts (numbered across the bar's shown menus from 1). Invoke runs the item of a menu command.
// UI::Native::DrawnMenu is the system's own implementation: it keeps the bar's menus and hands the
// accelerator table over to the process-wide table; a host window that draws the bar follows it
// through Changed. UI thread.

#include "ui/native/menus/PopupMenu.h"

#include <memory>
#include <optional>
#include <vector>

namespace UI::Native {

class HostWindow;

class Menu
{
public:
    virtual ~Menu() = default;

    virtual void AppendSubMenu(const String& title, std::shared_ptr<PopupMenu> menu, bool shown) = 0;
    // Emits the signal of the item carrying the command id; false when no item carries it.
    bool Invoke(int id);
    HostWindow* GetHostWindow() const { return m_hostWindow; }
    virtual std::shared_ptr<PopupMenu> GetSubMenu(std::size_t index) const = 0;
    virtual void BuildAccelerators() = 0;

    // The host window that shows the bar (none when detached).
    void AttachToHostWindow(HostWindow* host) { m_hostWindow = host; }
    const std::vector<std::shared_ptr<PopupMenu>>& GetMenus() const { return m_menus; }

protected:
    std::vector<std::shared_ptr<PopupMenu>> m_menus;
    HostWindow* m_hostWindow = nullptr;
};

class DrawnMenu : public Menu
{
public:
    ~DrawnMenu() override;

    // The accelerator table handed over by the last rebuild of any bar; none when the last rebuild had no
    // accelerator.
    static const std::optional<std::vector<MenuAccelerator>>& GetCurrentAccelerators();

    void AppendSubMenu(const String& title, std::shared_ptr<PopupMenu> menu, bool shown) override;
    std::shared_ptr<PopupMenu> GetSubMenu(std::size_t index) const override;
    void BuildAccelerators() override;

    // The shown menus' titles, in order.
    const std::vector<String>& GetTitles() const { return m_titles; }
    // After every rebuild while attached to a host window: the bar and the client area changed.
    Signal<>& Changed() { return m_changed; }

private:
    std::vector<String> m_titles;
    Signal<> m_changed;
};

} // namespace UI::Native
