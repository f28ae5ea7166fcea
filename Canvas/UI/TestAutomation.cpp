#include "Canvas/UI/TestAutomation.h"

#include <utility>

namespace TestAutomation {

namespace {

struct State
{
    bool enabled = false;
    UI::Canvas* canvas = nullptr;
    EventLog eventLog;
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
    if (!enabled)
        GetState().canvas = nullptr;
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

} // namespace TestAutomation
