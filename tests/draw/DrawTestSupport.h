#pragma once

// Helpers of the drawing tests: small surfaces, pixel reads and a temporary override folder holding
// PNG files.

#include "qvbase/util/EmbeddedResources.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/ImageCache.h"
#include "ui/draw/Pixels.h"
#include "ui/draw/MemoryDrawContext.h"
#include "ui/draw/PNG.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace DrawTest {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// A surface of the size filled with the colour.
inline std::unique_ptr<UI::MemoryDrawContext> MakeSurface(int width, int height, std::uint32_t fill = kWhite)
{
    auto context = std::make_unique<UI::MemoryDrawContext>("test");
    context->SetSize({width, height}, 1.0f);
    UI::FillPixelsCopy(*context->GetDIBSection(), context->GetSurfaceBounds(), fill);
    return context;
}

inline std::uint32_t PixelAt(UI::DrawContext& context, int x, int y)
{
    return context.GetDIBSection()->GetPixel(x, y);
}

// Positions of the pixels that differ from the colour.
inline std::vector<UI::Point> PixelsNot(const UI::DIBits& bits, std::uint32_t colour)
{
    std::vector<UI::Point> out;
    for (int y = 0; y < bits.GetHeight(); ++y)
        for (int x = 0; x < bits.GetWidth(); ++x)
            if (bits.GetPixel(x, y) != colour)
                out.push_back({x, y});
    return out;
}

// Pixels with varied colours and alphas.
inline std::shared_ptr<UI::DIBits> MakeNoise(int width, int height, unsigned seed = 1)
{
    auto bits = UI::DIBits::CreateSized(width, height);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits->Row(y)[x] = static_cast<std::uint32_t>(random());
    return bits;
}

// A fresh folder under the system's temporary folder, set as the resource override folder for the
// test's life.
class OverrideFolder
{
public:
    OverrideFolder()
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("vendaro-draw-" + std::to_string(std::random_device{}()) + std::to_string(++s_count));
        std::filesystem::create_directories(m_path);
        Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath::AsDirectory(m_path.string().c_str()));
        UI::ImageCache::Instance().Clear();
    }
    ~OverrideFolder()
    {
        Util::EmbeddedResources::Instance().SetOverrideFolder(FilePath());
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::filesystem::path file = m_path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WritePNG(const std::string& name, const UI::DIBits& bits) const { WriteBytes(name, UI::EncodePNG(bits)); }
    const std::filesystem::path& GetPath() const { return m_path; }

private:
    static inline int s_count = 0;
    std::filesystem::path m_path;
};

} // namespace DrawTest
