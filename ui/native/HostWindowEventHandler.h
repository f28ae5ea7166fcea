#pragma once

// UI::Native::HostWindowEventHandler: the window procedure of a host window, platform-neutral. A backend
// hands it the native window's events (UI::Native::NativeEvent) and the messages posted or sent to the
// window; it runs each inside the canvas's UI code token (its lock held, one use of its use count open),
// turns them into calls on the frame and the host window's signals, applies the key filters and the
// Tab-character rule, and passes keys nobody handled to an ancestor window only after the lock and the
// use are released. UI thread.

#include "Canvas/UI/HostWindow.h"
#include "ui/native/NativeEvent.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace UI::Native {

// An event to pass on to another native window once the UI code token is released.
struct ForwardRequest
{
    NativeWindow target = 0;
    NativeEvent event;
    // Send (synchronously) rather than post.
    bool send = true;
};

class HostWindowEventHandler
{
public:
    // What the handler needs of the backend's native windows.
    struct Backend
    {
        // The native parent of a window; 0 for none.
        std::function<NativeWindow(NativeWindow)> getParent;
        // The top-level window a window is in, and the window's top-left in that window's client area.
        std::function<NativeWindow(NativeWindow)> getRoot;
        std::function<Point(NativeWindow)> getOffsetInRoot;
        // Passes an event to another window; must not need the host window (it may be gone by then).
        std::function<void(const ForwardRequest&)> forward;
    };

    HostWindowEventHandler(HostWindow& host, Backend backend) : m_host(host), m_backend(std::move(backend)) {}

    // Runs one event; true when the frame or the host window took it.
    bool Dispatch(const NativeEvent& event);
    // The window became the active window or stopped being it (for a top-level window, with its focus).
    void DispatchActivation(bool active);
    // Runs one posted or sent message and answers its result.
    std::intptr_t DispatchMessage(std::int32_t message, std::uint32_t wParam, std::intptr_t lParam);

    bool IsTrackingMouse() const { return m_tracking; }

    // Process-wide: a Tab key-down was consumed, so its character is swallowed once.
    static bool& TabKeyDownConsumed();

private:
    struct Outcome
    {
        bool handled = false;
        std::optional<ForwardRequest> forward;
    };

    // Runs body inside the UI code token, then any forward request outside it.
    bool Bracketed(const std::function<Outcome()>& body);
    Outcome HandleEvent(const NativeEvent& event);
    Outcome HandleMouse(const NativeEvent& event);
    Outcome HandleKey(const NativeEvent& event);
    // The ancestor the forwarding levels name, or none.
    std::optional<ForwardRequest> UnhandledKeyForward(const NativeEvent& event) const;

    HostWindow& m_host;
    Backend m_backend;
    bool m_tracking = false;
};

} // namespace UI::Native
