#include "qvbase/util/Help.h"

#include "qvbase/util/Shell.h"

namespace Util {

namespace {

constexpr const char* kHtmlExtension = ".html";
constexpr const char* kHtmExtension = ".htm";
constexpr const char* kPdfExtension = ".pdf";
constexpr const char* kEscapedBlank = "%20";

// The anchor of the first entry with the context id; empty when there is none.
String FindAnchor(checked_value<std::int32_t> contextId, std::uint32_t count, const HelpContextEntry* entries)
{
    if (!contextId || !entries)
        return String();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (entries[i].contextId == *contextId)
            return String(entries[i].anchor);
    }
    return String();
}

bool OpenHtmlHelp(const FilePath& path, checked_value<std::int32_t> contextId, std::uint32_t count,
                  const HelpContextEntry* entries)
{
    String url = path.ToFileUrl();
    if (url.IsEmpty())
        return false;
    // Appended to the URL rather than to the path, so that the anchor is not escaped with the path.
    url.Append(FindAnchor(contextId, count, entries));
    return OpenInShell(url.ReplaceAll(" ", kEscapedBlank));
}

} // namespace

bool OpenHelpFile(const FilePath& path, checked_value<std::int32_t> contextId, std::uint32_t count,
                  const HelpContextEntry* entries)
{
    const String native = path.ToNativeString();
    if (native.EndsWith(kHtmlExtension, false) || native.EndsWith(kHtmExtension, false))
        return OpenHtmlHelp(path, contextId, count, entries);
    if (native.EndsWith(kPdfExtension))
        return OpenInShell(native);
    return false; // compiled help: no viewer here
}

} // namespace Util
