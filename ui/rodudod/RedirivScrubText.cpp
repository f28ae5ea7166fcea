#include "ui/rodudod/RedirivScrubText.h"

#include "Canvas/UI/Canvas.h"
#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/properties/PropertyEnums.h"
#include "ui/rodudod/StyleProperties.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace UI {

namespace {

constexpr float kThousand = 1000.0f;
// Values of 1000 and more show three digits in kilo-units (1.23, 12.3); from six digits on, whole ones.
constexpr std::size_t kThousandsDigits = 3;
constexpr std::size_t kFiveDigits = 5;

std::shared_ptr<Text> MakeLabel(Frame* frame, Window* parent, const String& name)
{
    auto label =
        std::make_shared<Text>(frame, parent, name, String(""), checked_value<DefaultFont>(), Text::kInternalDesignRole,
                               checked_value<Point>(), checked_value<std::uint32_t>(), checked_value<String>(), true);
    label->SetDeletedWithParent(false);
    return label;
}

} // namespace

RedirivScrubText::RedirivScrubText(Frame* frame, Window* parent, const String& name, ParamType* param)
    : ScrubText(frame, parent, name, param)
{
    fontId = DEFAULTFONT_NORMAL;
    // The window sizes itself to its text, so the base's fixed default size is released.
    UnlockWidth();
    UnlockHeight();
    RegisterProperties();
    ApplyPalette();
}

RedirivScrubText::~RedirivScrubText()
{
    m_unitLabel.reset();
    m_autoLabel.reset();
}

void RedirivScrubText::RegisterProperties()
{
    auto connect = [this](Property* property, void (RedirivScrubText::*handler)()) {
        if (property)
            Util::ConnectTrackedSlot(
                property->Changed(), [this, handler] { (this->*handler)(); }, *this);
    };
    auto addFont = [this](const char* property, void (RedirivScrubText::*handler)()) {
        Rodudod::AddEnumStyleProperty<DefaultFont>(String(kFontTypeName), PropertyEnums::DefaultFontType().valueNames,
                                                   *this, String(property), DEFAULTFONT_NORMAL, handler);
    };

    connect(AddStringProperty(kFillColorPaletteIdProperty, "String", ""),
            &RedirivScrubText::OnFillColorPaletteIdChanged);
    connect(AddBoolProperty(kPaletteColorForUnitsProperty, "Bool", true), &RedirivScrubText::OnFlagsChanged);
    addFont(kReadoutFontProperty, &RedirivScrubText::OnReadoutFontChanged);
    connect(AddBoolProperty(kAbbreviateThousandsProperty, "Bool", false), &RedirivScrubText::OnFlagsChanged);

    m_autoLabel = MakeLabel(GetFrame(), GetParent(), GetName() + String(kAutoLabelSuffix));
    m_autoLabel->SetToolTipSource(this);
    connect(AddStringProperty(kLabelProperty, "String", ""), &RedirivScrubText::OnLabelChanged);
    addFont(kLabelFontProperty, &RedirivScrubText::OnLabelFontChanged);
    connect(AddColorProperty(kLabelColorProperty, kDefaultColor), &RedirivScrubText::OnLabelColorChanged);
    connect(AddIntProperty(kLabelXOffsetProperty, "Int", 0), &RedirivScrubText::OnOffsetsChanged);
    connect(AddIntProperty(kLabelYOffsetProperty, "Int", 0), &RedirivScrubText::OnOffsetsChanged);

    m_unitLabel = MakeLabel(GetFrame(), this, GetName() + String(kUnitLabelSuffix));
    connect(AddStringProperty(kUnitsProperty, "String", ""), &RedirivScrubText::OnUnitsChanged);
    addFont(kUnitsFontProperty, &RedirivScrubText::OnUnitsFontChanged);
    connect(AddColorProperty(kUnitsColorProperty, kDefaultColor), &RedirivScrubText::OnUnitsColorChanged);
    connect(AddIntProperty(kUnitsXOffsetProperty, "Int", kDefaultUnitsXOffset), &RedirivScrubText::OnOffsetsChanged);
    connect(AddIntProperty(kUnitsYOffsetProperty, "Int", 0), &RedirivScrubText::OnOffsetsChanged);
    connect(AddUIntProperty(kNumDecimalPlacesProperty, "UInt", static_cast<std::uint32_t>(GetNumDecimals())),
            &RedirivScrubText::OnNumDecimalPlacesChanged);
    connect(AddUIntProperty(kMinDisplayedDigitsProperty, "UInt", static_cast<std::uint32_t>(m_minDisplayedDigits)),
            &RedirivScrubText::OnMinDisplayedDigitsChanged);
    SetLayoutRole(LayoutRole::Placed);

    // What the style sheet gave takes effect at once.
    if (!GetStringProperty(kFillColorPaletteIdProperty).ValueOr(String("")).IsEmpty())
        OnFillColorPaletteIdChanged();
    OnLabelColorChanged();
    OnUnitsColorChanged();
    if (GetPropertyValue<std::uint32_t>(kNumDecimalPlacesProperty) != checked_value<std::uint32_t>(GetNumDecimals()))
        OnNumDecimalPlacesChanged();
    OnMinDisplayedDigitsChanged();
    OnFlagsChanged();
    OnUnitsChanged();
    OnLabelChanged();
    OnOffsetsChanged();
    UpdateText();
}

