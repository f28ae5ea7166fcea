#pragma once

// UI::Design: the live layout designer of one frame. Dormant until the design gates and switches ask for
// design mode; then it takes every key and mouse event of the frame, keeps a selection of windows and
// guides, moves and resizes windows with snapping and clamping, runs the key commands with an undo
// history of geometry, draws its overlay over the frame and reports to the canvas's Design Aid. It owns
// none of the windows it points at and drops every reference to a window that is destroyed. UI thread.

#include "Canvas/UI/FrameDesigner.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"
#include "ui/properties/PropertyEnums.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Controller {
class BoolParamConfigFile;
}

namespace Util {
class ConfigFile;
}

namespace UI {

class DesignAid;
class Frame;
class Image;
class SimpleTimer;
class Window;

namespace Native {
class HostWindow;
}

class Design : public FrameDesigner
{
public:
    static constexpr const char* kPreventSetting = "PreventRuntimeDesign";
    static constexpr const char* kEnableSetting = "RuntimeDesignEnable";
    static constexpr const char* kDesignAidVisibleSetting = "DesignAidVisible";
    static constexpr const char* kMouseProxyName = "Runtime Design Mouse Proxy Window";
    static constexpr const char* kHostWindowName = "Runtime Design Host Window";
    static constexpr const char* kHostWindowTitle = "Dynamic Layout";
    static constexpr std::uint32_t kHoverIntervalMs = 100;

    // Prompt kinds: the command that waits for a second key or a click.
    enum PromptKind : std::int32_t {
        kPromptAlignMinimum = 0,
        kPromptAlignMaximum = 1,
        kPromptSpacing = 2,
        kPromptSpaceX = 3,
        kPromptSpaceY = 4,
        kPromptPlaceWindow = 5,
        kPromptReparent = 6,
    };

    // The result of a handle hit test: 0 moves, 1 to 8 resize (top-left, left, bottom-left, bottom,
    // bottom-right, right, top-right, top).
    struct HandleHit
    {
        std::int32_t handle = 0;
        bool found = false;
    };

    // One window's geometry in an undo state.
    struct HistoryEntry
    {
        Rect rect;
        bool selected = false;
    };
    using HistoryState = std::map<Window*, HistoryEntry>;

    explicit Design(Frame& frame);
    ~Design() override;
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;

    Signal<>& Edited() { return m_edited; }
    Frame& GetFrame() const { return *m_frame; }
    const std::shared_ptr<DesignAid>& GetDesignAid() const { return m_designAid; }
    Window* GetMouseProxyWindow() const { return m_mouseProxy; }
    // The 1 x 1 pop-up tool window that exists while design mode is on; none otherwise.
    Native::HostWindow* GetDesignHostWindow() const { return m_hostWindow.get(); }
    bool IsSuppressed() const;

    // --- The frame's hooks ------------------------------------------------------------------------------
    bool IsActive() const override { return m_active; }
    void ReadDesignGates() override;
    void UpdateDesignMode() override;
    bool HandleKey(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat) override;
    bool HandleMouse(int type, Point point, std::uint32_t flags) override;
    bool HandleToolKey(int type, std::uint32_t key) override;
    // An unsuppressed frame becomes the loupe's target when the mouse enters it.
    void OnMouseEnterHost() override;
    void DrawOverlay(DrawContext& context) override;
    void OnWindowRemoved(Window* window, bool destroyed) override;
    Rect GetCaptureRect() const override;
    void SetCaptureRect(const Rect& rect);
    void NotifyDesignAid(Window* window);
    void ToggleDesignAid();

