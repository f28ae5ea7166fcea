#pragma once

// PluginModule: the plug-in module loaded by its absolute path, its entry point PluginCoreCallback and,
// when the module exports them, the run-loop functions through which the host runs the module's
// deferred UI work on its own thread. Unloaded by the destructor.

#include <cstdint>
#include <memory>
#include <string>

namespace OfflineHost {

class PluginModule
{
public:
    using EntryPoint = std::int32_t (*)(std::int32_t, std::int32_t, std::int64_t, void*, void*);
    using RunLoopFdFunction = int (*)();
    using RunLoopDispatchFunction = std::int32_t (*)();

    // Throws HostError when the file is missing, does not load or lacks the entry point.
    explicit PluginModule(const std::string& path);
    // The entry points of a core linked into the host itself; name is what GetPath reports.
    PluginModule(std::string name, EntryPoint entry, RunLoopFdFunction runLoopFd,
                 RunLoopDispatchFunction runLoopDispatch);

    const std::string& GetPath() const { return m_path; }

    std::int32_t Call(std::int32_t opcode, std::int64_t context, void* instance, void* block) const;

    // Runs the UI work that is due now, if any. Call it on the thread that counts as the UI thread.
    void RunDueUIWork() const;
    // The descriptor that becomes readable when the module has UI work due; -1 when it has no run loop.
    int GetRunLoopFd() const;
    // Runs the due UI work; answers the milliseconds until the next deadline (-1: none).
    std::int32_t DispatchUIWork() const;

private:

    struct LibraryCloser
    {
        void operator()(void* handle) const;
    };

    std::string m_path;
    std::unique_ptr<void, LibraryCloser> m_library;
    EntryPoint m_entry = nullptr;
    RunLoopFdFunction m_runLoopFd = nullptr;
    RunLoopDispatchFunction m_runLoopDispatch = nullptr;
};

} // namespace OfflineHost
