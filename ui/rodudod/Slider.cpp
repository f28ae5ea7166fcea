#include "ui/rodudod/Slider.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/MapRange.h"
#include "ui/controls/SliderGroupBase.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/ImageCache.h"
#include "ui/rodudod/Backgrounds.h"
#include "ui/rodudod/Label.h"
#include "ui/rodudod/PushButtons.h"
#include "ui/rodudod/SliderReadoutText.h"

#include <algorithm>

namespace UI::Rodudod {

namespace {

constexpr std::int32_t kDefaultSize = 100;
constexpr std::uint8_t kDimmedAlpha = 120;

constexpr const char* kValueReadoutFont = "Value Readout Font";
constexpr const char* kUnitReadoutFont = "Unit Readout Font";
constexpr const char* kGrooveActiveColor = "Groove Active Color";
constexpr const char* kGrooveOffsetColor = "Groove Offset Color";
constexpr const char* kSliderHeight = "Slider Height";
constexpr const char* kSliderWidth = "Slider Width";
constexpr const char* kTextReadoutHeight = "Text Readout Height";
constexpr const char* kTextReadoutWidth = "Text Readout Width";
constexpr const char* kSliderBackgroundColor = "Slider Background Color";
constexpr const char* kSliderFillColor = "Slider Fill Color";
constexpr const char* kSliderAlternateFillColor = "Slider Alternate Fill Color";
constexpr const char* kTextReadoutColor = "Text Readout Color";
constexpr const char* kControversialMode = "Controversial Mode";
constexpr const char* kDrawReadoutOutside = "Draw Readout Outside Of Slider";
constexpr const char* kReadoutXOffset = "Readout X Offset";
constexpr const char* kReadoutYOffset = "Readout Y Offset";
constexpr const char* kTrackXOffset = "Track X Offset";
constexpr const char* kTrackYOffset = "Track Y Offset";
constexpr const char* kVerticalReadoutTracks = "Vertical Readout Tracks With Slider Position";
constexpr const char* kCustomEditBoxXOffset = "Custom Edit Box X Offset";
constexpr const char* kCustomEditBoxYOffset = "Custom Edit Box Y Offset";
constexpr const char* kTrackImage = "Slider Track Image";
constexpr const char* kHandleImage = "Slider Handle Image";
constexpr const char* kInnerHandleImage = "Inner Slider Handle Image";
constexpr const char* kFocusedHandleImage = "Slider Focused Handle Image";
constexpr const char* kDisabledHandleImage = "Slider Disabled Handle Image";
constexpr const char* kInnerHandleOverlay = "Inner Handle Color Overlay";
constexpr const char* kDrawStyle = "Draw Style";
constexpr const char* kDrawTrackFill = "Draw Track Fill (Veltrane Style)";
constexpr const char* kDrawMainHandle = "Draw Main Handle (Veltrane Style)";

std::shared_ptr<DIBits> LoadImage(const String& name)
{
    return name.IsEmpty() ? nullptr : ImageCache::Instance().Load(name, 0, true);
}

} // namespace

Slider::Slider(Frame* frame, Window* parent, const String& name, int orientation, int variant, bool withoutReadout)
    : UI::Slider(frame, parent, name, orientation), m_variant(variant), m_hasReadout(!withoutReadout)
{
    AddStyleClass(String("Slider"));
    SetTracksHover(true);
    if (variant == kStandard || variant == kFat)
        m_background = new ControlBackground(frame, this, name + String(" Background"), 0, 0);
    else if (variant == kPopover)
        m_background = new ButtonBackground(frame, this, name + String(" Background"), 6, 0);

    if (m_hasReadout) {
        // Placed by the slider, like the generic readout it replaces: layouts leave it out.
        auto readout = std::make_unique<SliderReadoutText>(frame, this, name + String(" Readout"), String(""),
                                                           checked_value<DefaultFont>(), Text::kInternalDesignRole);
        readout->SetDeletedWithParent(false);
        readout->SetCursor(Cursor(CursorShape::IBeam, 0), false);
        m_styledReadout = readout.get();
        ReplaceReadoutTextWindow(std::move(readout));
        m_unitsLabel = new Label(frame, this, name + String(" Readout Units Label"), String(""));
        m_unitsLabel->SetFont(DEFAULTFONT_NORMAL);
        m_unitsLabel->Hide();
        m_unitsLabel->SetRect(m_unitsLabel->GetRect().left, m_unitsLabel->GetRect().top, kReadoutWidth,
                              m_unitsLabel->GetHeight());
        m_unitsLabel->SetLayoutRole(LayoutRole::Unplaced);
        if (parent) {
            Window* target = dynamic_cast<SliderGroupBase*>(parent) ? parent->GetParent() : parent;
            m_styledReadout->SetParent(target, frame);
            m_unitsLabel->SetParent(target, frame);
        }
    }
    RegisterProperties();
    SetRect(0, 0, kDefaultSize, kDefaultSize);
    ApplyPalette();
}

Slider::~Slider() = default;

// --- Properties --------------------------------------------------------------------------------------------

std::uint32_t Slider::ColorProperty(const char* name, std::uint32_t fallback) const
{
    return GetPropertyValue<std::uint32_t>(name).ValueOr(fallback);
}

std::int32_t Slider::IntProperty(const char* name) const
{
    return GetPropertyValue<std::int32_t>(name).ValueOr(0);
}

std::uint32_t Slider::UIntProperty(const char* name) const
{
    return GetPropertyValue<std::uint32_t>(name).ValueOr(0);
}

bool Slider::BoolProperty(const char* name) const
{
    return GetPropertyValue<bool>(name).ValueOr(false);
}

Window* Slider::ReadoutWindow() const
{
    return m_hasReadout ? GetReadoutTextWindow() : nullptr;
}

void Slider::ApplyReadoutFont()
{
    if (!m_styledReadout)
        return;
    const checked_value<std::uint32_t> font = GetPropertyValue<std::uint32_t>(kValueReadoutFont);
    m_styledReadout->SetFont(font ? checked_value<DefaultFont>(static_cast<DefaultFont>(*font))
                                  : checked_value<DefaultFont>());
}

void Slider::ApplyUnitFont()
{
    if (!m_unitsLabel)
        return;
    const checked_value<std::uint32_t> font = GetPropertyValue<std::uint32_t>(kUnitReadoutFont);
    m_unitsLabel->SetFont(font ? checked_value<DefaultFont>(static_cast<DefaultFont>(*font))
                               : checked_value<DefaultFont>());
}

void Slider::SetReadoutHeight(std::int32_t height)
{
    if (Window* readout = ReadoutWindow()) {
        const Rect r = readout->GetRect();
        readout->SetRect(r.left, r.top, r.Width(), height);
    }
}

void Slider::SetReadoutBoxWidth(std::int32_t width)
{
    if (Window* readout = ReadoutWindow()) {
        const Rect r = readout->GetRect();
        readout->SetRect(r.left, r.top, width, r.Height());
    }
}

void Slider::RegisterProperties()
{
    auto on = [this](Property* property, auto handler) {
        if (property)
            Util::ConnectTrackedSlot(property->Changed(), handler, *this);
    };
    auto repaint = [this] { Invalidate(); };
    on(AddUIntProperty(kValueReadoutFont, "UInt", 0), [this] { ApplyReadoutFont(); });
    on(AddUIntProperty(kUnitReadoutFont, "UInt", 0), [this] { ApplyUnitFont(); });
    if (m_hasReadout)
        ApplyReadoutFont();
    SetIgnoreModifiedClicks(true);
    SetReadoutCentred(true);
    SetInlineEditAlignment(1);

    AddColorProperty(kGrooveActiveColor, 0xFF363636);
    AddColorProperty(kGrooveOffsetColor, 0xFF606060);
    on(AddUIntProperty(kSliderHeight, "UInt", 15), [this] {
        m_sliderHeight = UIntProperty(kSliderHeight);
        Invalidate();
    });
    on(AddUIntProperty(kSliderWidth, "UInt", 15), [this] {
        m_sliderWidth = UIntProperty(kSliderWidth);
        Invalidate();
    });
    on(AddUIntProperty(kTextReadoutHeight, "UInt", 18), [this] {
        SetReadoutHeight(static_cast<std::int32_t>(UIntProperty(kTextReadoutHeight)));
        Invalidate();
    });
    on(AddUIntProperty(kTextReadoutWidth, "UInt", 10), [this] {
        const auto width = static_cast<std::int32_t>(UIntProperty(kTextReadoutWidth));
        SetReadoutWidth(width);
        SetReadoutBoxWidth(width);
        Invalidate();
    });
    on(AddColorProperty(kSliderBackgroundColor, 0x00141616), [this] {
        m_backgroundColor = ColorProperty(kSliderBackgroundColor, 0);
        Invalidate();
    });
    on(AddColorProperty(kSliderFillColor, 0xA9B6AF), [this] {
        m_fillColor = ColorProperty(kSliderFillColor, 0);
        Invalidate();
    });
    on(AddColorProperty(kSliderAlternateFillColor, 0x767F7A),
       [this] { m_alternateFillColor = ColorProperty(kSliderAlternateFillColor, 0); });
    on(AddColorProperty(kTextReadoutColor, 0xA9B6AF), [this] {
        const std::uint32_t colour = ColorProperty(kTextReadoutColor, 0);
        if (Window* readout = ReadoutWindow())
            readout->SetColor(colour);
        if (m_unitsLabel)
            m_unitsLabel->SetColor(colour);
        Invalidate();
    });
    on(AddBoolProperty(kControversialMode, "Bool", false),
       [this] { m_controversialMode = BoolProperty(kControversialMode); });
    on(AddBoolProperty(kDrawReadoutOutside, "Bool", false), [this] {
        if (Window* readout = ReadoutWindow()) {
            if (BoolProperty(kDrawReadoutOutside))
                readout->Show();
            else
                readout->Hide();
        }
    });
    on(AddIntProperty(kReadoutXOffset, "Int", 10), [this] { m_readoutXOffset = IntProperty(kReadoutXOffset); });
    on(AddIntProperty(kReadoutYOffset, "Int", 5), [this] { m_readoutYOffset = IntProperty(kReadoutYOffset); });
    on(AddIntProperty(kTrackXOffset, "Int", 6), [this] { m_trackXOffset = IntProperty(kTrackXOffset); });
    on(AddIntProperty(kTrackYOffset, "Int", -4), [this] { m_trackYOffset = IntProperty(kTrackYOffset); });
    on(AddBoolProperty(kVerticalReadoutTracks, "Bool", false), [this] {
        m_verticalReadoutTracks = BoolProperty(kVerticalReadoutTracks);
        PlaceReadoutVertical();
    });
    AddIntProperty(kCustomEditBoxXOffset, "Int", 0);
    AddIntProperty(kCustomEditBoxYOffset, "Int", 0);

    auto imageText = [this](const char* name) { return GetStringProperty(name).ValueOr(String("")); };
    on(AddStringProperty(kTrackImage, "Image", ""), [this, imageText] { m_track = LoadImage(imageText(kTrackImage)); });
    m_track = LoadImage(imageText(kTrackImage));
    on(AddStringProperty(kHandleImage, "Image", ""),
       [this, imageText] { m_handle = LoadImage(imageText(kHandleImage)); });
    m_handle = LoadImage(imageText(kHandleImage));
    on(AddStringProperty(kInnerHandleImage, "Image", ""),
       [this] { ReloadHandleImage(m_innerHandle, kInnerHandleImage); });
    m_innerHandle = LoadImage(imageText(kInnerHandleImage));
    on(AddStringProperty(kFocusedHandleImage, "Image", ""),
       [this] { ReloadHandleImage(m_focusedHandle, kFocusedHandleImage); });
    m_focusedHandle = LoadImage(imageText(kFocusedHandleImage));
    on(AddStringProperty(kDisabledHandleImage, "Image", ""),
       [this] { ReloadHandleImage(m_disabledHandle, kDisabledHandleImage); });
    m_disabledHandle = LoadImage(imageText(kDisabledHandleImage));
    on(AddProperty<checked_value<std::uint32_t>>(kInnerHandleOverlay, "Checked Color", {}), [this] {
        ReloadHandleImage(m_innerHandle, kInnerHandleImage);
        ReloadHandleImage(m_focusedHandle, kFocusedHandleImage);
        ReloadHandleImage(m_disabledHandle, kDisabledHandleImage);
    });

    // Members of the same meaning start at the registered values (a style-sheet value may have won).
    m_sliderHeight = UIntProperty(kSliderHeight);
    m_sliderWidth = UIntProperty(kSliderWidth);
    m_backgroundColor = ColorProperty(kSliderBackgroundColor, m_backgroundColor);
    m_fillColor = ColorProperty(kSliderFillColor, m_fillColor);
    m_alternateFillColor = ColorProperty(kSliderAlternateFillColor, m_alternateFillColor);
    m_controversialMode = BoolProperty(kControversialMode);
    m_readoutXOffset = IntProperty(kReadoutXOffset);
    m_readoutYOffset = IntProperty(kReadoutYOffset);
    m_trackXOffset = IntProperty(kTrackXOffset);
    m_trackYOffset = IntProperty(kTrackYOffset);
    m_verticalReadoutTracks = BoolProperty(kVerticalReadoutTracks);

    if (m_styledReadout) {
        m_styledReadout->SetEnabled(true);
        m_styledReadout->SetAutoSize(false);
        m_styledReadout->UnlockWidth();
        m_styledReadout->UnlockHeight();
        m_styledReadout->SetAlignment(HAlignment::Center);
        m_styledReadout->SetTextYOffset(1);
        Util::ConnectTrackedSlot(
            m_styledReadout->clicked, [this] { OnReadoutPressed(); }, *this);
        Util::ConnectTrackedSlot(
            m_styledReadout->doubleClicked, [this] { OnReadoutDoubleClicked(); }, *this);
        Util::ConnectTrackedSlot(
            m_styledReadout->rightClicked,
            [this](const Point& point, unsigned int flags) { OnReadoutRightPressed(point, flags); }, *this);
        SetReadoutWidth(kReadoutWidth);
        ApplyReadoutFont();
        ApplyUnitFont();
    }

    on(AddUIntProperty(kDrawStyle, "UInt", 0), [this] {
        m_drawStyle = UIntProperty(kDrawStyle);
        ApplyDrawStyle();
    });
    m_drawStyle = UIntProperty(kDrawStyle);
    ApplyDrawStyle();
    on(AddBoolProperty(kDrawTrackFill, "Bool", true), [this, repaint] {
        m_drawTrackFill = BoolProperty(kDrawTrackFill);
        repaint();
    });
    on(AddBoolProperty(kDrawMainHandle, "Bool", true), [this, repaint] {
        m_drawMainHandle = BoolProperty(kDrawMainHandle);
        repaint();
    });
    m_drawTrackFill = GetPropertyValue<bool>(kDrawTrackFill).ValueOr(true);
    m_drawMainHandle = GetPropertyValue<bool>(kDrawMainHandle).ValueOr(true);
}

void Slider::ReloadHandleImage(std::shared_ptr<DIBits>& image, const char* propertyName)
{
    const String name = GetStringProperty(propertyName).ValueOr(String(""));
    if (!name.IsEmpty()) {
        image = ImageCache::Instance().Load(name, 0, true);
        const auto overlay = GetPropertyValue<checked_value<std::uint32_t>>(kInnerHandleOverlay);
        // The cache shares its images: the recolouring reaches every user of the same name.
        if (image && overlay && *overlay)
            image->Colorize(**overlay, false);
    }
    Invalidate();
}

void Slider::OnPropertiesChanged()
{
    SetReadoutHeight(static_cast<std::int32_t>(UIntProperty(kTextReadoutHeight)));
    SetReadoutBoxWidth(static_cast<std::int32_t>(UIntProperty(kTextReadoutWidth)));
}

// --- Draw style and look ------------------------------------------------------------------------------------

String Slider::GetDefaultHandleImageName() const
{
    if (m_variant == kFat)
        return String("png/SliderHandleVertical_Fat.png");
    if (m_variant == kPopover)
        return String("png/SliderHandleHorizontal_Popover.png");
    return String(IsHorizontal() ? "png/SliderHandleHorizontal.png" : "png/SliderHandleVertical.png");
}

void Slider::OnOrientationChanged(int)
{
    if (GetStringProperty(kHandleImage).ValueOr(String("")).IsEmpty())
        m_handle = LoadImage(GetDefaultHandleImageName());
    const Rect r = GetRect();
    if (IsHorizontal()) {
        std::int32_t height = static_cast<std::int32_t>(m_sliderHeight);
        if (m_drawStyle == kVeltraneStyle)
            height += (ReadoutWindow() ? ReadoutWindow()->GetHeight() : 0) + HandleSize().height;
        SetRect(r.left, r.top, r.Width(), height);
    } else {
        SetRect(r.left, r.top, m_variant == kFat ? 32 : 21, r.Height());
    }
}

void Slider::ApplyDrawStyle()
{
    OnOrientationChanged(GetOrientation());
    if (m_drawStyle == kStandardStyle) {
        m_grooveOffsetSegment = true;
        Invalidate();
        if (m_styledReadout)
            m_styledReadout->SetAlignment(HAlignment::Center);
    } else if (m_drawStyle == kVeltraneStyle) {
        m_grooveOffsetSegment = false;
        Invalidate();
        if (m_styledReadout) {
            m_styledReadout->SetBackgroundVisible(false);
            m_styledReadout->SetAlignment(HAlignment::Right);
            const std::uint32_t colour = ColorProperty(kTextReadoutColor, 0xFFFFFF);
            m_styledReadout->SetColor(colour);
            if (m_unitsLabel)
                m_unitsLabel->SetColor(colour);
        }
    }
}

void Slider::SetEnabledLook(bool enabled)
{
    if (m_drawStyle == kVeltraneStyle && m_disabledHandle && m_innerHandle) {
        if (enabled)
            ReloadHandleImage(m_innerHandle, kInnerHandleImage);
        else
            m_innerHandle = m_disabledHandle;
    }
    m_enabledLook = enabled;
    OnEnabledChanged(IsEnabled());
    Invalidate();
}

void Slider::OnEnabledChanged(bool enabled)
{
    if (m_hasReadout) {
        const bool on = enabled && m_enabledLook;
        const std::uint32_t alpha = on ? 255 : kDimmedAlpha;
        for (Window* w : {ReadoutWindow(), static_cast<Window*>(m_unitsLabel)}) {
            if (!w)
                continue;
            w->SetEnabled(on);
            w->SetAlpha(alpha);
        }
    }
    if (m_drawStyle == kStandardStyle)
        SetOpacity(m_enabledLook ? 255 : GetDisabledOpacity());
}

void Slider::ApplyPalette()
{
    if (Window* readout = ReadoutWindow())
        readout->SetColor(GetPaletteColor(String("SliderReadoutTextColor")).ValueOr(0));
}

void Slider::OnShow()
{
    if (Window* readout = ReadoutWindow())
        readout->Show();
}

void Slider::OnHide()
{
    if (Window* readout = ReadoutWindow())
        readout->Hide();
}

void Slider::OnMouseEnter()
{
    m_hover = true;
    Invalidate();
}

void Slider::OnMouseLeave()
{
    m_hover = false;
    Invalidate();
}

// --- Units label ------------------------------------------------------------------------------------------

void Slider::ShowUnitsLabel(bool show)
{
    if (!m_unitsLabel)
        return;
    if (!show) {
        m_unitsLabel->Hide();
        return;
    }
    if (Window* readout = ReadoutWindow()) {
        const Rect r = readout->GetRect();
        const std::int32_t left = r.right + 1 + m_unitLabelOffset.x + 5;
        const std::int32_t bottom = r.bottom + 1 + m_unitLabelOffset.y + 1;
        m_unitsLabel->SetRect(left, bottom - m_unitsLabel->GetHeight(), m_unitsLabel->GetWidth(),
                              m_unitsLabel->GetHeight());
    }
    m_unitsLabel->Show();
}

void Slider::SetUnitsText(const String& text)
{
    if (m_unitsLabel)
        m_unitsLabel->SetText(text);
}

// --- Readout reactions -----------------------------------------------------------------------------------

void Slider::OnReadoutPressed()
{
    if (IsAltHeld()) {
        altClicked();
        return;
    }
    readoutPressed();
    OnReadoutDoubleClicked();
}

void Slider::OnReadoutDoubleClicked()
{
    const Rect box = GetReadoutRect();
    UI::Slider::OnLeftDoubleClick({box.left + box.Width() / 2, box.top + box.Height() / 2}, 0);
}

void Slider::OnReadoutRightPressed(const Point& point, unsigned int flags)
{
    readoutRightPressed(point, flags);
}

// --- Geometry ------------------------------------------------------------------------------------------------

Size Slider::HandleSize() const
{
    return m_handle ? Size{m_handle->GetWidth(), m_handle->GetHeight()} : Size{};
}

checked_value<Point> Slider::GetHandleOrigin(int p) const
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const Size handle = HandleSize();
    if (m_drawStyle == kStandardStyle) {
        if (w < 1 || h < 1)
            return {};
        const std::int32_t a = m_variant == kFat || m_variant == kPopover ? 1 : 0;
        return IsHorizontal() ? Point{p - 1 + a, 0} : Point{a, h - handle.height - p};
    }
    if (m_drawStyle == kVeltraneStyle)
        return IsHorizontal() ? Point{p + 3, 1} : Point{0, h - handle.height - p};
    return Point{0, 0};
}

