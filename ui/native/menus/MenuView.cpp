#include "ui/native/menus/MenuView.h"

#include "ui/draw/DrawContext.h"
#include "ui/draw/FreeTypeFontFaceCache.h"
#include "ui/native/menus/PopupColours.h"

#include <algorithm>

namespace UI::Native {

namespace {

using namespace PopupColours;

constexpr int kBorderWidth = 1;
constexpr int kTextInset = 2;
constexpr int kArrowInset = 10;

struct SplitText
{
    String label;
    String shortcut;
};

SplitText SplitAtTab(const String& text)
{
    const std::string_view view = text.View();
    const std::size_t tab = view.find('\t');
    if (tab == std::string_view::npos)
        return {text, String("")};
    return {String::FromStd(view.substr(0, tab)), String::FromStd(view.substr(tab + 1))};
}

void DrawCheckMark(DrawContext& context, const Rect& row, std::uint32_t colour)
{
    const int x = row.left + 6;
    const int y = row.top + row.Height() / 2;
    context.DrawLine({x, y}, {x + 3, y + 3}, colour, true, 255);
    context.DrawLine({x + 3, y + 3}, {x + 9, y - 4}, colour, true, 255);
    context.DrawLine({x, y + 1}, {x + 3, y + 4}, colour, true, 255);
    context.DrawLine({x + 3, y + 4}, {x + 9, y - 3}, colour, true, 255);
}

void DrawArrow(DrawContext& context, const Rect& row, std::uint32_t colour)
{
    const int x = row.right - kArrowInset;
    const int y = row.top + row.Height() / 2;
    for (int i = 0; i < 4; ++i)
        context.DrawLine({x + i, y - 3 + i}, {x + i, y + 3 - i}, colour, false, 255);
}

} // namespace

MenuView::MenuView(const PopupMenu& menu)
    : m_menu(&menu),
      m_font(FontSpec{String(), FreeTypeFontFaceCache::kShippedFamily, "Arial", kFontSize, kFontStylePlain})
{
    int labelWidth = 0;
    int shortcutWidth = 0;
    int y = kBorderWidth + 2;
    for (const MenuItem& item : menu.GetItems()) {
        const int height = item.separator ? kSeparatorHeight : kItemHeight;
        m_rows.push_back({kBorderWidth, 0, y, y + height - 1});
        y += height;
        if (item.separator)
            continue;
        const SplitText text = SplitAtTab(item.GetShownText());
        labelWidth = std::max(labelWidth, m_font.GetStringWidth(text.label));
        shortcutWidth = std::max(shortcutWidth, m_font.GetStringWidth(text.shortcut));
    }
    const int contentWidth =
        kCheckColumn + labelWidth + (shortcutWidth > 0 ? kShortcutGap + shortcutWidth : 0) + kArrowColumn;
    const int width = std::max(80, contentWidth) + 2 * kBorderWidth;
    for (Rect& row : m_rows)
        row.right = width - kBorderWidth - 1;
    m_shortcutRight = width - kBorderWidth - kArrowColumn;
    m_size = {width, y + 2 + kBorderWidth};
}

std::optional<std::size_t> MenuView::ItemAt(Point point) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].Contains(point))
            return i;
    }
    return std::nullopt;
}

bool MenuView::IsSelectable(std::size_t index) const
{
    const std::vector<MenuItem>& items = m_menu->GetItems();
    return index < items.size() && items[index].separator == 0 && items[index].enabled != 0;
}

void MenuView::Draw(DrawContext& context, std::optional<std::size_t> hovered) const
{
    const Rect bounds{0, m_size.width - 1, 0, m_size.height - 1};
    context.FillRect(bounds, DrawContext::kDrawModeFill, kMenuBackground, 255);
    context.FillRect(bounds, DrawContext::kDrawModeOutline, kMenuBorder, 255);
    const std::vector<MenuItem>& items = m_menu->GetItems();
    for (std::size_t i = 0; i < items.size() && i < m_rows.size(); ++i) {
        const MenuItem& item = items[i];
        const Rect& row = m_rows[i];
        if (item.separator) {
            const int y = row.top + row.Height() / 2;
            context.DrawLine({row.left + 4, y}, {row.right - 4, y}, kSeparator, false, 255);
            continue;
        }
        const bool highlighted = hovered == i && item.enabled != 0;
        if (highlighted)
            context.FillRect(row, DrawContext::kDrawModeFill, kHighlight, 255);
        const std::uint32_t colour = highlighted ? kHighlightText : (item.enabled ? kMenuText : kDisabledText);
        if (item.checked)
            DrawCheckMark(context, row, colour);
        const SplitText text = SplitAtTab(item.GetShownText());
        const Rect labelRect{row.left + kCheckColumn, row.right, row.top + kTextInset, row.bottom};
        context.DrawTextInRect(m_font, labelRect, {}, text.label, colour, 255, false, true);
        if (!text.shortcut.IsEmpty()) {
            const int left = m_shortcutRight - m_font.GetStringWidth(text.shortcut);
            const Rect shortcutRect{left, m_shortcutRight, row.top + kTextInset, row.bottom};
            context.DrawTextInRect(m_font, shortcutRect, {}, text.shortcut, colour, 255, false, true);
        }
        if (item.subMenu)
            DrawArrow(context, row, colour);
    }
}

Rect MenuTrackSession::Level::GetScreenRect() const
{
    const Size size = view.GetSize();
    return {origin.x, origin.x + size.width - 1, origin.y, origin.y + size.height - 1};
}

