#include "plugincore/dsp/RegionSegmentIndex.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

// A's end point comes first (is the edge's start) when B lies to its right, or straight below it.
bool StartsAtFirst(const RegionVertex& a, const RegionVertex& b)
{
    return b.x > a.x || (b.x == a.x && a.y > b.y);
}

bool HasNaN(const RegionVertex& v)
{
    return std::isnan(v.x) || std::isnan(v.y);
}

} // namespace

bool RegionSegmentIndex::Event::operator<(const Event& other) const
{
    if (x != other.x)
        return x < other.x;
    if (y != other.y)
        return y > other.y;
    if (kind != other.kind)
        return kind < other.kind;
    if (loop != other.loop)
        return loop < other.loop;
    return edge < other.edge;
}

void RegionSegmentIndex::Build(std::unique_ptr<RegionSegmentIndex>& holder, const RegionData& shape)
{
    auto index = std::make_unique<RegionSegmentIndex>();
    for (std::size_t loop = 0; loop < shape.loops.size(); ++loop)
        index->AddEdges(static_cast<std::int32_t>(loop), shape.loops[loop]);
    holder = std::move(index);
}

// Edges without extent add nothing, nor do edges with a NaN coordinate (they cannot be ordered).
void RegionSegmentIndex::AddEdges(std::int32_t loop, const RegionEdgeLoop& vertices)
{
    for (std::size_t e = 0; e + 1 < vertices.size(); ++e) {
        const RegionVertex& a = vertices[e];
        const RegionVertex& b = vertices[e + 1];
        if (a == b || HasNaN(a) || HasNaN(b))
            continue;
        const bool aStarts = StartsAtFirst(a, b);
        const RegionVertex& start = aStarts ? a : b;
        const RegionVertex& end = aStarts ? b : a;
        const auto edge = static_cast<std::uint32_t>(e);
        m_events.insert({start.x, start.y, loop, edge, kStart});
        m_events.insert({end.x, end.y, loop, edge, kEnd});
    }
}

void RegionSegmentIndex::Restart()
{
    m_activeEdges.clear();
    m_cursor = m_events.begin();
}

void RegionSegmentIndex::Apply(const Event& event)
{
    const EdgeKey key{event.loop, event.edge};
    if (event.kind == kStart)
        m_activeEdges.insert(key);
    else
        m_activeEdges.erase(key);
}

void RegionSegmentIndex::Query(const RegionData& shape, Batch& batch, RegionSegmentIndex& index)
{
    if (batch.empty())
        return;
    if (!index.m_hasState || !(batch.front().x > index.m_lastQueryX))
        index.Restart();
    auto query = batch.begin();
    while (index.m_cursor != index.m_events.end()) {
        const double c = index.m_cursor->x;
        for (; query != batch.end() && query->x <= c; ++query)
            index.Answer(shape, *query);
        if (query == batch.end())
            break;
        for (; index.m_cursor != index.m_events.end() && index.m_cursor->x == c; ++index.m_cursor)
            index.Apply(*index.m_cursor);
    }
    for (; query != batch.end(); ++query)
        query->intervals.clear();
    index.m_lastQueryX = batch.back().x;
    index.m_hasState = true;
}

void RegionSegmentIndex::Answer(const RegionData& shape, QueryEntry& entry) const
{
    if (m_activeEdges.empty())
        return;
    std::vector<double> crossings;
    crossings.reserve(m_activeEdges.size());
    for (const auto& [loop, edge] : m_activeEdges) {
        const RegionEdgeLoop& vertices = shape.LoopAt(static_cast<std::uint32_t>(loop));
        if (std::size_t{edge} + 1 >= vertices.size())
            continue; // not an edge of this shape
        const RegionVertex& a = vertices[edge];
        const RegionVertex& b = vertices[edge + 1];
        const bool aStarts = StartsAtFirst(a, b);
        const RegionVertex& start = aStarts ? a : b;
        const RegionVertex& end = aStarts ? b : a;
        const double run = end.x - start.x;
        crossings.push_back(run == 0.0 ? start.y : start.y + (end.y - start.y) * (entry.x - start.x) / run);
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
        entry.intervals.push_back({crossings[i], crossings[i + 1]});
}

} // namespace DSP
