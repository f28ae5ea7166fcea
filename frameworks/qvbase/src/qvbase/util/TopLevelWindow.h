#pragma once

// UI::Native::TopLevelWindow: a top-level native window of the editor, listed with the thread that made
// it, so that a modal dialog can find every other top-level window of its thread and take their input
// away for its duration. Host windows derive from it. Made, used and destroyed on one UI thread.

#include <cstdint>
#include <vector>

namespace UI::Native {

class TopLevelWindow
{
public:
    TopLevelWindow();
    virtual ~TopLevelWindow();
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;

    // The native handle an owner is named by; never 0 for a live window.
    virtual std::uint64_t GetTopLevelHandle() const = 0;

    bool IsInputEnabled() const { return m_inputEnabled; }
    // A disabled window takes no mouse or key input.
    void SetInputEnabled(bool enabled);

    // The top-level windows of the calling thread, in the order they were made.
    static std::vector<TopLevelWindow*> GetThreadWindows();

protected:
    virtual void OnInputEnabledChanged(bool) {}

private:
    bool m_inputEnabled = true;
};

} // namespace UI::Native
