#include "ui/controls/TreeListItem.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/controls/Text.h"
#include "ui/controls/TreeList.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/Utf8.h"

#include <optional>

namespace UI {

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGrey = 0xFF888888;
constexpr std::uint32_t kSelectionColor = 0xFF888888;
constexpr std::uint32_t kMatchColor = 0xFFFFFF00;
constexpr int kSelectionAlpha = 136;
constexpr int kMatchAlpha = 136;
constexpr int kOpaque = 255;
constexpr std::int32_t kExpanderHalf = 4;
constexpr std::int32_t kLeafInset = 2;
constexpr std::int32_t kLayoutKeyGap = 20;
// The expander of a row whose node is gone.
constexpr Rect kOrphanExpander{5, 13, 0, 8};

Rect Inset(const Rect& r, std::int32_t by)
{
    return {r.left + by, r.right - by, r.top + by, r.bottom - by};
}

std::int32_t TextX(const TreeNode& node)
{
    return TreeListItem::kIndent * static_cast<std::int32_t>(node.depth) + TreeListItem::kTextOffset;
}

} // namespace

// --- TreeListItem -------------------------------------------------------------------------------------

TreeListItem::TreeListItem(Frame* frame, Window* parent, const String& name, const std::shared_ptr<TreeNode>& node)
    : Window(frame, parent, name), m_node(node)
{
    SetLayoutRole(LayoutRole::Unplaced);
    SetRect(0, 0, kWidth, kHeight);
}

TreeListItem::~TreeListItem() = default;

Rect TreeListItem::GetExpanderRect() const
{
    const std::shared_ptr<TreeNode> node = GetNode();
    if (!node)
        return kOrphanExpander;
    const std::int32_t x = kIndent * static_cast<std::int32_t>(node->depth);
    const std::int32_t y = GetHeight() / 2;
    return {x - kExpanderHalf, x + kExpanderHalf, y - kExpanderHalf, y + kExpanderHalf};
}

bool TreeListItem::OnLeftButtonDown(Point point, std::uint32_t)
{
    const std::shared_ptr<TreeNode> node = GetNode();
    if (node && node->HasChildren() && GetExpanderRect().Contains(point))
        expanderClicked();
    else
        rowClicked();
    return true;
}

void TreeListItem::Draw(DrawContext& context)
{
    const std::shared_ptr<TreeNode> node = GetNode();
    if (!node)
        return;
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const std::int32_t x0 = TextX(*node);
    if (node->selected)
        context.FillRect({0, w - 1, 0, h - 1}, DrawContext::kDrawModeFill, kSelectionColor, kSelectionAlpha);
    DrawExpander(context, *node);

    const Font* font = GetCanvas()->GetFont(std::nullopt, false);
    if (!font)
        return;
    DrawFilterMatch(context, *node, *font, x0);
    DrawText(context, *node, font, x0);

    const float scale = context.GetScale();
    const String layoutKey = node->GetLayoutKeyText();
    if (!layoutKey.IsEmpty()) {
        const std::int32_t x = x0 + font->GetStringWidth(node->text, scale) + kLayoutKeyGap;
        context.DrawTextAt(*font, {x, kTextTop}, layoutKey, GetColor(), kOpaque);
    }
    const checked_value<String> propertyText = node->GetPropertyText();
    if (propertyText && !propertyText->IsEmpty()) {
        const std::int32_t x = w - 1 - x0 - font->GetStringWidth(*propertyText, scale);
        context.DrawTextAt(*font, {x, kTextTop}, *propertyText, GetColor(), kOpaque);
    }
}

