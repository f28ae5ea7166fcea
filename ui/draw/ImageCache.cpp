#include "ui/draw/ImageCache.h"

#include "qvbase/util/EmbeddedResources.h"
#include "ui/draw/PNG.h"

#include <cmath>
#include <cstdio>

namespace UI {

GammaTable MakeGammaTable(double gamma)
{
    GammaTable table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(std::pow(i / 255.0, gamma) * 255.0));
    return table;
}

double GammaOfCorrection(int value)
{
    return 1.4 - (value + 100) / 200.0 * 0.8;
}

void ApplyGammaTable(DIBits& bits, const GammaTable& table)
{
    std::uint32_t* pixel = bits.GetPixels();
    const std::size_t count = static_cast<std::size_t>(bits.GetWidth()) * static_cast<std::size_t>(bits.GetHeight());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixel[i];
        pixel[i] = (p & 0xFF000000u) | (std::uint32_t{table[(p >> 16) & 0xFF]} << 16) |
                   (std::uint32_t{table[(p >> 8) & 0xFF]} << 8) | table[p & 0xFF];
    }
}

ImageCache& ImageCache::Instance()
{
    static ImageCache cache;
    return cache;
}

std::shared_ptr<DIBits> ImageCache::Load(const String& name, int gammaCorrection, bool report)
{
    std::lock_guard lock(m_mutex);
    const auto key = std::make_pair(name, gammaCorrection);
    if (auto found = m_entries.find(key); found != m_entries.end())
        return found->second;
    const Util::EmbeddedResources::FileData file = Util::EmbeddedResources::Instance().GetFile(name);
    std::shared_ptr<DIBits> bits = DecodePNG(file.data, file.size);
    if (!bits) {
        if (report)
            std::fprintf(stderr, "Image not found: %s\n", name.IsEmpty() ? "" : name.CStr());
        return nullptr; // not kept: the file may appear in the override folder later
    }
    if (gammaCorrection != 0)
        ApplyGammaTable(*bits, MakeGammaTable(GammaOfCorrection(gammaCorrection)));
    m_entries.emplace(key, bits);
    return bits;
}

std::shared_ptr<DIBits> ImageCache::LoadAtScale(const String& name, bool report, int gammaCorrection)
{
    return Load(name, gammaCorrection, report);
}

void ImageCache::Clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace UI
