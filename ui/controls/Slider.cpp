#include "ui/controls/Slider.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/MapRange.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/SliderGroupBase.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>
#include <cstdlib>

namespace UI {

namespace {

constexpr std::uint32_t kTrackColor = 0xFF888888u;
constexpr std::uint32_t kHandleColor = 0xFFAAAAAAu;
constexpr std::uint32_t kOutlineColor = 0xFF000000u;
constexpr const char* kReadoutNameSuffix = " Readout Text";

Point ClampInto(Point p, const Rect& r)
{
    return {std::clamp(p.x, r.left, std::max(r.left, r.right)), std::clamp(p.y, r.top, std::max(r.top, r.bottom))};
}

} // namespace

Slider::Slider(Frame* frame, Window* parent, const String& name, int orientation)
    : Window(frame, parent, name), m_orientation(orientation), m_homeEndReversed(orientation != 0)
{
    SetLayoutRect({0, kLayoutSize - 1, 0, kLayoutSize - 1});
    // Layouts place the slider (inside its group, too); the readout follows the slider.
    SetLayoutRole(LayoutRole::Placed);
    m_readout = std::make_unique<Text>(frame, this, name + kReadoutNameSuffix, String(""), checked_value<DefaultFont>(),
                                       Text::kInternalDesignRole, checked_value<Point>(),
                                       checked_value<std::uint32_t>(), checked_value<String>(), true);
    m_readout->SetDeletedWithParent(false);
    m_readout->SetColor(kReadoutColor);
    RegisterProperties();
    if (parent) {
        Window* readoutParent = dynamic_cast<SliderGroupBase*>(parent) ? parent->GetParent() : parent;
        m_readout->SetParent(readoutParent, nullptr);
    }
}

Slider::~Slider()
{
    m_readout.reset();
}

void Slider::ReplaceReadoutTextWindow(std::unique_ptr<Text> readout)
{
    if (readout)
        m_readout = std::move(readout);
}

void Slider::RegisterProperties()
{
    PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    if (!registry.HasType(kAlignmentTypeName))
        registry.RegisterEnum<HAlignment>(kAlignmentTypeName, PropertyEnums::HAlignment().valueNames);
    if (Property* p = AddProperty<HAlignment>("Readout Horizontal Alignment", kAlignmentTypeName, HAlignment::Left))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { PlaceReadoutHorizontal(); }, *this);
    if (Property* p = AddColorProperty("Readout Text Color", m_readout->GetColor()))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { OnReadoutTextColorPropertyChanged(); }, *this);
    if (Property* p = AddBoolProperty("Readout Visible", "Bool", true))
        Util::ConnectTrackedSlot(
            p->Changed(), [this] { OnReadoutVisiblePropertyChanged(); }, *this);
}

void Slider::OnReadoutTextColorPropertyChanged()
{
    const checked_value<std::uint32_t> colour = GetPropertyValue<std::uint32_t>("Readout Text Color");
    m_readout->SetColor(colour ? *colour : 0);
}

void Slider::OnReadoutVisiblePropertyChanged()
{
    const checked_value<bool> visible = GetPropertyValue<bool>("Readout Visible");
    SetReadoutVisible(visible && *visible);
}

// --- Modifier keys, focus, timers -------------------------------------------------------------------

void Slider::TakeFocusOrRequest()
{
    if (m_takesFocus)
        GetFrame()->SetFocus(this);
    else
        focusRequested();
}

void Slider::StartRepeatTimer(std::uint32_t interval, bool oneShot)
{
    m_repeatTimerId = GetFrame()->StartTimer(this, interval, oneShot);
    m_repeatTimerArmed = true;
}

// --- Positions --------------------------------------------------------------------------------------

void Slider::UpdateRange()
{
    if (GetWidth() < kMinimumTrackExtent || GetHeight() < kMinimumTrackExtent)
        return;
    const Rect track = GetTrackRect();
    // A track shorter than the handle leaves no room to move: the handle stays at position 0.
    SetMaximumPosition(std::max(0, (IsHorizontal() ? track.Width() : track.Height()) - m_handleLength));
}

void Slider::SetMaximumPosition(std::int32_t maximum)
{
    if (maximum == m_maximumPosition)
        return;
    m_position = m_maximumPosition == 0
                     ? 0
                     : static_cast<std::int32_t>(MapRange(static_cast<std::uint32_t>(m_position), 0,
                                                          static_cast<std::uint32_t>(m_maximumPosition), 0,
                                                          static_cast<std::uint32_t>(maximum)));
    m_maximumPosition = maximum;
}

