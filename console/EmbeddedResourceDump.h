#pragma once

// Writing the embedded resource archive out into a folder, one file per entry, sub-folders made as the
// entry names need them. An entry name that would land outside the folder is refused. UI thread.

#include "qvbase/util/File.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/Result.h"
#include "qvbase/util/String.h"

namespace ConsoleCommand {

using DumpResult = Util::Result<void, Util::File::Error>;

inline constexpr const char* kUnsafeResourceName = "Resource name %1 would be written outside the folder";

// Every entry in byte-wise name order; stops at the first failure and answers it.
DumpResult DumpEmbeddedResources(const FilePath& folder);
// folder is in directory form. The bytes are the ones the plug-in would read now (an override in
// force included).
DumpResult WriteEmbeddedResource(const FilePath& folder, const String& name);
// True for a relative name of non-empty components, none of them "." or "..", without a backslash.
bool IsContainedResourceName(const String& name);

} // namespace ConsoleCommand
