#pragma once

// TestAutomation: the hooks through which the GUI core reports to a test-automation server. Off unless
// enabled; while off, every call does nothing. UI thread.

namespace UI {
class Canvas;
}

namespace TestAutomation {

void SetEnabled(bool enabled);
bool IsEnabled();
// Records the canvas that automation requests act on, only while automation is enabled.
void SetCanvas(UI::Canvas* canvas);
UI::Canvas* GetCanvas();
// Lets the automation server handle pending requests.
void Poll();

} // namespace TestAutomation
