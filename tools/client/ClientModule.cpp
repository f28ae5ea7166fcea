#include "ClientModule.h"

#include "ClientError.h"

#include "plugincore/PluginCoreBlocks.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace PluginClient {

namespace {

constexpr const char* kEntryPointName = "PluginCoreCallback";
constexpr const char* kRunLoopFdName = "PluginCoreRunLoopFd";
constexpr const char* kRunLoopDispatchName = "PluginCoreRunLoopDispatch";

template <typename Function>
Function FindSymbol(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

bool IsReadableNow(int descriptor)
{
    pollfd entry{descriptor, POLLIN, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
}

} // namespace

void Module::LibraryCloser::operator()(void* handle) const
{
    dlclose(handle);
}

Module::Module(const std::string& path, Lifetime lifetime)
{
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        throw ClientError("cannot find the module \"" + path + "\": " + std::strerror(errno));
    m_path = resolved;
    // dlopen reads whatever the path gives: a named pipe or a device would block or feed it without end.
    struct stat status
    {
    };
    if (stat(m_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        throw ClientError("cannot load the module \"" + m_path + "\": it is not a regular file");
    const int keep = lifetime == Lifetime::kProcess ? RTLD_NODELETE : 0;
    m_library.reset(dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL | keep));
    if (!m_library)
        throw ClientError("cannot load the module \"" + m_path + "\": " + dlerror());
    m_entry = FindSymbol<EntryPoint>(m_library.get(), kEntryPointName);
    if (!m_entry)
        throw ClientError("\"" + m_path + "\" is no plug-in module: it does not export " + kEntryPointName);
    m_runLoopFd = FindSymbol<RunLoopFdFunction>(m_library.get(), kRunLoopFdName);
    m_runLoopDispatch = FindSymbol<RunLoopDispatchFunction>(m_library.get(), kRunLoopDispatchName);
}

Module::Module(std::string name, EntryPoint entry, RunLoopFdFunction runLoopFd, RunLoopDispatchFunction runLoopDispatch)
    : m_path(std::move(name)), m_entry(entry), m_runLoopFd(runLoopFd), m_runLoopDispatch(runLoopDispatch)
{
}

std::int32_t Module::Call(std::int32_t opcode, std::int64_t context, void* instance, void* block) const
{
    return m_entry(kPluginCoreMagic, opcode, context, instance, block);
}

void Module::RunDueUIWork() const
{
    if (!m_runLoopFd || !m_runLoopDispatch)
        return;
    const int descriptor = m_runLoopFd();
    if (descriptor >= 0 && IsReadableNow(descriptor))
        m_runLoopDispatch();
}

int Module::GetRunLoopFd() const
{
    return m_runLoopFd ? m_runLoopFd() : -1;
}

std::int32_t Module::DispatchUIWork() const
{
    return m_runLoopDispatch ? m_runLoopDispatch() : -1;
}

} // namespace PluginClient
