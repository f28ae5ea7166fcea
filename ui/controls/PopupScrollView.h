#pragma once

// UI::PopupScrollView: the plain vertical scroller a combo box's pop-up list lives in. It shows its
// content child (placed at a content position, moved up by the scroll offset) cut to its own rectangle
// and scrolls it with the mouse wheel; it has no scroll bar window of its own. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"

#include <cstdint>

namespace UI {

class PopupScrollView : public Window
{
public:
    // Pixels scrolled per wheel notch.
    static constexpr std::int32_t kWheelStep = 20;
    static constexpr std::int32_t kWheelDelta = 120;

    PopupScrollView(Frame* frame, Window* parent, const String& name, std::uint32_t borderColour);

    // child becomes the content, at position in content coordinates.
    void InsertChildAt(Window* child, Point position);
    Size GetContentSize() const { return m_contentSize; }
    void SetContentSize(Size size);
    std::int32_t GetScrollOffset() const { return m_scrollOffset; }
    // Clamped to the content below the view.
    void ScrollTo(std::int32_t offset);
    // The width of the visible vertical scroll bar; this view never shows one.
    checked_value<int> GetVerticalScrollBarWidth() const { return {}; }
    std::uint32_t GetBorderColor() const { return m_borderColour; }

    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;
    void OnResize() override { ScrollTo(m_scrollOffset); }

private:
    void PlaceContent();

    Window* m_content = nullptr;
    Point m_contentPosition;
    Size m_contentSize;
    std::int32_t m_scrollOffset = 0;
    std::uint32_t m_borderColour;
};

} // namespace UI
