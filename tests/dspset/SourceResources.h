#pragma once

// Points the process's resource reader at the source tree's resources/ folder, so that tests read the
// real archive members (the override folder is looked in before the archive). The folder comes from
// VENDARO_SOURCE_DIR, set by CTest, or else from where this header lies.

#include "qvbase/util/EmbeddedResources.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdlib>
#include <string>

namespace DSPSetTesting {

inline std::string SourceRoot()
{
    if (const char* root = std::getenv("VENDARO_SOURCE_DIR"); root && *root)
        return root;
    const std::string here = __FILE__;
    return here.substr(0, here.rfind("/tests/"));
}

inline void UseSourceResources()
{
    Util::EmbeddedResources::Instance().SetOverrideFolder(
        FilePath::AsDirectory(String::FromStd(SourceRoot() + "/resources")));
}

} // namespace DSPSetTesting
