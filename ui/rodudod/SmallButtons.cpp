#include "ui/rodudod/SmallButtons.h"

#include "ui/draw/DrawContext.h"
#include "ui/draw/Image.h"
#include "ui/draw/ImageCache.h"

namespace UI::Rodudod {

namespace {

constexpr int kBorder = 2;

std::unique_ptr<StretchableBits> MakeFace(const char* name)
{
    return std::make_unique<StretchableBits>(String(name), kBorder, kBorder, kBorder, kBorder);
}

// Stretches the face to the window and draws it at alpha.
void DrawFace(DrawContext& context, StretchableBits* face, const Window& window, int alpha)
{
    if (!face)
        return;
    face->SetSize(window.GetWidth(), window.GetHeight());
    if (const std::shared_ptr<Image> image = face->GetImage())
        context.DrawImageAt(image, {0, 0}, alpha);
}

} // namespace

// --- Small on/off button -----------------------------------------------------------------------------------

SmallOnOffButton::SmallOnOffButton(Frame* frame, Window* parent, const String& name, const String& caption,
                                   ParamType* param, int variant)
    : OnOffButton(frame, parent, name, param)
{
    SetCaption(caption);
    ApplyPalette();
    m_off = MakeFace("png/PushButton_StretchableBits/Unpressed.png");
    m_offHeld = MakeFace("png/PushButton_StretchableBits/Pressed.png");
    if (variant == 0) {
        m_on = MakeFace("png/PushButton_StretchableBits/Blue_Unpressed.png");
        m_onHeld = MakeFace("png/PushButton_StretchableBits/Blue_Pressed.png");
    }
    SetRect(0, 0, 25, 25);
}

SmallOnOffButton::~SmallOnOffButton() = default;

StretchableBits* SmallOnOffButton::GetCurrentFace() const
{
    if (GetParam()->LoadValue())
        return IsHeld() ? m_onHeld.get() : m_on.get();
    return IsHeld() ? m_offHeld.get() : m_off.get();
}

void SmallOnOffButton::Draw(DrawContext& context)
{
    DrawFace(context, GetCurrentFace(), *this, GetAlpha());
    OnOffButton::Draw(context);
}

void SmallOnOffButton::OnEnabledChanged(bool enabled)
{
    SetAlpha(enabled ? 255u : kDisabledAlpha);
}

void SmallOnOffButton::ApplyPalette()
{
    const checked_value<std::uint32_t> text = GetPaletteColor(String("ButtonTextColor"));
    const checked_value<std::uint32_t> secondary = GetPaletteColor(String("SecondaryTextColor"));
    SetStateCaptionColors(text, secondary, text, secondary);
}

// --- Small push button -------------------------------------------------------------------------------------

SmallPushButton::SmallPushButton(Frame* frame, Window* parent, const String& name, const String& caption)
    : UI::PushButton(frame, parent, name, {}, {}, {}, {})
{
    SetCaption(caption);
    m_face = MakeFace("png/PushButton_StretchableBits/Unpressed.png");
    m_held = MakeFace("png/PushButton_StretchableBits/Pressed.png");
    ApplyPalette();
    SetCaptionFont(DEFAULTFONT_SMALLER);
}

SmallPushButton::~SmallPushButton() = default;

void SmallPushButton::Draw(DrawContext& context)
{
    DrawFace(context, GetCurrentFace(), *this, GetAlpha());
    DrawCaption(context);
}

void SmallPushButton::OnEnabledChanged(bool enabled)
{
    SetAlpha(enabled ? 255u : kDisabledAlpha);
}

void SmallPushButton::ApplyPalette()
{
    m_captionColor = GetPaletteColor(String("ButtonTextColor")).ValueOr(0);
    Invalidate();
}

// --- X-Y meter background ------------------------------------------------------------------------------------

XYMeterBackground::XYMeterBackground(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
    AddStyleClass(String("XYMeterBackground"));
    AddStringProperty(kOverlayProperty, "String", "png/Background_OVERLAY.png");
    SetRect(0, 0, 100, 100);
}

XYMeterBackground::~XYMeterBackground() = default;

std::shared_ptr<DIBits> XYMeterBackground::RenderBackground(Size size, bool highlighted, const String& overlayImage)
{
    std::shared_ptr<DIBits> pixels =
        DIBits::CreateSized(size.width, size.height, highlighted ? kHighlightedFill : kFill);
    if (!pixels)
        return nullptr;
    if (const std::shared_ptr<DIBits> overlay = ImageCache::Instance().Load(overlayImage, 0, true)) {
        std::shared_ptr<DIBits> surface = DIBits::CreateSized(size.width, size.height);
        if (surface) {
            DIBits::CopyRectFrom(*overlay, overlay->GetPixelBounds(), *surface, surface->GetPixelBounds());
            pixels->BlitAt(*surface, {0, 0}, highlighted ? 224 : 192);
        }
    }
    return pixels;
}

void XYMeterBackground::OnResize()
{
    if (m_rendered && m_rendered->GetWidth() == GetWidth() && m_rendered->GetHeight() == GetHeight())
        return;
    m_rendered =
        RenderBackground({GetWidth(), GetHeight()}, false, GetStringProperty(kOverlayProperty).ValueOr(String("")));
}

void XYMeterBackground::Draw(DrawContext& context)
{
    if (!m_rendered)
        return;
    const int alpha = GetEffectiveOpacity();
    context.DrawBits(*m_rendered, m_rendered->GetPixelBounds(), {0, 0}, alpha);
    context.DrawLine({0, 0}, {GetWidth(), 0}, kEdge, false, alpha);
    context.DrawLine({0, 0}, {0, GetHeight()}, kEdge, false, alpha);
}

} // namespace UI::Rodudod
