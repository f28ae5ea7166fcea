#pragma once

// UI::Slider: the toolkit's bare slider: a track with a handle moving over integer positions counted in
// pixels, and a value readout (a UI::Text placed beside the slider, as its sibling or its group's) that
// the user can open as an in-line editor. It knows no values: presses, drags, key steps, double-clicks and
// typed text come out as signals, which its owner turns into values through the slider tapers. The base
// class draws a plain grey look; styled and colour sliders replace the drawing and geometry operations.
// UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Text;

class Slider : public Window
{
public:
    enum Orientation : std::int32_t { kHorizontal = 0, kVertical = 1 };
    enum DragState : std::int32_t {
        kIdle = 0,
        kDragging = 1,
        kPaging = 2,
        kPagingRepeating = 3,
        kZoneStepping = 4,
        kZoneSteppingRepeating = 5,
    };

    static constexpr const char* kClassName = "Slider";
    static constexpr const char* kAlignmentTypeName = "HAlignment";
    static constexpr std::int32_t kDefaultHandleLength = 15;
    static constexpr std::int32_t kLayoutSize = 15;
    static constexpr std::int32_t kVerticalReadoutWidth = 30;
    static constexpr std::int32_t kHorizontalReadoutWidth = 50;
    static constexpr std::int32_t kDefaultReadoutXOffset = 5;
    // A slider narrower or lower than this keeps its range.
    static constexpr std::int32_t kMinimumTrackExtent = 3;
    static constexpr std::uint32_t kFirstRepeatDelay = 500;
    static constexpr std::uint32_t kRepeatInterval = 100;
    static constexpr std::uint8_t kDisabledOpacity = 120;
    static constexpr std::uint32_t kReadoutColor = 0xFF000000u;
    // Keys, as Windows virtual-key codes.
    static constexpr std::uint32_t kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyLeft = 37,
                                   kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyF2 = 113, kKeyKeypadEnter = 4096;

    Slider(Frame* frame, Window* parent, const String& name, int orientation);
    ~Slider() override;

    Signal<unsigned int> positionChanged;
    Signal<unsigned int> userPositionChanged;
    // Drag start position, pixel offset.
    Signal<unsigned int, int> fineDragMoved;
    Signal<> dragEnded;
    Signal<> editKeyPressed;
    Signal<const String&> textEntered;
    Signal<> dragStarted;
    Signal<> dragFinished;
    Signal<> rightPressed;
    // Up, position, repeat.
    Signal<bool, int, bool> zoneStep;
    Signal<bool, int, bool> trackStep;
    // Up, step level (absent for Home and End), key repeat.
    Signal<bool, const checked_value<int>&, bool> keyStep;
    Signal<> keyReleased;
    Signal<> doubleClicked;
    Signal<> altClicked;
    Signal<> focusRequested;
    Signal<> focusGained;
    Signal<> focusLost;
    Signal<> pressed;
    Signal<> mouseActivity;
    // The handle asks for its readout to be shown (true) or hidden (false); this slider never asks,
    // sliders whose handle shows the readout only while hovered or held do.
    Signal<bool> handleReadoutRequested;

    // --- Window -------------------------------------------------------------------------------------
    void Draw(DrawContext& context) override;
    Rect GetFocusRect() const override;
    bool IsSliderLike() const override { return true; }
    String GetClassName() const override { return String(kClassName); }
    bool IsPassive() const override { return false; }
    bool HandleAutomationQuery(const String& query, const std::map<String, std::int64_t>& arguments,
                               std::map<String, std::int64_t>& results) override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void OnAlphaChanged() override;
    void OnFocusGained(bool) override { focusGained(); }
    void OnFocusLost(bool) override { focusLost(); }
    void OnTimer(std::uint32_t id) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnLeftDoubleClick(Point point, std::uint32_t flags) override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;
    bool OnKeyUp(std::uint32_t key, std::uint32_t flags) override;

    // --- The slider's own virtual operations ---------------------------------------------------------
    virtual void SetPosition(unsigned int position);
    virtual void SetReadoutWidth(checked_value<int> width);
    virtual Point GetMouseCoordFromValue(double) { return {}; }
    virtual double GetValue() const { return 0; }
    virtual bool GetIgnoreModifiedClicks() const { return m_ignoreModifiedClicks; }
    virtual void SetIgnoreModifiedClicks(bool ignore) { m_ignoreModifiedClicks = ignore; }
    virtual void BeginReadoutEdit();
    virtual void UpdateRange();
    virtual bool BeginDrag(Point point);
    virtual void OnOrientationChanged(int) {}
    virtual Rect GetTrackRect() const { return {0, GetWidth() - 1, 0, GetHeight() - 1}; }
    virtual Rect GetPressRect() const { return GetTrackRect(); }
    virtual void GetHandleGrabMargins(int& before, int& after) const;
    virtual bool HitTestHandle(Point point) const;
    virtual bool CanGrabAt(Point) const { return true; }
    virtual Rect GetDecrementZoneRect() const { return {}; }
    virtual Rect GetIncrementZoneRect() const { return {}; }
    virtual Rect GetHorizontalReadoutRect() const;
    virtual Rect GetVerticalReadoutRect() const;
    virtual void GetReadoutEditAnchor(int& width, Point& centre) const;
    virtual int GetHandleLength() const { return m_handleLength; }
    virtual int PointToPosition(Point point, bool clamp) const;
    virtual void PlaceReadoutVertical();
    virtual void PlaceReadoutHorizontal();
    virtual void PlaceReadout();
    virtual std::uint8_t GetDisabledOpacity() const { return kDisabledOpacity; }
    virtual std::vector<std::uint8_t> GetEditRejectedCharacters() const;

