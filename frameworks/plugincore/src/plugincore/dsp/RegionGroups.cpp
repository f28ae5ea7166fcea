// Grouping of a region's polygons and the processing ranges of a group (members of DSP::Region).

#include "plugincore/dsp/Region.h"

#include "plugincore/dsp/RegionConversions.h"

#include <algorithm>
#include <cmath>

namespace DSP {

namespace {

// The sample span of one polygon of the source region.
struct Span
{
    std::uint32_t polygon = 0;
    std::uint64_t first = 1;
    std::uint64_t last = 0;
};

// Spans from the outer loops, sorted by first sample (equal firsts keep the polygon order).
std::vector<Span> SortedSpans(const RegionData& shape)
{
    std::vector<Span> spans;
    spans.reserve(shape.polygons.size());
    for (std::uint32_t i = 0; i < shape.polygons.size(); ++i) {
        const RegionBounds x = shape.OuterExtent(shape.polygons[i]).x;
        Span span{i};
        if (!x.IsEmpty()) {
            span.first = RegionConversions::ToUInt64(std::ceil(x.min));
            span.last = RegionConversions::ToUInt64(std::floor(x.max));
        }
        spans.push_back(span);
    }
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    return spans;
}

// Consecutive runs of sorted spans: a span starts a new run when it begins more than gap samples after
// the last sample of the span just before it.
std::vector<std::vector<Span>> CutIntoGroups(const std::vector<Span>& spans, std::uint32_t gap)
{
    std::vector<std::vector<Span>> groups;
    for (std::size_t m = 0; m < spans.size(); ++m) {
        if (m == 0 || spans[m - 1].last + gap < spans[m].first)
            groups.emplace_back();
        groups.back().push_back(spans[m]);
    }
    return groups;
}

// Appends a copy of loop index from source to target's loops; answers its new index.
std::uint32_t CopyLoop(const RegionData& source, std::uint32_t index, RegionData& target)
{
    target.loops.push_back(source.LoopAt(index));
    return static_cast<std::uint32_t>(target.loops.size() - 1);
}

// The group's polygons with their loops renumbered from 0, bounds from the outer loops.
RegionData BuildShape(const RegionData& source, const std::vector<Span>& group)
{
    RegionData shape;
    for (const Span& span : group) {
        const RegionPolygon& polygon = source.polygons[span.polygon];
        RegionPolygon copy;
        copy.outer = CopyLoop(source, polygon.outer, shape);
        for (std::uint32_t hole : polygon.holes)
            copy.holes.push_back(CopyLoop(source, hole, shape));
        shape.polygons.push_back(std::move(copy));
    }
    shape.ComputeBounds();
    return shape;
}

// The extent's length, 0 when it is empty.
double Length(const RegionBounds& bounds)
{
    return bounds.IsEmpty() ? 0.0 : bounds.max - bounds.min;
}

// The smallest of 8, 16, 32, ... that is not below samples (at most 2^63).
std::uint64_t WindowSize(float samples)
{
    constexpr std::uint64_t kFirstSize = 8;
    constexpr std::uint64_t kLargestSize = std::uint64_t{1} << 63;
    std::uint64_t size = kFirstSize;
    while (samples > static_cast<float>(size) && size < kLargestSize)
        size *= 2;
    return size;
}

} // namespace

std::vector<std::shared_ptr<Region>> Region::SplitIntoGroups(const std::shared_ptr<Region>& region, std::uint32_t gap)
{
    std::vector<std::shared_ptr<Region>> regions;
    if (!region)
        return regions;
    const RegionData& source = region->m_shape;
    for (const std::vector<Span>& group : CutIntoGroups(SortedSpans(source), gap)) {
        RegionData shape = BuildShape(source, group);
        auto made = std::make_shared<Region>(region->GetFeatherMs());
        made->m_shape.swap(shape);
        regions.push_back(std::move(made));
    }
    return regions;
}

float Region::GetWindowDuration(float sampleRate) const
{
    constexpr double kBandFactor = 0.05f;
    constexpr double kBandWindows = 32.0;
    const double spanSamples = sampleRate * 0.8f;
    float a = 1.0f;
    float b = 1.0f;
    for (const RegionPolygon& polygon : m_shape.polygons) {
        const RegionExtent extent = m_shape.OuterExtent(polygon);
        const float f = static_cast<float>(spanSamples / Length(extent.x));
        const float h = static_cast<float>(kBandWindows / (Length(extent.y) * kBandFactor));
        if (f > b)
            b = f;
        if (h > a)
            a = h;
    }
    const float c = a * 0.05f / b;
    if (c < kMinWindowSeconds)
        return kMinWindowSeconds;
    // A NaN (an infinite a over an infinite b) counts as too long.
    return c < kMaxWindowSeconds ? c : kMaxWindowSeconds;
}

Region::SampleRange Region::GetPaddedSampleRange(float sampleRate, std::uint64_t limit) const
{
    if (limit == 0)
        return {1, 0};
    const auto [first, last] = GetSampleRange();
    const std::uint64_t count = last < first ? 0 : last - first + 1;
    const std::uint64_t featherSamples =
        RegionConversions::RoundToCount<std::uint64_t>(GetFeatherMs() * 0.001f * sampleRate);
    const std::uint64_t ramp = std::min(featherSamples, count / 2);
    std::uint64_t pad = ramp / 2;
    if (!IsSingleRectangle()) {
        const float window = GetWindowDuration(sampleRate) * 0.7f * sampleRate;
        const std::uint64_t hop = WindowSize(window) / 8;
        const std::uint32_t v =
            RegionConversions::RoundToCount<std::uint32_t>(static_cast<float>(ramp) * 4.0f / static_cast<float>(hop));
        pad = ((std::uint64_t{v} + 2) * hop) / 4;
    }
    const std::uint64_t start = first < pad ? 0 : first - pad;
    const std::uint64_t end = std::min(limit, first + count + pad) - 1;
    return {start, end};
}

} // namespace DSP
