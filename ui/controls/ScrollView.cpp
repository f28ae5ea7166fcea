#include "ui/controls/ScrollView.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "ui/controls/ScrollBar.h"
#include "ui/controls/Splitter.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/ControlKit.h"

#include <algorithm>

namespace UI {

namespace {

int ClampAxis(int value, int extent)
{
    return std::max(0, std::min(value, extent - 1));
}

// The new start of one axis of the viewport so that the span [a, a + n) shows (p start, v length).
int ScrollAxisInto(int a, int n, int p, int v)
{
    if (a < p && a + n < p + v)
        return n < v ? a : a + n - v;
    if (a > p && a + n > p + v)
        return n < v ? a + n - v : a;
    return p;
}

} // namespace

ScrollView::ScrollView(Frame* frame, Window* parent, const String& name, int arrangement, int horizontalPolicy,
                       int verticalPolicy, Window* horizontalBar, Window* verticalBar,
                       checked_value<unsigned int> borderColor)
    : Window(frame, parent, name),
      m_arrangement(static_cast<Arrangement>(arrangement)),
      m_horizontalPolicy(static_cast<ScrollBarPolicy>(horizontalPolicy)),
      m_verticalPolicy(static_cast<ScrollBarPolicy>(verticalPolicy)),
      m_borderColor(borderColor)
{
    m_borders = std::make_unique<Borders>(this, Borders::BORDER_OUTLINE, m_borderColor,
                                          Rect{0, GetWidth() - 1, 0, GetHeight() - 1});
    m_horizontalBar = AdoptBar(horizontalBar, "%1 Horizontal ScrollBar", 0, &ScrollView::OnHorizontalBarMoved);
    m_verticalBar = AdoptBar(verticalBar, "%1 Vertical ScrollBar", 1, &ScrollView::OnVerticalBarMoved);
    UpdateScrollBars();
    SetLayoutRole(LayoutRole::Placed);
    SetRect(GetRect().left, GetRect().top, 100, 100);
}

ScrollView::~ScrollView() = default;

Window* ScrollView::AdoptBar(Window* bar, const char* nameFormat, int orientation, void (ScrollView::*moved)(int))
{
    if (bar)
        bar->SetParent(this, GetFrame());
    else
        bar = GetCanvas()->GetControlKit().CreateScrollBar(GetFrame(), this, String(nameFormat).Arg(GetName()),
                                                           orientation);
    if (auto* scrollBar = dynamic_cast<ScrollBar*>(bar))
        ConnectTrackedSlot(
            scrollBar->positionChanged, [this, moved](int position) { (this->*moved)(position); }, *this);
    return bar;
}

// --- Entries ------------------------------------------------------------------------------------------

void ScrollView::InsertChildWithSizes(unsigned index, Window* window, checked_value<unsigned int> minimumSize,
                                      checked_value<unsigned int> maximumSize)
{
    if (index > m_entries.size())
        return;
    m_entries.insert(m_entries.begin() + index, Entry{window, {}, minimumSize, maximumSize, true});
    if (auto* splitter = dynamic_cast<Splitter*>(window))
        ConnectTrackedSlot(
            splitter->moved, [this](Splitter* moved, int edge) { OnSplitterMoved(moved, edge); }, *this);
    UpdateLayout();
}

void ScrollView::InsertChildAt(unsigned index, Window* window, Point contentPosition, bool managed)
{
    if (index > m_entries.size())
        return;
    m_entries.insert(m_entries.begin() + index, Entry{window, contentPosition, {}, {}, managed});
    UpdateLayout();
}

void ScrollView::RemoveChildAt(unsigned index)
{
    if (index >= m_entries.size())
        return;
    m_entries.erase(m_entries.begin() + index);
    UpdateLayout();
}

void ScrollView::ClearChildren()
{
    m_entries.clear();
    UpdateLayout();
}

checked_value<unsigned int> ScrollView::FindChild(const Window* window) const
{
    for (unsigned i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].window == window)
            return i;
    return {};
}

void ScrollView::SetChildPosition(Window* window, Point contentPosition)
{
    if (const checked_value<unsigned int> i = FindChild(window)) {
        m_entries[*i].contentPosition = contentPosition;
        UpdateLayout();
    }
}

void ScrollView::SetChildManaged(Window* window, bool managed)
{
    const checked_value<unsigned int> i = FindChild(window);
    if (!i || m_entries[*i].managed == managed)
        return;
    m_entries[*i].managed = managed;
    UpdateLayout();
}

// --- Content and scrolling ------------------------------------------------------------------------------

void ScrollView::SetContentSize(Size size)
{
    if (Stacking() || size == m_contentSize)
        return;
    m_contentSize = size;
    m_scrollPosition = ClampScrollPosition(m_scrollPosition);
    UpdateLayout();
}

Size ScrollView::VisibleSize() const
{
    const int b = m_borderInset;
    return {GetWidth() - 2 * b - (BarShown(m_verticalBar) ? VerticalBarWidth() : 0),
            GetHeight() - 2 * b - (BarShown(m_horizontalBar) ? HorizontalBarHeight() : 0)};
}

