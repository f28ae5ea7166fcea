#pragma once

// UI::Dialog::Base: the common base of the editor's popovers. A popover is a top-level window of the
// editor frame, built hidden, that lies over the other controls while it is open. The base gives every
// popover the same frame windows (outline, coloured strip, interior, caption and its underline), the
// same opening and closing stages on the frame animator, the frame's rule of one open popover, Escape
// to close, and the Shown, Hidden and HelpRequested signals. UI thread.

#include "Canvas/UI/DialogMarker.h"
#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI {
class Box;
class Line;
class Text;
} // namespace UI

namespace UI::Dialog {

class Base : public UI::Window, public Marker
{
public:
    static constexpr std::uint32_t kAnimationTag = 1;
    static constexpr std::uint32_t kStageDuration = 155;
    static constexpr std::uint32_t kKeyEscape = 27;
    static constexpr std::int32_t kTopBoxHeight = 6;
    static constexpr std::uint32_t kDefaultBackgroundColor = 0xE1505050u;
    static constexpr std::uint32_t kDefaultForegroundColor = 0xFF919191u;
    static constexpr const char* kBackgroundColorName = "DialogBackgroundColor";
    static constexpr const char* kForegroundColorName = "DialogForegroundColor";
    static constexpr const char* kFullyVisible = "FullyVisible";
    static constexpr const char* kFullyHidden = "FullyHidden";
    // Mode 3 grows from the mouse only while it lies in this part of the frame.
    static constexpr std::int32_t kGrowAreaRight = 482;
    static constexpr std::int32_t kGrowAreaBottom = 345;

    // How the frame windows are laid out and animated.
    enum Placement : std::int32_t {
        kSlideFromBelow = 0,
        kSlideFromAbove = 1,
        kUnroll = 2,
        kGrow = 3,
        kImmediate = 4,
    };

    // The window is named "Dialog <name>"; parent is null for a top-level popover of the frame.
    Base(Frame* frame, Window* parent, const String& name, const String& caption, std::int32_t placementMode,
         bool exclusive, bool hideCaption);
    ~Base() override;

    Signal<>& Shown() { return m_shown; }
    Signal<>& Hidden() { return m_hidden; }
    Signal<unsigned int>& HelpRequested() { return m_helpRequested; }

    // Opens the popover and makes it the frame's current dialog.
    void Show();
    void Hide(bool animated);
    virtual void Accept();
    virtual void Cancel();

    // Windows whose whole subtrees fade with the popover; the popover itself is the first.
    void AddFadeRoot(Window* window) { m_fadeRoots.push_back(window); }
    std::vector<Window*>& ExtraFadeWindows() { return m_extraFadeWindows; }

    State GetState() const { return m_state; }
    bool IsExclusive() const { return m_exclusive; }
    const String& GetCaption() const { return m_caption; }
    std::int32_t GetPlacementMode() const { return m_placementMode; }
    const checked_value<Point>& GetGrowAnchor() const { return m_growAnchor; }
    Box* GetBorderBox() const { return m_borderBox; }
    Box* GetTopBox() const { return m_topBox; }
    Box* GetInteriorBox() const { return m_interiorBox; }
    Text* GetCaptionText() const { return m_captionText; }
    Line* GetCaptionLine() const { return m_captionLine; }
    bool IsAnimatingCaption() const { return m_animateCaption; }

    // The kinds of window that fade with the contents.
    static bool IsFadeTarget(const Window* window);

    // --- Marker -------------------------------------------------------------------------------------
    Window* GetDialogWindow() override { return this; }
    State GetDialogState() const override { return m_state; }
    bool IsExclusiveDialog() const override { return m_exclusive; }
    void CloseDialog(bool animated) override { Hide(animated); }
    bool OnDialogKeyDown(std::uint32_t key, std::uint32_t modifiers, bool repeat) override;
    bool OnDialogKeyUp(std::uint32_t, std::uint32_t) override { return false; }