    // --- Selection and mouse editing ----------------------------------------------------------------------
    const std::vector<Window*>& GetSelection() const { return m_selection; }
    bool IsSelected(const Window* window) const;
    void AddToSelection(Window* window);
    void DeselectAll();
    void SetSelection(const std::vector<Window*>& windows);
    void SelectWindow(Window* window);
    void OnSelectionChanged();
    void ToggleNoSelect();
    void ClearNoSelect();
    bool HasNoSelectWindows() const { return !m_noSelect.empty(); }
    const std::vector<Window*>& GetNoSelectWindows() const { return m_noSelect; }
    Window* HitTest(Point point, Window* window) const;
    Window* HitTestTop(Point point) const;
    HandleHit HitTestHandles(Point point) const;
    bool ProcessMouse(int type, Point point);
    void DragStep(Point displacement, bool shift);
    // The clamped rectangle setter; both corners parent-relative and inclusive.
    void ApplyWindowRect(Window* window, Point topLeft, Point bottomRight, std::int32_t handle);
    void BeginPlaceNewWindow(const String& typeName, Window* parent, const String& windowName);
    void TrackHover();
    Window* GetHoverWindow() const { return m_hoverWindow; }
    Window* GetSingleDragWindow() const { return m_singleDragWindow; }
    bool IsDragging() const { return m_dragging; }

    // --- Guides -------------------------------------------------------------------------------------
    // Direction 0: vertical guides (x positions); 1: horizontal guides (y positions).
    const std::vector<std::int32_t>& GetGuides(int direction) const { return m_guides[direction]; }
    const std::set<std::uint32_t>& GetSelectedGuides(int direction) const { return m_selectedGuides[direction]; }
    std::vector<std::int32_t> GetSelectedGuidePositions(int direction) const;
    void MoveSelectedGuides(std::int32_t position, int direction);

    // --- Invalidation ---------------------------------------------------------------------------------
    void InvalidateAround(const Window* window);
    void InvalidateAroundSelection();
    void InvalidateGuides();
    void InvalidateMarkerArea(bool always);
    void InvalidateMarquee();
    // The size readout's label under the marquee for a text tw pixels wide.
    Rect GetMarqueeLabelRect(std::int32_t textWidth) const;
    Rect GetMarqueeRect() const;
    bool IsMarqueeActive() const { return m_marqueeActive; }
    bool HasMarqueeReadout() const { return m_marqueeReadout; }

    // --- Key commands -------------------------------------------------------------------------------
    bool ExecuteKeyCommand(int type, std::uint32_t key, std::uint8_t character, std::uint32_t modifiers, bool repeat);
    void BeginAlign(bool toMaximum);
    void BeginSpacing();
    void BeginReparent(const std::vector<Window*>& windows);
    void ReparentSelection();
    void EndPrompt();
    bool IsPromptPending() const { return m_promptPending; }
    std::int32_t GetPromptKind() const { return m_promptKind; }
    const String& GetNewWindowTypeName() const { return m_newWindowType; }
    const String& GetNewWindowName() const { return m_newWindowName; }
    const std::vector<Window*>& GetReparentList() const { return m_reparentList; }
    static String JoinWindowNames(const std::vector<Window*>& windows);
    void DeleteSelectedWindows();
    void DeleteSelectedGuides();
    void SelectSibling(bool forward);
    void SelectFirstChild();
    void SelectParent();
    void ClearSelection();
    void ToggleCompare(bool all);
    void ToggleCompareAll() { ToggleCompare(true); }
    void ToggleCompareSelection() { ToggleCompare(false); }
    void Undo();
    void Redo();
    void PushUndoState();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    void FindWindowByName();
    void OnGeometryChanged(bool dropCompareStates);

    // --- Overlay, info line, layout files ----------------------------------------------------------
    void UpdateInfoText();
    bool LoadLayout();
    void SaveLayout(bool innermost);
    void DumpWindowTree();
    void ToggleCrossHair();
    void ToggleSelectionFrames();
    void ToggleCentreLines();
    void ToggleEdgeLines();
    bool AreSelectionFramesShown() const { return m_showSelectionFrames; }
    bool AreCentreLinesShown() const { return m_showCentreLines; }
    bool AreEdgeLinesShown() const { return m_showEdgeLines; }
    bool IsCrossHairShown() const { return m_showCrossHair; }
    // Moves the cross-hair lines to the frame point.
    void SetCrossHair(Point point);
    const Rect& GetCrossHairRect(int line) const { return m_crossHair[line]; }
    void SetGuideImage(const std::shared_ptr<Image>& image);
    void SetGuideImageOpacity(std::uint8_t alpha);
    const std::shared_ptr<Image>& GetGuideImage() const { return m_guideImage; }
    std::uint8_t GetGuideImageOpacity() const { return m_guideImageAlpha; }
    bool IsInDesignFrame(const Window* window) const;

private:
    // The canvas's Design Aid when it has been made; never makes one.
    DesignAid* ExistingDesignAid() const;
    struct GuideDrag
    {
        std::uint32_t index = 0;
        bool dragging = false;
    };

