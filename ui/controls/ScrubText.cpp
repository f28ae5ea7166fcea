#include "ui/controls/ScrubText.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/controls/ClipboardValue.h"
#include "ui/controls/InlineTextEdit.h"
#include "ui/controls/Text.h"
#include "ui/controls/UndoEntry.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

constexpr float kShiftFactor = 10.0f;
constexpr float kCtrlFactor = 0.1f;
// The drag step of the logarithmic scale, in positions per pixel.
constexpr float kLogarithmicDragStep = 0.1f;
// The in-line editor is this much wider than the window.
constexpr std::int32_t kInlineEditExtraWidth = 10;
constexpr int kInlineEditCentred = 1;
constexpr float kKiloFactor = 1000.0f;

float ApplyModifiers(float step, std::uint32_t flags)
{
    if (flags & ModifierFlags::kShift)
        step *= kShiftFactor;
    if (flags & ModifierFlags::kCtrl)
        step *= kCtrlFactor;
    return step;
}

// Below the minimum gives the minimum, else the smaller of the value and the maximum.
float ClampLikeTheRange(float value, value_range<float> range)
{
    return value < range.min ? range.min : std::min(value, range.max);
}

// The number of integer digits: the smallest k >= 1 with 10^k >= value.
int IntegerDigits(float value)
{
    int k = 1;
    double power = 10.0;
    while (power < value && k < 40) {
        power *= 10.0;
        ++k;
    }
    return k;
}

} // namespace

// --- Construction -----------------------------------------------------------------------------------

ScrubText::ScrubText(Frame* frame, Window* parent, const String& name, ParamType* param)
    : Window(frame, parent, name), ParamView<float>(this, param)
{
    SetLayoutRole(LayoutRole::Placed);
    m_clipboardFormat = Util::Clipboard::RegisterFormat(Util::Clipboard::kScrubTextValueFormatName);
    RegisterProperties();
}

ScrubText::~ScrubText()
{
    DropPreRenderedImage();
}

void ScrubText::RegisterProperties()
{
    auto connect = [this](Property* property, auto handler) {
        if (property)
            Util::ConnectTrackedSlot(property->Changed(), std::move(handler), *this);
    };
    AddFloatProperty(kWheelDeltaMultiplierProperty, "Float", 1.0f);
    connect(AddUIntProperty(kInlineEditPrecisionProperty, "UInt", 0), [this] { OnInlineEditPrecisionChanged(); });
    OnInlineEditPrecisionChanged();
    connect(AddBoolProperty(kRatioControlProperty, "Bool", false), [this] { OnRatioControlChanged(); });
    connect(AddStringProperty(kRatioSuffixProperty, "String", ""), [this] { UpdateText(); });

    SyncFromParam();
    SetHeight(kDefaultHeight);
    SetWidth(kDefaultWidth);
    SetCursor(Cursor(CursorShape::Hand, 0), false);
    ApplyPalette();
}

void ScrubText::OnInlineEditPrecisionChanged()
{
    m_inlineEditPrecision = GetPropertyValue<std::uint32_t>(kInlineEditPrecisionProperty);
}

void ScrubText::OnRatioControlChanged()
{
    m_ratioControl = GetPropertyValue<bool>(kRatioControlProperty).ValueOr(false);
    UpdateText();
}

// --- Decimals and text ------------------------------------------------------------------------------

void ScrubText::SetDigitLimit(int n)
{
    if (n == m_minDisplayedDigits)
        return;
    m_minDisplayedDigits = n;
    UpdateText();
    Invalidate();
}

void ScrubText::SetNumDecimals(int n)
{
    if (n == m_numDecimals && m_fixedDecimals)
        return;
    m_numDecimals = n;
    m_fixedDecimals = true;
    UpdateText();
    Invalidate();
}

void ScrubText::OnParamChanged()
{
    const value_range<float> range = GetParam()->GetRange();
    const float w = range.max - range.min + 1.0f;
    if (range.max < range.min)
        m_numDecimals = 2;
    else if (w >= 1000.0f)
        m_numDecimals = 0;
    else if (w <= 20.0f)
        m_numDecimals = 2;
    else
        m_numDecimals = 1;

    if (range.max < range.min)
        m_dragStep = 0.001f;
    else if (w >= 1000.0f)
        m_dragStep = 10.0f;
    else if (w >= 50.0f)
        m_dragStep = 1.0f;
    else if (w >= 5.0f)
        m_dragStep = 0.1f;
    else if (w >= 0.5f)
        m_dragStep = 0.01f;
    else
        m_dragStep = 0.001f;
    UpdateText();
}

void ScrubText::OnParamValueChanged(float)
{
    UpdateText();
    Invalidate();
}

