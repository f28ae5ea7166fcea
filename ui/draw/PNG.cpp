#include "ui/draw/PNG.h"

#include "qvbase/util/File.h"

#include <png.h>

#include <cstring>

namespace UI {

namespace {

// Decoded images larger than this (in pixels) are refused rather than allocated.
constexpr std::uint64_t kMaxDecodedPixels = 1u << 26;

} // namespace

std::shared_ptr<DIBits> DecodePNGAtScale(const std::uint8_t* data, std::size_t size, float scale)
{
    if (!data || size == 0)
        return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return nullptr;
    const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 || image.colormap_entries > 0;
    image.format = PNG_FORMAT_BGRA;
    const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
    if (image.width == 0 || image.height == 0 || pixels > kMaxDecodedPixels) {
        png_image_free(&image);
        return nullptr;
    }
    auto bits = std::make_shared<DIBits>(static_cast<int>(image.width), static_cast<int>(image.height));
    const auto stride = static_cast<png_int_32>(image.width * 4);
    if (!png_image_finish_read(&image, nullptr, bits->GetPixels(), stride, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    bits->SetScale(scale > 0 ? scale : 1.0f);
    bits->SetPerPixelAlpha(hasAlpha);
    return bits;
}

std::vector<std::uint8_t> EncodePNG(const DIBits& bits, const Rect& rect)
{
    const Rect r = Intersect(rect, bits.GetPixelBounds());
    if (r.IsEmpty())
        return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(r.Width());
    image.height = static_cast<png_uint_32>(r.Height());
    image.format = PNG_FORMAT_BGRA;
    const std::uint32_t* first = bits.Row(r.top) + r.left;
    const auto stride = static_cast<png_int_32>(bits.GetRowPixels() * 4);
    png_alloc_size_t length = 0;
    if (!png_image_write_to_memory(&image, nullptr, &length, 0, first, stride, nullptr))
        return {};
    std::vector<std::uint8_t> out(length);
    if (!png_image_write_to_memory(&image, out.data(), &length, 0, first, stride, nullptr))
        return {};
    out.resize(length);
    return out;
}

bool WritePNGFile(const DIBits& bits, const Rect& rect, const FilePath& path)
{
    const std::vector<std::uint8_t> bytes = EncodePNG(bits, rect);
    if (bytes.empty())
        return false;
    Util::File file(path);
    if (!file.Open(Util::File::OpenFlags::Write))
        return false;
    return static_cast<bool>(file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

} // namespace UI