// --- Property handlers ------------------------------------------------------------------------------

void RedirivScrubText::OnFillColorPaletteIdChanged()
{
    const String name = GetStringProperty(kFillColorPaletteIdProperty).ValueOr(String(""));
    m_fillColor = GetCanvas()->GetPaletteColor(name).ValueOr(kDefaultColor);
    ApplyPalette();
    Invalidate();
}

void RedirivScrubText::OnFlagsChanged()
{
    m_paletteColorForUnits = GetPropertyValue<bool>(kPaletteColorForUnitsProperty).ValueOr(true);
    const bool abbreviate = GetPropertyValue<bool>(kAbbreviateThousandsProperty).ValueOr(false);
    if (abbreviate == m_abbreviateThousands)
        return;
    m_abbreviateThousands = abbreviate;
    UpdateText();
}

void RedirivScrubText::OnReadoutFontChanged()
{
    fontId =
        static_cast<std::int32_t>(Rodudod::GetEnumProperty(*this, String(kReadoutFontProperty), DEFAULTFONT_NORMAL));
    DropPreRenderedImage();
    FitToText();
}

void RedirivScrubText::OnLabelFontChanged()
{
    if (m_autoLabel)
        m_autoLabel->SetFont(Rodudod::GetEnumProperty(*this, String(kLabelFontProperty), DEFAULTFONT_NORMAL));
}

void RedirivScrubText::OnUnitsFontChanged()
{
    if (m_unitLabel)
        m_unitLabel->SetFont(Rodudod::GetEnumProperty(*this, String(kUnitsFontProperty), DEFAULTFONT_NORMAL));
}

void RedirivScrubText::OnLabelChanged()
{
    m_autoLabel->SetText(GetStringProperty(kLabelProperty).ValueOr(String("")));
    OnResize();
}

void RedirivScrubText::OnLabelColorChanged()
{
    m_autoLabel->SetColor(GetPropertyValue<std::uint32_t>(kLabelColorProperty).ValueOr(0u));
}

String RedirivScrubText::GetUnits() const
{
    return GetStringProperty(kUnitsProperty).ValueOr(String(""));
}

void RedirivScrubText::OnUnitsChanged()
{
    m_unitLabel->SetText(GetUnits());
}

void RedirivScrubText::OnUnitsColorChanged()
{
    m_unitLabel->SetColor(GetPropertyValue<std::uint32_t>(kUnitsColorProperty).ValueOr(0u));
}

void RedirivScrubText::OnOffsetsChanged()
{
    m_labelXOffset = GetPropertyValue<std::int32_t>(kLabelXOffsetProperty).ValueOr(0);
    m_labelYOffset = GetPropertyValue<std::int32_t>(kLabelYOffsetProperty).ValueOr(0);
    m_unitsXOffset = GetPropertyValue<std::int32_t>(kUnitsXOffsetProperty).ValueOr(0);
    m_unitsYOffset = GetPropertyValue<std::int32_t>(kUnitsYOffsetProperty).ValueOr(0);
    OnResize();
}

void RedirivScrubText::OnNumDecimalPlacesChanged()
{
    SetNumDecimals(static_cast<int>(GetPropertyValue<std::uint32_t>(kNumDecimalPlacesProperty).ValueOr(0u)));
    FitToText();
}

void RedirivScrubText::OnMinDisplayedDigitsChanged()
{
    SetDigitLimit(static_cast<int>(GetPropertyValue<std::uint32_t>(kMinDisplayedDigitsProperty).ValueOr(0u)));
    FitToText();
}

void RedirivScrubText::OnPropertiesChanged()
{
    OnParamValueChanged(GetParam()->LoadValue());
}

// --- Text and size ----------------------------------------------------------------------------------

