#pragma once

// DSP::RegionData: the shape of a time-frequency region. Polygons refer by index to closed edge loops
// (the first vertex repeated last); x is the position in samples, y the frequency in Hz. The sample and
// frequency bounds are kept beside the loops and recomputed only by ComputeBounds. A plain value; one
// thread at a time.

#include <cstdint>
#include <utility>
#include <vector>

namespace DSP {

struct RegionVertex
{
    double x = 0.0; // samples
    double y = 0.0; // Hz

    bool operator==(const RegionVertex&) const = default;
};

using RegionEdgeLoop = std::vector<RegionVertex>;

struct RegionPolygon
{
    std::uint32_t outer = 0;          // index of the outer edge loop
    std::vector<std::uint32_t> holes; // indices of the hole loops, in order

    bool operator==(const RegionPolygon&) const = default;
};

// {min, max}; empty unless min <= max (so a NaN makes it empty).
struct RegionBounds
{
    double min = 1.0;
    double max = 0.0;

    bool IsEmpty() const { return !(min <= max); }
    // Widens to take in value; a NaN changes nothing.
    void Include(double value);
    // Widens to take in other; an empty other changes nothing, an empty this becomes other.
    void Include(const RegionBounds& other);
};

// The x and y extent of a loop's vertices, NaN coordinates skipped.
struct RegionExtent
{
    RegionBounds x;
    RegionBounds y;
};

struct RegionData
{
    // Coordinates closer than this count as equal in the rectangle test.
    static constexpr double kRectangleTolerance = 0.00001;
    // A rectangle's outer loop: four corners and the first repeated.
    static constexpr std::size_t kRectangleVertexCount = 5;

    std::vector<RegionPolygon> polygons;
    std::vector<RegionEdgeLoop> loops;
    RegionBounds sampleBounds;
    RegionBounds frequencyBounds;

    // The polygons and loops as given, bounds computed from the outer loops.
    static RegionData FromLoops(std::vector<RegionPolygon> polygons, std::vector<RegionEdgeLoop> loops);

    // The loop at index; an empty loop when the index names none.
    const RegionEdgeLoop& LoopAt(std::uint32_t index) const;
    // True when every outer and hole index names a loop.
    bool HasValidIndices() const;
    // True when polygon i has no holes and its outer loop is an axis-aligned closed rectangle.
    bool IsRectangle(std::uint32_t i) const;

    static RegionExtent ExtentOf(const RegionEdgeLoop& loop);
    RegionExtent OuterExtent(const RegionPolygon& polygon) const { return ExtentOf(LoopAt(polygon.outer)); }
    // Bounds over the polygons' outer loops (holes never count).
    void ComputeBounds();

    void swap(RegionData& other) noexcept;
};

} // namespace DSP
