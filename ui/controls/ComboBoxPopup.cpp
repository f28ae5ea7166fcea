#include "ui/controls/ComboBoxPopup.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "ui/controls/ComboBox.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"

#include <algorithm>

namespace UI {

ComboBoxPopup::ComboBoxPopup(Native::HostWindow* hostWindow, ComboBox* owner)
    : Window(hostWindow->GetHostFrame(), nullptr, String(kNameFormat).Arg(owner->GetName())),
      m_hostWindow(hostWindow),
      m_owner(owner)
{
    SetTracksHover(true);
    if (Property* p = AddProperty<checked_value<std::uint32_t>>("Max String Width", "Checked UInt", {}))
        ConnectTrackedSlot(
            p->Changed(),
            [this] {
                const auto value = GetPropertyValue<checked_value<std::uint32_t>>("Max String Width");
                m_maxStringWidth = value ? *value : checked_value<std::uint32_t>();
                Invalidate();
            },
            *this);
    const auto styled = GetPropertyValue<checked_value<std::uint32_t>>("Max String Width");
    m_maxStringWidth = styled ? *styled : checked_value<std::uint32_t>();
}

ComboBox* ComboBoxPopup::KitOwner(Frame* frame, Window* owner)
{
    auto* box = dynamic_cast<ComboBox*>(owner);
    return frame && frame->GetHostWindow() ? box : nullptr;
}

Window* ComboBoxPopup::CreateForKit(Frame* frame, Window* owner)
{
    ComboBox* box = KitOwner(frame, owner);
    return box ? new ComboBoxPopup(frame->GetHostWindow(), box) : nullptr;
}

// --- Closing and choosing ---------------------------------------------------------------------------

void ComboBoxPopup::Dismiss(bool refocus)
{
    m_owner->OnPopupClosed();
    OnClosed();
    m_open = false;
    m_hostWindow->RequestClose();
    if (!refocus || !m_owner->GetRefocusOnClose())
        return;
    m_owner->GetFrame()->SetFocus(m_owner);
    m_owner->GetFrame()->ActivateHost();
}

void ComboBoxPopup::Close()
{
    if (m_open)
        Dismiss(!m_owner->IsNotifying());
}

void ComboBoxPopup::ChooseAtPoint(Point point)
{
    if (const checked_value<int> row = ItemAtPoint(point))
        EmitItemChosen(*row);
    if (m_open)
        Dismiss(true);
}

// --- Geometry ---------------------------------------------------------------------------------------

int ComboBoxPopup::GetOwnerHeight() const
{
    return m_owner->GetHeight();
}

int ComboBoxPopup::GetScrollBarWidth() const
{
    const checked_value<int> width = m_owner->GetPopupScrollBarWidth();
    return width ? *width : 0;
}

Point ComboBoxPopup::GetPopupOffset() const
{
    return {0, m_owner->GetHeight() + 1};
}

checked_value<int> ComboBoxPopup::ItemAtPoint(Point point) const
{
    const int rowHeight = GetOwnerHeight();
    if (rowHeight < 1 || point.y <= 0)
        return {};
    const int index = point.y / rowHeight;
    if (index < 0 || static_cast<unsigned int>(index) >= m_owner->GetItemCount())
        return {};
    return index;
}

Size ComboBoxPopup::GetPreferredSize() const
{
    const unsigned int count = m_owner->GetItemCount();
    if (count == 0)
        return {-1, -1};
    const Font* font = GetCanvas()->GetFont(static_cast<DefaultFont>(m_font ? *m_font : 0u), false);
    const int rowHeight = GetOwnerHeight();
    const int margin = m_owner->GetTextMargin();
    int widest = 0;
    for (unsigned int i = 0; i < count; ++i)
        widest =
            std::max(widest, font ? font->GetStringWidth(m_owner->GetItemText(i), GetFrame()->GetScaleFactor()) : 0);
    int width = widest + 2 * margin;
    if (const checked_value<int> bar = m_owner->GetPopupScrollBarWidth())
        width += margin + *bar;
    if (m_owner->HasItemColors())
        width += rowHeight;
    width = std::max(width, m_owner->GetWidth());
    return {width, static_cast<int>(count) * rowHeight};
}

Rect ComboBoxPopup::GetItemRect(int index) const
{
    const checked_value<int> bar = m_owner->GetPopupScrollBarWidth();
    const int right = (GetWidth() - 1) - (bar ? *bar - 1 : 0) - 1;
    return {1, right, kItemRectPitch * index + 1, kItemRectPitch * index + kItemRectPitch};
}

void ComboBoxPopup::SetHighlightedIndex(checked_value<unsigned int> index)
{
    m_highlight = index;
    Invalidate();
}

// --- Drawing ----------------------------------------------------------------------------------------

void ComboBoxPopup::Draw(DrawContext& context)
{
    const int w = GetWidth(), h = GetHeight();
    const int alpha = GetEffectiveOpacity();
    const int rowHeight = GetOwnerHeight();
    context.FillRect({0, w - 1, 0, h - 1}, DrawContext::kDrawModeOutline, m_outlineColour, alpha);
    context.FillRect({1, w - 2, 1, h - 2}, DrawContext::kDrawModeFill, m_backgroundColour, alpha);
    if (m_highlight) {
        const int top = m_highlightYMargin + static_cast<int>(*m_highlight) * rowHeight;
        const Rect bar{m_highlightXMargin, w - m_highlightXMargin - 1 - GetScrollBarWidth(), top,
                       top + rowHeight - 1 - 2 * m_highlightYMargin};
        context.FillRect(bar, DrawContext::kDrawModeFill, m_highlightColour,
                         std::min(255, alpha + kHighlightAlphaBoost));
    }
    const Font* font = GetCanvas()->GetFont(static_cast<DefaultFont>(m_font ? *m_font : 0u), false);
    const std::vector<std::uint32_t>& colours = m_owner->GetItemColors();
    const bool swatches = !colours.empty();
    for (unsigned int i = 0; i < m_owner->GetItemCount(); ++i) {
        const int rowTop = static_cast<int>(i) * rowHeight;
        if (swatches && i < colours.size()) {
            context.FillRect({3, rowHeight - 4, rowTop + 3, rowTop + rowHeight - 4}, DrawContext::kDrawModeFill,
                             colours[i], alpha);
            context.FillRect({2, rowHeight - 3, rowTop + 2, rowTop + rowHeight - 3}, DrawContext::kDrawModeOutline,
                             kSwatchFrameColor, alpha);
        }
        if (!font)
            continue;
        String text = m_owner->GetItemText(i);
        if (m_maxStringWidth)
            text = font->FitTextToWidth(text, static_cast<int>(*m_maxStringWidth), 0);
        const int x = m_owner->GetTextMargin() + (swatches ? rowHeight : 0);
        const int y = rowTop + (rowHeight - font->GetHeight()) / 2;
        context.DrawTextAt(*font, {x, y}, text, kTextColor, alpha);
    }
    Window::Draw(context);
}

// --- Input ------------------------------------------------------------------------------------------

bool ComboBoxPopup::OnLeftButtonDown(Point point, std::uint32_t)
{
    ChooseAtPoint(point);
    return true;
}

bool ComboBoxPopup::OnMouseMove(Point point, std::uint32_t)
{
    if (!m_owner->HasMouseMovedSinceOpen())
        return true;
    const checked_value<int> row = ItemAtPoint(point);
    if (row && !(m_highlight && *m_highlight == static_cast<unsigned int>(*row))) {
        m_highlight = static_cast<unsigned int>(*row);
        Invalidate();
    }
    return true;
}

bool ComboBoxPopup::OnKeyDown(std::uint32_t key, std::uint32_t, bool)
{
    switch (key) {
    case kKeyEnter:
    case kKeyKeypadEnter:
        if (m_highlight)
            EmitItemChosen(static_cast<int>(*m_highlight));
        Dismiss(true);
        return true;
    case kKeyEscape:
        Dismiss(true);
        return true;
    case kKeyUp:
    case kKeyLeft:
    case kKeyDown:
    case kKeyRight:
        break;
    default:
        return false;
    }
    const unsigned int count = m_owner->GetItemCount();
    if (count == 0)
        return true;
    const bool forward = key == kKeyDown || key == kKeyRight;
    const unsigned int next = ComboBox::StepIndex(m_highlight, count, forward);
    if (m_highlight && next == *m_highlight)
        return true;
    SetHighlightedIndex(next);
    OnKeyboardHighlight(next);
    highlightMoved();
    return true;
}

} // namespace UI