Size ScrollView::GetScrollExtent() const
{
    const Size visible = VisibleSize();
    return {std::max(1, m_contentSize.width - visible.width + 1),
            std::max(1, m_contentSize.height - visible.height + 1)};
}

Point ScrollView::ClampScrollPosition(Point position) const
{
    const Size extent = GetScrollExtent();
    return {ClampAxis(position.x, extent.width), ClampAxis(position.y, extent.height)};
}

void ScrollView::SetScrollPosition(Point position)
{
    const Point clamped = ClampScrollPosition(position);
    if (clamped == m_scrollPosition)
        return;
    m_scrollPosition = clamped;
    UpdateLayout();
    GetFrame()->RefreshMouseOver();
}

void ScrollView::ScrollRectIntoView(const Rect& rect)
{
    const Size visible = VisibleSize();
    ScrollTo(ScrollAxisInto(rect.left, rect.Width(), m_scrollPosition.x, visible.width),
             ScrollAxisInto(rect.top, rect.Height(), m_scrollPosition.y, visible.height));
}

void ScrollView::EnsureVisible(const Window* window)
{
    const checked_value<unsigned int> i = FindChild(window);
    if (!i)
        return;
    const Point p = m_entries[*i].contentPosition;
    ScrollRectIntoView({p.x, p.x + window->GetWidth() - 1, p.y, p.y + window->GetHeight() - 1});
}

// --- Border and bars ----------------------------------------------------------------------------------------

void ScrollView::SetBorderColor(checked_value<unsigned int> colour)
{
    m_borderColor = colour;
    m_borders->SetColor(colour);
    m_borderInset = m_borders->GetContentInset();
    Invalidate();
}

void ScrollView::SetScrollBarInset(int inset)
{
    m_scrollBarInset = inset;
    UpdateScrollBars();
}

void ScrollView::FeedBar(Window* bar, int maximum, int position, int page)
{
    if (auto* scrollBar = dynamic_cast<ScrollBar*>(bar))
        scrollBar->SetRangeAndPosition({0, maximum}, position, page);
}

ScrollView::BarNeeds ScrollView::NeedScrollBars() const
{
    const int w = GetWidth() - 2 * m_borderInset;
    const int h = GetHeight() - 2 * m_borderInset;
    const bool hNeeded = m_horizontalPolicy == SCROLLBAR_AS_NEEDED;
    const bool vNeeded = m_verticalPolicy == SCROLLBAR_AS_NEEDED;
    BarNeeds needs{m_horizontalPolicy == SCROLLBAR_ALWAYS, m_verticalPolicy == SCROLLBAR_ALWAYS};
    if (hNeeded && vNeeded) {
        const BarNeeds first{m_contentSize.width > w, m_contentSize.height > h};
        needs.horizontal = m_contentSize.width > w - (first.vertical ? VerticalBarWidth() : 0);
        needs.vertical = m_contentSize.height > h - (first.horizontal ? HorizontalBarHeight() : 0);
    } else if (hNeeded) {
        needs.horizontal = m_contentSize.width > w - (needs.vertical ? VerticalBarWidth() : 0);
    } else if (vNeeded) {
        needs.vertical = m_contentSize.height > h - (needs.horizontal ? HorizontalBarHeight() : 0);
    }
    return needs;
}

void ScrollView::UpdateScrollBars()
{
    const BarNeeds needs = NeedScrollBars();
    const int b = m_borderInset;
    const int s = m_scrollBarInset;
    const int bw = VerticalBarWidth();
    const int bh = HorizontalBarHeight();
    const int visW = GetWidth() - 2 * b - (needs.vertical ? bw : 0);
    const int visH = GetHeight() - 2 * b - (needs.horizontal ? bh : 0);
    if (m_horizontalBar) {
        if (needs.horizontal) {
            m_horizontalBar->Show();
            m_horizontalBar->BringToFront();
            m_horizontalBar->SetRect(b + s, GetHeight() - bh - b - s, visW - 2 * s, bh);
            FeedBar(m_horizontalBar, m_contentSize.width - visW, m_scrollPosition.x, visW - b);
        } else {
            m_horizontalBar->Hide();
        }
    }
    if (m_verticalBar) {
        if (needs.vertical) {
            m_verticalBar->Show();
            m_verticalBar->BringToFront();
            m_verticalBar->SetRect(GetWidth() - bw - b - s, b + s, bw, visH - 2 * s);
            FeedBar(m_verticalBar, m_contentSize.height - visH, m_scrollPosition.y, visH - b);
        } else {
            m_verticalBar->Hide();
        }
    }
}

// --- Layout ---------------------------------------------------------------------------------------------------

