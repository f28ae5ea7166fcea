#include "plugincore/dsp/Region.h"

#include "RegionShapes.h"
#include "util/TempFolder.h"

#include "qvbase/util/FileStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

using DSP::Region;
using DSP::RegionData;
using DSP::RegionEdgeLoop;
using DSP::RegionPolygon;
using RegionShapes::Polygons;
using RegionShapes::Rectangle;
using RegionShapes::WithHoles;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RegionRectangleTest, ClosedAxisAlignedLoopsWithinTheTolerancePass)
{
    struct Case
    {
        const char* name;
        RegionEdgeLoop loop;
        bool rectangle;
    };
    const Case cases[] = {
        {"horizontal first", {{0, 0}, {100, 0}, {100, 1000}, {0, 1000}, {0, 0}}, true},
        {"vertical first", {{0, 0}, {0, 1000}, {100, 1000}, {100, 0}, {0, 0}}, true},
        {"corner off by 0.000005", {{0, 0}, {100.000005, 0}, {100, 1000}, {0, 1000}, {0, 0}}, true},
        {"corner off by 0.00002", {{0, 0}, {100.00002, 0}, {100, 1000}, {0, 1000}, {0, 0}}, false},
        {"not closed", {{0, 0}, {100, 0}, {100, 1000}, {0, 1000}}, false},
        {"closing vertex off by a little", {{0, 0}, {100, 0}, {100, 1000}, {0, 1000}, {0, 0.000001}}, false},
        // The first two edges fit the horizontal-first orientation, so the other is never tried.
        {"trapezoid", {{0, 0}, {100, 0}, {100, 1000}, {10, 1000}, {0, 0}}, false},
        {"diamond", {{50, 0}, {100, 500}, {50, 1000}, {0, 500}, {50, 0}}, false},
        {"NaN corner", {{0, 0}, {100, 0}, {100, kNaN}, {0, 1000}, {0, 0}}, false},
        {"six vertices", {{0, 0}, {50, 0}, {100, 0}, {100, 1000}, {0, 1000}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Polygons({c.loop})->IsSingleRectangle(), c.rectangle);
    }
}

TEST(RegionRectangleTest, HolesOtherPolygonsAndMissingLoopsAreNoSingleRectangle)
{
    const auto holed = WithHoles({Rectangle(0, 100, 0, 1000), Rectangle(10, 20, 10, 20)});
    EXPECT_FALSE(holed->GetShape().IsRectangle(0));
    EXPECT_FALSE(holed->IsSingleRectangle());

    const auto two = Polygons({Rectangle(0, 100, 0, 1000), Rectangle(200, 300, 0, 1000)});
    EXPECT_TRUE(two->GetShape().IsRectangle(1));
    EXPECT_FALSE(two->GetShape().IsRectangle(2));
    EXPECT_FALSE(two->IsSingleRectangle());

    // A polygon naming a loop that does not exist is no rectangle (and nothing reads past the loops).
    const Region dangling(RegionData::FromLoops({{7, {}}}, {Rectangle(0, 100, 0, 1000)}), 0.0f);
    EXPECT_FALSE(dangling.IsSingleRectangle());
    EXPECT_TRUE(dangling.GetShape().sampleBounds.IsEmpty());
    EXPECT_FALSE(Region().IsSingleRectangle());
}

TEST(RegionTest, FullBandQueriesAtOneSampleRate)
{
    constexpr float kRate = 44100.0f;
    RegionData unbounded;
    unbounded.polygons = {{0, {}}};
    unbounded.loops = {Rectangle(0, 44100, 0, 22050)};
    struct Case
    {
        const char* name;
        std::shared_ptr<Region> region;
        float rate;
        bool coversAll;
        bool fullBand;
    };
    const Case cases[] = {
        {"0 to Nyquist", Polygons({Rectangle(0, 44100, 0, 22050)}), kRate, true, true},
        {"10 Hz to Nyquist", Polygons({Rectangle(0, 44100, 10, 22050)}), kRate, false, false},
        {"beyond both ends", Polygons({Rectangle(0, 44100, -5, 30000)}), kRate, true, false},
        // The frequency test reads the bounds, the full-band test the loops.
        {"bounds never computed", std::make_shared<Region>(std::move(unbounded), 0.0f), kRate, false, true},
        {"two full-band rectangles", Polygons({Rectangle(0, 10, 0, 22050), Rectangle(20, 30, 0, 22050)}), kRate, false,
         true},
        {"full band with a hole", WithHoles({Rectangle(0, 10, 0, 22050), Rectangle(2, 3, 5, 6)}), kRate, false, false},
        {"NaN rate", Polygons({Rectangle(0, 44100, 10, 20)}), std::nanf(""), true, false},
        {"negative rate", Polygons({Rectangle(0, 44100, 10, 20)}), -1.0f, true, false},
        {"empty", std::make_shared<Region>(), kRate, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.region->CoversAllFrequencies(c.rate), c.coversAll);
        EXPECT_EQ(c.region->IsFullBandTimeSelection(c.rate), c.fullBand);
    }
}

TEST(RegionTest, SampleRangeRoundsTheBoundsInward)
{
    struct Case
    {
        double min;
        double max;
        Region::SampleRange range;
        std::uint64_t count;
    };
    const Case cases[] = {
        {-3.5, 10.2, {0, 10}, 11},
        {1.0, 0.0, {1, 0}, 0},   // empty
        {kNaN, 10.0, {1, 0}, 0}, // empty
        {5.0, 5.0, {5, 5}, 1},
        {5.2, 5.8, {6, 5}, 0}, // no whole sample inside
        {1e30, 2e30, {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
        RegionData shape;
        shape.sampleBounds = {c.min, c.max};
        shape.frequencyBounds = {0.1, 22050.7};
        const Region region(std::move(shape), 0.0f);
        Region::SampleRange samples;
        Region::FrequencyRange frequencies;
        region.GetBounds(samples, frequencies);
        EXPECT_EQ(samples, c.range);
        EXPECT_EQ(region.GetSampleCount(), c.count);
        EXPECT_EQ(frequencies, (Region::FrequencyRange{0.1f, 22050.7f}));
    }
    EXPECT_EQ(Region().GetSampleRange(), (Region::SampleRange{1, 0}));
    EXPECT_EQ(Region().GetSampleCount(), 0u);
    EXPECT_FALSE(Region().HasPolygons());
}

TEST(RegionTest, OffsetMovesVerticesAndOnlyNonEmptyBounds)
{
    const auto bounded = Polygons({Rectangle(100, 200, 50, 80)});
    bounded->Offset(-40, 2.5f);
    EXPECT_EQ(bounded->GetShape().loops[0], Rectangle(60, 160, 52.5, 82.5));
    EXPECT_EQ(bounded->GetSampleRange(), (Region::SampleRange{60, 160}));
    EXPECT_EQ(bounded->GetFrequencyRange(), (Region::FrequencyRange{52.5f, 82.5f}));

    RegionData shape;
    shape.polygons = {{0, {}}};
    shape.loops = {Rectangle(100, 200, 50, 80)};
    Region unbounded(std::move(shape), 0.0f);
    unbounded.Offset(10, 1.0f);
    EXPECT_EQ(unbounded.GetShape().loops[0], Rectangle(110, 210, 51, 81));
    EXPECT_TRUE(unbounded.GetShape().sampleBounds.IsEmpty());
    EXPECT_TRUE(unbounded.GetShape().frequencyBounds.IsEmpty());
}

TEST(RegionTest, CloneIsAnEqualIndependentCopy)
{
    const auto region = WithHoles({Rectangle(0, 100, 0, 1000), Rectangle(10, 20, 10, 20)}, 12.5f);
    const auto clone = region->Clone();
    EXPECT_TRUE(region->Equals(*clone));
    EXPECT_EQ(clone->GetSampleRange(), region->GetSampleRange());
    EXPECT_EQ(clone->GetFrequencyRange(), region->GetFrequencyRange());

    clone->Offset(1, 0.0f);
    EXPECT_FALSE(region->Equals(*clone));
    EXPECT_EQ(region->GetSampleRange(), (Region::SampleRange{0, 100}));

    const auto feathered = region->Clone();
    feathered->SetFeatherMs(3.0f);
    EXPECT_EQ(feathered->GetFeatherMs(), 3.0f);
    EXPECT_FALSE(region->Equals(*feathered));
}

TEST(RegionTest, EqualsComparesFeatheringPolygonsAndLoops)
{
    const std::vector<RegionEdgeLoop> loops = {Rectangle(0, 100, 0, 1000), Rectangle(10, 20, 10, 20),
                                               Rectangle(30, 40, 10, 20)};
    const Region base(RegionData::FromLoops({{0, {1, 2}}}, loops), 1.0f);
    struct Case
    {
        const char* name;
        RegionData shape;
        float featherMs;
        bool equal;
    };
    RegionData moved = RegionData::FromLoops({{0, {1, 2}}}, loops);
    moved.loops[2][3].y = 20.5;
    RegionData otherBounds = RegionData::FromLoops({{0, {1, 2}}}, loops);
    otherBounds.sampleBounds = {};
    const Case cases[] = {
        {"same", RegionData::FromLoops({{0, {1, 2}}}, loops), 1.0f, true},
        {"bounds differ", std::move(otherBounds), 1.0f, true},
        {"feathering differs", RegionData::FromLoops({{0, {1, 2}}}, loops), 2.0f, false},
        {"hole order differs", RegionData::FromLoops({{0, {2, 1}}}, loops), 1.0f, false},
        {"a vertex differs", std::move(moved), 1.0f, false},
        {"a loop fewer", RegionData::FromLoops({{0, {1}}}, {loops[0], loops[1]}), 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base.Equals(Region(RegionData(c.shape), c.featherMs)), c.equal);
    }
    const auto nanFeather = Polygons({Rectangle(0, 1, 0, 1)}, std::nanf(""));
    EXPECT_FALSE(nanFeather->Equals(*nanFeather->Clone()));
}

// Little-endian images of the stream's values.
class Image
{
public:
    template <typename T>
    Image& operator<<(T value)
    {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        m_bytes.append(bytes, sizeof(T));
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

class RegionStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }

    FilePath Path() const { return FilePath(String::FromStd(m_folder / "region.dat")); }

    std::string Written(const Region& region, std::int32_t byteOrder = 0) const
    {
        {
            Util::FileStream stream(Path(), Util::File::OpenFlags::Write);
            stream.SetByteOrder(byteOrder);
            EXPECT_TRUE(region.Write(stream));
        }
        return TempFolder::Read(m_folder / "region.dat");
    }

    std::shared_ptr<Region> Read(const std::string& bytes, std::int32_t byteOrder = 0) const
    {
        TempFolder::Write(m_folder / "region.dat", bytes);
        Util::FileStream stream(Path(), Util::File::OpenFlags::Read);
        stream.SetByteOrder(byteOrder);
        return Region::Read(stream);
    }

    TempFolder m_folder;
};

TEST_F(RegionStreamTest, OneRectangleIsTheDocumentedSequence)
{
    const auto region = Polygons({Rectangle(100, 200, 50, 80)}, 20.0f);
    Image expected;
    expected << Region::kStreamTag << Region::kStreamFormat << 20.0f << std::uint32_t{1} << std::uint32_t{5};
    for (const auto& vertex : Rectangle(100, 200, 50, 80))
        expected << vertex.x << vertex.y;
    expected << std::uint32_t{1} << std::uint32_t{0} << std::uint32_t{0};

    const std::string bytes = Written(*region);
    EXPECT_EQ(bytes.size(), 109u);
    EXPECT_EQ(bytes, expected.Bytes());
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\xEA\xA7\x00", 4));
    EXPECT_EQ(Written(*region, 2).substr(0, 4), std::string("\x00\xA7\xEA\x00", 4));
}

TEST_F(RegionStreamTest, WriteReadWriteIsByteIdentical)
{
    const std::shared_ptr<Region> regions[] = {
        std::make_shared<Region>(),
        Polygons({Rectangle(100, 200, 50, 80)}, 20.0f),
        WithHoles({Rectangle(0, 1000, 0, 5000), Rectangle(10, 20, 100, 200), Rectangle(30, 40, 300, 400)}, 1.5f),
        Polygons({{{0.125, -3}, {7e9, 1e-300}, {0.125, -3}}, {}, Rectangle(5, 6, 7, 8)}, -0.0f),
    };
    for (const auto& region : regions) {
        for (const std::int32_t byteOrder : {0, 2}) {
            SCOPED_TRACE("byte order " + std::to_string(byteOrder));
            const std::string first = Written(*region, byteOrder);
            const auto read = Read(first, byteOrder);
            ASSERT_TRUE(read);
            EXPECT_TRUE(read->Equals(*region));
            EXPECT_EQ(read->GetSampleRange(), region->GetSampleRange());
            EXPECT_EQ(read->GetFrequencyRange(), region->GetFrequencyRange());
            EXPECT_EQ(Written(*read, byteOrder), first);
        }
    }
}

TEST_F(RegionStreamTest, EveryTruncationIsRefused)
{
    const std::string whole = Written(*WithHoles({Rectangle(0, 1000, 0, 5000), Rectangle(10, 20, 100, 200)}, 1.5f));
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(Read(whole.substr(0, length)));
    }
    EXPECT_TRUE(Read(whole));
}

TEST_F(RegionStreamTest, ForeignOrImpossibleContentIsRefusedBeforeAllocating)
{
    constexpr std::uint32_t kHuge = 0xFFFFFFFF;
    auto header = [](std::uint32_t tag = Region::kStreamTag, unsigned char format = Region::kStreamFormat) {
        Image image;
        image << tag << format << 0.0f;
        return image;
    };
    auto oneLoop = [&](std::uint32_t vertexCount) {
        Image image = header();
        image << std::uint32_t{1} << vertexCount;
        for (int i = 0; i < 2; ++i)
            image << 1.0 << 2.0;
        return image;
    };
    struct Case
    {
        const char* name;
        Image image;
    };
    const Case cases[] = {
        {"other tag", header(0x00A7EA01) << std::uint32_t{0} << std::uint32_t{0}},
        {"other format", header(Region::kStreamTag, 1) << std::uint32_t{0} << std::uint32_t{0}},
        {"loop count beyond the data", header() << kHuge << std::uint32_t{0} << std::uint32_t{0}},
        {"vertex count beyond the data", oneLoop(kHuge) << std::uint32_t{0}},
        {"vertex count one too many", oneLoop(3) << std::uint32_t{0}},
        {"polygon count beyond the data", header()
                                              << std::uint32_t{0} << kHuge << std::uint32_t{0} << std::uint32_t{0}},
        {"hole count beyond the data", oneLoop(2) << std::uint32_t{1} << std::uint32_t{0} << kHuge},
        {"outer index names no loop", oneLoop(2) << std::uint32_t{1} << std::uint32_t{1} << std::uint32_t{0}},
        {"hole index names no loop",
         oneLoop(2) << std::uint32_t{1} << std::uint32_t{0} << std::uint32_t{1} << std::uint32_t{5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Read(c.image.Bytes()));
    }
    EXPECT_TRUE(Read((oneLoop(2) << std::uint32_t{1} << std::uint32_t{0} << std::uint32_t{0}).Bytes()));
}

TEST_F(RegionStreamTest, AFailingStreamAnswersFalse)
{
    TempFolder::Write(m_folder / "region.dat", "");
    Util::FileStream readOnly(Path(), Util::File::OpenFlags::Read);
    EXPECT_FALSE(Polygons({Rectangle(100, 200, 50, 80)})->Write(readOnly));
}

std::string Dumped(const Region& region)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    region.Dump(out);
    std::fclose(out);
    std::string dumped(text, size);
    std::free(text);
    return dumped;
}

TEST(RegionDumpTest, PolygonsThenLoopsInHexadecimal)
{
    const Region region(
        RegionData::FromLoops({{0, {1, 2}}, {3, {}}}, {{{0, 0.5}, {100, 1000}}, {{1, 2}}, {}, {{-0.25, 3}}}), 0.0f);
    EXPECT_EQ(Dumped(region), "PolyRegion: "
                              "\tPoly 0 edgeloops: 0,1,2\n"
                              "\tPoly 1 edgeloops: 3\n"
                              "\t edge loop 0 vertices: 0x0p+0,0x1p-1 0x1.9p+6,0x1.f4p+9\n"
                              "\t edge loop 1 vertices: 0x1p+0,0x1p+1\n"
                              "\t edge loop 2 vertices: \n"
                              "\t edge loop 3 vertices: -0x1p-2,0x1.8p+1\n");
    EXPECT_EQ(Dumped(Region()), "PolyRegion: ");
}

} // namespace
