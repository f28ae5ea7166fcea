#pragma once

// TestAutomation: the hook through which an automated-test library drives and inspects the editor. The
// library is loaded only from the absolute path that the developer setting "TestAutomationLibrary" names
// (empty by default: the hook stays inactive and every call below returns at once). Once started, the
// library's request server listens on the loopback address at the first free port of 54321 to 54325, the
// GUI reports input, message boxes, dialogs, host windows and named events to it, and UI ticks let it
// handle requests. Process-wide; UI thread.

#include "Canvas/UI/TestAutomationApi.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <functional>

namespace UI {
class Canvas;
class Frame;
class MainPluginWindow;
} // namespace UI

namespace TestAutomation {

inline constexpr const char* kSettingsKey = "SOFTWARE/Vendaro";
inline constexpr const char* kLibraryPathValue = "TestAutomationLibrary";
inline constexpr const char* kIdentityFormat = "PLG:%1";
inline constexpr std::uint32_t kFirstPort = 54321;
inline constexpr std::uint32_t kPortCount = 5;
inline constexpr std::uint32_t kRequiredVersion = QV_TEST_AUTOMATION_MIN_VERSION;
inline constexpr const char* kVersionErrorTitle = "QvTestAutomation Error";
inline constexpr const char* kVersionErrorText =
    "Unsupported QvTestAutomation DLL version: %1.  Requires %2 or higher\n";
inline constexpr const char* kStartFailedTitle = "QvTestAutomation Message";
inline constexpr const char* kStartFailedText = "Failed to start server!";
inline constexpr const char* kMessageBoxButtons = "Buttons";

// Registers the request handlers with a server that has started.
using RequestRegistrar = std::function<void(const QvRPCServer& server)>;

// Starts the hook unless it is active: loads the library named by the developer setting, checks its
// version, makes its server and starts it on the first free port, then lets registrar add the handlers.
// Failures leave the hook inactive (the next call tries again). Answers whether the hook is active.
bool StartAutomation(const String& identity, const RequestRegistrar& registrar);
// The port the server listens on; absent when none was started.
checked_value<std::uint32_t> GetServerPort();

// Whether the hook is active. SetEnabled(true) makes it active without a library (the GUI's reports then
// reach only the logs installed below); SetEnabled(false) ends it and forgets the library and its
// server, for tests.
void SetEnabled(bool enabled);
bool IsEnabled();
// Records the canvas that automation requests act on, only while automation is enabled.
void SetCanvas(UI::Canvas* canvas);
UI::Canvas* GetCanvas();
// Records the main plug-in window that automation requests act on, only while automation is enabled.
void SetMainPluginWindow(UI::MainPluginWindow* window);
UI::MainPluginWindow* GetMainPluginWindow();
// Lets the automation server handle pending requests.
void Poll();

// An event report: its name, a text and a value ("MenuInvoke", "Invoking", 5).
using EventLog = std::function<void(const String& event, const String& text, int value)>;
// Installs where event reports go, besides the server, while automation is enabled; an empty log drops
// them. Answers the previous one.
EventLog SetEventLog(EventLog log);
// Passes the report on only while automation is enabled.
void LogEvent(const String& event, const String& text, int value);
// A popover's visibility: "FullyVisible" or "FullyHidden".
void LogWindowState(const String& windowName, const String& state);
// Only handled key downs ("KeyPress") and key ups ("KeyRelease") are reported, with the key code.
void LogKeyboardEvent(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool handled);
// Only handled events of types 0 to 7, at the point in frame coordinates moved to the screen.
void LogMouseEvent(int type, UI::Point point, std::uint32_t flags, bool handled, const UI::Frame* frame);
// A native host window shown ("Show"), hidden ("Hide") or destroyed ("Destroy").
void ReportHostWindowText(const String& action, const String& windowName, const String& windowText);

// A native modal dialog shown: its title, its text and the buttons text ("Buttons").
using MessageBoxLog = std::function<void(const String& title, const String& text, const String& buttons)>;
MessageBoxLog SetMessageBoxLog(MessageBoxLog log);
void LogMessageBox(const String& title, const String& text, const String& buttons);

} // namespace TestAutomation
