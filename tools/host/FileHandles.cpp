#include "FileHandles.h"

#include "HostError.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace OfflineHost {

namespace {

const char* NameKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "no regular file";
}

void RequireRegular(const struct stat& status, const std::string& failure)
{
    if (!S_ISREG(status.st_mode)) {
        throw HostError(failure + ": it is " + NameKind(status.st_mode) +
                        (S_ISDIR(status.st_mode) ? "" : ", not a regular file"));
    }
}

} // namespace

UniqueDescriptor OpenRegularFile(const std::string& path, const std::string& failure)
{
    struct stat status
    {
    };
    if (stat(path.c_str(), &status) != 0)
        throw HostError(failure + ": " + std::strerror(errno));
    RequireRegular(status, failure);
    // The path may have changed since: O_NONBLOCK keeps a named pipe put there from blocking the open.
    UniqueDescriptor descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (descriptor.Get() < 0 || fstat(descriptor.Get(), &status) != 0)
        throw HostError(failure + ": " + std::strerror(errno));
    RequireRegular(status, failure);
    fcntl(descriptor.Get(), F_SETFL, fcntl(descriptor.Get(), F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

} // namespace OfflineHost
