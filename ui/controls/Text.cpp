#include "ui/controls/Text.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/MemoryDrawContext.h"

#include <cstdlib>
#include <optional>

namespace UI {

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr const char* kPreRenderedContextName = "Pre-rendered Text";

bool StartsCharacter(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return b < 0x80 || b >= 0xC0;
}

// Half away from zero.
int RoundToInt(float x)
{
    return static_cast<int>(x >= 0.0f ? x + 0.5f : x - 0.5f);
}

std::uint32_t RedOf(std::uint32_t pixel)
{
    return (pixel >> 16) & 0xFFu;
}

// The coverage (red channel) of white text drawn on black at the origin, one byte per pixel.
std::shared_ptr<DIBits> RenderCoverage(const String& text, const Font* font, Size size, Point origin, float scale)
{
    MemoryDrawContext context(kPreRenderedContextName);
    context.SetSize(size, scale);
    context.FillRect(context.GetSurfaceBounds(), DrawContext::kDrawModeFill, kOpaqueBlack, 255);
    if (font)
        context.DrawTextAt(*font, origin, text, kOpaqueWhite, 255);
    std::shared_ptr<DIBits> bits = context.Snapshot();
    if (bits)
        bits->SetPerPixelAlpha(true);
    return bits;
}

// Straight-alpha "over" of a colour at alpha a onto a colour at alpha b.
std::uint32_t Over(std::uint32_t top, unsigned a, std::uint32_t bottom, unsigned b)
{
    const unsigned out = a + b * (255 - a) / 255;
    if (out == 0)
        return 0;
    auto channel = [&](int shift) {
        const unsigned t = (top >> shift) & 0xFFu;
        const unsigned u = (bottom >> shift) & 0xFFu;
        return ((t * a + u * b * (255 - a) / 255) / out) & 0xFFu;
    };
    return (out << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// Stores a value through assign and clears the property's is-default mark, as explicit setters do.
template <typename Assign>
void AssignClearingDefault(Util::PropertyHolder& holder, const char* name, Assign assign)
{
    const Util::PropertyHolder::iterator found = holder.FindProperty(name);
    if (found == holder.End())
        return;
    found->isDefault = false;
    assign(*found);
}

} // namespace

Text::Text(Frame* frame, Window* parent, const String& name, const String& text, checked_value<DefaultFont> font,
           int designRole, checked_value<Point> position, checked_value<std::uint32_t> colour,
           checked_value<String> paletteColorName, bool autoSize)
    : Window(frame, parent, name),
      m_paletteColorName(std::move(paletteColorName)),
      m_text(text),
      m_font(font),
      m_autoSize(autoSize)
{
    SetLayoutRole(static_cast<LayoutRole>(designRole));
    SetEnabled(false);
    AddStyleClass(kStyleClass);
    SetColor(colour ? *colour : frame->GetDefaultColor(Frame::kDefaultTextColor));
    if (m_autoSize)
        SetSaveSize(false);
    if (colour)
        SetAlpha(*colour >> 24);
    if (m_paletteColorName)
        ApplyPaletteColor();
    RegisterProperties();
    if (position)
        SetRect(position->x, position->y, GetWidth(), GetHeight());
    UpdateLayout(m_text.IsEmpty());
}

Text::~Text()
{
    DropPreRenderedImage();
}

void Text::RegisterProperties()
{
    PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    if (!registry.HasType(kAlignmentTypeName))
        registry.RegisterEnum<HAlignment>(kAlignmentTypeName, PropertyEnums::TextHAlignment().valueNames);

    auto connect = [this](Property* property, void (Text::*handler)()) {
        if (property)
            Util::ConnectTrackedSlot(
                property->Changed(), [this, handler] { (this->*handler)(); }, *this);
    };
    connect(AddStringProperty("Text", "String", m_text), &Text::OnTextPropertyChanged);
    connect(AddColorProperty("Background Color", 0), &Text::OnBackgroundColorPropertyChanged);
    connect(AddBoolProperty("Drop Shadow Enabled", "Bool", true), &Text::OnDropShadowEnabledPropertyChanged);
    const checked_value<bool> shadowEnabled = GetPropertyValue<bool>("Drop Shadow Enabled");
    m_dropShadowEnabled = shadowEnabled && *shadowEnabled;
    connect(AddColorProperty("Drop Shadow Color", 0), &Text::OnDropShadowColorPropertyChanged);
    connect(AddUIntProperty("Font", "UInt", 0), &Text::OnFontPropertyChanged);
    connect(AddProperty<HAlignment>("HAlignment", kAlignmentTypeName, HAlignment::Left),
            &Text::OnHAlignmentPropertyChanged);
    OnHAlignmentPropertyChanged();
}

// --- Property handlers ------------------------------------------------------------------------------

void Text::OnTextPropertyChanged()
{
    const checked_value<String> value = GetStringProperty("Text");
    const String text = value ? *value : String();
    if (text == m_text)
        return;
    m_text = text;
    UpdateLayout(false);
    DropPreRenderedImage();
    Invalidate();
}

void Text::OnBackgroundColorPropertyChanged()
{
    m_backgroundColor = GetPropertyValue<std::uint32_t>("Background Color");
    Invalidate();
}

void Text::OnDropShadowEnabledPropertyChanged()
{
    const checked_value<bool> enabled = GetPropertyValue<bool>("Drop Shadow Enabled");
    m_dropShadowEnabled = enabled && *enabled;
    Invalidate();
}

void Text::OnDropShadowColorPropertyChanged()
{
    m_dropShadowColor = GetPropertyValue<std::uint32_t>("Drop Shadow Color");
    Invalidate();
}

void Text::OnFontPropertyChanged()
{
    const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>("Font");
    SetFont(value ? checked_value<DefaultFont>(static_cast<DefaultFont>(*value)) : checked_value<DefaultFont>());
}

void Text::OnHAlignmentPropertyChanged()
{
    const checked_value<HAlignment> value = GetPropertyValue<HAlignment>("HAlignment");
    m_alignment = value ? *value : HAlignment::Left;
}

// --- Setters ----------------------------------------------------------------------------------------

String Text::GetText() const
{
    const checked_value<String> value = GetStringProperty("Text");
    return value ? *value : String();
}

void Text::SetText(const String& text)
{
    AssignClearingDefault(*this, "Text", [&](Property& p) { Util::PropertyValue::AssignString(p, text); });
}

void Text::SetFont(checked_value<DefaultFont> font)
{
    if (font == m_font)
        return;
    m_font = font;
    UpdateLayout(false);
    DropPreRenderedImage();
    Invalidate();
    fontChanged();
}

void Text::SetDropShadowColor(checked_value<std::uint32_t> colour, Point offset)
{
    if (colour)
        AssignClearingDefault(*this, "Drop Shadow Color",
                              [&](Property& p) { Util::PropertyValue::AssignUInt(p, *colour); });
    else
        m_dropShadowColor.Reset();
    m_dropShadowOffset = offset;
    UpdateLayout(false);
    DropPreRenderedImage();
    Invalidate();
}

void Text::SetBackgroundColor(checked_value<std::uint32_t> colour, std::uint32_t edgeWidth)
{
    m_backgroundEdgeWidth = edgeWidth;
    if (colour)
        AssignClearingDefault(*this, "Background Color",
                              [&](Property& p) { Util::PropertyValue::AssignUInt(p, *colour); });
    else
        m_backgroundColor.Reset();
    Invalidate();
}

void Text::SetAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    UpdateLayout(false);
}

void Text::SetPreRendered(bool preRendered)
{
    if (preRendered == m_preRendered)
        return;
    m_preRendered = preRendered;
    DropPreRenderedImage();
}

void Text::OnColorChanged()
{
    DropPreRenderedImage();
    Invalidate();
}

void Text::ApplyPalette()
{
    if (m_paletteColorName)
        ApplyPaletteColor();
}

void Text::ApplyPaletteColor()
{
    const checked_value<std::uint32_t> colour = LookUpPaletteColor(m_paletteColorName);
    const std::uint32_t value = colour ? *colour : 0;
    SetColor(value);
    SetAlpha(value >> 24);
}

// --- Mouse ------------------------------------------------------------------------------------------

bool Text::OnLeftButtonDown(Point, std::uint32_t)
{
    clicked();
    return true;
}

bool Text::OnLeftDoubleClick(Point, std::uint32_t)
{
    doubleClicked();
    return true;
}

bool Text::OnRightButtonDown(Point point, std::uint32_t flags)
{
    rightClicked(point + GetAbsolutePosition(), flags);
    return true;
}

// --- Measuring and layout ---------------------------------------------------------------------------

Font* Text::GetDrawFont() const
{
    return GetCanvas()->GetFont(m_font ? std::optional<DefaultFont>(*m_font) : std::nullopt, false);
}

int Text::GetTextWidth(const String& text) const
{
    const Font* font = GetDrawFont();
    return font ? font->GetStringWidth(text, GetFrame()->GetScaleFactor()) : 0;
}

checked_value<unsigned int> Text::GetCharacterIndexAt(Point point) const
{
    if (m_text.IsEmpty())
        return {};
    unsigned int i = 0;
    for (; i < m_text.Length(); ++i) {
        const int a = GetTextWidth(m_text.Left(i));
        const int b = GetTextWidth(m_text.Left(i + 1));
        if (point.x < (a + b) / 2)
            break;
    }
    return i;
}

String Text::ElideToWidth(const String& text, int width, int mode) const
{
    if (GetTextWidth(text) < width)
        return text;
    const String ellipsis(kEllipsis);
    if (GetTextWidth(ellipsis) > width)
        return String("");

    const std::string& bytes = text.Bytes();
    std::string head;
    std::string tail;
    std::size_t tailStart = bytes.size();
    unsigned tailCharacters = 0;
    unsigned startsWalked = 0;
    const bool keepHead = mode != kElideKeepTail;
    const bool keepTail = mode == kElideKeepHeadAndTail || mode == kElideKeepTail;
    auto measure = [&] { return GetTextWidth(String::FromStd(head + kEllipsis + tail)); };
    auto dropLastCharacter = [](std::string& s) {
        while (!s.empty()) {
            const bool start = StartsCharacter(s.back());
            s.pop_back();
            if (start)
                break;
        }
    };
    auto dropFirstCharacter = [](std::string& s) {
        std::size_t n = s.empty() ? 0 : 1;
        while (n < s.size() && !StartsCharacter(s[n]))
            ++n;
        s.erase(0, n);
    };

    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (StartsCharacter(bytes[i])) {
            ++startsWalked;
            if (measure() > width) {
                if (keepTail && !tail.empty()) {
                    dropFirstCharacter(tail);
                    if (measure() <= width)
                        break;
                }
                dropLastCharacter(head);
                break;
            }
        }
        if (keepHead)
            head.push_back(bytes[i]);
        while (keepTail && tailCharacters < startsWalked && tailStart > 0) {
            std::size_t start = tailStart - 1;
            while (start > 0 && !StartsCharacter(bytes[start]))
                --start;
            tail.insert(0, bytes, start, tailStart - start);
            tailStart = start;
            ++tailCharacters;
        }
    }
    return String::FromStd(head + kEllipsis + tail);
}