namespace {

// Moves a rectangle of the size at the point inside the work area (the right and bottom edges first).
Point PlaceInside(Point point, Size size, const Rect& workArea)
{
    if (workArea.right < workArea.left || workArea.bottom < workArea.top)
        return point;
    point.x = std::max(workArea.left, std::min(point.x, workArea.right + 1 - size.width));
    point.y = std::max(workArea.top, std::min(point.y, workArea.bottom + 1 - size.height));
    return point;
}

} // namespace

MenuTrackSession::MenuTrackSession(const PopupMenu& menu, Point screenPoint, const Rect& workArea)
    : m_workArea(workArea)
{
    MenuView view(menu);
    const Point origin = PlaceInside(screenPoint, view.GetSize(), m_workArea);
    m_levels.push_back({std::move(view), origin, std::nullopt});
}

std::optional<MenuTrackSession::Hit> MenuTrackSession::HitAt(Point screen) const
{
    for (std::size_t i = m_levels.size(); i-- > 0;) {
        const Level& level = m_levels[i];
        if (level.GetScreenRect().Contains(screen))
            return Hit{i, level.view.ItemAt({screen.x - level.origin.x, screen.y - level.origin.y})};
    }
    return std::nullopt;
}

void MenuTrackSession::Hover(std::size_t level, std::optional<std::size_t> item)
{
    m_levels[level].hovered = item;
    m_levels.erase(m_levels.begin() + static_cast<std::ptrdiff_t>(level) + 1, m_levels.end());
    if (item && m_levels[level].view.IsSelectable(*item) && m_levels[level].view.GetMenu().GetItems()[*item].subMenu)
        OpenSubMenu(level, *item);
}

void MenuTrackSession::OpenSubMenu(std::size_t level, std::size_t item)
{
    const Level& parent = m_levels[level];
    const PopupMenu& subMenu = *parent.view.GetMenu().GetItems()[item].subMenu;
    const Rect row = parent.view.GetRowRect(item);
    const Rect parentRect = parent.GetScreenRect();
    MenuView view(subMenu);
    Point origin{parentRect.right - 2, parentRect.top + row.top - 3};
    // No room on the right: open to the left of the parent.
    if (m_workArea.right >= m_workArea.left && origin.x + view.GetSize().width - 1 > m_workArea.right)
        origin.x = parentRect.left - view.GetSize().width + 2;
    origin = PlaceInside(origin, view.GetSize(), m_workArea);
    m_levels.push_back({std::move(view), origin, std::nullopt});
}

void MenuTrackSession::Activate(std::size_t level, std::size_t item)
{
    const MenuView& view = m_levels[level].view;
    if (!view.IsSelectable(item))
        return;
    const MenuItem& chosen = view.GetMenu().GetItems()[item];
    if (chosen.subMenu) {
        if (m_levels.size() == level + 1)
            OpenSubMenu(level, item);
        return;
    }
    Finish(chosen.id);
}

void MenuTrackSession::OnPointerMove(Point screen)
{
    if (m_finished)
        return;
    const std::optional<Hit> hit = HitAt(screen);
    if (hit && hit->item != m_levels[hit->level].hovered)
        Hover(hit->level, hit->item);
}

void MenuTrackSession::OnButtonDown(Point screen)
{
    if (m_finished)
        return;
    if (!HitAt(screen))
        Finish(std::nullopt);
    else
        OnPointerMove(screen);
}

void MenuTrackSession::OnButtonUp(Point screen)
{
    if (m_finished)
        return;
    const std::optional<Hit> hit = HitAt(screen);
    if (hit && hit->item)
        Activate(hit->level, *hit->item);
}

void MenuTrackSession::MoveHover(int step)
{
    Level& level = m_levels.back();
    const std::size_t count = level.view.GetMenu().GetItems().size();
    if (count == 0)
        return;
    std::size_t index = level.hovered ? *level.hovered : (step > 0 ? count - 1 : 0);
    for (std::size_t tries = 0; tries < count; ++tries) {
        index = (index + count + static_cast<std::size_t>(step)) % count;
        if (level.view.IsSelectable(index)) {
            level.hovered = index;
            return;
        }
    }
}

void MenuTrackSession::OnKeyDown(std::uint32_t key)
{
    if (m_finished)
        return;
    const std::size_t last = m_levels.size() - 1;
    switch (key) {
    case kKeyEscape:
    case kKeyLeft:
        if (last > 0)
            m_levels.pop_back();
        else if (key == kKeyEscape)
            Finish(std::nullopt);
        return;
    case kKeyUp:
        MoveHover(-1);
        return;
    case kKeyDown:
        MoveHover(1);
        return;
    case kKeyRight:
    case kKeyEnter:
    case kKeyPadEnter:
    case kKeySpace:
        if (m_levels[last].hovered)
            Activate(last, *m_levels[last].hovered);
        return;
    default:
        return;
    }
}

namespace {

const MenuItem* FindChoosable(const PopupMenu& menu, int command)
{
    for (const MenuItem& item : menu.GetItems()) {
        if (item.separator != 0 || item.enabled == 0)
            continue;
        if (item.subMenu) {
            if (const MenuItem* found = FindChoosable(*item.subMenu, command))
                return found;
        } else if (item.id == command) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

void MenuTrackSession::Choose(int command)
{
    if (m_finished)
        return;
    const MenuItem* item = FindChoosable(m_levels.front().view.GetMenu(), command);
    Finish(item ? std::optional<int>(item->id) : std::nullopt);
}

void MenuTrackSession::Finish(std::optional<int> choice)
{
    m_finished = true;
    m_choice = choice;
}

} // namespace UI::Native