int ScrubText::ComputeDecimals(float v) const
{
    const float magnitude = std::fabs(v);
    int d = m_numDecimals;
    if (compactDecimals) {
        d = magnitude <= 1.0f ? 2 : magnitude < 100.0f ? 1 : 0;
    } else if (logarithmic && !m_fixedDecimals) {
        const value_range<float> range = GetParam()->GetRange();
        const float m = std::max(std::fabs(range.min), std::fabs(range.max));
        float f = 0.00001f;
        while (m > f && std::isfinite(f))
            f *= 10.0f;
        f /= 10.0f;
        const float g = magnitude * 1.00001f;
        if (g < f / 1000.0f)
            d += 2;
        else if (g < f / 100.0f)
            d += 1;
        else if (g < f / 10.0f)
            d += 0;
        else if (g < f)
            d -= 1;
        else
            d -= 2;
        d = std::min(std::max(d, 0), maxAutoDecimals);
        if (magnitude < 0.00001f)
            d = 0;
    }
    // Enough decimals that a small value shows the set number of digits.
    const int n = m_minDisplayedDigits;
    if (n > 0 && static_cast<double>(magnitude) < std::pow(10.0, n - 1))
        d = std::max(d, n - IntegerDigits(magnitude));
    return std::max(d, 0);
}

void ScrubText::UpdateText()
{
    const float v = GetValue();
    const int d = ComputeDecimals(v);
    // A ratio below 1 shows as its reciprocal; 0 has none and shows as it is.
    const float reciprocal = 1.0f / v;
    const bool asReciprocal = m_ratioControl && v < 1.0f && std::isfinite(reciprocal);
    m_text = String(asReciprocal ? "(%1)" : "%1").Arg(asReciprocal ? reciprocal : v, d);
    if (m_ratioControl) {
        const String suffix = GetStringProperty(kRatioSuffixProperty).ValueOr(String(""));
        if (!suffix.IsEmpty())
            m_text += suffix;
    }
    if (GetFrame()->GetFocusWindow() == this && !fixedTextWidth)
        GetFrame()->UpdateFocusIndicator(false);
    DropPreRenderedImage();
    Invalidate();
}

// --- Values -----------------------------------------------------------------------------------------

checked_value<float> ScrubText::ClampToRange(float value) const
{
    if (std::isnan(value))
        return {};
    return ClampLikeTheRange(value, GetParam()->GetRange());
}

bool ScrubText::OffsetValue(float delta)
{
    const float current = GetValue();
    const checked_value<float> next = ClampToRange(current + delta);
    if (!next || *next == current)
        return false;
    GetParam()->SetValue(*next);
    valueChanged();
    return true;
}

void ScrubText::SetValueAndNotify(float value)
{
    GetParam()->SetValue(value);
    valueChanged();
}

void ScrubText::ResetToDefault()
{
    m_savedValue = GetValue();
    SetValueAndNotify(GetParam()->GetDefault());
}

bool ScrubText::ToggleSavedValue()
{
    if (!m_savedValue)
        return false;
    const float before = GetValue();
    SetValueAndNotify(*m_savedValue);
    m_savedValue = before;
    return true;
}

float ScrubText::GetLogarithmicDelta(float delta, float value, value_range<float> range, PositionRange scale)
{
    const float a = range.min > 0.0f ? range.min : 1.0f;
    const float b = range.min > 0.0f ? range.max : range.max + 1.0f - range.min;
    auto logarithm = [](float x) { return std::fabs(x) < 1e-36f ? -1e35f : std::log10(x); };
    const float la = logarithm(a);
    const float lb = logarithm(b);
    const bool defaultScale = scale.high < scale.low;
    const float p0 = defaultScale ? 0.0f : scale.low;
    const float p1 = defaultScale ? 100.0f : scale.high;
    const float c = ClampLikeTheRange(value, range);
    const float x = range.min == range.max ? a : (c - range.min) / (range.max - range.min) * (b - a) + a;
    const float position = la == lb ? p0 : (logarithm(x) - la) / (lb - la) * (p1 - p0) + p0;
    const float n = p0 == p1 ? la : (position + delta - p0) / (p1 - p0) * (lb - la) + la;
    const float next = a == b ? range.min : (std::pow(10.0f, n) - a) / (b - a) * (range.max - range.min) + range.min;
    return next - c;
}

float ScrubText::MapStep(float step, bool onLogScale) const
{
    if (!onLogScale)
        return step;
    return GetLogarithmicDelta(step, GetValue(), GetParam()->GetRange(), logPositionRange);
}

void ScrubText::RecordUndo()
{
    EmitValueUndoEntry(*this, [this] { return String("%1").Arg(GetValue(), std::max(m_numDecimals, 0)); });
}

// --- Mouse ------------------------------------------------------------------------------------------

