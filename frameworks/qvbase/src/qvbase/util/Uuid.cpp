#include "qvbase/util/Uuid.h"

#include "qvbase/util/HexDigit.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>

namespace Util {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr char kDash = '-';
// Text positions of the dashes, and the bytes after which they stand.
constexpr unsigned kDashPositions[] = {8, 13, 18, 23};
constexpr std::size_t kDashAfterByte[] = {3, 5, 7, 9};

constexpr std::size_t kVersionByte = 6;
constexpr std::uint8_t kVersionMask = 0x0F;
constexpr std::uint8_t kVersion4 = 0x40;
constexpr std::size_t kVariantByte = 8;
constexpr std::uint8_t kVariantMask = 0x3F;
constexpr std::uint8_t kVariantRfc = 0x80;

constexpr const char* kRandomDevice = "/dev/urandom";

bool IsDashPosition(unsigned position)
{
    for (unsigned dash : kDashPositions)
        if (position == dash)
            return true;
    return false;
}

bool IsDashAfter(std::size_t byte)
{
    for (std::size_t after : kDashAfterByte)
        if (byte == after)
            return true;
    return false;
}

bool FillFromKernel(Uuid::Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool FillFromDevice(Uuid::Bytes& bytes)
{
    std::FILE* device = std::fopen(kRandomDevice, "rb");
    if (device == nullptr)
        return false;
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), device) == bytes.size();
    std::fclose(device);
    return ok;
}

} // namespace

Uuid Uuid::Generate()
{
    Bytes bytes{};
    if (!FillFromKernel(bytes) && !FillFromDevice(bytes))
        return Uuid();
    bytes[kVersionByte] = static_cast<std::uint8_t>((bytes[kVersionByte] & kVersionMask) | kVersion4);
    bytes[kVariantByte] = static_cast<std::uint8_t>((bytes[kVariantByte] & kVariantMask) | kVariantRfc);
    return Uuid(bytes);
}

String Uuid::ToString(const Uuid& uuid)
{
    std::string text;
    text.reserve(kTextLength);
    for (std::size_t i = 0; i < kByteCount; ++i) {
        text.push_back(kDigits[uuid.m_bytes[i] >> 4]);
        text.push_back(kDigits[uuid.m_bytes[i] & 0x0F]);
        if (IsDashAfter(i))
            text.push_back(kDash);
    }
    return String::FromStd(text);
}

Uuid Uuid::Parse(const String& text)
{
    if (text.Length() != kTextLength)
        return Uuid();
    Bytes bytes{};
    std::size_t nibble = 0;
    for (unsigned position = 0; position < kTextLength; ++position) {
        if (IsDashPosition(position))
            continue;
        const int value = HexDigitValue(text[position]);
        if (value < 0)
            return Uuid();
        const int shift = nibble % 2 == 0 ? 4 : 0;
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (value << shift));
        ++nibble;
    }
    return Uuid(bytes);
}

} // namespace Util