Point Text::TextShift() const
{
    if (!HasValidShadow())
        return {};
    return {m_dropShadowOffset.x < 0 ? -m_dropShadowOffset.x : 0, m_dropShadowOffset.y < 0 ? -m_dropShadowOffset.y : 0};
}

void Text::UpdateLayout(bool heightOnly)
{
    if (!m_autoSize)
        return;
    const Point offset = HasValidShadow() ? m_dropShadowOffset : Point();
    const Font* font = GetDrawFont();
    const std::int32_t width = m_text.IsEmpty() ? 0 : GetTextWidth(m_text) + std::abs(offset.x);
    const std::int32_t height = (font ? font->GetHeight() : 0) + std::abs(offset.y);
    if (heightOnly) {
        SetHeight(height);
        return;
    }
    const std::int32_t oldWidth = GetWidth();
    SetSize(width, height);
    if (width == oldWidth)
        return;
    const checked_value<HAlignment> alignment = GetPropertyValue<HAlignment>("HAlignment");
    const HAlignment edge = alignment ? *alignment : HAlignment::Left;
    const Rect& r = GetRect();
    if (edge == HAlignment::Center)
        SetRect(r.left - (width - oldWidth) / 2, r.top, width, height);
    else if (edge == HAlignment::Right)
        SetRect(r.left + oldWidth - width, r.top, width, height);
}