checked_value<Point> Slider::GetHandleCenter(int p) const
{
    const checked_value<Point> origin = GetHandleOrigin(p);
    if (!origin)
        return {};
    const Size handle = HandleSize();
    return Point{origin->x + handle.width / 2, origin->y + handle.height / 2};
}

void Slider::UpdateRange()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const std::int32_t m = Margin();
    const bool large = IsHorizontal() ? (w > 12 && h > 2) : (h >= 2 * m + 1 && w > 2);
    if (!large)
        return;
    const auto position = static_cast<std::int32_t>(GetPosition());
    const std::int32_t maximum = GetMaximumPosition();
    const Size handle = HandleSize();
    if (m_drawStyle == kVeltraneStyle) {
        if (!IsHorizontal())
            SetRangeState(position, h - handle.height);
        else if (w - handle.width - 3 >= 0)
            SetRangeState(position, w - handle.width - 3);
        return;
    }
    const std::int32_t newMaximum = IsHorizontal() ? w - 13 : h - 1 - 2 * m;
    if (newMaximum == maximum)
        return;
    const std::int32_t mapped = maximum == 0
                                    ? 0
                                    : static_cast<std::int32_t>(MapRange(static_cast<std::uint32_t>(position), 0,
                                                                         static_cast<std::uint32_t>(maximum), 0,
                                                                         static_cast<std::uint32_t>(newMaximum)));
    SetRangeState(mapped, newMaximum);
}