void TreeListItem::DrawExpander(DrawContext& context, const TreeNode& node) const
{
    Rect box = GetExpanderRect();
    if (node.HasChildren()) {
        context.FillRect(box, DrawContext::kDrawModeOutline, kBlack, kOpaque);
    } else {
        box = Inset(box, kLeafInset);
        context.FillRect(box, DrawContext::kDrawModeOutline, kGrey, kOpaque);
    }
    context.FillRect(Inset(box, 1), DrawContext::kDrawModeFill, kWhite, kOpaque);
    if (!node.HasChildren())
        return;
    const std::int32_t midY = box.top + box.Height() / 2;
    context.DrawLine({box.left + 2, midY}, {box.right - 2, midY}, kBlack, false, kOpaque);
    if (node.collapsed) {
        const std::int32_t midX = box.left + box.Width() / 2;
        context.DrawLine({midX, box.top + 2}, {midX, box.bottom - 2}, kBlack, false, kOpaque);
    }
}

void TreeListItem::DrawFilterMatch(DrawContext& context, const TreeNode& node, const Font& font, std::int32_t x0) const
{
    if (!node.list)
        return;
    const String& filter = node.list->GetFilterText();
    if (filter.IsEmpty())
        return;
    const std::size_t p = node.text.ToLower().View().find(filter.View());
    if (p == std::string_view::npos)
        return;
    // P runs to the end of the character at p, C is that character and M the matched text.
    std::size_t charLength = 1;
    DecodeUtf8At(node.text.View(), p, charLength);
    const auto at = static_cast<unsigned>(p);
    const float scale = context.GetScale();
    const int widthP = font.GetStringWidth(node.text.Left(at + static_cast<unsigned>(charLength)), scale);
    const int widthC = font.GetStringWidth(node.text.Mid(at, static_cast<unsigned>(charLength)), scale);
    const int widthM = font.GetStringWidth(node.text.Mid(at, filter.Length()), scale);
    const std::int32_t left = x0 + widthP - widthC - 1;
    context.FillRect({left, left + 1 + widthM, 0, GetHeight() - 1}, DrawContext::kDrawModeFill, kMatchColor,
                     kMatchAlpha);
}

void TreeListItem::DrawText(DrawContext& context, const TreeNode& node, const Font* font, std::int32_t x0)
{
    const std::uint32_t colour = GetColor();
    const float scale = GetFrame()->GetScaleFactor();
    if (!m_textImage || font != m_cachedFont || !(node.text == m_cachedText) || colour != m_cachedColor ||
        scale != m_cachedScale) {
        m_textImage = Text::BuildPreRenderedImage(node.text, font, {GetWidth(), GetHeight()}, colour, {}, {}, scale);
        m_cachedFont = font;
        m_cachedText = node.text;
        m_cachedColor = colour;
        m_cachedScale = scale;
    }
    if (m_textImage)
        context.DrawBits(*m_textImage, m_textImage->GetPixelBounds(), {x0, kTextTop}, kOpaque);
}

// --- TreeListLineOverlay ------------------------------------------------------------------------------

TreeListLineOverlay::TreeListLineOverlay(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
    SetLayoutRole(LayoutRole::Unplaced);
}

TreeListLineOverlay::~TreeListLineOverlay() = default;

void TreeListLineOverlay::SetRows(std::vector<std::shared_ptr<TreeNode>> rows)
{
    m_rows = std::move(rows);
    Invalidate();
}

void TreeListLineOverlay::Draw(DrawContext& context)
{
    constexpr std::int32_t kRow = TreeListItem::kHeight;
    constexpr std::int32_t kIndent = TreeListItem::kIndent;
    const auto centre = [](std::size_t k) { return kRow * static_cast<std::int32_t>(k) + kRow / 2; };
    const std::size_t n = m_rows.size();
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t depth = m_rows[i - 1]->depth;
        if (m_rows[i]->depth <= depth)
            continue;
        const std::int32_t x = kIndent * static_cast<std::int32_t>(depth);
        std::optional<std::int32_t> lastChild;
        for (std::size_t j = i; j < n && m_rows[j]->depth > depth; ++j) {
            if (m_rows[j]->depth != depth + 1)
                continue;
            lastChild = centre(j);
            context.DrawDottedLine(false, *lastChild, x, x + kIndent, kBlack, kOpaque);
        }
        if (lastChild)
            context.DrawDottedLine(true, x, centre(i - 1), *lastChild, kBlack, kOpaque);
    }
}

} // namespace UI
