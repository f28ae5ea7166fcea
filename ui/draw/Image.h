#pragma once

// UI::Image: a shared image with its logical size: either the bits of an archive name, loaded through
// the image cache on first use, or existing bits. UI thread.

#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"

#include <cstdint>
#include <memory>

namespace UI {

class Image
{
public:
    // The image of an archive (or override folder) entry; null when there is no such entry. The bits
    // are decoded when first asked for; an entry that is not a PNG gives an image that draws nothing.
    static std::shared_ptr<Image> Create(const String& name);

    explicit Image(std::shared_ptr<DIBits> bits);

    // The bits to draw, null when the entry did not decode.
    std::shared_ptr<const DIBits> GetBits() const;

    // Logical size: pixel size divided by the scale, rounded.
    Size GetSize() const;
    Rect GetBounds() const;

    // Recolours the image: each pixel takes the colour's red, green and blue and keeps its own alpha,
    // scaled by the colour's alpha when asked. The cached bits other images share are left alone.
    void SetTint(std::uint32_t colour, bool scaleAlpha);

private:
    explicit Image(const String& name) : m_name(name) {}
    void EnsureLoaded() const;

    String m_name;
    mutable bool m_loaded = false;
    mutable std::shared_ptr<DIBits> m_bits;
};

} // namespace UI