    // --- Window -------------------------------------------------------------------------------------
    void OnResize() override;
    void ApplyPalette() override;
    bool OnLeftButtonDown(Point, std::uint32_t) override { return m_blockMouse; }
    bool OnLeftButtonUp(Point, std::uint32_t) override { return m_blockMouse; }
    bool OnLeftDoubleClick(Point, std::uint32_t) override { return m_blockMouse; }
    bool OnRightButtonDown(Point, std::uint32_t) override { return m_blockMouse; }
    bool OnRightButtonUp(Point, std::uint32_t) override { return m_blockMouse; }
    bool OnRightDoubleClick(Point, std::uint32_t) override { return m_blockMouse; }
    bool OnMouseMove(Point, std::uint32_t) override { return m_blockMouse; }
    bool OnMouseWheel(Point, std::int32_t, std::uint32_t) override { return m_blockMouse; }
    bool OnKeyDown(std::uint32_t, std::uint32_t, bool) override { return false; }
    bool OnKeyUp(std::uint32_t, std::uint32_t) override { return false; }
    bool OnChar(std::uint8_t, std::uint32_t, bool) override { return false; }

protected:
    // The popovers of the editor draw their own background: the caption stays, the frame windows
    // (outline, strip, interior, underline) are hidden and only time the stages.
    void UseOwnBackground();
    void SetAnimateCaption(bool animate) { m_animateCaption = animate; }
    void SetBlockMouse(bool block) { m_blockMouse = block; }
    void SetDurations(std::uint32_t box, std::uint32_t caption, std::uint32_t fade);
    std::uint32_t GetFadeDuration() const { return m_fadeDuration; }

    // Right after the popover became the frame's current dialog.
    virtual void OnShowing() {}
    // Appends, in Tab order, the windows that Tab cycles through while the popover is open.
    virtual void GetTabOrder(std::vector<Window*>& order) = 0;
    // After the opening started, before Shown.
    virtual void OnShown() {}
    // After the window was hidden at the end of closing, before Hidden.
    virtual void OnHidden() {}
    // False lets the frame focus the first window of the tab order once the popover is open.
    virtual bool HandlesInitialFocus() const { return false; }
    // Fade the subclass's background window in or out with the frame animator's arguments.
    virtual void FadeInBackground(std::uint32_t /*tag*/, std::uint32_t /*duration*/, std::uint32_t /*after*/) {}
    virtual void FadeOutBackground(std::uint32_t /*tag*/, std::uint32_t /*duration*/, std::uint32_t /*after*/) {}
    // Last step of closing before the automation report.
    virtual void OnHideFinished(std::uint32_t /*tag*/, std::uint32_t /*duration*/, std::uint32_t /*after*/) {}

private:
    // Shown rectangles of the three boxes, in popover coordinates.
    struct BoxRects
    {
        Rect border;
        Rect top;
        Rect interior;
    };

    BoxRects LaidOutRects() const;
    void StartBoxOpening();
    void StartBoxClosing(std::uint32_t after);
    void SetGrowAnchorFromMouse();
    std::uint32_t StartCaptionOpening();
    // Fades the subtree of window in; the first fade started carries the end of the opening.
    void FadeInTree(Window* window, std::uint32_t after, bool& firstDone);
    void FadeOutTree(Window* window, bool& firstDone);
    bool FadesWithContents(const Window* window) const;
    void FinishShow();
    void FinishHide();
    void ReportState(const char* state) const;

    Signal<> m_shown;
    Signal<> m_hidden;
    Signal<unsigned int> m_helpRequested;
    Box* m_borderBox;
    Box* m_topBox;
    Box* m_interiorBox;
    Text* m_captionText;
    Line* m_captionLine;
    String m_caption;
    std::vector<Window*> m_extraFadeWindows;
    bool m_animateCaption = true;
    std::int32_t m_placementMode;
    bool m_exclusive;
    bool m_hideCaption;
    bool m_blockMouse = true;
    std::uint32_t m_boxDuration = kStageDuration;
    std::uint32_t m_captionDuration = kStageDuration;
    std::uint32_t m_fadeDuration = kStageDuration;
    State m_state = kHidden;
    checked_value<Point> m_growAnchor;
    checked_value<std::uint32_t> m_chainAnimation;
    std::vector<Window*> m_fadeRoots;
};

} // namespace UI::Dialog
