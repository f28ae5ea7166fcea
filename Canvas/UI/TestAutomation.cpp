#include "Canvas/UI/TestAutomation.h"

#include "qvbase/util/DialogLogScope.h"

#include <utility>

namespace TestAutomation {

namespace {

struct State
{
    bool enabled = false;
    UI::Canvas* canvas = nullptr;
    EventLog eventLog;
    MessageBoxLog messageBoxLog;
};

State& GetState()
{
    static State state;
    return state;
}

} // namespace

void SetEnabled(bool enabled)
{
    GetState().enabled = enabled;
    if (!enabled) {
        GetState().canvas = nullptr;
        UI::Native::SetDialogLogHook({});
        return;
    }
    UI::Native::SetDialogLogHook([](const UI::Native::DialogLogEntry& entry) {
        if (entry.kind == UI::Native::DialogLogEntry::Kind::kShown)
            LogMessageBox(entry.title, entry.text, "Buttons");
        else
            LogEvent(UI::Native::kDialogDismissedEvent, entry.GetDismissedName(), 0);
    });
}

bool IsEnabled() { return GetState().enabled; }

void SetCanvas(UI::Canvas* canvas)
{
    if (GetState().enabled)
        GetState().canvas = canvas;
}

UI::Canvas* GetCanvas() { return GetState().canvas; }

void Poll()
{
    // No automation server is built yet: there are no requests to handle.
}

EventLog SetEventLog(EventLog log) { return std::exchange(GetState().eventLog, std::move(log)); }

void LogEvent(const String& event, const String& text, int value)
{
    const State& state = GetState();
    if (state.enabled && state.eventLog)
        state.eventLog(event, text, value);
}

void LogWindowState(const String& windowName, const String& state) { LogEvent(windowName, state, 0); }

MessageBoxLog SetMessageBoxLog(MessageBoxLog log) { return std::exchange(GetState().messageBoxLog, std::move(log)); }

void LogMessageBox(const String& title, const String& text, const String& buttons)
{
    const State& state = GetState();
    if (state.enabled && state.messageBoxLog)
        state.messageBoxLog(title, text, buttons);
}

} // namespace TestAutomation
