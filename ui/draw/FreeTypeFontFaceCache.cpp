#include "ui/draw/FreeTypeFontFaceCache.h"

#include "ui/draw/Raster.h"
#include "ui/draw/Utf8.h"

#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <mutex>

namespace UI {

namespace {

// Points per inch, so that a size in points is a size in pixels.
constexpr unsigned kResolution = 72;

// Families the named fonts use that are not free, with the shipped face that stands in for them.
struct Substitute
{
    const char* family;
    const char* replacement;
};
constexpr Substitute kSubstitutes[] = {
    {"Arial", FreeTypeFontFaceCache::kShippedFamily},
    {"Arial Unicode MS", FreeTypeFontFaceCache::kShippedFamily},
    {"Arial Narrow", FreeTypeFontFaceCache::kShippedFamily},
    {"Tahoma", FreeTypeFontFaceCache::kShippedFamily},
    {"Segoe UI", FreeTypeFontFaceCache::kShippedFamily},
    {"Courier New", FreeTypeFontFaceCache::kShippedMonospaceFamily},
};

String Substituted(const String& family)
{
    for (const Substitute& s : kSubstitutes)
        if (family.ToLower() == String(s.family).ToLower())
            return s.replacement;
    return family;
}

} // namespace

// AGG's engine and glyph cache draw and measure; the faces opened here answer the line metrics, which
// the engine does not report as FreeType sizes them.
struct FreeTypeFontFaceCache::Engine
{
    using FontEngine = agg::font_engine_freetype_int32;
    FontEngine engine;
    agg::font_cache_manager<FontEngine> glyphs{engine};
    String file;
    double pixelSize = 0;
    bool loaded = false;

    FT_Library library = nullptr;
    std::map<String, FT_Face> faces; // null for files that did not open

    Engine()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~Engine()
    {
        for (auto& [name, face] : faces)
            if (face)
                FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    FT_Face Face(const String& path)
    {
        if (auto found = faces.find(path); found != faces.end())
            return found->second;
        FT_Face face = nullptr;
        if (!library || FT_New_Face(library, path.CStr(), 0, &face) != 0)
            face = nullptr;
        return faces[path] = face;
    }
};

FreeTypeFontFaceCache& FreeTypeFontFaceCache::Instance()
{
    static FreeTypeFontFaceCache cache;
    return cache;
}

FreeTypeFontFaceCache::FreeTypeFontFaceCache() : m_engine(std::make_unique<Engine>())
{
    m_engine->engine.hinting(true);
    m_engine->engine.flip_y(true);
    m_engine->engine.resolution(kResolution); // fractional pixel sizes: one point is one pixel
}

FreeTypeFontFaceCache::~FreeTypeFontFaceCache() = default;

String FreeTypeFontFaceCache::Match(const String& family, int style, bool exactFamily)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return String();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.IsEmpty() ? "" : family.CStr()));
    FcPatternAddInteger(pattern, FC_WEIGHT, style == kFontStyleBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style == kFontStyleItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return String();
    String file;
    FcChar8* path = nullptr;
    FcChar8* matchedFamily = nullptr;
    const bool familyMatches = FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                               String(reinterpret_cast<const char*>(matchedFamily)).ToLower() == family.ToLower();
    if ((familyMatches || !exactFamily) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = String(reinterpret_cast<const char*>(path));
    FcPatternDestroy(match);
    return file;
}

String FreeTypeFontFaceCache::ResolveFile(const FontSpec& fontSpec)
{
    if (!fontSpec.filePath.IsEmpty())
        return fontSpec.filePath;
    std::lock_guard lock(m_lock);
    const String key = fontSpec.family + "\x1F" + fontSpec.fallbackFamily + "\x1F" + String::Number(fontSpec.style);
    if (auto found = m_resolved.find(key); found != m_resolved.end())
        return found->second;
    String file;
    for (const String& family : {fontSpec.family, fontSpec.fallbackFamily, String(kShippedFamily)}) {
        if (family.IsEmpty())
            continue;
        file = Match(Substituted(family), fontSpec.style, true);
        if (!file.IsEmpty())
            break;
    }
    if (file.IsEmpty())
        file = Match(kShippedFamily, fontSpec.style, false);
    m_resolved[key] = file;
    return file;
}

bool FreeTypeFontFaceCache::Select(const String& file, double pixelSize)
{
    Engine& e = *m_engine;
    if (file.IsEmpty() || pixelSize <= 0)
        return false;
    if (e.loaded && e.file == file && e.pixelSize == pixelSize)
        return true;
    if (e.file != file || !e.loaded) {
        e.loaded = e.engine.load_font(file.CStr(), 0, agg::glyph_ren_agg_gray8);
        e.file = file;
        e.pixelSize = 0;
        if (!e.loaded)
            return false;
    }
    e.engine.height(pixelSize);
    e.pixelSize = pixelSize;
    return true;
}

FreeTypeFontFaceCache::Metrics FreeTypeFontFaceCache::GetMetrics(const String& file, double pixelSize)
{
    std::lock_guard lock(m_lock);
    if (file.IsEmpty() || pixelSize <= 0)
        return {};
    FT_Face face = m_engine->Face(file);
    if (!face ||
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), kResolution, kResolution) != 0)
        return {};
    return {face->size->metrics.ascender / 64.0, -face->size->metrics.descender / 64.0};
}

double FreeTypeFontFaceCache::MeasureText(const String& file, double pixelSize, const String& text)
{
    std::lock_guard lock(m_lock);
    if (text.IsEmpty() || !Select(file, pixelSize))
        return 0;
    auto& glyphs = m_engine->glyphs;
    glyphs.reset_last_glyph();
    double x = 0, y = 0;
    for (std::uint32_t code : DecodeUtf8(text.View())) {
        const agg::glyph_cache* glyph = glyphs.glyph(code);
        if (!glyph)
            continue;
        glyphs.add_kerning(&x, &y);
        x += glyph->advance_x;
    }
    return x;
}

void FreeTypeFontFaceCache::RenderText(const String& file, double pixelSize, const String& text, double x,
                                       double baselineY, DIBits& bits, const Rect& clip, std::uint32_t rgb,
                                       unsigned alpha)
{
    std::lock_guard lock(m_lock);
    if (text.IsEmpty() || alpha == 0 || !Select(file, pixelSize))
        return;
    auto& glyphs = m_engine->glyphs;
    glyphs.reset_last_glyph();
    Detail::CoverageRenderer renderer(bits, clip, rgb, alpha, Detail::Compositing::Straight);
    double y = baselineY;
    for (std::uint32_t code : DecodeUtf8(text.View())) {
        const agg::glyph_cache* glyph = glyphs.glyph(code);
        if (!glyph)
            continue;
        glyphs.add_kerning(&x, &y);
        // Blank glyphs (spaces) store an empty box that AGG's adaptor cannot shift: skip them.
        const bool inked = glyph->bounds.x1 <= glyph->bounds.x2 && glyph->bounds.y1 <= glyph->bounds.y2;
        if (glyph->data_type == agg::glyph_data_gray8 && inked) {
            glyphs.init_embedded_adaptors(glyph, x, y);
            agg::render_scanlines(glyphs.gray8_adaptor(), glyphs.gray8_scanline(), renderer);
        }
        x += glyph->advance_x;
    }
}

} // namespace UI
