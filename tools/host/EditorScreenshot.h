#pragma once

// The module's editor rendered without a display, for --screenshot. A module loaded by its path keeps
// its screen to itself, so the host links the core too: an instance made through the linked entry point
// opens its editor on an in-memory screen, whose pixels become the PNG. Single-threaded.

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {
class HeadlessPlatformSupport;
}

namespace OfflineHost {

class PluginInstance;
class PluginModule;

class EditorScreenshot
{
public:
    // Installs the in-memory screen; make it before the instance.
    EditorScreenshot();
    ~EditorScreenshot();
    EditorScreenshot(const EditorScreenshot&) = delete;
    EditorScreenshot& operator=(const EditorScreenshot&) = delete;

    // The entry points of the core linked into the host.
    const PluginModule& GetLinkedCore() const { return *m_core; }
    // Opens the instance's editor at its size, paints it, closes it and answers the PNG's bytes. Throws
    // HostError when the editor does not open on the screen.
    std::vector<std::uint8_t> Render(PluginInstance& plugin, std::uint32_t width, std::uint32_t height);

private:
    std::unique_ptr<UI::HeadlessPlatformSupport> m_screen;
    std::unique_ptr<PluginModule> m_core;
};

} // namespace OfflineHost
