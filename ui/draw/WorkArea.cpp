#include "ui/draw/WorkArea.h"

#include <algorithm>
#include <utility>

namespace UI::Native {

namespace {

WorkAreaSource& Source()
{
    static WorkAreaSource source;
    return source;
}

// Cuts [start, end] to the length of [areaStart, areaEnd], then moves it inside.
void ClampAxis(std::int32_t& start, std::int32_t& end, std::int32_t areaStart, std::int32_t areaEnd)
{
    end = std::min(end, start + (areaEnd - areaStart));
    if (start < areaStart) {
        end += areaStart - start;
        start = areaStart;
    } else if (end > areaEnd) {
        start -= end - areaEnd;
        end = areaEnd;
    }
}

} // namespace

void SetWorkAreaSource(WorkAreaSource source)
{
    Source() = std::move(source);
}

Rect GetMonitorWorkArea(const Rect& rect)
{
    Rect workArea;
    if (Source() && Source()(rect, workArea))
        return workArea;
    return rect;
}

Rect ClampRectToWorkArea(const Rect& rect, const Rect& workArea)
{
    if (workArea.IsEmpty())
        return rect;
    Rect out = rect;
    ClampAxis(out.left, out.right, workArea.left, workArea.right);
    ClampAxis(out.top, out.bottom, workArea.top, workArea.bottom);
    return out;
}

Rect ClampRectToWorkArea(const Rect& rect)
{
    return ClampRectToWorkArea(rect, GetMonitorWorkArea(rect));
}

} // namespace UI::Native
