// A modal loop of ours inside a GLib host's call (as an LV2 editor's idle call in a GTK host): the host's
// other sources go on running, the host's calls into our loop meanwhile do no work, and outside a
// dispatch of the host's loop nothing of the host's runs. GLib and GDK (not set up: no display) are
// loaded at run time into the program's global scope, as a GTK host would have them.

#include "qvbase/util/HostToolkitLoop.h"
#include "qvbase/util/RunLoop.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using UI::RunLoop;

// The host's side: a GLib default context with idle sources, each calling a function of the test.
class GLibHost
{
public:
    GLibHost()
    {
        m_library = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        m_gdk = dlopen("libgdk-3.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!m_library || !m_gdk)
            return;
        m_idleAdd = reinterpret_cast<IdleAdd>(dlsym(m_library, "g_idle_add"));
        m_sourceRemove = reinterpret_cast<SourceRemove>(dlsym(m_library, "g_source_remove"));
        m_iteration = reinterpret_cast<Iteration>(dlsym(m_library, "g_main_context_iteration"));
    }
    ~GLibHost()
    {
        for (const unsigned id : m_pending)
            m_sourceRemove(id);
    }
    GLibHost(const GLibHost&) = delete;
    GLibHost& operator=(const GLibHost&) = delete;

    bool IsLoaded() const { return m_idleAdd && m_sourceRemove && m_iteration; }

    // A source that runs the call once; it stays pending until then.
    void AddIdle(std::function<void()>& call) { m_pending.push_back(m_idleAdd(&GLibHost::RunOnce, &call)); }
    // One turn of the host's loop, waiting for work when asked.
    bool Iterate(bool wait) { return m_iteration(nullptr, wait ? 1 : 0) != 0; }
    void Forget() { m_pending.clear(); }

private:
    using SourceFunc = int (*)(void*);
    using IdleAdd = unsigned (*)(SourceFunc, void*);
    using SourceRemove = int (*)(unsigned);
    using Iteration = int (*)(void*, int);

    static int RunOnce(void* data)
    {
        (*static_cast<std::function<void()>*>(data))();
        return 0; // G_SOURCE_REMOVE
    }

    void* m_library = nullptr;
    void* m_gdk = nullptr;
    IdleAdd m_idleAdd = nullptr;
    SourceRemove m_sourceRemove = nullptr;
    Iteration m_iteration = nullptr;
    std::vector<unsigned> m_pending;
};

TEST(HostToolkitLoopTest, AModalLoopInsideTheHostsCallRunsTheHostsOtherSources)
{
    GLibHost host;
    if (!host.IsLoaded())
        GTEST_SKIP() << "no GLib and GDK on this system";
    const std::shared_ptr<RunLoop>& loop = RunLoop::Current();
    int ours = 0;
    int hostTurns = 0;
    int oursInsideHost = -1;
    bool modalEnded = false;
    int modalEntries = 0;
    // The host's other work: a repaint, say, that also posts work of ours and calls into our loop as an
    // idle call would.
    std::function<void()> hostWork = [&] {
        ++hostTurns;
        EXPECT_TRUE(UI::HostToolkitLoop::IsRunning());
        loop->Post([&] { ++ours; });
        loop->Dispatch();
        oursInsideHost = ours;
    };
    // The host's call into us that opens a modal loop, as a box does, until our work has run.
    std::function<void()> modal = [&] {
        ++modalEntries;
        host.AddIdle(hostWork);
        for (int turn = 0; turn < 200 && ours == 0; ++turn) {
            const std::int32_t wait = loop->DispatchModal();
            EXPECT_GE(wait, 0);
            EXPECT_LE(wait, UI::HostToolkitLoop::kPeriodMs);
        }
        modalEnded = true;
    };
    host.AddIdle(modal);
    for (int turn = 0; turn < 200 && !modalEnded; ++turn)
        host.Iterate(true);
    host.Forget();

    EXPECT_TRUE(modalEnded);
    EXPECT_EQ(modalEntries, 1) << "the host's call that runs the modal loop is not entered again";
    EXPECT_EQ(hostTurns, 1) << "the host's other source ran while the modal loop was up";
    EXPECT_EQ(oursInsideHost, 0) << "the host's call into our loop ran our work inside the host's dispatch";
    EXPECT_EQ(ours, 1) << "the modal loop ran the work in its next turn";
    EXPECT_FALSE(UI::HostToolkitLoop::IsRunning());
}

TEST(HostToolkitLoopTest, OutsideTheHostsDispatchNothingOfTheHostsRuns)
{
    GLibHost host;
    if (!host.IsLoaded())
        GTEST_SKIP() << "no GLib and GDK on this system";
    int hostTurns = 0;
    std::function<void()> hostWork = [&] { ++hostTurns; };
    host.AddIdle(hostWork);
    for (int turn = 0; turn < 3; ++turn)
        RunLoop::Current()->DispatchModal();
    EXPECT_EQ(hostTurns, 0) << "a loop that the host's loop did not call took the host's work";
    EXPECT_FALSE(UI::HostToolkitLoop::RunPending());
    while (host.Iterate(false)) {
    }
    host.Forget();
    EXPECT_EQ(hostTurns, 1);
}

} // namespace