// --- Drawing ----------------------------------------------------------------------------------------

void Text::DrawBackground(DrawContext& context, std::int32_t w, std::int32_t h) const
{
    const std::uint32_t colour = *m_backgroundColor;
    const int alpha = static_cast<int>(colour >> 24);
    const auto n = static_cast<std::int32_t>(m_backgroundEdgeWidth);
    if (n > 0) {
        const DrawContext::DrawMode mode =
            GetFrame()->GetScaleFactor() > 1.0f ? DrawContext::kDrawModeFill : DrawContext::kDrawModeOutline;
        for (std::int32_t i = 0; i < n; ++i) {
            const int ringAlpha =
                RoundToInt(static_cast<float>(alpha) * (static_cast<float>(i) + 0.5f) / static_cast<float>(n));
            context.FillRect({i, w - 1 - i, i, h - 1 - i}, mode, colour, ringAlpha);
        }
    }
    context.FillRect({n, w - 1 - n, n, h - 1 - n}, DrawContext::kDrawModeFill, colour, alpha);
}

void Text::Draw(DrawContext& context)
{
    if (m_preRendered && (!m_preRenderedImage || m_preRenderedImage->GetScale() != context.GetScale()))
        UpdatePreRenderedImage(context.GetScale());
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const int opacity = GetDrawnOpacity();
    if (m_backgroundColor)
        DrawBackground(context, w, h);
    if (m_preRenderedImage) {
        context.DrawBits(*m_preRenderedImage, m_preRenderedImage->GetPixelBounds(), {0, 0}, opacity);
        return;
    }
    const Font* font = GetDrawFont();
    if (m_text.IsEmpty() || !font)
        return;
    const int textWidth = font->GetStringWidth(m_text, GetFrame()->GetScaleFactor());
    std::int32_t x = 0;
    if (m_alignment == HAlignment::Center)
        x = (w - textWidth) / 2;
    else if (m_alignment == HAlignment::Right)
        x = w - textWidth;
    const Point at = Point{x, m_textYOffset} + TextShift();
    if (HasValidShadow())
        context.DrawTextAt(*font, at + m_dropShadowOffset, m_text, *m_dropShadowColor, 3 * opacity / 4);
    context.DrawTextAt(*font, at, m_text, GetColor(), opacity);
}

