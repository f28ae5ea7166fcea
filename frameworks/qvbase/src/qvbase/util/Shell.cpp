#include "qvbase/util/Shell.h"

#include "qvbase/util/Process.h"

#include <mutex>
#include <string_view>
#include <vector>

namespace Util {

namespace {

struct Opener
{
    std::mutex lock;
    String testPath;
};

Opener& SharedOpener()
{
    static Opener opener;
    return opener;
}

String OpenerPath()
{
    Opener& opener = SharedOpener();
    std::lock_guard<std::mutex> guard(opener.lock);
    return opener.testPath.IsEmpty() ? String(Shell::kOpenerPath) : opener.testPath;
}

bool IsRefused(const String& target)
{
    return target.IsEmpty() || target[0] == '-' || target.View().find('\0') != std::string_view::npos;
}

} // namespace

bool OpenInShell(const String& target)
{
    if (IsRefused(target))
        return false;
    // The opener is not waited for: it may stay until the program it started ends.
    return RunProcessAndWait(OpenerPath(), false, {target});
}

namespace Shell {

void SetOpenerForTesting(const String& path)
{
    Opener& opener = SharedOpener();
    std::lock_guard<std::mutex> guard(opener.lock);
    opener.testPath = path;
}

} // namespace Shell

} // namespace Util
