#pragma once

// TestAutomation: the hooks through which the GUI core reports to a test-automation server. Off unless
// enabled; while off, every call does nothing. While enabled it also takes the reports of native modal
// dialogs (shown, and "DLOG Dismissed"). UI thread.

#include "qvbase/util/String.h"

#include <functional>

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

// An event report: its name, a text and a value ("MenuInvoke", "Invoking", 5).
using EventLog = std::function<void(const String& event, const String& text, int value)>;
// Installs where event reports go while automation is enabled; an empty log drops them. Answers the
// previous one.
EventLog SetEventLog(EventLog log);
// Passes the report on only while automation is enabled.
void LogEvent(const String& event, const String& text, int value);
// A window's visibility change ("FullyVisible", "FullyHidden") as an event report under the window's
// name.
void LogWindowState(const String& windowName, const String& state);

// A native modal dialog shown: its title, its text and the buttons text ("Buttons").
using MessageBoxLog = std::function<void(const String& title, const String& text, const String& buttons)>;
MessageBoxLog SetMessageBoxLog(MessageBoxLog log);
void LogMessageBox(const String& title, const String& text, const String& buttons);

} // namespace TestAutomation
