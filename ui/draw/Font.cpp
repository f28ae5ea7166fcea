#include "ui/draw/Font.h"

#include "ui/draw/FreeTypeFontFaceCache.h"
#include "ui/draw/Pixels.h"
#include "ui/draw/StringWidthCache.h"
#include "ui/draw/Utf8.h"

#include <cmath>
#include <vector>

namespace UI {

Font::Font(const FontSpec& fontSpec, std::shared_ptr<StringWidthCache> widthCache)
    : m_fontSpec(fontSpec),
      m_file(FreeTypeFontFaceCache::Instance().ResolveFile(fontSpec)),
      m_widthCache(std::move(widthCache))
{
    m_cacheKey = m_file + "|" + String::Number(static_cast<double>(fontSpec.size));
    const FreeTypeFontFaceCache::Metrics metrics = FreeTypeFontFaceCache::Instance().GetMetrics(m_file, fontSpec.size);
    m_ascent = static_cast<int>(std::ceil(metrics.ascender - 1e-6));
    m_descent = static_cast<int>(std::ceil(metrics.descender - 1e-6));
}

int Font::MeasureDirectly(const String& text, float scale) const
{
    const double width = FreeTypeFontFaceCache::Instance().MeasureText(m_file, m_fontSpec.size * scale, text);
    return static_cast<int>(std::lround(width));
}

int Font::GetStringWidth(const String& text, float scale) const
{
    if (text.IsEmpty())
        return 0;
    if (!m_widthCache)
        return MeasureDirectly(text, scale);
    const String key = scale == 1.0f ? m_cacheKey : m_cacheKey + "@" + String::Number(static_cast<double>(scale));
    if (checked_value<int> cached = m_widthCache->Find(key, text))
        return *cached;
    const int width = MeasureDirectly(text, scale);
    m_widthCache->Store(key, text, width);
    return width;
}

String Font::FitTextToWidth(const String& text, int width, int mode, checked_value<String> ellipsis) const
{
    if (GetStringWidth(text) <= width)
        return text;
    const String dots = ellipsis ? *ellipsis : String(kDefaultEllipsis);
    if (GetStringWidth(dots) > width)
        return String("");
    const std::string_view bytes = text.View();
    const std::vector<std::size_t> starts = Utf8CharacterStarts(bytes);
    const std::size_t characters = starts.size() - 1;
    auto head = [&](std::size_t n) { return String::FromStd(bytes.substr(0, starts[n])); };
    auto tail = [&](std::size_t n) { return String::FromStd(bytes.substr(starts[characters - n])); };
    auto candidate = [&](std::size_t kept) {
        return mode == kFitKeepHeadAndTail ? head((kept + 1) / 2) + dots + tail(kept / 2) : head(kept) + dots;
    };
    // The most characters kept (the head takes the odd one in mode 1) that still fit with the ellipsis,
    // found by bisection. Candidates are measured directly: they would only crowd the width cache.
    std::size_t fits = 0, fails = characters;
    while (fails - fits > 1) {
        const std::size_t middle = fits + (fails - fits) / 2;
        if (MeasureDirectly(candidate(middle), 1.0f) <= width)
            fits = middle;
        else
            fails = middle;
    }
    return candidate(fits);
}

void Font::Render(DIBits& bits, const Rect& clip, Point topLeft, const String& text, std::uint32_t rgb, unsigned alpha,
                  float scale) const
{
    if (alpha == 0 || text.IsEmpty())
        return;
    const double pixelSize = m_fontSpec.size * scale;
    const double ascent =
        scale == 1.0f ? m_ascent
                      : std::ceil(FreeTypeFontFaceCache::Instance().GetMetrics(m_file, pixelSize).ascender - 1e-6);
    FreeTypeFontFaceCache::Instance().RenderText(m_file, pixelSize, text, topLeft.x, topLeft.y + ascent, bits, clip,
                                                 rgb, alpha);
    if (m_fontSpec.style == kFontStyleUnderline) {
        const int y = topLeft.y + static_cast<int>(ascent) + 1;
        BlendSpan(bits, clip, y, topLeft.x, topLeft.x + GetStringWidth(text, scale) - 1, rgb, alpha);
    }
}

} // namespace UI
