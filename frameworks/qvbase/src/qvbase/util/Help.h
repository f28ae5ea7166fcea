#pragma once

// Opening the plug-in's help document: an HTML page (at the anchor of a topic), a PDF, or compiled help,
// which has no viewer on this platform. Called on the UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/FilePath.h"

#include <cstdint>

namespace Util {

// A topic of an HTML help page: its context id and the anchor text appended to the page's URL ("#...").
struct HelpContextEntry
{
    std::int32_t contextId = 0;
    const char* anchor = nullptr;
};

// True when a viewer was started. ".html" and ".htm" pages (ASCII case ignored) open at the anchor of
// the first entry with the context id, when there is one and it is not empty; ".pdf" files open as
// they are; anything else is compiled help and answers false.
bool OpenHelpFile(const FilePath& path, checked_value<std::int32_t> contextId, std::uint32_t count,
                  const HelpContextEntry* entries);

} // namespace Util
