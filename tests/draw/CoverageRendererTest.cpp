#include "ui/draw/DIBits.h"
#include "ui/draw/Raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A scanline laid out as AGG serialises glyph scanlines: spans one after another, and an iterator that
// reads the next span's header as it steps. Stepping past the last span is a read past the data, which
// the stand-in records instead of reading.
class SerializedScanline
{
public:
    struct Span
    {
        int x;
        int len;
        const std::uint8_t* covers;
    };

    class const_iterator
    {
    public:
        const_iterator(const SerializedScanline& owner, std::size_t index) : m_owner(&owner), m_index(index) {}
        const Span& operator*() const { return m_owner->m_spans[m_index]; }
        const Span* operator->() const { return &m_owner->m_spans[m_index]; }
        const_iterator& operator++()
        {
            ++m_index;
            if (m_index >= m_owner->m_spans.size())
                ++m_owner->m_readsPastTheEnd;
            return *this;
        }

    private:
        const SerializedScanline* m_owner;
        std::size_t m_index;
    };

    SerializedScanline(int y, std::vector<Span> spans) : m_y(y), m_spans(std::move(spans)) {}

    int y() const { return m_y; }
    unsigned num_spans() const { return static_cast<unsigned>(m_spans.size()); }
    const_iterator begin() const { return const_iterator(*this, 0); }
    int ReadsPastTheEnd() const { return m_readsPastTheEnd; }

private:
    int m_y;
    std::vector<Span> m_spans;
    mutable int m_readsPastTheEnd = 0;
};

TEST(CoverageRenderer, SpansAreDrawnWithoutSteppingPastTheLastOne)
{
    const std::uint8_t covers[] = {255, 255, 255};
    struct Case
    {
        const char* name;
        std::vector<SerializedScanline::Span> spans;
        std::vector<int> inked; // x of the pixels the spans cover
    };
    const Case cases[] = {
        {"one span", {{1, 2, covers}}, {1, 2}},
        {"two spans", {{0, 1, covers}, {4, 3, covers}}, {0, 4, 5, 6}},
        {"a solid span", {{2, -3, covers}}, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        UI::DIBits bits(8, 2);
        SerializedScanline scanline(1, c.spans);
        UI::Detail::CoverageRenderer renderer(bits, bits.GetPixelBounds(), 0xFFFFFFu, 255,
                                              UI::Detail::Compositing::Straight);
        renderer.render(scanline);
        EXPECT_EQ(scanline.ReadsPastTheEnd(), 0) << c.name;
        for (int x = 0; x < 8; ++x) {
            const bool inked = std::find(c.inked.begin(), c.inked.end(), x) != c.inked.end();
            EXPECT_EQ((bits.Row(1)[x] & 0xFFFFFFu) == 0xFFFFFFu, inked) << c.name << " x " << x;
        }
    }
}

} // namespace
