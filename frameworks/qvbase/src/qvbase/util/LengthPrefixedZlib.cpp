#include "qvbase/util/LengthPrefixedZlib.h"

#include <zlib.h>

#include <utility>

namespace Util {

namespace {

constexpr std::size_t kLengthFieldSize = 4;

std::uint32_t ReadU32(const std::uint8_t* in)
{
    return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24;
}

} // namespace

InflatedText InflateLengthPrefixed(std::span<const std::uint8_t> data, std::uint32_t maxLength)
{
    InflatedText result;
    if (data.size() <= kLengthFieldSize)
        return result;
    const std::uint32_t length = ReadU32(data.data());
    if (length == 0 || length > maxLength)
        return result;
    std::vector<std::uint8_t> text(length);
    uLongf written = length;
    uLong consumed = static_cast<uLong>(data.size() - kLengthFieldSize);
    if (uncompress2(text.data(), &written, data.data() + kLengthFieldSize, &consumed) != Z_OK)
        return result;
    text.resize(written);
    result.text = std::move(text);
    result.consumed = kLengthFieldSize + consumed;
    return result;
}

} // namespace Util
