#pragma once

// Opening documents, folders and URLs with the user's associated programs through the desktop's opener
// (xdg-open), started directly with the target as its one argument: no shell reads the text.
// Called on the UI thread.

#include "qvbase/util/String.h"

namespace Util {

// True when the opener was started. A target that is empty, starts with '-' (it would read as an
// option) or holds a NUL byte is refused. Web and file URLs, fragments included, reach the opener whole.
bool OpenInShell(const String& target);

namespace Shell {

inline constexpr const char* kOpenerPath = "/usr/bin/xdg-open";

// Tests only: start this program in place of the opener; an empty path puts the opener back.
void SetOpenerForTesting(const String& path);

} // namespace Shell

} // namespace Util
