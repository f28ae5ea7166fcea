#pragma once

// UI::FreeTypeFontFaceCache: the process-wide FreeType text engine. It finds font files through
// fontconfig (families without an exact match fall back to the shipped DejaVu faces, so text looks the
// same on every machine), keeps the FreeType faces that answer line metrics, and AGG's FreeType engine and
// glyph cache, which serve both measuring and rendering so that widths and drawn text always agree. Sizes
// are em heights in pixels (fractions kept). Every use holds the "FreeType Critical Section" lock; any
// thread.

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/FontSpec.h"

#include <cstdint>
#include <map>
#include <memory>

namespace UI {

class FreeTypeFontFaceCache
{
public:
    static constexpr const char* kLockName = "FreeType Critical Section";
    // The shipped faces, from Debian's fonts-dejavu-core.
    static constexpr const char* kShippedFamily = "DejaVu Sans";
    static constexpr const char* kShippedMonospaceFamily = "DejaVu Sans Mono";

    struct Metrics
    {
        double ascender = 0;  // above the baseline, positive
        double descender = 0; // below the baseline, positive
    };

    static FreeTypeFontFaceCache& Instance();

    FreeTypeFontFaceCache();
    ~FreeTypeFontFaceCache();
    FreeTypeFontFaceCache(const FreeTypeFontFaceCache&) = delete;
    FreeTypeFontFaceCache& operator=(const FreeTypeFontFaceCache&) = delete;

    // The font file for the description: its own file when it names one, else fontconfig's file for the
    // family (or its fallback, or the shipped face) in the style; empty when nothing is found.
    String ResolveFile(const FontSpec& fontSpec);

    // At an em height in pixels; zeros for a file that does not load.
    Metrics GetMetrics(const String& file, double pixelSize);
    // The advance width of the text, kerning included.
    double MeasureText(const String& file, double pixelSize, const String& text);
    // Draws the text with its baseline at y, starting at x, into the bits inside the clip.
    void RenderText(const String& file, double pixelSize, const String& text, double x, double baselineY, DIBits& bits,
                    const Rect& clip, std::uint32_t rgb, unsigned alpha);

private:
    struct Engine;

    bool Select(const String& file, double pixelSize);
    String Match(const String& family, int style, bool exactFamily);

    Atomic::CriticalSection m_lock{kLockName};
    std::unique_ptr<Engine> m_engine;
    std::map<String, String> m_resolved;
};

} // namespace UI
