#pragma once

// DSP::RegionSegmentIndex: a sweep line over the edges of every loop of a region's shape that answers,
// at ascending time positions, the frequency intervals inside the shape (even-odd rule, holes alike).
// Batches in ascending x continue the sweep; a batch that goes back restarts it. The index keeps loop
// and edge numbers only: every query passes the shape it was built from. One thread at a time.

#include "plugincore/dsp/RegionData.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace DSP {

class RegionSegmentIndex
{
public:
    struct Interval
    {
        double low = 0.0;
        double high = 0.0;

        bool operator==(const Interval&) const = default;
    };

    struct QueryEntry
    {
        double x = 0.0;
        std::vector<Interval> intervals; // answers are appended
    };

    // Entries in ascending x.
    using Batch = std::vector<QueryEntry>;

    // Makes an index over the shape's edges into holder, replacing what it held.
    static void Build(std::unique_ptr<RegionSegmentIndex>& holder, const RegionData& shape);
    // Answers the batch in place against shape and moves the sweep on.
    static void Query(const RegionData& shape, Batch& batch, RegionSegmentIndex& index);

    // An index over no edges; Build makes one over a shape.
    RegionSegmentIndex() = default;
    RegionSegmentIndex(const RegionSegmentIndex&) = delete;
    RegionSegmentIndex& operator=(const RegionSegmentIndex&) = delete;

private:
    enum Kind : std::uint32_t {
        kEnd = 1,
        kStart = 2,
    };

    struct Event
    {
        double x = 0.0;
        double y = 0.0;
        std::int32_t loop = 0;
        std::uint32_t edge = 0;
        std::uint32_t kind = kStart;

        // x ascending, y descending, ends before starts, then loop and edge.
        bool operator<(const Event& other) const;
    };

    using EdgeKey = std::pair<std::int32_t, std::uint32_t>; // {loop, edge}

    void AddEdges(std::int32_t loop, const RegionEdgeLoop& vertices);
    void Restart();
    void Apply(const Event& event);
    void Answer(const RegionData& shape, QueryEntry& entry) const;

    std::set<Event> m_events;
    double m_lastQueryX = 0.0;
    bool m_hasState = false;
    std::set<Event>::const_iterator m_cursor = m_events.end();
    std::set<EdgeKey> m_activeEdges;
};

} // namespace DSP
