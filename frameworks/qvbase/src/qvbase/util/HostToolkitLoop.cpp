#include "qvbase/util/HostToolkitLoop.h"

#include <dlfcn.h>

namespace UI {

namespace {

// The few GLib calls, by their C signatures (gboolean is int).
struct GLibCalls
{
    using Depth = int (*)();
    using DefaultContext = void* (*)();
    using IsOwner = int (*)(void*);
    using Iteration = int (*)(void*, int);

    Depth depth = nullptr;
    DefaultContext defaultContext = nullptr;
    IsOwner isOwner = nullptr;
    Iteration iteration = nullptr;

    bool IsComplete() const { return depth && defaultContext && isOwner && iteration; }
};

// Looked up in the host process's global scope: present only when the host uses GLib itself. Kept once
// found; looked for again while missing, as a host may load its toolkit after us.
const GLibCalls& FindGLib()
{
    static thread_local GLibCalls calls;
    if (!calls.IsComplete()) {
        calls.depth = reinterpret_cast<GLibCalls::Depth>(dlsym(RTLD_DEFAULT, "g_main_depth"));
        calls.defaultContext = reinterpret_cast<GLibCalls::DefaultContext>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
        calls.isOwner = reinterpret_cast<GLibCalls::IsOwner>(dlsym(RTLD_DEFAULT, "g_main_context_is_owner"));
        calls.iteration = reinterpret_cast<GLibCalls::Iteration>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
    }
    return calls;
}

// At most this many of the host's dispatches per call, so that a busy host cannot starve the box.
constexpr int kMaxIterations = 32;

thread_local bool t_running = false;

} // namespace

bool HostToolkitLoop::RunPending()
{
    if (t_running)
        return false;
    const GLibCalls& glib = FindGLib();
    if (!glib.IsComplete() || glib.depth() == 0)
        return false;
    void* context = glib.defaultContext();
    if (!context || !glib.isOwner(context))
        return false;
    t_running = true;
    // The host's source that called us is in its dispatch and GLib does not run it again meanwhile.
    for (int i = 0; i < kMaxIterations && glib.iteration(context, 0); ++i) {
    }
    t_running = false;
    return true;
}

bool HostToolkitLoop::IsRunning() { return t_running; }

} // namespace UI
