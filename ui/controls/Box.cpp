#include "ui/controls/Box.h"

#include "Canvas/UI/MapRange.h"
#include "ui/draw/DrawContext.h"

#include <cmath>

namespace UI {

namespace {

constexpr const char* kCornerRadiusProperty = "Rounded Corner Radius";
constexpr const char* kBlockMouseProperty = "Block Mouse Clicks";
constexpr const char* kBackgroundColorProperty = "Background Color";
constexpr const char* kBorderColorProperty = "Border Color";
constexpr const char* kBorderWidthProperty = "Border Width";

} // namespace

Box::Box(Frame* frame, Window* parent, const String& name, bool outlineOnly, int designRole,
         checked_value<std::uint32_t> colour, checked_value<Rect> rect, checked_value<String> paletteColorName)
    : Window(frame, parent, name), m_filled(!outlineOnly), m_paletteColorName(std::move(paletteColorName))
{
    SetLayoutRole(static_cast<LayoutRole>(designRole));
    if (m_paletteColorName) {
        ApplyPaletteColor();
    } else if (colour) {
        SetColor(*colour);
        SetAlpha(*colour >> 24);
    }
    if (rect)
        SetRect(rect->left, rect->top, rect->Width(), rect->Height());
    else
        SetRect(GetRect().left, GetRect().top, kDefaultSize, kDefaultSize);
    ConnectHandler(AddProperty<checked_value<std::uint32_t>>(kCornerRadiusProperty, "Checked UInt", {}), &Box::Repaint);
    RegisterBlockProperty();
}

Box::Box(Frame* frame, Window* parent, const String& name, const Settings& settings)
    : Window(frame, parent, name),
      m_backgroundColor(settings.background),
      m_borderColor(settings.border),
      m_borderWidth(settings.borderWidth),
      m_cornerRadius(settings.cornerRadius),
      m_plain(false)
{
    ConnectHandler(
        AddProperty<checked_value<std::uint32_t>>(kBackgroundColorProperty, "Checked Color", m_backgroundColor),
        &Box::OnBackgroundColorPropertyChanged);
    ConnectHandler(AddProperty<checked_value<std::uint32_t>>(kBorderColorProperty, "Checked Color", m_borderColor),
                   &Box::OnBorderColorPropertyChanged);
    ConnectHandler(AddUIntProperty(kBorderWidthProperty, "UInt", static_cast<std::uint32_t>(m_borderWidth)),
                   &Box::OnBorderWidthPropertyChanged);
    ConnectHandler(AddUIntProperty(kCornerRadiusProperty, "UInt", static_cast<std::uint32_t>(m_cornerRadius)),
                   &Box::OnCornerRadiusPropertyChanged);
    RegisterBlockProperty();
    // A style-sheet value registered in place of a setting is the box's from the start.
    m_backgroundColor = ReadCheckedColor(kBackgroundColorProperty);
    m_borderColor = ReadCheckedColor(kBorderColorProperty);
    if (const auto width = GetPropertyValue<std::uint32_t>(kBorderWidthProperty))
        m_borderWidth = static_cast<std::int32_t>(*width);
    if (const auto radius = GetPropertyValue<std::uint32_t>(kCornerRadiusProperty))
        m_cornerRadius = static_cast<std::int32_t>(*radius);
    ChooseDrawFunction();
    SetRect(GetRect().left, GetRect().top, kDefaultSize, kDefaultSize);
}

Box::~Box() = default;

void Box::RegisterBlockProperty()
{
    AddBoolProperty(kBlockMouseProperty, "Bool", false);
}

void Box::ConnectHandler(Property* property, void (Box::*handler)())
{
    if (property)
        Util::ConnectTrackedSlot(
            property->Changed(), [this, handler] { (this->*handler)(); }, *this);
}

bool Box::BlocksMouse() const
{
    const checked_value<bool> block = GetPropertyValue<bool>(kBlockMouseProperty);
    return block && *block;
}

// --- Settings -------------------------------------------------------------------------------------

void Box::SetBackgroundColor(checked_value<std::uint32_t> colour)
{
    const iterator property = FindProperty(kBackgroundColorProperty);
    if (property == End())
        return;
    property->isDefault = false;
    SetPropertyValue(*property, Util::ValueHolder::Of(colour));
}

void Box::SetGammaCorrection(float v)
{
    m_gammaCorrection = v;
    m_gammaCorrectionSet = true;
    Invalidate();
}

void Box::SetClipRect(checked_value<Rect> clip)
{
    m_clipRect = clip;
    Invalidate();
}

std::uint32_t Box::GammaCorrect(std::uint32_t colour, float v)
{
    const float g = 1.4f - (v + 100.0f) / 200.0f * 0.8f;
    auto channel = [&](int shift) {
        const float c = static_cast<float>((colour >> shift) & 0xFFu);
        return static_cast<std::uint32_t>(RoundHalfAwayFromZero(255.0f * std::pow(c / 255.0f, g))) << shift;
    };
    return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

std::uint32_t Box::Corrected(std::uint32_t colour) const
{
    return m_gammaCorrectionSet ? GammaCorrect(colour, m_gammaCorrection) : colour;
}

void Box::ChooseDrawFunction()
{
    if (m_cornerRadius != 0) {
        m_draw = [this](DrawContext& context, const Rect& r, int mode, std::uint32_t colour) {
            context.DrawRoundRect(r, m_cornerRadius, mode, colour, GetDrawnOpacity());
        };
    } else {
        m_draw = [this](DrawContext& context, const Rect& r, int mode, std::uint32_t colour) {
            context.FillRect(r, mode, colour, GetDrawnOpacity());
        };
    }
}

// --- Property handlers ----------------------------------------------------------------------------

checked_value<std::uint32_t> Box::ReadCheckedColor(const char* name) const
{
    const auto value = GetPropertyValue<checked_value<std::uint32_t>>(name);
    return value ? *value : checked_value<std::uint32_t>();
}

void Box::OnBackgroundColorPropertyChanged()
{
    m_backgroundColor = ReadCheckedColor(kBackgroundColorProperty);
    Invalidate();
}

void Box::OnBorderColorPropertyChanged()
{
    m_borderColor = ReadCheckedColor(kBorderColorProperty);
    Invalidate();
}

void Box::OnBorderWidthPropertyChanged()
{
    const checked_value<std::uint32_t> width = GetPropertyValue<std::uint32_t>(kBorderWidthProperty);
    m_borderWidth = width ? static_cast<std::int32_t>(*width) : 0;
    if (m_borderColor)
        Invalidate();
}

void Box::OnCornerRadiusPropertyChanged()
{
    const checked_value<std::uint32_t> radius = GetPropertyValue<std::uint32_t>(kCornerRadiusProperty);
    m_cornerRadius = radius ? static_cast<std::int32_t>(*radius) : 0;
    ChooseDrawFunction();
    Invalidate();
}

void Box::OnColorPropertyChanged()
{
    Window::OnColorPropertyChanged();
    if (m_plain)
        return;
    const std::uint32_t colour = GetColor();
    if (m_backgroundColor && *m_backgroundColor == colour)
        return;
    const iterator background = FindProperty(kBackgroundColorProperty);
    if (background == End())
        return;
    background->isDefault = false;
    background->SetColor(colour);
}

// --- Palette --------------------------------------------------------------------------------------

void Box::ApplyPaletteColor()
{
    const checked_value<std::uint32_t> colour = LookUpPaletteColor(m_paletteColorName);
    if (!colour)
        return;
    SetColor(*colour);
    SetAlpha(*colour >> 24);
}

void Box::ApplyPalette()
{
    if (m_plain && m_paletteColorName)
        ApplyPaletteColor();
}

// --- Drawing --------------------------------------------------------------------------------------

void Box::Draw(DrawContext& context)
{
    if (m_plain)
        DrawPlain(context);
    else
        DrawBordered(context);
    Window::Draw(context);
}

void Box::DrawPlain(DrawContext& context)
{
    Rect r(0, GetWidth() - 1, 0, GetHeight() - 1);
    if (m_clipRect) {
        // The clip is in the parent's coordinates; drawing is in the box's own.
        const Point parent = GetParent() ? GetParent()->GetAbsolutePosition() : Point();
        const Point own = GetAbsolutePosition();
        r = r.Intersect(m_clipRect->Offset({parent.x - own.x, parent.y - own.y}));
    }
    const DrawContext::DrawMode mode = m_filled ? DrawContext::kDrawModeFill : DrawContext::kDrawModeOutline;
    const auto radius = GetPropertyValue<checked_value<std::uint32_t>>(kCornerRadiusProperty);
    if (radius && *radius)
        context.DrawRoundRect(r, static_cast<int>(**radius), mode, GetColor(), GetDrawnOpacity());
    else
        context.FillRect(r, mode, GetColor(), GetDrawnOpacity());
}

void Box::DrawBordered(DrawContext& context)
{
    const std::int32_t w = GetWidth(), h = GetHeight();
    if (m_backgroundColor)
        m_draw(context, Rect(0, w - 1, 0, h - 1), DrawContext::kDrawModeFill, Corrected(*m_backgroundColor));
    if (!m_borderColor)
        return;
    const std::uint32_t border = Corrected(*m_borderColor);
    for (std::int32_t i = 0; i < m_borderWidth; ++i)
        m_draw(context, Rect(i, w - 1 - i, i, h - 1 - i), DrawContext::kDrawModeOutline, border);
}

} // namespace UI
