#pragma once

// A private X server for the X11 tests: Xvfb on a free display (chosen by the server through
// -displayfd), DISPLAY pointed at it, stopped when the test program ends. Where no server can start the
// reason is kept, and the tests that need one fail with it. With VENDARO_TEST_WINDOW_MANAGER naming a
// window manager (openbox), that manager runs on the server as well, with a home of its own and its
// packaged settings, so that the tests meet the focus, stacking and reparenting users meet.

#include <string>

namespace TestSupport {

class XvfbServer
{
public:
    // The program's server, started on first use; stopped by the test environment at exit.
    static XvfbServer& Shared();

    bool IsRunning() const { return m_pid > 0; }
    const std::string& GetFailure() const { return m_failure; }
    const std::string& GetDisplayName() const { return m_display; }
    // The window manager running on the server; empty for a bare server.
    const std::string& GetWindowManager() const { return m_windowManager; }
    bool HasWindowManager() const { return !m_windowManager.empty(); }
    void Stop();

    ~XvfbServer() { Stop(); }

private:
    XvfbServer();
    void StartWindowManager(const std::string& program);

    int m_pid = -1;
    int m_managerPid = -1;
    std::string m_managerHome;
    std::string m_display;
    std::string m_windowManager;
    std::string m_failure;
};

} // namespace TestSupport

// In a test body: fails (never skips) the test when no X server runs.
#define REQUIRE_X_SERVER()                                                                                             \
    do {                                                                                                               \
        auto& server_ = ::TestSupport::XvfbServer::Shared();                                                           \
        if (!server_.IsRunning())                                                                                      \
            FAIL() << "no X server for the X11 tests: " << server_.GetFailure();                                       \
    } while (false)

// The environment variable naming the window manager to run on the tests' server.
#define VENDARO_TEST_WINDOW_MANAGER_VARIABLE "VENDARO_TEST_WINDOW_MANAGER"