void ScrollView::ComputeContentSize()
{
    const int b = m_borderInset;
    const bool vertical = m_arrangement == ARRANGE_VERTICAL;
    int total = 0;
    for (const Entry& entry : m_entries)
        if (entry.managed)
            total += vertical ? entry.window->GetHeight() : entry.window->GetWidth();
    if (vertical)
        m_contentSize = {GetWidth() - 2 * b - (total > GetHeight() ? VerticalBarWidth() : 0), total};
    else
        m_contentSize = {total, GetHeight() - 2 * b - (total > GetWidth() ? HorizontalBarHeight() : 0)};
    m_scrollPosition = ClampScrollPosition(m_scrollPosition);
}

void ScrollView::ArrangeStackedChildren()
{
    const int b = m_borderInset;
    const bool vertical = m_arrangement == ARRANGE_VERTICAL;
    int offset = vertical ? b : 0;
    for (Entry& entry : m_entries) {
        Window* w = entry.window;
        const Rect r = w->GetRect();
        if (vertical) {
            w->SetRect(r.left, r.top, GetWidth() - 2 * b - (BarShown(m_verticalBar) ? VerticalBarWidth() : 0),
                       w->GetHeight());
            entry.contentPosition = {b, offset};
        } else {
            w->SetRect(r.left, r.top, w->GetWidth(),
                       GetHeight() - 2 * b - (BarShown(m_horizontalBar) ? HorizontalBarHeight() : 0));
            entry.contentPosition = {offset, b};
        }
        if (entry.managed)
            offset += vertical ? w->GetHeight() : w->GetWidth();
    }
}

void ScrollView::UpdateLayout()
{
    if (layoutSuspended)
        return;
    if (Stacking())
        ComputeContentSize();
    UpdateScrollBars();
    if (Stacking())
        ArrangeStackedChildren();
    const Size visible = VisibleSize();
    const Point p = m_scrollPosition;
    const Rect viewport(p.x, p.x + visible.width - 1, p.y, p.y + visible.height - 1);
    for (const Entry& entry : m_entries) {
        Window* w = entry.window;
        const Point c = entry.contentPosition;
        const Rect placed(c.x, c.x + w->GetWidth() - 1, c.y, c.y + w->GetHeight() - 1);
        if (entry.managed && !placed.Intersect(viewport).IsEmpty()) {
            w->SetRect(c.x - p.x, c.y - p.y, w->GetWidth(), w->GetHeight());
            w->Show();
        } else {
            w->Hide();
        }
    }
}

void ScrollView::OnSplitterMoved(Splitter* splitter, int edge)
{
    if (!Stacking())
        return;
    const checked_value<unsigned int> i = FindChild(splitter);
    if (!i || *i == 0)
        return;
    const bool vertical = m_arrangement == ARRANGE_VERTICAL;
    Entry& before = m_entries[*i - 1];
    Window* w = before.window;
    const int current = vertical ? w->GetHeight() : w->GetWidth();
    const Point c = m_entries[*i].contentPosition;
    const int presentEdge = vertical ? c.y - m_scrollPosition.y : c.x - m_scrollPosition.x;
    long long size = static_cast<long long>(current) + (edge - presentEdge);
    size = std::max<long long>(size, before.minimumSize ? *before.minimumSize : 1u);
    if (before.maximumSize)
        size = std::min<long long>(size, *before.maximumSize);
    if (size == current)
        return;
    const Rect r = w->GetRect();
    if (vertical)
        w->SetRect(r.left, r.top, w->GetWidth(), static_cast<int>(size));
    else
        w->SetRect(r.left, r.top, static_cast<int>(size), w->GetHeight());
    UpdateLayout();
}

// --- Window overrides ------------------------------------------------------------------------------------

bool ScrollView::OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags)
{
    constexpr std::uint32_t kCtrlAndShift = 0x08 | 0x10;
    if ((ignoreModifiedWheel && (flags & kCtrlAndShift) == kCtrlAndShift) || m_verticalPolicy == SCROLLBAR_NEVER)
        return false;
    bool handled = false;
    if (m_verticalBar) {
        const Point inBar = point + GetAbsolutePosition() - m_verticalBar->GetAbsolutePosition();
        handled = GetFrame()->DispatchMouseToWindow(Frame::kMouseWheel, m_verticalBar, inBar, flags, delta);
    }
    scrolled(m_scrollPosition);
    return handled;
}

void ScrollView::Draw(DrawContext& context)
{
    // The view paints no background; the border lies over the children.
    m_borders->DrawOver(context, m_borderInset, [&] { Window::Draw(context); });
}

void ScrollView::OnResize()
{
    m_scrollPosition = ClampScrollPosition(m_scrollPosition);
    UpdateLayout();
    m_borders->SetRect({0, GetWidth() - 1, 0, GetHeight() - 1});
}

void ScrollView::OnEnabledChanged(bool enabled)
{
    for (Window* bar : {m_horizontalBar, m_verticalBar})
        if (bar)
            bar->SetEnabled(enabled);
}

void ScrollView::OnChildRemoved(Window* child)
{
    if (GetFrame() && GetFrame()->IsShuttingDown())
        return;
    if (const checked_value<unsigned int> i = FindChild(child)) {
        m_entries.erase(m_entries.begin() + *i);
        UpdateLayout();
    }
}

} // namespace UI
