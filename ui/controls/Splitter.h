#pragma once

// UI::Splitter: a thin draggable divider, 3 pixels across. It never moves itself: a drag proposes a new
// left (orientation 0) or top edge in parent coordinates through moved, on every move when live, else
// once at release, and the owner re-lays the neighbouring windows and the splitter. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>

namespace UI {

class Splitter : public Window
{
public:
    static constexpr int kThickness = 3;
    static constexpr std::uint32_t kColor = 0xFFFFFFFFu;

    // orientation 0 is dragged along x; any other value along y.
    Splitter(Frame* frame, Window* parent, const String& name, int orientation, bool live);
    ~Splitter() override;

    // The splitter and its proposed new edge.
    Signal<Splitter*, int> moved;
    // Right after every moved.
    Signal<> changed;

    int GetOrientation() const { return m_orientation; }
    bool IsLive() const { return m_live; }
    bool IsDragging() const { return m_dragging; }

    void Draw(DrawContext& context) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;

protected:
    // Fills the whole window in colour.
    void DrawBar(DrawContext& context, std::uint32_t colour) const;

private:
    bool AlongX() const { return m_orientation == 0; }
    bool HoldsCapture() const;
    // The edge that puts the press point under point.
    int ProposedEdge(Point point) const;
    void Propose(Point point);

    int m_orientation;
    bool m_live;
    int m_pressCoordinate = 0;
    bool m_dragging = false;
};

} // namespace UI
