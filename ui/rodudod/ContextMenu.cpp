#include "ui/rodudod/ContextMenu.h"

#include "ui/controls/Text.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/ImageCache.h"

namespace UI::Rodudod {

namespace {

int AlphaOf(std::uint32_t colour)
{
    return static_cast<int>(colour >> 24);
}

// A recoloured copy, so that other users of the cached arrow keep theirs.
std::shared_ptr<DIBits> Recoloured(const std::shared_ptr<DIBits>& image, std::uint32_t colour)
{
    if (!image)
        return nullptr;
    std::shared_ptr<DIBits> copy = image->Clone();
    copy->Colorize(colour, false);
    return copy;
}

} // namespace

ContextMenu::ContextMenu(Frame* frame, Window* parent, const String& name)
    : Menu(frame, parent, name, 0),
      m_selectedArrowImage(ImageCache::Instance().Load(String("png/ContextMenu_RightArrowSelected.png"), 0, true)),
      m_unselectedArrowImage(ImageCache::Instance().Load(String("png/ContextMenu_RightArrowUnselected.png"), 0, true))
{
    SetMetrics(kRowHeight, 0, kTextMargin);
    ApplyPalette();
}

ContextMenu::~ContextMenu() = default;

void ContextMenu::ApplyPalette()
{
    Menu::ApplyPalette();
    auto colour = [this](const char* name) { return GetPaletteColor(String(name)).ValueOr(0); };
    m_frame = colour("MenuFrameColor");
    m_selected = colour("MenuSelectedColor");
    m_unselected = colour("MenuUnselectedColor");
    m_selectedText = colour("MenuTextSelectedColor");
    m_unselectedText = colour("MenuTextUnselectedColor");
    m_selectedArrow = Recoloured(m_selectedArrowImage, m_selectedText);
    m_unselectedArrow = Recoloured(m_unselectedArrowImage, m_unselectedText);
}

void ContextMenu::Draw(DrawContext& context)
{
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    context.FillRect({0, W - 1, 0, H - 1}, DrawContext::kDrawModeOutline, m_frame, AlphaOf(m_frame));
    context.FillRect({1, W - 2, 1, H - 2}, DrawContext::kDrawModeFill, m_unselected, AlphaOf(m_unselected));
    const checked_value<unsigned int> highlighted = GetHighlightedItem();
    for (unsigned int i = 0; i < GetItemCount(); ++i) {
        const Rect r = GetItemRect(i);
        const bool isHighlighted = highlighted && *highlighted == i;
        if (isHighlighted)
            context.FillRect({r.left + 3, r.right - 3, r.top + 3, r.bottom - 2}, DrawContext::kDrawModeFill, m_selected,
                             AlphaOf(m_selected));
        if (i > 0)
            context.DrawLine({0, r.top}, {W, r.top}, m_frame, false, AlphaOf(m_frame));
        if (GetSubmenu(i) && m_selectedArrow) {
            const std::shared_ptr<DIBits>& arrow = isHighlighted ? m_selectedArrow : m_unselectedArrow;
            context.DrawBitsAt(
                arrow, {W - 4 - m_selectedArrow->GetWidth(), r.top + (kRowHeight - m_selectedArrow->GetHeight()) / 2},
                GetEffectiveOpacity());
        }
        if (Text* text = GetItemWindow(i))
            text->SetColor(isHighlighted ? m_selectedText : m_unselectedText);
    }
    Window::Draw(context);
}

ToolTip::ToolTip(Frame* frame) : UI::ToolTip(frame)
{
    ApplyPalette();
}

ToolTip::~ToolTip() = default;

void ToolTip::ApplyPalette()
{
    auto colour = [this](const char* name) { return GetPaletteColor(String(name)).ValueOr(0); };
    m_border = colour("ToolTipBorderColor");
    m_fill = colour("TooltTipFillColor");
    m_text = colour("ToolTipTextColor");
    Invalidate();
}

void ToolTip::Draw(DrawContext& context)
{
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    const int alpha = GetEffectiveOpacity();
    context.FillRect({0, W - 1, 0, H - 1}, DrawContext::kDrawModeOutline, m_border, alpha);
    context.FillRect({1, W - 2, 1, H - 2}, DrawContext::kDrawModeFill, m_fill, alpha);
    DrawLines(context, m_text, alpha);
}

} // namespace UI::Rodudod
