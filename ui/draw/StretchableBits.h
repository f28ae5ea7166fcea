#pragma once

// UI::StretchableBits: a nine-part stretchable image. The source bits come from the image cache by name;
// SetSize renders the stretch into new bits (corners copied, edges stretched along their length, the
// centre both ways) only when the size changed and covers the borders. Copies share the source and the
// last rendering. UI thread.

#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/Image.h"

#include <memory>

namespace UI {

class StretchableBits
{
public:
    // Borders in source pixels. factor is the display scale the image is meant for; the rendering is
    // drawn at scale 1. gammaCorrection is handed to the image cache.
    StretchableBits(const String& imageName, int left, int right, int top, int bottom, float factor = 1.0f,
                    int gammaCorrection = 0);

    void SetSize(int width, int height);

    // The last rendering; null before the first one.
    std::shared_ptr<Image> GetImage() const { return m_rendered; }
    std::shared_ptr<const DIBits> GetSourceBits() const { return m_source; }
    Size GetRenderedSize() const { return m_renderedSize; }
    const String& GetName() const { return m_name; }
    float GetFactor() const { return m_factor; }

    // The nine-part stretch of the source into bits of the size; null when the size does not cover the
    // borders or the source is smaller than them.
    static std::shared_ptr<DIBits> Render(const DIBits& source, int left, int right, int top, int bottom, int width,
                                          int height);

private:
    String m_name;
    int m_left, m_right, m_top, m_bottom;
    float m_factor;
    std::shared_ptr<const DIBits> m_source;
    std::shared_ptr<Image> m_rendered;
    Size m_renderedSize{-1, -1};
};

} // namespace UI
