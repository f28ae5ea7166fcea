#pragma once

// The host's editor window: a top-level X11 window of the editor's size, the parent the module's
// editor opens in (opcode 28). The host's UI loop and the module's run on the thread that made it.

#include <cstdint>
#include <memory>

namespace UI::Native {
class HostWindow;
class PlatformSupportFactoryImpl;
} // namespace UI::Native

namespace OfflineHost {

class PluginModule;

class EditorWindow
{
public:
    // Throws HostError when no display is named (DISPLAY unset or empty): a check to make before the
    // files are touched.
    static void RequireDisplayName();
    // Throws HostError when no X display opens or the window cannot be made.
    EditorWindow(std::int32_t width, std::int32_t height);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // The X11 window the editor is to be a child of.
    std::uint64_t GetNativeWindow() const;
    bool IsClosed() const { return *m_closed; }
    // Runs both UI loops' due work, then sleeps on their descriptors and on extra (unless -1) until one
    // is readable, a deadline comes or maxWaitMs pass.
    void RunOnce(const PluginModule& module, int extra, int maxWaitMs);

private:
    std::unique_ptr<UI::Native::PlatformSupportFactoryImpl> m_platform;
    std::unique_ptr<UI::Native::HostWindow> m_host;
    std::shared_ptr<bool> m_closed = std::make_shared<bool>(false);
};

} // namespace OfflineHost
