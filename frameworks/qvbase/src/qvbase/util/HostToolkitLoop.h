#pragma once

// UI::HostToolkitLoop: the host's own toolkit loop, served from a modal loop of ours. A modal box runs
// inside a call of the host (an editor's idle call, a timer of the host's loop), so the host's loop
// cannot run until the box is answered: its windows would stop repainting. A GTK host (GDK 2 or 3 on
// GLib) is served through its default main context, found at run time; its windows repaint but take no
// input meanwhile (keys, buttons, the window manager's close), as no other window of the thread does
// while a box is up. Other hosts have nothing to serve.

#include <cstdint>

namespace UI {

class HostToolkitLoop
{
public:
    // How long a modal loop may wait between two calls of RunPending while a host loop is served.
    static constexpr std::int32_t kPeriodMs = 15;

    // Runs what the host's loop has ready, without waiting. Only when this thread is inside a dispatch
    // of the host's default GLib context (its loop called us); false when there is nothing to serve.
    // The host's input that comes meanwhile is dropped.
    static bool RunPending();
    // Whether RunPending runs on this thread: the host's calls into our loop then do no work, so that
    // nothing of ours runs nested inside the host's own dispatch.
    static bool IsRunning();
};

} // namespace UI