    void SetInfoText(const String& text);
    void UpdateStatus();
    void ShowCursor(CursorShape shape);
    void EndPromptOnModeChange();
    // Repaints the frame when a design-grid setting of the loupe changes.
    void ConnectGridSettings();
    bool LeftDown(Point point);
    void LeftUp();
    void LeftDoubleClick();
    void RightDown();
    void MouseMove(Point point);
    bool PressGuides(Point point, bool shift, bool ctrl);
    void ClearMarquee();
    std::int32_t SnapGuideToSelection(std::int32_t value, int direction) const;
    Point SnapDisplacement(const Window* window, const Rect& start, Point d) const;
    void HandlePrompt(std::uint32_t key);
    void Align(std::uint32_t key, bool toMaximum);
    void SpaceEvenly(int axis);
    void SpaceBy(int axis);
    void RunCommand(std::uint32_t key);
    void Nudge(std::uint32_t key);
    void ReplaceSelectionBy(Window* window);
    void StepHistory(std::vector<HistoryState>& from, std::vector<HistoryState>& to);
    HistoryState RecordState() const;
    void DropCompareStates();
    void ForgetWindow(Window* window);
    // The window is in the frame's tree now; false for a reference that is gone.
    bool IsLive(const Window* window) const;

    Signal<> m_edited;
    Frame* m_frame;
    bool m_active = false;
    bool m_prevented = false;
    bool m_notEnabled = true;
    Window* m_mouseProxy = nullptr;
    std::shared_ptr<Util::ConfigFile> m_settings;
    std::unique_ptr<Native::HostWindow> m_hostWindow;
    std::shared_ptr<DesignAid> m_designAid;
    std::unique_ptr<Controller::BoolParamConfigFile> m_designAidVisible;
    std::vector<Window*> m_noSelect;
    Point m_marqueeStart;
    bool m_marqueeActive = false;
    Point m_marqueeEnd;
    bool m_marqueeReadout = false;
    Window* m_marqueeContainer = nullptr;
    std::vector<Window*> m_selection;
    Point m_dragOrigin;
    bool m_dragging = false;
    std::int32_t m_dragHandle = 0;
    std::map<Window*, Rect> m_startRects;
    Window* m_singleDragWindow = nullptr;
    Window* m_hoverWindow = nullptr;
    bool m_singleDragMoved = false;
    bool m_singleDragWasSelected = false;
    std::unique_ptr<SimpleTimer> m_hoverTimer;
    std::int32_t m_promptKind = 0;
    bool m_promptPending = false;
    String m_newWindowType;
    String m_newWindowName;
    Window* m_newWindowParent = nullptr;
    std::vector<Window*> m_reparentList;
    bool m_showSelectionFrames = true;
    bool m_showCentreLines = false;
    bool m_showEdgeLines = false;
    bool m_showCrossHair = false;
    std::array<Rect, 2> m_crossHair{};
    std::array<std::vector<std::int32_t>, 2> m_guides;
    std::array<GuideDrag, 2> m_guideDrag{};
    std::array<std::set<std::uint32_t>, 2> m_selectedGuides;
    Rect m_captureRect;
    bool m_captureRectSet = false;
    std::map<Window*, Rect> m_firstSelectionRects;
    std::map<Window*, Rect> m_compareSelection;
    std::map<Window*, Rect> m_compareAll;
    std::vector<HistoryState> m_undo;
    std::vector<HistoryState> m_redo;
    String m_lastFindText;
    std::shared_ptr<Image> m_guideImage;
    std::uint8_t m_guideImageAlpha = 51;
};

} // namespace UI
