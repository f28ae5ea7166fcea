#pragma once

// Util::Uuid: a 16-byte identifier. The default value is nil (all zeros). The text form prints the
// bytes in memory order as upper-case hexadecimal in groups of 4, 2, 2, 2 and 6 bytes joined by "-".
// A plain value; any thread.

#include "qvbase/util/String.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Util {

class Uuid
{
public:
    static constexpr std::size_t kByteCount = 16;
    static constexpr unsigned kTextLength = 36;

    using Bytes = std::array<std::uint8_t, kByteCount>;

    Uuid() = default;
    explicit Uuid(const Bytes& bytes) : m_bytes(bytes) {}

    // A random (version 4, RFC 4122 variant) identifier from the kernel's random source; nil only when
    // no random bytes can be had.
    static Uuid Generate();

    static String ToString(const Uuid& uuid);
    // The identifier a text form describes, lower-case digits accepted; nil when the text is not one.
    static Uuid Parse(const String& text);

    const Bytes& GetBytes() const { return m_bytes; }
    bool IsNil() const { return m_bytes == Bytes{}; }

    friend bool operator==(const Uuid& a, const Uuid& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(const Uuid& a, const Uuid& b) { return !(a == b); }

private:
    Bytes m_bytes{};
};

} // namespace Util