bool ScrubText::OnLeftButtonDown(Point point, std::uint32_t flags)
{
    const bool alt = IsAltHeld();
    const bool shift = IsShiftHeld();
    if ((alt && !shift) || (alt && shift && IsControlHeld())) {
        interactionStarted();
        ResetToDefault();
        RecordUndo();
        return true;
    }
    if ((flags & ModifierFlags::kShift) && m_savedValue) {
        const float before = GetValue();
        interactionStarted();
        ToggleSavedValue();
        if (GetValue() != before)
            RecordUndo();
        return true;
    }
    interactionStarted();
    if (takeFocusOnClick)
        GetFrame()->SetFocus(this);
    dragStarted();
    GetFrame()->SetCapture(this);
    m_lastMousePoint = point;
    SetCursor(Cursor(CursorShape::Hand, 0), false);
    m_savedValue = GetValue();
    GrabParam();
    return true;
}

bool ScrubText::OnMouseMove(Point point, std::uint32_t flags)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    if (!m_lastMousePoint) {
        m_lastMousePoint = point;
        return true;
    }
    const Point last = *m_lastMousePoint;
    if (last == point)
        return true;
    const bool onLogScale = logarithmic || logarithmicDrag;
    const float s = onLogScale ? kLogarithmicDragStep : m_dragStep;
    float delta = AddDelta(static_cast<float>(point.x - last.x) * s, static_cast<float>(last.y - point.y) * s);
    delta = MapStep(ApplyModifiers(delta, flags), onLogScale);
    m_lastMousePoint = point;
    OffsetValue(delta);
    return true;
}

bool ScrubText::OnLeftButtonUp(Point, std::uint32_t)
{
    if (GetFrame()->GetCaptureWindow() != this)
        return false;
    GetFrame()->ReleaseCapture();
    m_lastMousePoint.Reset();
    SetCursor(Cursor(CursorShape::Hand, 0), false);
    ReleaseParam();
    dragEnded();
    if (!(m_savedValue && *m_savedValue == GetValue()))
        RecordUndo();
    return true;
}

bool ScrubText::OnLeftDoubleClick(Point, std::uint32_t flags)
{
    if ((flags & ModifierFlags::kShift) && m_savedValue)
        ToggleSavedValue();
    else
        BeginInlineEdit();
    return true;
}

bool ScrubText::OnMouseWheel(Point, std::int32_t delta, std::uint32_t flags)
{
    interactionStarted();
    if (!wheelEnabled)
        return false;
    const float multiplier = GetPropertyValue<float>(kWheelDeltaMultiplierProperty).ValueOr(1.0f);
    float step = static_cast<float>(delta) * multiplier / static_cast<float>(kWheelNotch) * m_dragStep;
    step = MapStep(ApplyModifiers(step, flags), logarithmic);
    const float before = GetValue();
    if (OffsetValue(step))
        wheelChanged();
    if (GetValue() != before)
        RecordUndo();
    return true;
}

// --- Context menu, copy and paste -------------------------------------------------------------------

bool ScrubText::OnRightButtonDown(Point point, std::uint32_t)
{
    return ClipboardValue::PopupMenu(*this, point, m_clipboardFormat, [this](ClipboardValue::MenuItem item) {
        OnMenuItem(static_cast<MenuItem>(item));
    });
}

void ScrubText::OnMenuItem(MenuItem item)
{
    const Util::Clipboard::Owner owner = GetFrame()->GetNativeHandle();
    switch (item) {
    case ITEM_COPY:
        ClipboardValue::Copy(owner, m_clipboardFormat, GetValue());
        return;
    case ITEM_PASTE: {
        // Clamped here: the value comes from outside and goes on to the audio.
        const checked_value<float> pasted = ClipboardValue::Read(owner, m_clipboardFormat);
        const checked_value<float> value = pasted ? ClampToRange(*pasted) : checked_value<float>();
        if (!value || *value == GetValue())
            return;
        m_savedValue = GetValue();
        SetValueAndNotify(*value);
        RecordUndo();
        return;
    }
    }
}

// --- Keys -------------------------------------------------------------------------------------------

bool ScrubText::OnKeyDown(std::uint32_t key, std::uint32_t flags, bool)
{
    if (IsAltHeld())
        return false;
    if (key == kKeyF2 || key == kKeyKeypadEnter) {
        BeginInlineEdit();
        return true;
    }
    float step = 0.0f;
    switch (key) {
    case kKeyPageUp:
        step = 10.0f;
        break;
    case kKeyPageDown:
        step = -10.0f;
        break;
    case kKeyEnd:
        step = 100000.0f;
        break;
    case kKeyHome:
        step = -100000.0f;
        break;
    case kKeyLeft:
        step = -1.0f;
        break;
    case kKeyUp:
        step = 1.0f;
        break;
    case kKeyRight:
        step = 1.0f;
        break;
    case kKeyDown:
        step = -1.0f;
        break;
    default:
        return false;
    }
    step = ApplyModifiers(step, flags) * keyStepOverride.ValueOr(keyStep);
    OffsetValue(MapStep(step, logarithmic));
    if (!m_keyEditActive) {
        m_keyEditActive = true;
        GrabParam();
    }
    return true;
}

