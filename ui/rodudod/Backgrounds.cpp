#include "ui/rodudod/Backgrounds.h"

#include "ui/draw/ClipScope.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/ImageCache.h"

namespace UI::Rodudod {

namespace {

constexpr std::int32_t kDefaultSize = 100;
constexpr std::int32_t kKindThreeInset = 2;

} // namespace

// --- Control background ------------------------------------------------------------------------------

ControlBackground::ControlBackground(Frame* frame, Window* parent, const String& name, int type, int kind)
    : NinePartImage(frame, parent, name, String(kBasePath), 1),
      m_highlightable(type == 1),
      m_drawAlways(kind != 3),
      m_border(kind == 2),
      m_basePath(kBasePath)
{
    AddColorProperty(kBorderColorProperty, kDefaultBorderColor);
    if (type == 2) {
        SetImageBaseName(String("png/IndentedBackground"));
        m_highlightable = false;
    } else if (type == 3) {
        SetImageBaseName(String("png/TarnwickPluginBackgroundPanel"));
    }
    if (kind == 1)
        SetImageBaseName(String(kBasePath));
    if (m_highlightable)
        SetTracksHover(true);
    SetRect(0, 0, kDefaultSize, kDefaultSize);
}

ControlBackground::~ControlBackground() = default;

void ControlBackground::SetBaseImage(const String& path)
{
    m_basePath = path;
    UpdateImages();
}

void ControlBackground::UpdateImages()
{
    if (!m_highlightable)
        return;
    SetImageBaseName(m_hovered || m_highlighted ? m_basePath + String("Highlight") : m_basePath);
}

void ControlBackground::SetHighlighted(bool on)
{
    m_highlighted = on;
    UpdateImages();
}

void ControlBackground::OnMouseEnter()
{
    m_hovered = true;
    UpdateImages();
}

void ControlBackground::OnMouseLeave()
{
    m_hovered = false;
    UpdateImages();
}

void ControlBackground::Draw(DrawContext& context)
{
    if (!m_drawAlways && !m_hovered && !m_highlighted)
        return;
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    std::unique_ptr<ClipScope> clip;
    if (!m_drawAlways) {
        // The clip is in frame coordinates.
        const Rect r = GetAbsoluteRect();
        clip = std::make_unique<ClipScope>(context, Rect(r.left + kKindThreeInset, r.right - kKindThreeInset,
                                                         r.top + kKindThreeInset, r.bottom - kKindThreeInset));
    }
    NinePartImage::Draw(context);
    if (m_border) {
        const std::uint32_t colour = GetPropertyValue<std::uint32_t>(kBorderColorProperty).ValueOr(kDefaultBorderColor);
        context.DrawRoundRect(Rect(0, W - 1, 0, H - 1), 1, DrawContext::kDrawModeOutline, colour,
                              GetEffectiveOpacity());
    }
}

// --- Indented background, tiled image, texture -------------------------------------------------------

IndentedBackground::IndentedBackground(Frame* frame, Window* parent, const String& name)
    : NinePartImage(frame, parent, name, String("png/IndentedBackground"), 1)
{
    SetRect(0, 0, kDefaultSize, kDefaultSize);
    SetLayoutRole(LayoutRole::Placed);
}

TiledImage::TiledImage(Frame* frame, Window* parent, const String& name, const String& imageName, bool ignoreGamma)
    : Window(frame, parent, name), m_imageName(imageName), m_gamma(std::make_shared<GammaHandler>(ignoreGamma, frame))
{
    SetRect(0, 0, kDefaultSize, kDefaultSize);
    Util::ConnectTrackedSlot(
        m_gamma->changed, [this] { ReloadImage(); }, *this);
    ReloadImage();
}

TiledImage::~TiledImage() = default;

void TiledImage::ReloadImage()
{
    m_image = ImageCache::Instance().Load(m_imageName, m_gamma->GetImageValue(), true);
    Invalidate();
}

void TiledImage::Draw(DrawContext& context)
{
    if (m_image && m_image->GetWidth() > 0 && m_image->GetHeight() > 0) {
        const std::int32_t w = m_image->GetWidth();
        const std::int32_t h = m_image->GetHeight();
        const Rect whole{0, w - 1, 0, h - 1};
        const int alpha = GetEffectiveOpacity();
        for (std::int32_t x = 0; x < GetWidth(); x += w) {
            for (std::int32_t y = 0; y < GetHeight(); y += h)
                context.DrawBits(*m_image, whole, {x, y}, alpha);
        }
    }
    Window::Draw(context);
}

BackgroundTexture::BackgroundTexture(Frame* frame, Window* parent, const String& name)
    : TiledImage(frame, parent, name, String("png/DialogBackground.png"), false)
{
    SetLayoutRole(LayoutRole::Unplaced);
}

// --- Box, divider, button group -------------------------------------------------------------------------

Box::Box(Frame* frame, Window* parent, const String& name, const Settings& settings)
    : UI::Box(frame, parent, name, settings), m_gamma(std::make_shared<GammaHandler>(false, frame))
{
    Util::ConnectTrackedSlot(
        m_gamma->changed, [this] { SetGammaCorrection(m_gamma->GetValue()); }, *this);
    SetGammaCorrection(m_gamma->GetValue());
}

Box::Box(Frame* frame, Window* parent, const String& name) : Box(frame, parent, name, Settings{{}, {}, 1, 0})
{
}

Box::~Box() = default;

ControlBackgroundDivider::ControlBackgroundDivider(Frame* frame, Window* parent, const String& name)
    : Line(frame, parent, name)
{
    SetWidth(1);
    // The height stays free: the combo box sizes its dividers to its own height.
    SetRect(GetRect().left, GetRect().top, 1, 16);
    SetColor(GetPaletteColor(String(kPaletteColor)).ValueOr(0));
    SetLayoutRole(LayoutRole::Placed);
}

DialogButtonGroup::DialogButtonGroup(Frame* frame, Window* parent, const String& name, Window* leftButton,
                                     Window* rightButton)
    : Window(frame, parent, name), m_left(leftButton), m_right(rightButton)
{
    if (m_left)
        m_left->SetParent(this, frame);
    if (m_right)
        m_right->SetParent(this, frame);
    SetLayoutRole(LayoutRole::OwnFile);
    SetRect(0, 0, kDefaultSize, kDefaultSize);
}

DialogButtonGroup::~DialogButtonGroup() = default;

void DialogButtonGroup::OnChildRemoved(Window* child)
{
    if (child == m_left)
        m_left = nullptr;
    if (child == m_right)
        m_right = nullptr;
}

void DialogButtonGroup::OnResize()
{
    if (!m_left || !m_right)
        return;
    m_left->MoveTo(0, 0);
    m_right->MoveTo(GetWidth() - m_right->GetWidth(), 0);
}

} // namespace UI::Rodudod
