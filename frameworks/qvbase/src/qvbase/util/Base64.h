#pragma once

// Base64 text of byte arrays: the RFC 4648 alphabet, "=" padding, no line breaks.
// Plain functions without shared state.

#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Util {

// An empty vector gives a null String.
String Base64Encode(const std::vector<std::uint8_t>& bytes);

// A count of 0 gives an empty, non-null String.
String Base64Encode(const void* data, std::size_t count);

// Lenient decoding that never fails: characters outside the alphabet are skipped, missing padding at
// the end is filled in where it completes a group, and a final incomplete group is dropped.
void Base64Decode(const String& text, std::vector<std::uint8_t>& output);

// True for the canonical form Base64Encode writes: whole groups of four alphabet characters, the last
// of which may end in "=" or "=="; the empty text included. Readers of outside data check this first
// so that damaged text is not decoded into silently shortened bytes.
bool IsBase64Text(const String& text);

} // namespace Util
