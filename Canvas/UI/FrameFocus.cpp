#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/DialogMarker.h"
#include "Canvas/UI/FocusIndicator.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameDesigner.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/TestAutomation.h"
#include "Canvas/UI/TickCount.h"
#include "Canvas/UI/Window.h"

#include <algorithm>

namespace UI {

bool Frame::OnKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat)
{
    const bool handled = HandleKey(type, key, character, modifiers, repeat);
    TestAutomation::LogKeyboardEvent(type, key, character, modifiers, handled);
    return handled;
}

bool Frame::HandleKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat)
{
    const InputKindScope inputKind(m_inputKind, kInputKeyboard);

    bool takenByTool = false;
    const bool handled = RouteKey(type, key, character, modifiers, repeat, takenByTool);
    if (!handled) {
        Frame* main = m_canvas->GetMainFrame();
        return main && main != this ? main->HandleKey(type, key, character, modifiers, repeat) : false;
    }
    if (!takenByTool)
        ShowFocusHighlight();
    return true;
}

bool Frame::RouteKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat,
                     bool& takenByTool)
{
    takenByTool = false;
    if (!m_nativeHandle)
        return false;
    if (type == kKeyDown && m_hostWindow && m_hostWindow->IsControlKeyDown() && m_hostWindow->IsShiftKeyDown() &&
        m_hostWindow->IsAltKeyDown() && String(reinterpret_cast<const char*>(&character), 1).ToLower() == String("d")) {
        m_canvas->SetRuntimeDesign(!m_canvas->IsRuntimeDesignOn());
        takenByTool = true;
        return true;
    }
    if (m_design &&
        (m_design->HandleKey(type, key, character, modifiers, repeat) || m_design->HandleToolKey(type, key))) {
        takenByTool = true;
        return true;
    }
    if (m_rootWindow && DispatchKeyToWindow(type, m_rootWindow, key, character, modifiers, repeat))
        return true;
    if (IsDialogAnimating()) {
        takenByTool = true;
        return true;
    }
    if (type == kKeyDown && key == kKeyTab) {
        const bool backward = (modifiers & ModifierFlags::kShift) != 0;
        m_tabSignal(backward);
        CycleFocus(!backward);
        return true;
    }
    if (Dialog::Marker* dialog = GetCurrentDialog()) {
        if (type == kKeyDown && dialog->OnDialogKeyDown(key, modifiers, repeat))
            return true;
        if (type == kKeyUp && dialog->OnDialogKeyUp(key, modifiers))
            return true;
    }
    for (Window* window = m_focusWindow; window && window != m_rootWindow; window = window->GetParent())
        if (DispatchKeyToWindow(type, window, key, character, modifiers, repeat))
            return true;
    return false;
}

bool Frame::DispatchKeyToWindow(int type, Window* window, std::uint32_t key, std::uint8_t character,
                                std::uint32_t modifiers, bool repeat)
{
    const InputKindScope inputKind(m_inputKind, kInputKeyboard);
    if (type == kKeyDown)
        return window->OnKeyDown(key, modifiers, repeat);
    if (type == kKeyChar)
        return window->OnChar(character, modifiers, repeat);
    return window->OnKeyUp(key, modifiers);
}

void Frame::SetFocus(Window* window)
{
    if (window && window->GetFocusProxy())
        window = window->GetFocusProxy();
    if (window == m_focusWindow)
        return;
    if (!m_canvas->GetHostFocus() || (m_hostWindow && m_hostWindow->HasFocus())) {
        m_rememberedFocus = nullptr;
        Window* old = std::exchange(m_focusWindow, window);
        if (old)
            old->SetFocused(false);
        if (m_focusWindow != window)
            return;
        if (window)
            window->SetFocused(true);
        if (m_focusWindow == window)
            UpdateFocusIndicator(false);
        if (window && m_focusWindow == window && m_accessibilityRoot)
            m_accessibilityRoot->OnFocusChanged(window);
        return;
    }
    Window* current = m_focusWindow;
    if (current)
        current->SetFocused(false);
    if (m_focusWindow != current)
        return;
    m_rememberedFocus = window;
    m_focusWindow = nullptr;
    if (m_focusIndicator)
        m_focusIndicator->Hide();
}

void Frame::OnHostKillFocus()
{
    if (!m_nativeHandle)
        return;
    Window* remembered = m_focusWindow;
    SetFocus(nullptr);
    if (m_focusWindow) {
        m_rememberedFocus = m_focusWindow;
        m_focusWindow = nullptr;
    } else {
        m_rememberedFocus = remembered;
    }
}