void Text::UpdatePreRenderedImage(float scale)
{
    if (!m_preRendered || m_text.IsEmpty()) {
        DropPreRenderedImage();
        return;
    }
    m_preRenderedImage =
        BuildPreRenderedImage(m_text, GetDrawFont(), {GetWidth(), GetHeight()}, GetColor(), m_dropShadowOffset,
                              m_dropShadowEnabled ? m_dropShadowColor : checked_value<std::uint32_t>(), scale);
}

std::shared_ptr<DIBits> Text::BuildPreRenderedImage(const String& text, const Font* font, Size size,
                                                    std::uint32_t textColour, Point shadowOffset,
                                                    checked_value<std::uint32_t> shadowColour, float scale)
{
    const Point origin = shadowColour
                             ? Point{shadowOffset.x < 0 ? -shadowOffset.x : 0, shadowOffset.y < 0 ? -shadowOffset.y : 0}
                             : Point();
    std::shared_ptr<DIBits> image = RenderCoverage(text, font, size, origin, scale);
    if (!image)
        return image;
    const std::uint32_t rgb = textColour & 0x00FFFFFFu;
    if (!shadowColour) {
        std::uint32_t* pixel = image->GetPixels();
        const std::size_t count =
            static_cast<std::size_t>(image->GetWidth()) * static_cast<std::size_t>(image->GetHeight());
        for (std::size_t i = 0; i < count; ++i)
            pixel[i] = (RedOf(pixel[i]) << 24) | rgb;
        return image;
    }
    const std::shared_ptr<DIBits> shadow = RenderCoverage(text, font, size, origin + shadowOffset, scale);
    for (int y = 0; y < image->GetHeight(); ++y) {
        std::uint32_t* row = image->Row(y);
        const std::uint32_t* shadowRow = shadow->Row(y);
        for (int x = 0; x < image->GetWidth(); ++x)
            row[x] = Over(rgb, RedOf(row[x]), *shadowColour & 0x00FFFFFFu, 3 * RedOf(shadowRow[x]) / 4);
    }
    return image;
}

} // namespace UI
