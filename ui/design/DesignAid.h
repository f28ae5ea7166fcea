#pragma once

// UI::DesignAid: the hub of the run-time design tools, one per canvas, in a host window of its own. It
// shows what the live designer has selected, holds the designer's settings (snap to guides, forced design
// mode) and its message line, and relays the designer's events to the other tools through its signals.
// Made by the canvas on first demand. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <vector>

namespace UI {

class Frame;

class DesignAid : public Window
{
public:
    explicit DesignAid(Frame* frame);
    ~DesignAid() override;

    Signal<>& SelectionChanged() { return m_selectionChanged; }
    Signal<>& PlacementEnded() { return m_placementEnded; }
    Signal<>& WindowsReparented() { return m_windowsReparented; }
    Signal<>& LayoutChanged() { return m_layoutChanged; }
    Signal<Window*>& WindowRemoved() { return m_windowRemoved; }
    Signal<>& DesignFrameChanged() { return m_designFrameChanged; }
    Signal<>& PropertyChanged() { return m_propertyChanged; }

    // --- What the designer calls ------------------------------------------------------------------------
    void ShowDesignAid();
    void HideDesignAid();
    // Design mode ended because no switch asks for it: hides the aid and its tools, unticks the force box.
    void OnDesignDeactivated();
    // Whether the aid's native window is shown.
    bool IsDesignAidShown() const;
    Frame* GetDesignFrame() const { return m_designFrame; }
    void SetDesignFrame(Frame* frame);
    void SetSelection(std::vector<Window*> selection);
    std::vector<Window*> GetSelection() const { return m_selection; }
    void UpdateStatusText();
    void SetInfoText(const String& text);
    // The message line as it reads now.
    String GetInfoText() const;
    bool IsForceDesignOn() const;
    void ToggleForceDesign();
    bool IsSnapToGuides() const;
    void ToggleSnapToGuides();
    void TogglePropertyEditor();
    void ApplyPropertyEditorVisibility();
    void ShowWindowMaker();
    void ShowWindowTree();
    void NotifyLayoutChanged() { m_layoutChanged(); }

private:
    Signal<> m_selectionChanged;
    Signal<> m_placementEnded;
    Signal<> m_windowsReparented;
    Signal<> m_layoutChanged;
    Signal<Window*> m_windowRemoved;
    Signal<> m_designFrameChanged;
    Signal<> m_propertyChanged;
    Frame* m_designFrame = nullptr;
    std::vector<Window*> m_selection;
    String m_infoText;
    bool m_forceDesign = false;
    bool m_snapToGuides = true;
    bool m_shown = false;
};

} // namespace UI