void Slider::SetPosition(unsigned int position)
{
    const auto clamped = static_cast<std::int32_t>(std::min(position, static_cast<unsigned int>(m_maximumPosition)));
    const bool changed = clamped != m_position;
    m_position = clamped;
    PlaceReadout();
    if (!changed)
        return;
    positionChanged(static_cast<unsigned int>(m_position));
    Invalidate();
}

int Slider::PointToPosition(Point point, bool clamp) const
{
    const Rect track = GetTrackRect();
    const int length = GetHandleLength();
    int p = IsHorizontal() ? point.x - track.left - length + 1 : track.bottom - point.y - length + 1;
    if (clamp)
        p = std::clamp(p, 0, std::max(0, m_maximumPosition));
    return p;
}

void Slider::SetPositionFromPoint(Point point)
{
    int p = PointToPosition(point, true);
    if (!m_snapPositions.empty()) {
        int best = m_snapPositions.front();
        for (const std::int32_t snap : m_snapPositions)
            if (std::abs(snap - p) <= std::abs(best - p))
                best = snap;
        p = best;
    }
    const std::int32_t old = m_position;
    SetPosition(static_cast<unsigned int>(p));
    if (p != old)
        userPositionChanged(static_cast<unsigned int>(m_position));
}

void Slider::GetHandleGrabMargins(int& before, int& after) const
{
    before = GetHandleLength();
    after = GetHandleLength();
}

bool Slider::HitTestHandle(Point point) const
{
    int before = 0, after = 0;
    GetHandleGrabMargins(before, after);
    const int q = PointToPosition(point, false);
    return m_position - before <= q && q <= m_position + after && CanGrabAt(point);
}

void Slider::SetOrientation(int orientation)
{
    m_orientation = orientation;
    OnOrientationChanged(orientation);
    ReapplyRect();
    OnResize();
}

// --- Drawing, focus, enabled state ------------------------------------------------------------------

void Slider::Draw(DrawContext& context)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const Rect whole{0, w - 1, 0, h - 1};
    context.FillRect(whole, DrawContext::kDrawModeFill, kTrackColor, 255);
    context.FillRect(whole, DrawContext::kDrawModeOutline, kOutlineColor, 255);
    const Rect handle = IsHorizontal() ? Rect{m_position, m_position + m_handleLength - 1, 0, h - 1}
                                       : Rect{0, w - 1, h - m_position - m_handleLength, h - m_position - 1};
    context.FillRect(handle, DrawContext::kDrawModeFill, kHandleColor, 255);
    context.FillRect(handle, DrawContext::kDrawModeOutline, kOutlineColor, 255);
}

Rect Slider::GetFocusRect() const
{
    const checked_value<checked_value<Rect>> overridden = GetPropertyValue<checked_value<Rect>>("Focus Rect Override");
    if (overridden && *overridden)
        return Window::GetFocusRect();
    return GetTrackRect().Offset(GetAbsolutePosition());
}

void Slider::OnEnabledChanged(bool enabled)
{
    SetOpacity(enabled ? 255 : GetDisabledOpacity());
}

void Slider::OnAlphaChanged()
{
    m_readout->SetAlpha(GetAlpha());
}

bool Slider::HandleAutomationQuery(const String& query, const std::map<String, std::int64_t>& arguments,
                                   std::map<String, std::int64_t>& results)
{
    if (query == String("GetMouseCoordFromValue")) {
        const auto found = arguments.find(String("fValue"));
        const Point p = GetMouseCoordFromValue(found == arguments.end() ? 0.0 : static_cast<double>(found->second));
        results["x"] = p.x;
        results["y"] = p.y;
        return true;
    }
    if (query == String("GetValue")) {
        results["fValue"] = static_cast<std::int64_t>(GetValue());
        return true;
    }
    return Window::HandleAutomationQuery(query, arguments, results);
}

// --- Readout ----------------------------------------------------------------------------------------

void Slider::OnResize()
{
    UpdateRange();
    if (!m_readout)
        return;
    m_readoutBoxWidth = GetReadoutWidth();
    m_readoutBoxHeight = IsHorizontal() ? m_readout->GetHeight() - 2 : m_readout->GetHeight();
    if (m_orientation == kVertical)
        PlaceReadoutVertical();
    else
        PlaceReadoutHorizontal();
}

