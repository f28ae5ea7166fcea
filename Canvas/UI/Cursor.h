#pragma once

// UI::Cursor: a mouse-cursor shape by number (UI::CursorShape, 0 the arrow) with a variant parameter (0
// plain, 1 with a plus marker, 2 with a minus marker). Shapes the system draws are named only; the
// others carry a UI::CustomCursorResource, a monochrome 32 x 32 image built once per process, which the
// platform layer turns into its own cursor. Showing one is the host window's business. Plain value.

#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"
#include "ui/properties/PropertyEnums.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace UI {

class CustomCursorResource
{
public:
    static constexpr int kSize = 32;
    static constexpr int kMaskBytes = kSize * kSize / 8;
    using Mask = std::array<std::uint8_t, kMaskBytes>;
    enum MarkerKind : std::int32_t { kNoMarker = 0, kPlusMarker = 1, kMinusMarker = 2 };

    // Windows' mask pair: AND 1 XOR 0 transparent, AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 1
    // inverts the screen. Pixel (c, r) is bit 7 - ((c + 32 r) mod 8) of byte (c + 32 r) / 8.
    struct Image
    {
        Point hotSpot;
        Mask andMask;
        Mask xorMask;
    };

    // Built from masks; a marker sets both bits (inverting) of its pixels in the 5 x 5 box at its
    // position: the middle row and column for plus, the middle row for minus.
    CustomCursorResource(Point hotSpot, const Mask& andMask, const Mask& xorMask, std::int32_t markerKind = kNoMarker,
                         Point markerPosition = {});
    // A cursor resource of the module, which carries none: shown as the arrow.
    explicit CustomCursorResource(std::int32_t resourceNumber);

    // The process-wide resource of a built shape and variant, made on first use; empty for the shapes
    // the system draws and for "Custom". "Hand Grab Closed" shares the one of "Hand Grab Open".
    static std::shared_ptr<const CustomCursorResource> Create(CursorShape shape, std::int32_t parameter);

    // No image when the resource could not be loaded; the arrow stands in.
    const std::optional<Image>& GetImage() const { return m_image; }
    std::int32_t GetResourceNumber() const { return m_resourceNumber; }

    static bool GetBit(const Mask& mask, int column, int row);
    static void SetBit(Mask& mask, int column, int row, bool on);

private:
    std::optional<Image> m_image;
    std::int32_t m_resourceNumber = 0;
};

class Cursor
{
public:
    Cursor() = default;
    // "Custom" has nothing built and becomes "Arrow"; every other built shape takes its resource.
    Cursor(CursorShape shape, std::int32_t variant);

    CursorShape GetShape() const { return m_shape; }
    std::int32_t GetVariant() const { return m_variant; }
    bool IsArrow() const { return m_shape == CursorShape::Arrow; }
    const String& GetName() const { return m_name; }
    void SetName(const String& name) { m_name = name; }
    // Empty for the shapes the system draws.
    const std::shared_ptr<const CustomCursorResource>& GetResource() const { return m_resource; }
    // The image to show, none for the system's shapes and for resources that carry no image (the
    // arrow stands in for those).
    const CustomCursorResource::Image* GetImage() const;

    // Shapes and parameters equal, and for "Custom" the names too.
    friend bool operator==(const Cursor& a, const Cursor& b);

private:
    CursorShape m_shape = CursorShape::Arrow;
    String m_name;
    std::shared_ptr<const CustomCursorResource> m_resource;
    std::int32_t m_variant = 0;
};

} // namespace UI
