#include "qvbase/util/Base64.h"

#include <array>
#include <string>

namespace Util {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> MakeDecodeTable()
{
    std::array<int, 256> table{};
    for (int& entry : table)
        entry = kNotInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<int, 256> kDecodeTable = MakeDecodeTable();

int SextetOf(char c)
{
    return kDecodeTable[static_cast<unsigned char>(c)];
}

// Appends the bytes of one group of four 6-bit values; padCount of them are padding.
void EmitGroup(const std::array<int, 4>& group, int padCount, std::vector<std::uint8_t>& output)
{
    const std::uint32_t bits = (static_cast<std::uint32_t>(group[0]) << 18) |
                               (static_cast<std::uint32_t>(group[1]) << 12) |
                               (static_cast<std::uint32_t>(group[2]) << 6) | static_cast<std::uint32_t>(group[3]);
    const int byteCount = padCount >= 3 ? 0 : 3 - padCount;
    for (int i = 0; i < byteCount; ++i)
        output.push_back(static_cast<std::uint8_t>(bits >> (16 - 8 * i)));
}

} // namespace

String Base64Encode(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return String();
    return Base64Encode(bytes.data(), bytes.size());
}

String Base64Encode(const void* data, std::size_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    text.reserve((count + 2) / 3 * 4);
    for (std::size_t i = 0; i < count; i += 3) {
        const std::size_t left = count - i;
        std::uint32_t bits = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (left > 1)
            bits |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (left > 2)
            bits |= bytes[i + 2];
        text += kAlphabet[(bits >> 18) & 63];
        text += kAlphabet[(bits >> 12) & 63];
        text += left > 1 ? kAlphabet[(bits >> 6) & 63] : kPad;
        text += left > 2 ? kAlphabet[bits & 63] : kPad;
    }
    return String::FromStd(text);
}

void Base64Decode(const String& text, std::vector<std::uint8_t>& output)
{
    output.clear();
    output.reserve(text.Length() / 4 * 3);
    std::array<int, 4> group{};
    int groupSize = 0;
    int pendingPads = 0;
    for (char c : text.View()) {
        if (c == kPad) {
            ++pendingPads;
            continue;
        }
        const int sextet = SextetOf(c);
        if (sextet == kNotInAlphabet)
            continue;
        pendingPads = 0;
        group[groupSize++] = sextet;
        if (groupSize == 4) {
            EmitGroup(group, 0, output);
            groupSize = 0;
        }
    }
    if (groupSize == 0)
        return;
    int filled = 0;
    while (groupSize < 4 && filled < pendingPads) {
        group[groupSize++] = 0;
        ++filled;
    }
    if (groupSize == 4)
        EmitGroup(group, filled, output);
}

bool IsBase64Text(const String& text)
{
    const std::string_view view = text.View();
    if (view.size() % 4 != 0)
        return false;
    std::size_t pads = 0;
    while (pads < 2 && pads < view.size() && view[view.size() - 1 - pads] == kPad)
        ++pads;
    const std::string_view body = view.substr(0, view.size() - pads);
    for (char c : body) {
        if (SextetOf(c) == kNotInAlphabet)
            return false;
    }
    return true;
}

} // namespace Util
