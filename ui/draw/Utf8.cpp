#include "ui/draw/Utf8.h"

namespace UI {

std::uint32_t DecodeUtf8At(std::string_view text, std::size_t index, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[index]);
    length = 1;
    std::size_t count = 0;
    std::uint32_t code = 0;
    if (lead < 0x80)
        return lead;
    if ((lead & 0xE0) == 0xC0) {
        count = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4;
        code = lead & 0x07;
    } else {
        return lead;
    }
    if (index + count > text.size())
        return lead;
    for (std::size_t i = 1; i < count; ++i) {
        const auto next = static_cast<unsigned char>(text[index + i]);
        if ((next & 0xC0) != 0x80)
            return lead;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[count] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return lead;
    length = count;
    return code;
}

std::vector<std::uint32_t> DecodeUtf8(std::string_view text)
{
    std::vector<std::uint32_t> codes;
    codes.reserve(text.size());
    for (std::size_t i = 0, length = 0; i < text.size(); i += length)
        codes.push_back(DecodeUtf8At(text, i, length));
    return codes;
}

std::vector<std::size_t> Utf8CharacterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    for (std::size_t length = 0; i < text.size(); i += length) {
        starts.push_back(i);
        DecodeUtf8At(text, i, length);
    }
    starts.push_back(text.size());
    return starts;
}

} // namespace UI