int Slider::PointToPosition(Point point, bool clamp) const
{
    int p = IsHorizontal() ? point.x - 6 : GetHeight() - 1 - Margin() - point.y;
    if (clamp)
        p = std::clamp(p, 0, std::max(0, GetMaximumPosition()));
    return p;
}

void Slider::GetHandleGrabMargins(int& before, int& after) const
{
    const Size handle = HandleSize();
    before = after = IsHorizontal() ? handle.width / 2 : handle.height / 2;
}

Rect Slider::GetHorizontalReadoutRect() const
{
    if (!IsHorizontal())
        return {};
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const Size box = GetReadoutBoxSize();
    if (m_drawStyle == kVeltraneStyle) {
        const std::int32_t left = w - 1 + m_readoutXOffset + 5 + IntProperty(kCustomEditBoxXOffset);
        const std::int32_t top = h / 2 + m_readoutYOffset - box.height / 2 + IntProperty(kCustomEditBoxYOffset);
        return {left, left + 35 - 1, top, top + 10 - 1};
    }
    const Point g = GetReadoutOffsets();
    const std::int32_t left = w + 2 + g.x;
    const std::int32_t top = h / 2 - box.height / 2 - 2 + g.y;
    return {left, left + box.width - 1, top, top + box.height - 1};
}

