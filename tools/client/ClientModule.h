#pragma once

// PluginClient::Module: the plug-in module and its entry point PluginCoreCallback, loaded by path or
// given as the functions of a core linked into the program, with the run-loop functions through which
// a host runs the module's deferred UI work on its own thread when the module exports them. A loaded
// module is unloaded by the destructor. Shared by every thread; the module says which of its calls may
// come from which thread.

#include <cstdint>
#include <memory>
#include <string>

namespace PluginClient {

class Module
{
public:
    using EntryPoint = std::int32_t (*)(std::int32_t, std::int32_t, std::int64_t, void*, void*);
    using RunLoopFdFunction = int (*)();
    using RunLoopDispatchFunction = std::int32_t (*)();

    // What becomes of a loaded module when the object goes: unloaded, or kept for the process's lifetime
    // (a plug-in binary whose module's editor timers and static state outlive any one instance).
    enum class Lifetime { kObject, kProcess };

    // Throws ClientError when the file is missing, is not a regular file, does not load or lacks the
    // entry point.
    explicit Module(const std::string& path, Lifetime lifetime = Lifetime::kObject);
    // The entry points of a core linked into the program; name is what GetPath reports.
    Module(std::string name, EntryPoint entry, RunLoopFdFunction runLoopFd = nullptr,
           RunLoopDispatchFunction runLoopDispatch = nullptr);

    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The resolved path of a loaded module, or the name given.
    const std::string& GetPath() const { return m_path; }

    // The entry point with the magic number filled in; answers the module's result code.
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

} // namespace PluginClient
