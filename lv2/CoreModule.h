#pragma once

// CoreModule: WX6Dcrackle.so loaded from a bundle folder, with its entry point and its run-loop
// functions. One per folder and process, loaded on first use and kept for the process's lifetime (the
// module keeps process-wide state: fonts, its UI run loop). Shared by every thread; the module itself
// says which of its calls may come from which thread.

#include <cstdint>
#include <string>

namespace Lv2Bundle {

class CoreModule
{
public:
    using EntryPoint = std::int32_t (*)(std::int32_t, std::int32_t, std::int64_t, void*, void*);
    using RunLoopFdFunction = int (*)();
    using RunLoopDispatchFunction = std::int32_t (*)();

    // The module in folder; null when it does not load, with the reason in failure.
    static const CoreModule* Load(const std::string& folder, std::string& failure);

    std::int32_t Call(std::int32_t opcode, std::int64_t context, void* instance, void* block) const;
    // The descriptor that becomes readable when UI work is due; -1 without a run loop.
    int GetRunLoopFd() const;
    // Runs the due UI work on the calling thread; answers the milliseconds until the next (-1: none).
    std::int32_t DispatchUIWork() const;

private:
    CoreModule() = default;

    EntryPoint m_entry = nullptr;
    RunLoopFdFunction m_runLoopFd = nullptr;
    RunLoopDispatchFunction m_runLoopDispatch = nullptr;
};

} // namespace Lv2Bundle