bool ScrubText::OnKeyUp(std::uint32_t, std::uint32_t)
{
    if (m_keyEditActive) {
        m_keyEditActive = false;
        RecordUndo();
        ReleaseParam();
        keyEditEnded();
    }
    return true;
}

// --- In-line editing --------------------------------------------------------------------------------

String ScrubText::GetInlineEditText() const
{
    if (!m_inlineEditPrecision)
        return m_text;
    return String("%1").Arg(GetValue(), static_cast<int>(std::min(*m_inlineEditPrecision, 99u)));
}

void ScrubText::BeginInlineEdit()
{
    const int textWidth = MeasureText(GetFrame()->GetScaleFactor());
    const Point at = GetAbsolutePosition();
    InlineTextEditRequest request;
    request.frame = GetFrame();
    request.anchor = {at.x + textWidth / 2, at.y - 1 + GetHeight() / 2};
    request.width = GetWidth() + kInlineEditExtraWidth;
    request.alignment = kInlineEditCentred;
    String text = GetInlineEditText();
    if (RunInlineTextEdit(request, text))
        ParseTypedText(text);
}

void ScrubText::ParseTypedText(const String& typed)
{
    String text = typed.Simplified();
    if (text.EndsWith("hz", false))
        text = text.Left(text.Length() - 2);
    float factor = 1.0f;
    if (text.EndsWith("k", false)) {
        text = text.Left(text.Length() - 1);
        factor = kKiloFactor;
    }
    // "440 Hz" leaves a blank before the unit.
    const checked_value<float> number = text.Trim().ToFloatNotNaN();
    if (!number)
        return;
    const checked_value<float> value = ClampToRange(*number * factor);
    if (!value)
        return;
    const float current = GetValue();
    m_savedValue = current;
    if (*value == current)
        return;
    SetValueAndNotify(*value);
    RecordUndo();
}

// --- Drawing ----------------------------------------------------------------------------------------

Font* ScrubText::GetReadoutFont() const
{
    return GetCanvas()->GetFont(static_cast<DefaultFont>(fontId), false);
}

int ScrubText::MeasureText(float scale) const
{
    const Font* font = GetReadoutFont();
    return font ? font->GetStringWidth(m_text, scale) : 0;
}

int ScrubText::AlignedTextX(int textWidth) const
{
    if (textAlignment == 1)
        return (GetWidth() - textWidth) / 2;
    if (textAlignment == 2)
        return GetWidth() - textWidth;
    return 0;
}

void ScrubText::BuildPreRenderedImage()
{
    const Font* font = GetReadoutFont();
    if (!usePreRenderedImage || m_text.IsEmpty() || !font) {
        DropPreRenderedImage();
        return;
    }
    const Size size{font->GetStringWidth(m_text, 1.0f), font->GetHeight()};
    m_preRenderedImage = Text::BuildPreRenderedImage(m_text, font, size, GetColor(), {}, {}, 1.0f);
}

void ScrubText::Draw(DrawContext& context)
{
    if (usePreRenderedImage && !m_preRenderedImage)
        BuildPreRenderedImage();
    const int opacity = GetDrawnOpacity();
    const int alpha = ((IsEnabled() ? kEnabledAlpha : kDisabledAlpha) * opacity + 127) / 255;
    const Font* font = GetReadoutFont();
    const int textWidth = font ? font->GetStringWidth(m_text, context.GetScale()) : 0;
    const int x = AlignedTextX(textWidth);
    if (IsEnabled() || !hideWhenDisabled) {
        if (m_preRenderedImage)
            context.DrawBits(*m_preRenderedImage, m_preRenderedImage->GetPixelBounds(), {x, 0}, opacity);
        else if (font && !m_text.IsEmpty())
            context.DrawTextAt(*font, {x, 0}, m_text, GetColor(), alpha);
    }
    if (underline && font)
        for (int px = x; px < x + textWidth; px += 2)
            context.DrawPixel({px, font->GetAscent() + 1}, GetColor(), alpha);
}

Rect ScrubText::GetFocusRect() const
{
    const int textWidth = MeasureText(GetFrame()->GetScaleFactor());
    const int width = fixedTextWidth ? *fixedTextWidth : textWidth;
    const int x = fixedTextWidth ? 0 : AlignedTextX(textWidth);
    const Point at = GetAbsolutePosition();
    return {at.x + x, at.x + x + width - 1, at.y + 2, at.y + GetHeight() - 3};
}

void ScrubText::OnEnabledChanged(bool)
{
    DropPreRenderedImage();
    Invalidate();
}

} // namespace UI