void RedirivScrubText::UpdateText()
{
    ScrubText::UpdateText();
    if (m_unitLabel) {
        const float v = GetParam()->LoadValue();
        // The units come back whenever nothing is abbreviated, also after the abbreviation is switched off.
        if (!m_abbreviateThousands || v < kThousand)
            m_unitLabel->SetText(GetUnits());
        else if (v >= kThousand)
            AbbreviateThousands(v);
    }
    FitToText();
}

void RedirivScrubText::AbbreviateThousands(float value)
{
    // The form follows the digits of the rounded value, so that 9999.6 shows 10.0 and not 1.00. The digits
    // are cut, not rounded again; the point is always a full stop.
    const std::string digits = String::Number(value, 0, 'f').Bytes();
    if (digits.size() <= kThousandsDigits)
        return;
    const char* c = digits.c_str();
    if (digits.size() > kFiveDigits)
        m_text = String(digits.substr(0, digits.size() - kThousandsDigits).c_str());
    else if (digits.size() == kFiveDigits)
        m_text = String("%1%2.%3").Arg(c[0]).Arg(c[1]).Arg(c[2]);
    else
        m_text = String("%1.%2%3").Arg(c[0]).Arg(c[1]).Arg(c[2]);
    m_unitLabel->SetText(String("k%1").Arg(GetUnits()));
    DropPreRenderedImage();
    Invalidate();
}

void RedirivScrubText::FitToText()
{
    const Font* font = GetReadoutFont();
    const int textWidth = font ? font->GetStringWidthAtUnitSize(m_text) : 0;
    const int width = textWidth + m_unitsXOffset + (m_unitLabel ? m_unitLabel->GetWidth() : 0);
    const int x = GetRect().left;
    const int y = GetRect().top;
    SetRect(x, y, width, GetHeight());
    SetRect(x, y, width, font ? font->GetHeight() : GetHeight());
}

void RedirivScrubText::OnResize()
{
    if (m_autoLabel)
        m_autoLabel->MoveTo(GetRect().left + m_labelXOffset, GetRect().top + m_labelYOffset);
    if (m_unitLabel)
        m_unitLabel->MoveTo(GetWidth() - m_unitLabel->GetWidth(),
                            GetHeight() / 2 - m_unitLabel->GetHeight() / 2 + m_unitsYOffset);
}

// --- Look -------------------------------------------------------------------------------------------

void RedirivScrubText::ApplyPalette()
{
    std::uint32_t units = GetPropertyValue<std::uint32_t>(kUnitsColorProperty).ValueOr(kDefaultColor);
    if (IsEnabled()) {
        SetColor(m_fillColor);
        if (m_paletteColorForUnits)
            units = m_fillColor;
    } else {
        SetColor(kDisabledColor);
        units = kDisabledColor;
    }
    if (m_unitLabel)
        m_unitLabel->SetColor(units);
    SetAlpha(IsEnabled() ? kEnabledAlpha : kDisabledAlpha);
    DropPreRenderedImage();
    Invalidate();
}

void RedirivScrubText::OnEnabledChanged(bool enabled)
{
    ScrubText::OnEnabledChanged(enabled);
    const std::uint8_t alpha = enabled ? kEnabledAlpha : kDisabledAlpha;
    SetAlpha(alpha);
    m_unitLabel->SetAlpha(alpha);
    m_autoLabel->SetAlpha(alpha);
    ApplyPalette();
}

void RedirivScrubText::Draw(DrawContext& context)
{
    if (usePreRenderedImage && !m_preRenderedImage)
        BuildPreRenderedImage();
    const int opacity = GetDrawnOpacity();
    const int underlineAlpha =
        static_cast<int>(std::lround(opacity / 255.0 * (IsEnabled() ? 255 : kDisabledUnderlineAlpha)));
    const Font* font = GetReadoutFont();
    const int textWidth = font ? font->GetStringWidthAtUnitSize(m_text) : 0;
    const int x = AlignedTextX(textWidth);
    if (IsEnabled() || !hideWhenDisabled) {
        if (m_preRenderedImage)
            context.DrawBits(*m_preRenderedImage, m_preRenderedImage->GetPixelBounds(), {x, 0}, GetAlpha());
        else if (font && !m_text.IsEmpty())
            context.DrawTextAt(*font, {x, 0}, m_text, GetColor(), GetAlpha());
    }
    if (underline && font)
        for (int px = x; px < x + textWidth; px += 2)
            context.DrawPixel({px, font->GetAscent() + 1}, GetColor(), underlineAlpha);
    Window::Draw(context);
}

} // namespace UI