void Slider::SetReadoutWidth(checked_value<int> width)
{
    if (width == m_readoutWidth)
        return;
    m_readoutWidth = width;
    OnResize();
}

int Slider::GetReadoutWidth() const
{
    if (m_readoutWidth)
        return *m_readoutWidth;
    return m_orientation != kHorizontal ? kVerticalReadoutWidth : kHorizontalReadoutWidth;
}

Rect Slider::GetHorizontalReadoutRect() const
{
    if (m_orientation != kHorizontal)
        return {};
    const std::int32_t left = GetWidth() + m_readoutXOffset;
    const std::int32_t top = m_readoutYOffset + GetHeight() / 2 - m_readoutBoxHeight / 2;
    return {left, left + m_readoutBoxWidth - 1, top, top + m_readoutBoxHeight - 1};
}

Rect Slider::GetVerticalReadoutRect() const
{
    if (m_orientation != kVertical)
        return {};
    const std::int32_t left = GetWidth() / 2 + m_readoutXOffset - m_readoutBoxWidth / 2;
    const std::int32_t top = GetHeight() + m_readoutYOffset;
    return {left, left + m_readoutBoxWidth - 1, top, top + m_readoutBoxHeight - 1};
}

Rect Slider::GetReadoutRect() const
{
    return m_orientation == kHorizontal ? GetHorizontalReadoutRect() : GetVerticalReadoutRect();
}

bool Slider::HitTestTrackOrReadout(Point point) const
{
    return GetPressRect().Contains(point) || GetReadoutRect().Contains(point);
}

Point Slider::ToReadoutParent(Point point) const
{
    const Window* parent = m_readout->GetParent();
    const Point base = parent ? parent->GetAbsolutePosition() : Point();
    return GetAbsolutePosition() + point - base;
}

void Slider::PlaceReadoutVertical()
{
    const Rect box = GetVerticalReadoutRect();
    const std::int32_t tw = m_readout->GetWidth();
    const std::int32_t th = m_readout->GetHeight();
    const std::int32_t x = m_readoutCentred ? std::max(0, box.left - 2 + (box.Width() - tw) / 2)
                                            : std::min(box.left + 1 + (box.Width() - tw) / 2, box.right - tw + 1);
    const std::int32_t y = box.top + (box.Height() - th) / 2;
    const Point at = ToReadoutParent({x, y});
    m_readout->SetRect(at.x, at.y, tw, th);
}

void Slider::PlaceReadoutHorizontal()
{
    if (m_orientation != kHorizontal || !m_readout)
        return;
    const Point anchor = ToReadoutParent({GetWidth() + m_readoutXOffset, GetHeight() / 2 + m_readoutYOffset});
    const std::int32_t tw = m_readout->GetWidth();
    const std::int32_t th = m_readout->GetHeight();
    const checked_value<HAlignment> alignment = GetPropertyValue<HAlignment>("Readout Horizontal Alignment");
    std::int32_t left = anchor.x - tw + 1;
    if (alignment && *alignment == HAlignment::Left)
        left = anchor.x;
    else if (alignment && *alignment == HAlignment::Center)
        left = anchor.x - tw / 2;
    m_readout->SetRect(left, anchor.y - th / 2, tw, th);
}

void Slider::PlaceReadout()
{
    if (m_orientation == kVertical)
        PlaceReadoutVertical();
    else
        PlaceReadoutHorizontal();
}

void Slider::SetReadoutText(const String& text)
{
    m_readout->SetText(text);
    PlaceReadout();
}

String Slider::GetReadoutText() const
{
    return m_readout->GetText();
}

void Slider::SetReadoutTextColor(std::uint32_t colour)
{
    m_readout->SetColor(colour);
}

void Slider::SetReadoutVisible(bool visible)
{
    if (visible)
        m_readout->Show();
    else
        m_readout->Hide();
}

bool Slider::IsReadoutVisible() const
{
    return m_readout->IsVisible();
}

void Slider::SetReadoutXOffset(int offset)
{
    m_readoutXOffset = offset;
    PlaceReadout();
}

void Slider::SetReadoutYOffset(int offset)
{
    m_readoutYOffset = offset;
    PlaceReadout();
}

// --- In-line editor ---------------------------------------------------------------------------------

