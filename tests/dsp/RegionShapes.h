#pragma once

// Shapes for the region tests: closed rectangle loops and regions built from them.

#include "plugincore/dsp/Region.h"

#include <memory>
#include <utility>
#include <vector>

namespace RegionShapes {

// A closed loop (x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0): horizontal edge first.
inline DSP::RegionEdgeLoop Rectangle(double x0, double x1, double y0, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// A polygon per loop, no holes, bounds computed.
inline std::shared_ptr<DSP::Region> Polygons(std::vector<DSP::RegionEdgeLoop> loops, float featherMs = 0.0f)
{
    std::vector<DSP::RegionPolygon> polygons;
    for (std::uint32_t i = 0; i < loops.size(); ++i)
        polygons.push_back({i, {}});
    return std::make_shared<DSP::Region>(DSP::RegionData::FromLoops(std::move(polygons), std::move(loops)), featherMs);
}

// One polygon: loop 0 is the outer edge, the others its holes; bounds computed.
inline std::shared_ptr<DSP::Region> WithHoles(std::vector<DSP::RegionEdgeLoop> loops, float featherMs = 0.0f)
{
    DSP::RegionPolygon polygon;
    for (std::uint32_t i = 1; i < loops.size(); ++i)
        polygon.holes.push_back(i);
    return std::make_shared<DSP::Region>(DSP::RegionData::FromLoops({polygon}, std::move(loops)), featherMs);
}

} // namespace RegionShapes