Rect Slider::GetVerticalReadoutRect() const
{
    if (IsHorizontal())
        return {};
    const Size box = GetReadoutBoxSize();
    const Point g = GetReadoutOffsets();
    std::int32_t left = GetWidth() / 2 - box.width / 2 + g.x;
    std::int32_t top = GetHeight() - 2 + g.y;
    if (m_verticalReadoutTracks) {
        const checked_value<Point> c = GetHandleCenter(static_cast<int>(GetPosition()));
        if (!c)
            return {};
        left = c->x + g.x - box.width / 2;
        top = c->y + g.y - box.height / 2;
    }
    return {left, left + box.width - 1, top, top + box.height - 1};
}

void Slider::GetReadoutEditAnchor(int& width, Point& centre) const
{
    const checked_value<int>& overrideWidth = GetReadoutWidthOverride();
    width = overrideWidth ? *overrideWidth : (IsHorizontal() ? kHorizontalReadoutWidth : kVerticalReadoutWidth);
    const Rect box = GetReadoutRect();
    centre = {box.left + box.Width() / 2, box.top + box.Height() / 2};
}

void Slider::PlaceReadoutHorizontal()
{
    Window* readout = ReadoutWindow();
    if (!IsHorizontal() || !readout)
        return;
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    if (m_drawStyle == kStandardStyle) {
        const Point g = GetReadoutOffsets();
        const checked_value<int>& overrideWidth = GetReadoutWidthOverride();
        const std::int32_t width = overrideWidth ? *overrideWidth : kReadoutWidth;
        const std::int32_t th = readout->GetHeight();
        const Point at = ToReadoutParent({w + 2 + g.x, h / 2 - 1 + g.y - th / 2});
        readout->SetRect(at.x, at.y, width, th);
    } else if (m_drawStyle == kVeltraneStyle) {
        const std::int32_t th = readout->GetHeight();
        const Point at = ToReadoutParent({w + m_readoutXOffset, h / 2 + m_readoutYOffset - th / 2});
        readout->SetRect(at.x, at.y, readout->GetWidth(), th);
    }
}

