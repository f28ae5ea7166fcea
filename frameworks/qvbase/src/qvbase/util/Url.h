#pragma once

// Util::Url: splitting, escaping and file-URL conversion of URL text. Byte-wise on String, no validation
// beyond what each function states. Free functions without state; any thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

namespace Util::Url {

inline constexpr const char* kSchemeSeparator = "://";
inline constexpr const char* kFileScheme = "file://";

// With "://" in the text: the text before its first ':'; otherwise the empty String.
String GetScheme(const String& url);
// The text after "://" (from the start when there is none) up to, not including, the next '/'.
String GetHost(const String& url);
// From the '/' that ends the host to the end, query included; empty when nothing follows the host.
String GetPath(const String& url);

// ASCII letters and digits stay; blank, tab, LF, VT, FF and CR become blankReplacement; every other byte
// becomes '%' and two upper-case hexadecimal digits.
String Escape(const String& text, const String& blankReplacement);
// Every '%' followed by two hexadecimal digits becomes that byte; anything else is kept as it is.
String Unescape(const String& text);

// The "file://" URL of an absolute local path: "file://" and the path with every byte outside the
// unreserved characters and '/' escaped. Null for an empty or relative path.
String FromLocalPath(const String& path);
// The local path of a "file://" URL (host empty or "localhost"), unescaped, without query or fragment.
// Absent when the text is no such URL or the path would hold a NUL byte.
checked_value<String> ToLocalPath(const String& url);

} // namespace Util::Url