void Slider::GetReadoutEditAnchor(int& width, Point& centre) const
{
    const float scale = GetFrame()->GetScaleFactor();
    auto editTextWidth = [&] {
        const Font* font = GetCanvas()->GetFont(DEFAULTFONT_LARGE, false);
        return font ? font->GetStringWidth(*m_editText, scale) : 0;
    };
    const std::int32_t bw = m_readoutBoxWidth;
    const std::int32_t bh = m_readoutBoxHeight;
    if (m_orientation == kHorizontal) {
        width = m_editText ? editTextWidth() : bw - bh + 2;
        centre = {GetWidth() + m_readoutXOffset - bw + bh - 2 + width / 2,
                  GetHeight() + m_readoutYOffset - bh + bh / 2};
        return;
    }
    const Rect box = GetVerticalReadoutRect();
    width = m_editText ? editTextWidth() : box.Width();
    centre = {box.left + (m_readoutCentred ? -1 : 4) + width / 2, box.top - 1 + box.Height() / 2};
}

std::vector<std::uint8_t> Slider::GetEditRejectedCharacters() const
{
    // Every Latin-1 letter, punctuation, symbol and blank below 255, and tab to carriage return; not the
    // digits, ',', '-', '.', the superscript digits and the fractions.
    static const struct
    {
        std::uint8_t first, last;
    } ranges[] = {{9, 13}, {32, 43}, {47, 47}, {58, 126}, {160, 177}, {180, 184}, {186, 187}, {191, 254}};
    std::vector<std::uint8_t> characters;
    for (const auto& range : ranges)
        for (int c = range.first; c <= range.last; ++c)
            characters.push_back(static_cast<std::uint8_t>(c));
    return characters;
}

void Slider::BeginReadoutEdit()
{
    if (!m_editAllowed)
        return;
    InlineTextEditRequest request;
    int width = 0;
    Point centre;
    GetReadoutEditAnchor(width, centre);
    request.frame = GetFrame();
    request.anchor = GetAbsolutePosition() + centre;
    request.width = width;
    request.rejectedCharacters = GetEditRejectedCharacters();
    request.alignment = m_inlineEditAlignment;
    String text = m_editText ? *m_editText : GetReadoutText();
    if (RunInlineTextEdit(request, text))
        textEntered(text);
    TakeFocusOrRequest();
}

// --- Mouse ------------------------------------------------------------------------------------------

bool Slider::OnLeftButtonDown(Point point, std::uint32_t)
{
    if (GetIgnoreModifiedClicks() && IsShiftHeld())
        return false;
    return BeginDrag(point);
}

bool Slider::BeginDrag(Point point)
{
    const bool alt = IsAltHeld();
    const bool shift = IsShiftHeld();
    if (alt && (!shift || IsControlHeld())) {
        altClicked();
        pressed();
        mouseActivity();
        return true;
    }
    if (IsHorizontal() && GetHorizontalReadoutRect().Contains(point)) {
        TakeFocusOrRequest();
        pressed();
        mouseActivity();
        return true;
    }
    const bool onReadout = m_orientation == kVertical && GetVerticalReadoutRect().Contains(point);
    const bool onHandle = HitTestHandle(point);
    const int q = PointToPosition(point, false);
    if (GetPressRect().Contains(point)) {
        if (!onHandle && !onReadout)
            point = ClampInto(point, GetTrackRect());
    } else if (!onHandle && !onReadout) {
        const bool inIncrement = GetIncrementZoneRect().Contains(point);
        if (inIncrement || GetDecrementZoneRect().Contains(point)) {
            m_dragState = kZoneStepping;
            StartRepeatTimer(kFirstRepeatDelay, true);
            zoneStep(inIncrement, PointToPosition(point, true), false);
            GetFrame()->SetCapture(this);
            TakeFocusOrRequest();
            dragStarted();
            Invalidate();
            pressed();
            mouseActivity();
            return true;
        }
        if (!m_outsidePressesHandled)
            return false;
        pressed();
        mouseActivity();
        return true;
    }

    GetFrame()->SetCapture(this);
    TakeFocusOrRequest();
    dragStarted();
    pressed();
    if (onHandle || onReadout) {
        m_grabOffset = q - m_position;
        m_grabOffsetValid = true;
        m_dragState = kDragging;
    } else if (m_trackPressPages) {
        m_dragState = kPaging;
        StartRepeatTimer(kFirstRepeatDelay, true);
        trackStep(q > m_position, q, false);
    } else {
        SetPositionFromPoint(point);
        m_grabOffset = 0;
        m_grabOffsetValid = true;
        m_dragState = kDragging;
    }
    m_dragStartPosition = m_position;
    Invalidate();
    mouseActivity();
    return true;
}