void Slider::PlaceReadoutVertical()
{
    Window* readout = ReadoutWindow();
    if (IsHorizontal() || !readout)
        return;
    const Point g = GetReadoutOffsets();
    const checked_value<int>& overrideWidth = GetReadoutWidthOverride();
    const std::int32_t tw = overrideWidth ? *overrideWidth : kReadoutWidth;
    const std::int32_t th = readout->GetHeight();
    Point at{GetWidth() / 2 + g.x - tw / 2, GetHeight() - 2 + g.y};
    if (m_verticalReadoutTracks) {
        const Point c = GetHandleCenter(static_cast<int>(GetPosition())).ValueOr(Point{0, 0});
        at = {c.x + g.x - tw / 2, c.y - th / 2 + g.y};
    }
    const Point placed = ToReadoutParent(at);
    readout->SetRect(placed.x, placed.y, tw, th);
    if (m_unitsLabel && m_unitsLabel->IsVisible())
        ShowUnitsLabel(true);
}

void Slider::PlaceReadout()
{
    PlaceReadoutHorizontal();
    PlaceReadoutVertical();
}

void Slider::OnResize()
{
    UI::Slider::OnResize();
    if (m_background && m_background->IsVisible()) {
        if (IsHorizontal())
            m_background->SetRect(0, 3, GetWidth(), static_cast<std::int32_t>(m_sliderHeight));
        else
            m_background->SetRect(m_variant == kFat ? 9 : 3, 0, static_cast<std::int32_t>(m_sliderWidth),
                                  GetHeight() - 4);
    }
    PlaceReadoutHorizontal();
    PlaceReadoutVertical();
}

