#pragma once

// DSP::Region: a selection on the time-frequency plane (polygons with holes over sample position and
// frequency) with a feathering time, handed around by shared pointer. Besides the queries of one region
// it splits a region into groups of polygons close in time and derives the analysis window and the
// padded processing range of a group. Not locked: one thread at a time (the element's offline
// selection processing).

#include "plugincore/dsp/RegionData.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace Util {
class DataStream;
}

namespace DSP {

class Region
{
public:
    // {first, last}, both inclusive; empty when last is below first.
    using SampleRange = std::pair<std::uint64_t, std::uint64_t>;
    // {min, max} in Hz.
    using FrequencyRange = std::pair<float, float>;

    static constexpr std::uint32_t kStreamTag = 0x00A7EA00;
    static constexpr unsigned char kStreamFormat = 0;
    static constexpr const char* kDumpHeader = "PolyRegion: ";
    static constexpr const char* kDumpPolygon = "\tPoly %d edgeloops: %d";
    static constexpr const char* kDumpHole = ",%d";
    static constexpr const char* kDumpLoop = "\t edge loop %d vertices: ";
    static constexpr const char* kDumpVertex = "%a,%a";
    static constexpr const char* kDumpVertexSeparator = " ";
    static constexpr const char* kDumpLineEnd = "\n";

    // Window lengths GetWindowDuration answers, in seconds.
    static constexpr float kMinWindowSeconds = 0.001f;
    static constexpr float kMaxWindowSeconds = 2.0f;

    // An empty region: no polygons, no loops, empty bounds.
    explicit Region(float featherMs = 0.0f);
    // A region of the given shape; its bounds are taken as they stand (see RegionData::FromLoops).
    Region(RegionData shape, float featherMs);
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    virtual void GetBounds(SampleRange& samples, FrequencyRange& frequencies) const;
    virtual ~Region() = default;
    // ceil(min) (at least 0) to floor(max) of the sample bounds; {1, 0} when they are empty.
    virtual SampleRange GetSampleRange() const;
    virtual FrequencyRange GetFrequencyRange() const;
    virtual std::uint64_t GetSampleCount() const;
    // A single rectangle reaching from 0 Hz or below to half the sample rate or above.
    virtual bool CoversAllFrequencies(float sampleRate) const;
    // Every polygon a rectangle from exactly 0 Hz to exactly half the sample rate (true with none).
    virtual bool IsFullBandTimeSelection(float sampleRate) const;
    virtual float GetFeatherMs() const { return m_featherMs; }
    virtual void SetFeatherMs(float featherMs) { m_featherMs = featherMs; }
    // Moves every vertex and the non-empty bounds.
    virtual void Offset(std::int64_t samples, float frequency);
    virtual bool HasPolygons() const { return !m_shape.polygons.empty(); }
    virtual bool IsSingleRectangle() const;
    // Feathering, polygons and loops equal; the bounds are not compared.
    virtual bool Equals(const Region& other) const;
    virtual std::shared_ptr<Region> Clone() const;
    // Writes the stream form; false when the stream raised.
    virtual bool Write(Util::DataStream& stream) const;
    // Prints the text dump to standard output.
    virtual void Dump() const { Dump(stdout); }

    void Dump(std::FILE* out) const;

    // Reads the stream form back; null when the stream is short, the tag or format differs, a count
    // asks for more bytes than the stream still holds, or an index names no loop. The bounds are
    // computed from the outer loops.
    static std::shared_ptr<Region> Read(Util::DataStream& stream);

    const RegionData& GetShape() const { return m_shape; }

    // --- Grouping and processing ranges ---------------------------------------------------------
    // One new region per group of polygons whose sample spans follow each other within gap samples,
    // in ascending order of their first sample; empty for a null or empty region.
    static std::vector<std::shared_ptr<Region>> SplitIntoGroups(const std::shared_ptr<Region>& region,
                                                                std::uint32_t gap);
    // Seconds of analysis window for the polygons: short for short polygons, long for narrow bands.
    float GetWindowDuration(float sampleRate) const;
    // The sample range widened by the feathering and the analysis window, end below limit; {1, 0}
    // when limit is 0.
    SampleRange GetPaddedSampleRange(float sampleRate, std::uint64_t limit) const;

private:
    RegionData m_shape;
    float m_featherMs = 0.0f;
};

} // namespace DSP