// X11 reports focus changes after the fact: a window may have taken the focus while the host window had
// it (an inline edit that just closed, a click), and the FocusIn that follows finds nothing remembered.
// That focus stays; only a remembered window is handed the focus.
void Frame::OnHostSetFocus()
{
    if (m_nativeHandle && m_rememberedFocus)
        SetFocus(m_rememberedFocus);
}

void Frame::ActivateHost()
{
    if (m_hostWindow && !m_hostWindow->HasFocus() && m_canvas->GetHostFocus())
        m_hostWindow->TakeFocus();
}

void Frame::SetFocusList(const std::vector<Window*>& list)
{
    m_focusList.clear();
    for (Window* window : list)
        if (window)
            m_focusList.push_back(window->GetFocusProxy() ? window->GetFocusProxy() : window);
    if (m_focusWindow && !m_focusWindow->IsVisibleUpTo(nullptr))
        SetFocus(nullptr);
}

void Frame::RemoveFromFocusList(Window* subtreeRoot)
{
    std::erase_if(m_focusList, [subtreeRoot](const Window* w) { return subtreeRoot->IsAncestorOf(w, true); });
}

bool Frame::IsEligibleForFocus(const Window* window) const
{
    return window->IsVisibleUpTo(nullptr) && window->IsEnabledUpTo(nullptr);
}

void Frame::FocusFirst()
{
    if (m_focusList.empty())
        return;
    SetFocus(IsEligibleForFocus(m_focusList.front()) ? m_focusList.front() : nullptr);
    if (m_highlightOn) {
        m_highlightStart = GetTickCount();
        UpdateFocusIndicator(false);
    }
}

void Frame::TurnHighlightOn()
{
    const bool wasOn = std::exchange(m_highlightOn, true);
    m_highlightStart = GetTickCount();
    if (!wasOn && m_focusWindow)
        m_focusWindow->OnFocusHighlightChanged();
    UpdateFocusIndicator(false);
}

void Frame::CycleFocus(bool forward)
{
    if (m_focusList.empty())
        return;
    if (!m_highlightOn && m_focusWindow) {
        TurnHighlightOn();
        return;
    }
    const std::size_t n = m_focusList.size();
    const auto found = std::find(m_focusList.begin(), m_focusList.end(), m_focusWindow);
    const std::size_t start =
        found != m_focusList.end() ? static_cast<std::size_t>(found - m_focusList.begin()) : (forward ? n - 1 : 0);
    std::size_t i = start;
    do {
        i = forward ? (i + 1) % n : (i + n - 1) % n;
    } while (!IsEligibleForFocus(m_focusList[i]) && i != start);
    if (IsEligibleForFocus(m_focusList[i]))
        SetFocus(m_focusList[i]);
    TurnHighlightOn();
}

void Frame::ShowFocusHighlight()
{
    TurnHighlightOn();
}

void Frame::TimeOutFocusHighlight(std::uint32_t now)
{
    if (!m_highlightOn || !m_timeoutEnabled || !TickReached(now, m_highlightStart, kFocusHighlightTimeout))
        return;
    m_highlightOn = false;
    m_highlightStart = 0;
    if (m_focusWindow)
        m_focusWindow->OnFocusHighlightChanged();
    UpdateFocusIndicator(false);
}

void Frame::UpdateFocusIndicator(bool immediate)
{
    FocusIndicator* indicator = m_focusIndicator;
    if (!indicator)
        return;
    if (!m_highlightOn || !m_focusWindow) {
        indicator->Hide();
        return;
    }
    Rect r = m_focusWindow->GetFocusRect();
    indicator->AdjustFocusRect(r);
    if (indicator->IsVisible()) {
        indicator->FollowWindow(r, m_focusWindow->GetFocusIndicatorStyle(), immediate);
        return;
    }
    indicator->SetStyle(m_focusWindow->GetFocusIndicatorStyle());
    indicator->CancelAnimation();
    indicator->SetRect(r.left, r.top, r.Width(), r.Height());
    indicator->Show();
}

void Frame::SetRootWindow(Window* window)
{
    if (m_rootWindow && window && window != m_rootWindow)
        return;
    m_rootWindow = window;
    if (window)
        window->SetRect(0, 0, m_width, m_height);
}

} // namespace UI
