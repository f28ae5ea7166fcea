#pragma once

// UI::Font: a font made from a description, with its metrics in whole pixels, text measuring (through a
// string-width cache when one is given) and fitting, and text rendering through the FreeType engine.
// Shared by the canvas's font tables; UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/FontSpec.h"

#include <cstdint>
#include <memory>

namespace UI {

class StringWidthCache;

class Font
{
public:
    static constexpr const char* kDefaultEllipsis = "...";
    // FitTextToWidth modes.
    static constexpr int kFitKeepHead = 0;
    static constexpr int kFitKeepHeadAndTail = 1;

    // widthCache: the canvas's cache when it has one (and no text filter); null measures directly.
    explicit Font(const FontSpec& fontSpec, std::shared_ptr<StringWidthCache> widthCache = nullptr);

    const FontSpec& GetSpec() const { return m_fontSpec; }
    // The font file in use; empty when none was found (the font then measures 0 and draws nothing).
    const String& GetFile() const { return m_file; }

    // The font's key in the string-width cache (file and size; other scales append "@scale").
    const String& GetWidthCacheKey() const { return m_cacheKey; }

    int GetAscent() const { return m_ascent; }
    int GetDescent() const { return m_descent; }
    int GetHeight() const { return m_ascent + m_descent; }

    int GetStringWidth(const String& text, float scale = 1.0f) const;
    int GetStringWidthAtUnitSize(const String& text) const { return GetStringWidth(text, 1.0f); }

    // The text when it fits the width; otherwise cut at whole UTF-8 characters with the ellipsis ("..."
    // when none is given), keeping the head (mode 0) or the head and the tail (mode 1); "" when even the
    // ellipsis does not fit.
    String FitTextToWidth(const String& text, int width, int mode, checked_value<String> ellipsis = {}) const;

    // Draws one line with its top-left at the point (surface pixels), inside the clip.
    void Render(DIBits& bits, const Rect& clip, Point topLeft, const String& text, std::uint32_t rgb, unsigned alpha,
                float scale) const;

private:
    int MeasureDirectly(const String& text, float scale) const;

    FontSpec m_fontSpec;
    String m_file;
    String m_cacheKey;
    std::shared_ptr<StringWidthCache> m_widthCache;
    int m_ascent = 0;
    int m_descent = 0;
};

} // namespace UI
