#include "Canvas/UI/Cursor.h"

#include <cstdlib>

namespace UI {

namespace {

using Mask = CustomCursorResource::Mask;

enum class Ink { Black, White, Invert };

// Draws one built cursor's masks; everything not drawn stays transparent.
class MaskPainter
{
public:
    MaskPainter()
    {
        m_and.fill(0xFF);
        m_xor.fill(0);
    }

    void Put(int c, int r, Ink ink)
    {
        if (c < 0 || r < 0 || c >= CustomCursorResource::kSize || r >= CustomCursorResource::kSize)
            return;
        CustomCursorResource::SetBit(m_and, c, r, ink == Ink::Invert);
        CustomCursorResource::SetBit(m_xor, c, r, ink != Ink::Black);
    }
    void HLine(int c0, int c1, int r, Ink ink)
    {
        for (int c = c0; c <= c1; ++c)
            Put(c, r, ink);
    }
    void VLine(int c, int r0, int r1, Ink ink)
    {
        for (int r = r0; r <= r1; ++r)
            Put(c, r, ink);
    }
    // A filled box of one ink with a border of another.
    void Box(int c0, int r0, int c1, int r1, Ink border, Ink fill)
    {
        for (int r = r0; r <= r1; ++r)
            HLine(c0, c1, r, r == r0 || r == r1 ? border : fill);
        VLine(c0, r0, r1, border);
        VLine(c1, r0, r1, border);
    }

