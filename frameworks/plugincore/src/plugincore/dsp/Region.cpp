#include "plugincore/dsp/Region.h"

#include "plugincore/dsp/RegionConversions.h"

#include "qvbase/util/DataStream.h"

#include <cmath>

namespace DSP {

namespace {

// Least stream bytes behind each count: a loop's vertex count, a vertex's two doubles, a polygon's outer
// index and hole count, a hole index. A count that asks for more than the stream still holds is refused
// before anything is allocated for it.
constexpr std::uint64_t kBytesPerLoop = 4;
constexpr std::uint64_t kBytesPerVertex = 16;
constexpr std::uint64_t kBytesPerPolygon = 8;
constexpr std::uint64_t kBytesPerHole = 4;

bool Fits(Util::DataStream& stream, std::uint32_t count, std::uint64_t bytesEach)
{
    const std::int64_t remaining = stream.BytesRemaining();
    return remaining >= 0 && count * bytesEach <= static_cast<std::uint64_t>(remaining);
}

// Reads a count, refuses it when its items cannot fit in the rest of the stream, then reads each item.
template <typename T, typename ReadItem>
bool ReadCounted(Util::DataStream& stream, std::vector<T>& items, std::uint64_t bytesEach, ReadItem readItem)
{
    const std::uint32_t count = stream.ExtractUInt();
    if (!Fits(stream, count, bytesEach))
        return false;
    items.resize(count);
    for (T& item : items) {
        if (!readItem(item))
            return false;
    }
    return true;
}

bool ReadLoops(Util::DataStream& stream, std::vector<RegionEdgeLoop>& loops)
{
    return ReadCounted(stream, loops, kBytesPerLoop, [&stream](RegionEdgeLoop& loop) {
        return ReadCounted(stream, loop, kBytesPerVertex, [&stream](RegionVertex& vertex) {
            stream.Extract(vertex.x).Extract(vertex.y);
            return true;
        });
    });
}

bool ReadPolygons(Util::DataStream& stream, std::vector<RegionPolygon>& polygons)
{
    return ReadCounted(stream, polygons, kBytesPerPolygon, [&stream](RegionPolygon& polygon) {
        stream.Extract(polygon.outer);
        return ReadCounted(stream, polygon.holes, kBytesPerHole, [&stream](std::uint32_t& hole) {
            stream.Extract(hole);
            return true;
        });
    });
}

std::shared_ptr<Region> ReadRegion(Util::DataStream& stream)
{
    if (stream.ExtractUInt() != Region::kStreamTag || stream.ExtractUChar() != Region::kStreamFormat)
        return nullptr;
    const float featherMs = stream.ExtractFloat();
    std::vector<RegionEdgeLoop> loops;
    std::vector<RegionPolygon> polygons;
    if (!ReadLoops(stream, loops) || !ReadPolygons(stream, polygons))
        return nullptr;
    RegionData shape = RegionData::FromLoops(std::move(polygons), std::move(loops));
    if (!shape.HasValidIndices())
        return nullptr;
    return std::make_shared<Region>(std::move(shape), featherMs);
}

void MoveBounds(RegionBounds& bounds, double by)
{
    if (bounds.IsEmpty())
        return;
    bounds.min += by;
    bounds.max += by;
}

} // namespace

Region::Region(float featherMs) : m_featherMs(featherMs)
{
}

Region::Region(RegionData shape, float featherMs) : m_shape(std::move(shape)), m_featherMs(featherMs)
{
}

void Region::GetBounds(SampleRange& samples, FrequencyRange& frequencies) const
{
    samples = GetSampleRange();
    frequencies = GetFrequencyRange();
}

Region::SampleRange Region::GetSampleRange() const
{
    const RegionBounds& bounds = m_shape.sampleBounds;
    if (bounds.IsEmpty())
        return {1, 0};
    const double first = std::ceil(bounds.min);
    return {RegionConversions::ToUInt64(first < 0.0 ? 0.0 : first),
            RegionConversions::ToUInt64(std::floor(bounds.max))};
}

Region::FrequencyRange Region::GetFrequencyRange() const
{
    return {static_cast<float>(m_shape.frequencyBounds.min), static_cast<float>(m_shape.frequencyBounds.max)};
}

std::uint64_t Region::GetSampleCount() const
{
    const auto [first, last] = GetSampleRange();
    return last < first ? 0 : last - first + 1;
}

bool Region::CoversAllFrequencies(float sampleRate) const
{
    if (!IsSingleRectangle())
        return false;
    const float nyquist = sampleRate * 0.5f;
    if (std::isnan(nyquist) || nyquist < 0.0f)
        return true;
    const auto [low, high] = GetFrequencyRange();
    return low <= high && low <= 0.0f && high >= nyquist;
}

bool Region::IsFullBandTimeSelection(float sampleRate) const
{
    const double nyquist = sampleRate * 0.5f;
    for (std::uint32_t i = 0; i < m_shape.polygons.size(); ++i) {
        if (!m_shape.IsRectangle(i))
            return false;
        const RegionBounds y = m_shape.OuterExtent(m_shape.polygons[i]).y;
        if (!(y.min == 0.0 && y.max == nyquist))
            return false;
    }
    return true;
}

void Region::Offset(std::int64_t samples, float frequency)
{
    const double dx = static_cast<double>(samples);
    const double dy = frequency;
    for (RegionEdgeLoop& loop : m_shape.loops) {
        for (RegionVertex& vertex : loop) {
            vertex.x += dx;
            vertex.y += dy;
        }
    }
    MoveBounds(m_shape.sampleBounds, dx);
    MoveBounds(m_shape.frequencyBounds, dy);
}

bool Region::IsSingleRectangle() const
{
    return m_shape.polygons.size() == 1 && m_shape.loops.size() == 1 && m_shape.IsRectangle(0);
}

bool Region::Equals(const Region& other) const
{
    return m_featherMs == other.m_featherMs && m_shape.polygons == other.m_shape.polygons &&
           m_shape.loops == other.m_shape.loops;
}

std::shared_ptr<Region> Region::Clone() const
{
    return std::make_shared<Region>(RegionData(m_shape), m_featherMs);
}

bool Region::Write(Util::DataStream& stream) const
{
    try {
        stream.Insert(kStreamTag).Insert(kStreamFormat).Insert(m_featherMs);
        stream.Insert(static_cast<std::uint32_t>(m_shape.loops.size()));
        for (const RegionEdgeLoop& loop : m_shape.loops) {
            stream.Insert(static_cast<std::uint32_t>(loop.size()));
            for (const RegionVertex& vertex : loop)
                stream.Insert(vertex.x).Insert(vertex.y);
        }
        stream.Insert(static_cast<std::uint32_t>(m_shape.polygons.size()));
        for (const RegionPolygon& polygon : m_shape.polygons) {
            stream.Insert(polygon.outer).Insert(static_cast<std::uint32_t>(polygon.holes.size()));
            for (std::uint32_t hole : polygon.holes)
                stream.Insert(hole);
        }
    } catch (const Util::Exception::DataStreamIO&) {
        return false;
    }
    return true;
}

std::shared_ptr<Region> Region::Read(Util::DataStream& stream)
{
    try {
        return ReadRegion(stream);
    } catch (const Util::Exception::DataStreamIO&) {
        return nullptr;
    }
}

void Region::Dump(std::FILE* out) const
{
    std::fputs(kDumpHeader, out);
    for (std::size_t i = 0; i < m_shape.polygons.size(); ++i) {
        const RegionPolygon& polygon = m_shape.polygons[i];
        std::fprintf(out, kDumpPolygon, static_cast<int>(i), static_cast<int>(polygon.outer));
        for (std::uint32_t hole : polygon.holes)
            std::fprintf(out, kDumpHole, static_cast<int>(hole));
        std::fputs(kDumpLineEnd, out);
    }
    for (std::size_t j = 0; j < m_shape.loops.size(); ++j) {
        std::fprintf(out, kDumpLoop, static_cast<int>(j));
        const char* separator = "";
        for (const RegionVertex& vertex : m_shape.loops[j]) {
            std::fputs(separator, out);
            std::fprintf(out, kDumpVertex, vertex.x, vertex.y);
            separator = kDumpVertexSeparator;
        }
        std::fputs(kDumpLineEnd, out);
    }
}

} // namespace DSP
