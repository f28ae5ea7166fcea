#include "ui/controls/Splitter.h"

#include "Canvas/UI/Cursor.h"
#include "Canvas/UI/Frame.h"
#include "ui/draw/DrawContext.h"

namespace UI {

Splitter::Splitter(Frame* frame, Window* parent, const String& name, int orientation, bool live)
    : Window(frame, parent, name), m_orientation(orientation), m_live(live)
{
    SetCursor(Cursor(AlongX() ? CursorShape::ArrowWE : CursorShape::ArrowNS, 0), false);
    if (AlongX())
        SetWidth(kThickness);
    else
        SetHeight(kThickness);
}

Splitter::~Splitter() = default;

void Splitter::DrawBar(DrawContext& context, std::uint32_t colour) const
{
    context.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, DrawContext::kDrawModeFill, colour,
                     GetEffectiveOpacity());
}

void Splitter::Draw(DrawContext& context)
{
    DrawBar(context, kColor);
}

bool Splitter::HoldsCapture() const
{
    return GetFrame()->GetCaptureWindow() == this;
}

int Splitter::ProposedEdge(Point point) const
{
    const Rect& rect = GetRect();
    return AlongX() ? rect.left + point.x - m_pressCoordinate : rect.top + point.y - m_pressCoordinate;
}

void Splitter::Propose(Point point)
{
    moved(this, ProposedEdge(point));
    changed();
}

bool Splitter::OnLeftButtonDown(Point point, std::uint32_t)
{
    GetFrame()->SetCapture(this);
    m_pressCoordinate = AlongX() ? point.x : point.y;
    m_dragging = true;
    return true;
}

bool Splitter::OnMouseMove(Point point, std::uint32_t)
{
    if (!HoldsCapture() || !m_dragging)
        return false;
    if (m_live)
        Propose(point);
    return true;
}

bool Splitter::OnLeftButtonUp(Point point, std::uint32_t)
{
    if (!HoldsCapture())
        return true;
    GetFrame()->ReleaseCapture();
    if (!m_live)
        Propose(point);
    m_pressCoordinate = 0;
    m_dragging = false;
    return true;
}

} // namespace UI
