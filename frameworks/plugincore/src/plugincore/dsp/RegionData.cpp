#include "plugincore/dsp/RegionData.h"

#include <cmath>

namespace DSP {

namespace {

// The larger of a and b is at most the smaller + the tolerance; a NaN fails.
bool NearlyEqual(double a, double b)
{
    if (a > b)
        std::swap(a, b);
    return b <= a + RegionData::kRectangleTolerance;
}

bool IsClosedRectangle(const RegionEdgeLoop& loop)
{
    if (loop.size() != RegionData::kRectangleVertexCount)
        return false;
    const RegionVertex& p0 = loop[0];
    const RegionVertex& p1 = loop[1];
    const RegionVertex& p2 = loop[2];
    const RegionVertex& p3 = loop[3];
    const RegionVertex& p4 = loop[4];
    if (!(p4.x == p0.x && p4.y == p0.y))
        return false;
    // Horizontal first edge, then vertical.
    if (NearlyEqual(p1.x, p2.x) && NearlyEqual(p0.y, p1.y))
        return NearlyEqual(p0.x, p3.x) && NearlyEqual(p2.y, p3.y);
    // Vertical first edge, then horizontal.
    return NearlyEqual(p0.x, p1.x) && NearlyEqual(p1.y, p2.y) && NearlyEqual(p2.x, p3.x) && NearlyEqual(p3.y, p0.y);
}

const RegionEdgeLoop kNoLoop;

} // namespace

void RegionBounds::Include(double value)
{
    if (std::isnan(value))
        return;
    if (IsEmpty()) {
        min = max = value;
        return;
    }
    min = std::fmin(min, value);
    max = std::fmax(max, value);
}

void RegionBounds::Include(const RegionBounds& other)
{
    if (other.IsEmpty())
        return;
    if (IsEmpty()) {
        *this = other;
        return;
    }
    min = std::fmin(min, other.min);
    max = std::fmax(max, other.max);
}

RegionData RegionData::FromLoops(std::vector<RegionPolygon> polygons, std::vector<RegionEdgeLoop> loops)
{
    RegionData shape;
    shape.polygons = std::move(polygons);
    shape.loops = std::move(loops);
    shape.ComputeBounds();
    return shape;
}

const RegionEdgeLoop& RegionData::LoopAt(std::uint32_t index) const
{
    return index < loops.size() ? loops[index] : kNoLoop;
}

bool RegionData::HasValidIndices() const
{
    for (const RegionPolygon& polygon : polygons) {
        if (polygon.outer >= loops.size())
            return false;
        for (std::uint32_t hole : polygon.holes) {
            if (hole >= loops.size())
                return false;
        }
    }
    return true;
}

bool RegionData::IsRectangle(std::uint32_t i) const
{
    if (i >= polygons.size() || !polygons[i].holes.empty())
        return false;
    return IsClosedRectangle(LoopAt(polygons[i].outer));
}

RegionExtent RegionData::ExtentOf(const RegionEdgeLoop& loop)
{
    RegionExtent extent;
    for (const RegionVertex& vertex : loop) {
        extent.x.Include(vertex.x);
        extent.y.Include(vertex.y);
    }
    return extent;
}

void RegionData::ComputeBounds()
{
    sampleBounds = {};
    frequencyBounds = {};
    for (const RegionPolygon& polygon : polygons) {
        const RegionExtent extent = OuterExtent(polygon);
        sampleBounds.Include(extent.x);
        frequencyBounds.Include(extent.y);
    }
}

void RegionData::swap(RegionData& other) noexcept
{
    polygons.swap(other.polygons);
    loops.swap(other.loops);
    std::swap(sampleBounds, other.sampleBounds);
    std::swap(frequencyBounds, other.frequencyBounds);
}

} // namespace DSP
