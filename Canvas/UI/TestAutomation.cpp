#include "Canvas/UI/TestAutomation.h"

namespace TestAutomation {

namespace {

struct State
{
    bool enabled = false;
    UI::Canvas* canvas = nullptr;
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

} // namespace TestAutomation
