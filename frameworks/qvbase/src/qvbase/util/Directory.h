#pragma once

// Util::Directory: creating a folder (with its parents), testing that a folder exists and listing a
// folder's entries. Free functions without shared state.

#include "qvbase/util/File.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/Result.h"
#include "qvbase/util/String.h"

#include <vector>

namespace Util {

class Directory
{
public:
    static constexpr const char* kMkdirFailed = "_wmkdir() failed";
    static constexpr const char* kPathParsingFailed = "path parsing failed";
    static constexpr const char* kMalformedUncPath = "Create(true) failed.  Input looks like a malformed UNC path";

    // On success: true when the (last) folder was made by this call, false when it existed.
    using CreateResult = Result<bool, File::Error>;

    // Without parents: makes the folder itself. With parents: makes every missing folder before each
    // separator after the first component (or after a UNC share); the last folder only when the text
    // ends with a separator, as paths in directory form do. Failures carry code WriteError.
    static CreateResult Create(const FilePath& path, bool withParents);
    static bool Exists(const FilePath& path);
    // The names of the entries of folder whose names match the pattern ("prefix*suffix", split at its
    // first '*', ASCII case ignored; empty means "*"), sorted in String order together with what the
    // output held when appending. Sub-folders are listed only with includeFolders.
    static void List(const FilePath& folder, const String& pattern, std::vector<String>& output, bool append,
                     bool includeFolders);
};

} // namespace Util