// --- Drawing --------------------------------------------------------------------------------------------------

void Slider::Draw(DrawContext& context)
{
    const checked_value<Point> origin = GetHandleOrigin(static_cast<int>(GetPosition()));
    if (origin)
        DrawParts(context, *origin);
}

void Slider::DrawParts(DrawContext& context, Point origin)
{
    if (m_drawStyle == kStandardStyle)
        DrawStandard(context, origin);
    else if (m_drawStyle == kVeltraneStyle)
        DrawVeltrane(context, origin);
}

void Slider::DrawStandard(DrawContext& context, Point o)
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const Size handle = HandleSize();
    const Rect clip = context.GetClipRect();
    const Rect parts[2] = {IsHorizontal() ? Rect{0, o.x, 0, h - 1} : Rect{0, w - 1, 0, o.y},
                           IsHorizontal() ? Rect{o.x + handle.width - 1, w - 1, 0, h - 1}
                                          : Rect{0, w - 1, o.y + handle.height - 4, h - 1}};
    const Point at = GetAbsolutePosition();
    for (const Rect& part : parts) {
        context.SetClipRect(clip.Intersect(part.Offset(at)));
        Window::Draw(context);
        DrawTrackOverlay(context);
        if (IsHorizontal()) {
            const auto g = static_cast<std::int32_t>(m_sliderHeight / 2 + 3);
            DrawGroove(context, {6, g}, {w - 7, g});
        } else {
            const std::int32_t cx = m_background ? m_background->GetRect().left + m_background->GetWidth() / 2 : w / 2;
            DrawGroove(context, {cx, 6}, {cx, h - 11});
        }
    }
    context.SetClipRect(clip);
    context.DrawBitsAt(m_handle, o, GetEffectiveOpacity());
}