bool Slider::OnMouseMove(Point point, std::uint32_t flags)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    mouseActivity();
    if (m_dragState != kDragging)
        return true;
    if (m_snapPositions.empty() && (flags & ModifierFlags::kCtrl)) {
        int before = 0, after = 0;
        GetHandleGrabMargins(before, after);
        const Rect track = GetTrackRect();
        const int d = IsHorizontal() ? point.x - before - m_grabOffset - track.left
                                     : track.bottom - point.y + after - m_grabOffset;
        const int start = m_dragStartPosition.ValueOr(0);
        fineDragMoved(static_cast<unsigned int>(start), d - start - 1);
        return true;
    }
    SetPositionFromPoint({point.x - m_grabOffset, point.y + m_grabOffset});
    m_dragStartPosition = m_position;
    return true;
}

bool Slider::OnLeftButtonUp(Point, std::uint32_t)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return true;
    GetFrame()->ReleaseCapture();
    m_grabOffset = 0;
    m_grabOffsetValid = false;
    m_dragState = kIdle;
    if (m_repeatTimerArmed) {
        GetFrame()->KillTimer(m_repeatTimerId);
        m_repeatTimerArmed = false;
    }
    m_dragStartPosition.Reset();
    dragEnded();
    dragFinished();
    Invalidate();
    return true;
}

void Slider::OnTimer(std::uint32_t)
{
    if (GetFrame()->GetCaptureWindow() != this || m_dragState < kPaging)
        return;
    if (m_dragState == kPaging || m_dragState == kZoneStepping) {
        StartRepeatTimer(kRepeatInterval, false);
        m_dragState = m_dragState == kPaging ? kPagingRepeating : kZoneSteppingRepeating;
    }
    const int q = PointToPosition(GetFrame()->GetMousePosition() - GetAbsolutePosition(), false);
    if (m_dragState == kPagingRepeating)
        trackStep(q > m_position, q, true);
    else
        zoneStep(q > m_position, q, true);
}

bool Slider::OnLeftDoubleClick(Point point, std::uint32_t flags)
{
    if (GetIgnoreModifiedClicks() && IsShiftHeld())
        return false;
    if (!m_doubleClickHandling)
        return OnLeftButtonDown(point, flags);
    if (GetReadoutRect().Contains(point)) {
        BeginReadoutEdit();
        return true;
    }
    if (GetDecrementZoneRect().Contains(point) || GetIncrementZoneRect().Contains(point))
        return OnLeftButtonDown(point, flags);
    doubleClicked();
    return true;
}

bool Slider::OnRightButtonDown(Point point, std::uint32_t)
{
    rightPressed();
    if (!m_rightPressJumps || !GetPressRect().Contains(point))
        return false;
    SetPositionFromPoint(point);
    return true;
}

// --- Keys -------------------------------------------------------------------------------------------

bool Slider::OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat)
{
    if (std::find(m_passThroughKeys.begin(), m_passThroughKeys.end(), static_cast<std::int32_t>(key)) !=
        m_passThroughKeys.end())
        return false;
    if (flags == 0 && !IsAltHeld() && (key == kKeyKeypadEnter || key == kKeyF2)) {
        if (GetReadoutRect().IsEmpty())
            editKeyPressed();
        else
            BeginReadoutEdit();
        return true;
    }
    int level = 1;
    if (flags & ModifierFlags::kShift)
        level = IsAltHeld() ? 1 : 2;
    if (flags & ModifierFlags::kCtrl)
        level -= 1;
    switch (key) {
    case kKeyPageUp:
        keyStep(true, level + 1, repeat);
        return true;
    case kKeyPageDown:
        keyStep(false, level + 1, repeat);
        return true;
    case kKeyUp:
    case kKeyRight:
        keyStep(true, level, repeat);
        return true;
    case kKeyLeft:
    case kKeyDown:
        keyStep(false, level, repeat);
        return true;
    case kKeyHome:
        keyStep(m_homeEndReversed, checked_value<int>(), repeat);
        return true;
    case kKeyEnd:
        keyStep(!m_homeEndReversed, checked_value<int>(), repeat);
        return true;
    default:
        return false;
    }
}

bool Slider::OnKeyUp(std::uint32_t, std::uint32_t)
{
    keyReleased();
    return true;
}

} // namespace UI