    const Mask& And() const { return m_and; }
    const Mask& Xor() const { return m_xor; }

private:
    Mask m_and{};
    Mask m_xor{};
};

// An inverting horizontal beam on row 3 between end bars on rows 0-6 at columns 0 and right.
MaskPainter HBeam(int right = 15)
{
    MaskPainter p;
    p.HLine(1, right - 1, 3, Ink::Invert);
    p.VLine(0, 0, 6, Ink::Invert);
    p.VLine(right, 0, 6, Ink::Invert);
    return p;
}

// A glass of radius 5 round (5, 5), white inside a black ring, its handle to the lower right.
MaskPainter Zoom(bool plus)
{
    MaskPainter p;
    for (int r = 0; r <= 10; ++r) {
        for (int c = 0; c <= 10; ++c) {
            const int d2 = (c - 5) * (c - 5) + (r - 5) * (r - 5);
            if (d2 <= 16)
                p.Put(c, r, Ink::White);
            else if (d2 <= 30)
                p.Put(c, r, Ink::Black);
        }
    }
    p.HLine(3, 7, 5, Ink::Black);
    if (plus)
        p.VLine(5, 3, 7, Ink::Black);
    for (int i = 0; i < 6; ++i) {
        p.Put(9 + i, 9 + i, Ink::Black);
        p.Put(10 + i, 9 + i, Ink::Black);
        p.Put(9 + i, 10 + i, Ink::Black);
    }
    return p;
}

MaskPainter CustomIBeam()
{
    MaskPainter p;
    p.VLine(4, 0, 14, Ink::Invert);
    for (const int r : {0, 14}) {
        p.HLine(2, 3, r, Ink::Invert);
        p.HLine(5, 6, r, Ink::Invert);
    }
    return p;
}

MaskPainter CustomHBeam()
{
    MaskPainter p = HBeam(14);
    p.VLine(7, 1, 2, Ink::Invert);
    p.VLine(7, 4, 5, Ink::Invert);
    return p;
}

MaskPainter CustomCross()
{
    MaskPainter p;
    p.HLine(0, 12, 6, Ink::Invert);
    p.VLine(6, 0, 5, Ink::Invert);
    p.VLine(6, 7, 12, Ink::Invert);
    return p;
}

// Four fingers over a palm, white with a black outline.
MaskPainter HandGrab()
{
    MaskPainter p;
    p.Box(2, 7, 15, 17, Ink::Black, Ink::White);
    for (const int c : {3, 6, 9, 12})
        p.Box(c, 2, c + 3, 8, Ink::Black, Ink::White);
    p.HLine(3, 14, 7, Ink::White);
    for (const int c : {6, 9, 12})
        p.VLine(c, 7, 8, Ink::Black);
    return p;
}

std::shared_ptr<const CustomCursorResource> Built(const MaskPainter& painter, Point hotSpot,
                                                  std::int32_t parameter = CustomCursorResource::kNoMarker,
                                                  Point marker = {})
{
    return std::make_shared<const CustomCursorResource>(hotSpot, painter.And(), painter.Xor(), parameter, marker);
}

constexpr int kVariants = 3;

int VariantIndex(std::int32_t parameter)
{
    return parameter == CustomCursorResource::kPlusMarker || parameter == CustomCursorResource::kMinusMarker
               ? parameter
               : CustomCursorResource::kNoMarker;
}

using Variants = std::array<std::shared_ptr<const CustomCursorResource>, kVariants>;

// The module's cursor resources of "Lasso" and "Magic Wand", plain, plus and minus.
constexpr std::int32_t kLassoResources[kVariants] = {503, 504, 505};
constexpr std::int32_t kMagicWandResources[kVariants] = {500, 501, 502};

template <typename Make>
const std::shared_ptr<const CustomCursorResource>& Once(std::shared_ptr<const CustomCursorResource>& slot, Make make)
{
    if (!slot)
        slot = make();
    return slot;
}

} // namespace

CustomCursorResource::CustomCursorResource(Point hotSpot, const Mask& andMask, const Mask& xorMask,
                                           std::int32_t markerKind, Point markerPosition)
    : m_image(Image{hotSpot, andMask, xorMask})
{
    if (markerKind != kPlusMarker && markerKind != kMinusMarker)
        return;
    for (int dy = 0; dy < 5; ++dy) {
        for (int dx = 0; dx < 5; ++dx) {
            const bool middleRow = dy == 2;
            const bool middleColumn = dx == 2;
            if (!middleRow && !(markerKind == kPlusMarker && middleColumn))
                continue;
            const int c = markerPosition.x + dx;
            const int r = markerPosition.y + dy;
            if (c < 0 || r < 0 || c >= kSize || r >= kSize)
                continue;
            SetBit(m_image->andMask, c, r, true);
            SetBit(m_image->xorMask, c, r, true);
        }
    }
}

CustomCursorResource::CustomCursorResource(std::int32_t resourceNumber) : m_resourceNumber(resourceNumber)
{
}

bool CustomCursorResource::GetBit(const Mask& mask, int column, int row)
{
    const int bit = column + kSize * row;
    return (mask[static_cast<std::size_t>(bit / 8)] >> (7 - bit % 8)) & 1;
}

void CustomCursorResource::SetBit(Mask& mask, int column, int row, bool on)
{
    const int bit = column + kSize * row;
    const auto flag = static_cast<std::uint8_t>(1u << (7 - bit % 8));
    std::uint8_t& byte = mask[static_cast<std::size_t>(bit / 8)];
    byte = static_cast<std::uint8_t>(on ? byte | flag : byte & ~flag);
}

std::shared_ptr<const CustomCursorResource> CustomCursorResource::Create(CursorShape shape, std::int32_t parameter)
{
    const int variant = VariantIndex(parameter);
    switch (shape) {
    case CursorShape::Blank: {
        static std::shared_ptr<const CustomCursorResource> blank;
        return Once(blank, [] { return Built(MaskPainter(), {0, 0}); });
    }
    case CursorShape::HBeam: {
        static std::shared_ptr<const CustomCursorResource> hBeam;
        return Once(hBeam, [] { return Built(HBeam(), {8, 3}); });
    }
    case CursorShape::ZoomIn: {
        static std::shared_ptr<const CustomCursorResource> zoomIn;
        return Once(zoomIn, [] { return Built(Zoom(true), {5, 5}); });
    }
    case CursorShape::ZoomOut: {
        static std::shared_ptr<const CustomCursorResource> zoomOut;
        return Once(zoomOut, [] { return Built(Zoom(false), {5, 5}); });
    }
    case CursorShape::CustomIBeam: {
        static Variants iBeams;
        return Once(iBeams[variant], [variant] { return Built(CustomIBeam(), {4, 7}, variant, {8, 8}); });
    }
    case CursorShape::CustomHBeam: {
        static Variants hBeams;
        return Once(hBeams[variant], [variant] { return Built(CustomHBeam(), {7, 3}, variant, {8, 8}); });
    }
    case CursorShape::CustomCross: {
        static Variants crosses;
        return Once(crosses[variant], [variant] { return Built(CustomCross(), {6, 6}, variant, {10, 10}); });
    }
    case CursorShape::HandGrabOpen:
    case CursorShape::HandGrabClosed: {
        static std::shared_ptr<const CustomCursorResource> hand;
        return Once(hand, [] { return Built(HandGrab(), {8, 3}); });
    }
    case CursorShape::Lasso: {
        static Variants lassos;
        return Once(lassos[variant],
                    [variant] { return std::make_shared<const CustomCursorResource>(kLassoResources[variant]); });
    }
    case CursorShape::MagicWand: {
        static Variants wands;
        return Once(wands[variant],
                    [variant] { return std::make_shared<const CustomCursorResource>(kMagicWandResources[variant]); });
    }
    default:
        return {};
    }
}

Cursor::Cursor(CursorShape shape, std::int32_t variant) : m_shape(shape), m_variant(variant)
{
    switch (shape) {
    case CursorShape::Arrow:
    case CursorShape::Hourglass:
    case CursorShape::Hand:
    case CursorShape::ArrowAll:
    case CursorShape::ArrowNESW:
    case CursorShape::ArrowNS:
    case CursorShape::ArrowNWSE:
    case CursorShape::ArrowWE:
    case CursorShape::IBeam:
    case CursorShape::Cross:
        return;
    default:
        break;
    }
    m_resource = CustomCursorResource::Create(shape, variant);
    if (!m_resource)
        m_shape = CursorShape::Arrow;
}

const CustomCursorResource::Image* Cursor::GetImage() const
{
    return m_resource && m_resource->GetImage() ? &*m_resource->GetImage() : nullptr;
}

bool operator==(const Cursor& a, const Cursor& b)
{
    if (a.m_shape != b.m_shape || a.m_variant != b.m_variant)
        return false;
    return a.m_shape != CursorShape::Custom || a.m_name == b.m_name;
}

} // namespace UI