void Slider::DrawGroove(DrawContext& context, Point from, Point to)
{
    if (m_variant == kPopover)
        return;
    const int opacity = GetEffectiveOpacity();
    context.DrawLine(from, to, ColorProperty(kGrooveActiveColor, 0), false, m_variant == kBare ? 255 : opacity);
    if (!m_grooveOffsetSegment)
        return;
    const checked_value<Point> c = GetHandleCenter(static_cast<int>(GetPosition()));
    if (!c)
        return;
    const std::int32_t k = GetMarkPosition().ValueOr(0);
    const std::uint32_t colour = ColorProperty(kGrooveOffsetColor, 0);
    if (IsHorizontal())
        context.DrawLine({6 + k, from.y}, {c->x, to.y}, colour, false, opacity);
    else
        context.DrawLine({from.x, GetHeight() - 11 - k}, {to.x, c->y}, colour, false, opacity);
}

bool Slider::IsActive() const
{
    const Window* capture = GetFrame()->GetCaptureWindow();
    return capture == this || (m_hover && !capture);
}

void Slider::DrawVeltrane(DrawContext& context, Point o)
{
    if (!m_innerHandle)
        return;
    const int opacity = GetEffectiveOpacity();
    const std::int32_t L = GetRect().left;
    const std::int32_t T = GetRect().top;
    const Size handle = HandleSize();
    const Point c = GetHandleCenter(static_cast<int>(GetPosition())).ValueOr(Point{0, 0});
    const bool active = IsActive();
    const std::int32_t rowTop = T + handle.height / 2;
    if (m_track)
        context.DrawBitsAt(m_track, {L + m_trackXOffset, T + m_trackYOffset + handle.height / 2}, opacity);
    if (m_drawMainHandle)
        context.DrawBitsAt(m_handle, o, opacity);
    if (m_controversialMode) {
        // A segment width below one pixel leaves nothing to count: no segments are drawn.
        const auto s = static_cast<std::int32_t>(m_sliderWidth / 5);
        const std::int32_t n = s > 0 ? (c.x + s - 1) / s : 0;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t x1 = i == 0 ? L + 3 + m_trackXOffset : L + i * s;
            const std::int32_t x2 = i == n - 1 ? c.x - 1 : L + (i + 1) * s + m_trackXOffset - 1;
            const std::uint32_t colour =
                !m_enabledLook ? kDisabledFillColor : (i % 2 == 1 ? m_fillColor : m_alternateFillColor);
            context.DrawRoundRect({x1, x2, rowTop, rowTop + 2}, 2, DrawContext::kDrawModeFill, colour, 255);
        }
    } else if (m_drawTrackFill) {
        const std::int32_t x = L + m_trackXOffset + 4;
        const std::int32_t width = c.x - m_trackXOffset;
        const std::uint32_t colour =
            !m_enabledLook ? kDisabledFillColor : (active ? m_alternateFillColor : m_fillColor);
        context.DrawRoundRect({x, x + width - 1, rowTop, rowTop + 2}, 2, DrawContext::kDrawModeFill, colour, 235);
    }
    const Point knob{c.x - m_innerHandle->GetWidth() / 2, c.y - m_innerHandle->GetHeight() / 2};
    if (active && m_focusedHandle)
        context.DrawBitsAt(m_focusedHandle, knob, opacity);
    else
        context.DrawBitsAt(m_innerHandle, knob, m_enabledLook ? opacity : kDisabledKnobAlpha);
}

} // namespace UI::Rodudod
