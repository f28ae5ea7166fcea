#include "ui/rodudod/Tab.h"

#include "ui/controls/Text.h"
#include "ui/draw/AGGPainter.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/ImageCache.h"
#include "ui/rodudod/GammaHandler.h"
#include "ui/rodudod/StyleProperties.h"

namespace UI::Rodudod {

namespace {

constexpr const char* kActiveTextColor = "TabTextActiveColor";
constexpr const char* kInactiveTextColor = "TabTextInactiveColor";
constexpr const char* kShadowColor = "ClockTextShadowColor";
constexpr const char* kActiveFillColor = "TabBGActiveColor";
constexpr const char* kInactiveFillColor = "TabBGInactiveColor";
constexpr const char* kRendererName = "Main Window Tab Render";
constexpr float kOutlineWidth = 2.0f;

const char* StylePrefix(Tab::Style style)
{
    switch (style) {
    case Tab::Style::Popover:
        return "Popover_";
    case Tab::Style::File:
        return "File_";
    default:
        return "";
    }
}

} // namespace

std::vector<String> Tab::GetStyleNames()
{
    return {String("Normal"), String("Popover"), String("File")};
}

Tab::Tab(Frame* frame, Window* parent, const String& name, const String& caption, Style style)
    : UI::Tab(frame, parent, name, caption), m_gamma(std::make_shared<GammaHandler>(false, frame))
{
    Util::ConnectTrackedSlot(
        m_gamma->changed, [this] { ReloadImages(); }, *this);
    AddEnumStyleProperty<Style>(String(kStyleTypeName), GetStyleNames(), *this, String(kStyleProperty), style,
                                &Tab::ReloadImages);
    SetRect(GetRect().left, GetRect().top, kWidth, GetHeight());
    UpdateCaptionColor();
}

Tab::~Tab() = default;

Tab::Style Tab::GetStyle() const
{
    return GetEnumProperty(*this, kStyleProperty, Style::Normal);
}

void Tab::ReloadImages()
{
    const Style style = GetStyle();
    const String prefix = String("png/Tab_") + String(StylePrefix(style));
    const int gamma = m_gamma->GetImageValue();
    const auto load = [&](const char* state, const char* part) {
        return ImageCache::Instance().Load(prefix + String(state) + String(part), gamma, true);
    };
    m_active = {load("Active", "_Left.png"), load("Active", "_Center.png"), load("Active", "_Right.png")};
    m_inactive = {load("Inactive", "_Left.png"), load("Inactive", "_Center.png"), load("Inactive", "_Right.png")};
    // Without its left image a tab keeps its height, locked all the same.
    if (style == Style::File)
        SetHeight(kFileHeight);
    else
        SetHeight(m_active.left ? m_active.left->GetHeight() : GetHeight());
    Invalidate();
}

// --- Caption ------------------------------------------------------------------------------------------

void Tab::LayoutCaption()
{
    Text* caption = GetCaptionText();
    if (!caption)
        return;
    if (GetStyle() == Style::File)
        caption->MoveTo(16, 8);
    else
        caption->MoveTo((GetWidth() - caption->GetWidth()) / 2, 6);
}

void Tab::OnResize()
{
    UI::Tab::OnResize();
    LayoutCaption();
}

void Tab::UpdateCaptionColor()
{
    Text* caption = GetCaptionText();
    if (!caption)
        return;
    const char* colour = IsActive() && IsEnabled() ? kActiveTextColor : kInactiveTextColor;
    caption->SetColor(GetPaletteColor(String(colour)).ValueOr(0));
    caption->SetDropShadowColor(GetPaletteColor(String(kShadowColor)), Point{0, 1});
}

void Tab::OnEnabledChanged(bool enabled)
{
    const std::uint32_t alpha = enabled ? 255 : kDisabledAlpha;
    SetAlpha(alpha);
    if (Text* caption = GetCaptionText())
        caption->SetAlpha(alpha);
    UpdateCaptionColor();
}

// --- Drawing ------------------------------------------------------------------------------------------

void Tab::Draw(DrawContext& context)
{
    if (GetStyle() == Style::File)
        DrawFile(context);
    else
        DrawImages(context, IsActive() ? m_active : m_inactive);
    Window::Draw(context);
}

void Tab::DrawImages(DrawContext& context, const ImageSet& images)
{
    // A missing image is skipped; a centre image without columns is not tiled.
    const int alpha = GetEffectiveOpacity();
    const std::int32_t W = GetWidth();
    const std::int32_t leftWidth = images.left ? images.left->GetWidth() : 0;
    const std::int32_t rightWidth = images.right ? images.right->GetWidth() : 0;
    if (images.left)
        context.DrawBitsAt(images.left, {0, 0}, alpha);
    if (images.centre && images.centre->GetWidth() > 0) {
        const std::int32_t w = images.centre->GetWidth();
        const std::int32_t h = images.centre->GetHeight();
        const std::int32_t e = W - 1 - rightWidth;
        for (std::int32_t x = leftWidth; x < e + 1; x += w) {
            const std::int32_t right = x + w > e + 1 ? e - x : w - 1;
            context.DrawBits(images.centre, Rect(0, right, 0, h - 1), {x, 0}, alpha);
        }
    }
    if (images.right)
        context.DrawBitsAt(images.right, {W - rightWidth, 0}, alpha);
}

void Tab::DrawFile(DrawContext& context)
{
    const float W = static_cast<float>(GetWidth());
    const float H = static_cast<float>(GetHeight());
    const float xs[] = {0.0f, kSlant, W - 1.0f - kSlant, W - 1.0f};
    const float ys[] = {H - 1.0f, 0.0f, 0.0f, H - 1.0f};
    const auto colour = [this](const char* name) {
        return m_gamma->ApplyToColor(GetPaletteColor(String(name)).ValueOr(0));
    };
    AGGPainter painter(String(kRendererName), context);
    painter.FillPolygon(xs, ys, 4, colour(IsActive() ? kActiveFillColor : kInactiveFillColor));
    painter.StrokeOutline(xs, ys, 4, kOutlineWidth, colour(kActiveFillColor), 1.0);
}

} // namespace UI::Rodudod
