#pragma once

// UI::ScrollView: a window that shows a larger content area through a viewport. Its entries are child
// windows that it moves, shows and hides as the content scrolls; they keep the content positions their
// client gives them, or are stacked in a column or a row, the view then computing the content size. It
// owns a horizontal and a vertical scroll bar from the canvas's control kit (or given to it), shown and
// placed as the content requires, and a border painter (an outline unless a client picks another style).
// UI thread.

#include "Canvas/UI/Window.h"
#include "ui/controls/Borders.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

class Splitter;

class ScrollView : public Window
{
public:
    enum Arrangement : int { ARRANGE_FREE = 0, ARRANGE_VERTICAL = 1, ARRANGE_HORIZONTAL = 2 };
    enum ScrollBarPolicy : int { SCROLLBAR_AS_NEEDED = 0, SCROLLBAR_NEVER = 1, SCROLLBAR_ALWAYS = 2 };

    struct Entry
    {
        Window* window = nullptr;
        Point contentPosition;
        checked_value<unsigned int> minimumSize;
        checked_value<unsigned int> maximumSize;
        bool managed = true;
    };

    ScrollView(Frame* frame, Window* parent, const String& name, int arrangement, int horizontalPolicy,
               int verticalPolicy, Window* horizontalBar = nullptr, Window* verticalBar = nullptr,
               checked_value<unsigned int> borderColor = {});
    ~ScrollView() override;

    // The scroll position, after a wheel event was handed to the vertical bar.
    Signal<const Point&> scrolled;

    // While set, UpdateLayout does nothing; clients clear it after bulk changes and relayout.
    bool layoutSuspended = false;
    // Wheel events with Ctrl and Shift both held are left to the parent.
    bool ignoreModifiedWheel = false;

    void InsertChildWithSizes(unsigned index, Window* window, checked_value<unsigned int> minimumSize,
                              checked_value<unsigned int> maximumSize);
    void InsertChildAt(unsigned index, Window* window, Point contentPosition, bool managed);
    void RemoveChildAt(unsigned index);
    void ClearChildren();
    checked_value<unsigned int> FindChild(const Window* window) const;
    void SetChildPosition(Window* window, Point contentPosition);
    void SetChildManaged(Window* window, bool managed);
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    Size GetContentSize() const { return m_contentSize; }
    void SetContentSize(Size size);
    Point GetScrollPosition() const { return m_scrollPosition; }
    void SetScrollPosition(Point position);
    void ScrollTo(int x, int y) { SetScrollPosition({x, y}); }
    void ScrollBy(int dx, int dy) { SetScrollPosition({m_scrollPosition.x + dx, m_scrollPosition.y + dy}); }
    // The rectangle is in content coordinates.
    void ScrollRectIntoView(const Rect& rect);
    void EnsureVisible(const Window* window);

    Size GetScrollExtent() const;
    Point ClampScrollPosition(Point position) const;

    checked_value<unsigned int> GetBorderColor() const { return m_borderColor; }
    void SetBorderColor(checked_value<unsigned int> colour);
    int GetBorderInset() const { return m_borderInset; }
    // The border painter; a style picked here takes its inset at the next SetBorderColor.
    Borders& GetBorders() { return *m_borders; }
    void SetScrollBarInset(int inset);
    int GetScrollBarInset() const { return m_scrollBarInset; }

    Window* GetHorizontalScrollBar() const { return m_horizontalBar; }
    Window* GetVerticalScrollBar() const { return m_verticalBar; }
    Arrangement GetArrangement() const { return m_arrangement; }

    void UpdateLayout();
    void Relayout() { UpdateLayout(); }
    void UpdateScrollBars();

    // The bars' position slots, connected to the positionChanged of bars that are UI::ScrollBar.
    void OnHorizontalBarMoved(int position) { ScrollTo(position, m_scrollPosition.y); }
    void OnVerticalBarMoved(int position) { ScrollTo(m_scrollPosition.x, position); }
    // A splitter entry proposes its edge at the view coordinate along the stacking axis: resizes the
    // entry in front of it within its limits. Connected to the moved of every splitter entry.
    void OnSplitterMoved(Splitter* splitter, int edge);

    void Draw(DrawContext& context) override;
    void OnChildRemoved(Window* child) override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;

private:
    struct BarNeeds
    {
        bool horizontal = false;
        bool vertical = false;
    };

    Window* AdoptBar(Window* bar, const char* nameFormat, int orientation, void (ScrollView::*moved)(int));
    // Range {0, maximum}, position and page, for a bar that is a UI::ScrollBar.
    static void FeedBar(Window* bar, int maximum, int position, int page);
    BarNeeds NeedScrollBars() const;
    bool Stacking() const { return m_arrangement != ARRANGE_FREE; }
    void ComputeContentSize();
    void ArrangeStackedChildren();
    int VerticalBarWidth() const { return m_verticalBar ? m_verticalBar->GetWidth() : 0; }
    int HorizontalBarHeight() const { return m_horizontalBar ? m_horizontalBar->GetHeight() : 0; }
    bool BarShown(const Window* bar) const { return bar && bar->IsVisible(); }
    Size VisibleSize() const;

    Arrangement m_arrangement;
    ScrollBarPolicy m_horizontalPolicy;
    ScrollBarPolicy m_verticalPolicy;
    Window* m_horizontalBar = nullptr;
    Window* m_verticalBar = nullptr;
    checked_value<unsigned int> m_borderColor;
    int m_scrollBarInset = 0;
    int m_borderInset = 0;
    std::unique_ptr<Borders> m_borders;
    std::vector<Entry> m_entries;
    Size m_contentSize{100, 100};
    Point m_scrollPosition;
};

} // namespace UI
