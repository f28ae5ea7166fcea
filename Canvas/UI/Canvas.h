#pragma once

// UI::Canvas: what all frames of one editor share: the style sheet, the property-type registry, the
// palette, the control kit, the list of frames with the main frame, the run-time design switch, the
// host-focus setting and the stack of windows being drawn. UI thread.

#include "Canvas/UI/CommandManager.h"
#include "Canvas/UI/WindowFactory.h"
#include "ui/properties/ControlKit.h"
#include "ui/properties/Palette.h"
#include "ui/properties/PropertyTypeRegistry.h"
#include "ui/properties/StyleSheet.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <any>
#include <memory>
#include <vector>

namespace UI {

class Frame;
class Window;

class Canvas
{
public:
    Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas();

    const std::shared_ptr<const Util::StyleSheet>& GetStyleSheet() const { return m_styleSheet; }
    void SetStyleSheet(std::shared_ptr<const Util::StyleSheet> sheet) { m_styleSheet = std::move(sheet); }
    PropertyTypeRegistry& GetPropertyTypeRegistry() { return m_typeRegistry; }
    Palette& GetPalette() { return *m_palette; }
    void SetPalette(std::unique_ptr<Palette> palette);
    checked_value<std::uint32_t> GetPaletteColor(const String& name) const { return m_palette->GetColor(name); }
    ControlKit& GetControlKit() { return m_controlKit; }
    WindowFactory& GetWindowFactory() { return m_windowFactory; }
    Command::CommandManager& GetCommandManager() { return m_commandManager; }
    // Where layout files live inside the archive and the override folder.
    String GetLayoutFolder() const { return m_layoutFolder; }

    void AddFrame(Frame* frame);
    void RemoveFrame(Frame* frame);
    const std::vector<Frame*>& GetFrames() const { return m_frames; }
    Frame* GetMainFrame() const { return m_mainFrame; }
    void SetMainFrame(Frame* frame) { m_mainFrame = frame; }
    Frame* GetActiveFrame() const { return m_activeFrame; }
    void SetActiveFrame(Frame* frame) { m_activeFrame = frame; }

    bool IsRuntimeDesignOn() const { return m_runtimeDesign; }
    void SetRuntimeDesign(bool on) { m_runtimeDesign = on; }
    // Frames give their native window the keyboard focus on a click and keep focus requests for later
    // while it lacks it.
    bool GetHostFocus() const { return m_hostFocus; }
    void SetHostFocus(bool on) { m_hostFocus = on; }

    // Hands the invocation to the command table; answers whether a handler handled it.
    bool HandleCommand(const Command::CommandInvocation& invocation) { return m_commandManager.HandleCommand(invocation); }
    // A key-value-coding look-up of the editor's model; empty when the key is unknown.
    virtual std::any ValueForKey(const String&) { return {}; }

    // The windows being drawn, innermost last.
    void PushDrawnWindow(Window* window) { m_drawnWindows.push_back(window); }
    void PopDrawnWindow(Window* window);
    const std::vector<Window*>& GetDrawnWindows() const { return m_drawnWindows; }

private:
    std::shared_ptr<const Util::StyleSheet> m_styleSheet;
    PropertyTypeRegistry m_typeRegistry;
    std::unique_ptr<Palette> m_palette;
    WindowFactory m_windowFactory;
    ControlKit m_controlKit;
    Command::CommandManager m_commandManager;
    String m_layoutFolder = "UI/Layout";
    std::vector<Frame*> m_frames;
    Frame* m_mainFrame = nullptr;
    Frame* m_activeFrame = nullptr;
    bool m_runtimeDesign = false;
    bool m_hostFocus = false;
    std::vector<Window*> m_drawnWindows;
};

} // namespace UI
