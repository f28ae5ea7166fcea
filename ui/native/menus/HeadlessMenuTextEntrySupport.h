#pragma once

// UI::Native::HeadlessMenuTextEntrySupport: inline text entry and menus without a display, for tests.
// An edit runs the session logic on scripted input (one script per entry; an entry whose script runs
// out is abandoned), dispatching the UI thread's run loop between inputs as the real loop does. A
// menu runs a scripted driver on the drawn menu's session (pointer and key events in screen pixels,
// or a direct choice); without a script it is dismissed. Current from construction to destruction,
// which puts back what was there before. UI thread.

#include "ui/native/menus/MenuTextEntrySupport.h"
#include "ui/native/menus/MenuView.h"

#include <deque>
#include <functional>
#include <vector>

namespace UI::Native {

class HeadlessMenuTextEntrySupport : public MenuTextEntrySupport
{
public:
    // Sees the edit once it is open (to look at it or draw it).
    using EditObserver = std::function<void(const InlineEditSession&, InlineEditController&)>;
    using MenuDriver = std::function<void(MenuTrackSession&)>;

    static constexpr Rect kWorkArea{0, 1919, 0, 1049};

    HeadlessMenuTextEntrySupport();
    ~HeadlessMenuTextEntrySupport() override;
    HeadlessMenuTextEntrySupport(const HeadlessMenuTextEntrySupport&) = delete;
    HeadlessMenuTextEntrySupport& operator=(const HeadlessMenuTextEntrySupport&) = delete;

    void ScriptEdit(std::vector<InlineEditInput> inputs) { m_editScripts.push_back(std::move(inputs)); }
    void SetEditObserver(EditObserver observer) { m_editObserver = std::move(observer); }
    void ScriptMenu(MenuDriver driver) { m_menuScripts.push_back(std::move(driver)); }
    // A menu script that answers the command directly, as a user who picked it would.
    void ScriptMenuChoice(int command);

    int RunEditLoop(InlineEditSession& session) override;
    std::optional<int> Choose(const PopupMenu& menu, NativeWindow owner, Point screenPoint) override;

    // What the last entry and menu were opened with.
    const InlineEditSession& GetLastEditSession() const { return m_lastEdit; }
    NativeWindow GetLastMenuOwner() const { return m_lastMenuOwner; }
    int GetEditCount() const { return m_editCount; }
    int GetMenuCount() const { return m_menuCount; }

private:
    MenuTextEntrySupport* m_previous;
    std::deque<std::vector<InlineEditInput>> m_editScripts;
    std::deque<MenuDriver> m_menuScripts;
    EditObserver m_editObserver;
    InlineEditSession m_lastEdit;
    NativeWindow m_lastMenuOwner = 0;
    int m_editCount = 0;
    int m_menuCount = 0;
};

} // namespace UI::Native