    // --- Position ------------------------------------------------------------------------------------
    unsigned int GetPosition() const { return static_cast<unsigned int>(m_position); }
    std::int32_t GetMaximumPosition() const { return m_maximumPosition; }
    void SetPositionFromPoint(Point point);
    const std::vector<std::int32_t>& GetSnapPositions() const { return m_snapPositions; }
    void SetSnapPositions(std::vector<std::int32_t> positions) { m_snapPositions = std::move(positions); }
    const std::vector<String>& GetSnapLabels() const { return m_snapLabels; }
    void SetSnapLabels(std::vector<String> labels) { m_snapLabels = std::move(labels); }
    const checked_value<int>& GetMarkPosition() const { return m_markPosition; }
    void SetMarkPosition(checked_value<int> position) { m_markPosition = position; }
    DragState GetDragState() const { return m_dragState; }

    // --- Orientation and behaviour switches ----------------------------------------------------------
    int GetOrientation() const { return m_orientation; }
    void SetOrientation(int orientation);
    bool GetTakesFocus() const { return m_takesFocus; }
    void SetTakesFocus(bool takes) { m_takesFocus = takes; }
    bool IsEditAllowed() const { return m_editAllowed; }
    void SetEditAllowed(bool allowed) { m_editAllowed = allowed; }
    void SetHomeEndReversed(bool reversed) { m_homeEndReversed = reversed; }
    void SetTrackPressPages(bool pages) { m_trackPressPages = pages; }
    void SetDoubleClickHandling(bool handled) { m_doubleClickHandling = handled; }
    void SetRightPressJumps(bool jumps) { m_rightPressJumps = jumps; }
    void SetOutsidePressesHandled(bool handled) { m_outsidePressesHandled = handled; }
    void SetPassThroughKeys(std::vector<std::int32_t> keys) { m_passThroughKeys = std::move(keys); }
    void SetReadoutCentred(bool centred) { m_readoutCentred = centred ? 1 : 0; }
    // The in-line editor's text: 0 left, 1 centred, 2 right.
    void SetInlineEditAlignment(int alignment) { m_inlineEditAlignment = alignment; }

    // --- Readout -------------------------------------------------------------------------------------
    Text* GetReadoutTextWindow() const { return m_readout.get(); }
    void SetReadoutText(const String& text);
    String GetReadoutText() const;
    void SetReadoutTextColor(std::uint32_t colour);
    void SetReadoutVisible(bool visible);
    bool IsReadoutVisible() const;
    void SetReadoutXOffset(int offset);
    void SetReadoutYOffset(int offset);
    int GetReadoutWidth() const;
    void SetEditText(const String& text) { m_editText = text; }
    // The point lies on the press area or in the readout box of the slider's orientation.
    bool HitTestTrackOrReadout(Point point) const;

protected:
    // Sets the position and the maximum as they are, without signals or repaint (range overrides).
    void SetRangeState(std::int32_t position, std::int32_t maximum)
    {
        m_position = position;
        m_maximumPosition = maximum;
    }
    // The readout is replaced by another window, which the slider then deletes; the old one is deleted now.
    void ReplaceReadoutTextWindow(std::unique_ptr<Text> readout);
    Size GetReadoutBoxSize() const { return {m_readoutBoxWidth, m_readoutBoxHeight}; }
    Point GetReadoutOffsets() const { return {m_readoutXOffset, m_readoutYOffset}; }
    const checked_value<int>& GetReadoutWidthOverride() const { return m_readoutWidth; }
    Rect GetReadoutRect() const;
    bool IsHorizontal() const { return m_orientation == kHorizontal; }
    // A new maximum keeps the handle at the same relative place; from a maximum of 0 it goes to 0.
    void SetMaximumPosition(std::int32_t maximum);
    void TakeFocusOrRequest();
    void StartRepeatTimer(std::uint32_t interval, bool oneShot);
    // The point in the readout window's parent's coordinates.
    Point ToReadoutParent(Point point) const;

private:
    void RegisterProperties();
    void OnReadoutTextColorPropertyChanged();
    void OnReadoutVisiblePropertyChanged();

    std::int32_t m_orientation;
    std::int32_t m_readoutCentred = 1;
    int m_inlineEditAlignment = 0;
    bool m_takesFocus = true;
    std::unique_ptr<Text> m_readout;
    bool m_editAllowed = true;
    bool m_homeEndReversed;
    bool m_trackPressPages = false;
    bool m_doubleClickHandling = true;
    bool m_rightPressJumps = false;
    bool m_outsidePressesHandled = true;
    bool m_ignoreModifiedClicks = false;
    std::int32_t m_readoutBoxWidth = 1;
    std::int32_t m_readoutBoxHeight = 1;
    checked_value<int> m_readoutWidth;
    std::int32_t m_readoutXOffset = kDefaultReadoutXOffset;
    std::int32_t m_readoutYOffset = 0;
    DragState m_dragState = kIdle;
    std::uint32_t m_repeatTimerId = 0;
    bool m_repeatTimerArmed = false;
    std::int32_t m_grabOffset = 0;
    bool m_grabOffsetValid = false;
    std::int32_t m_position = 0;
    std::int32_t m_maximumPosition = 1;
    checked_value<int> m_dragStartPosition;
    std::int32_t m_handleLength = kDefaultHandleLength;
    checked_value<int> m_markPosition;
    std::vector<std::int32_t> m_snapPositions;
    std::vector<String> m_snapLabels;
    std::vector<std::int32_t> m_passThroughKeys;
    checked_value<String> m_editText;
};

} // namespace UI
