// The module's exported entry points. Nothing thrown may cross this boundary.
#include "plugincore/PluginCoreDispatch.h"

#include "qvbase/util/RunLoop.h"
#include "restoration/ui/dialog/MainWindow.h"

#include <cstdint>

namespace {

constexpr int kNoDescriptor = -1;

// The module's editor is the de-crackle main window, installed when the module is loaded.
struct MainWindowInstaller
{
    MainWindowInstaller() { UI::MainWindow::InstallInFactory(); }
};
const MainWindowInstaller g_mainWindowInstaller;

} // namespace

// The one entry point of the host-format wrapper: magic 1079, an opcode 0 to 40, the calling context
// (0 processing, 1 UI; low 32 bits), the instance made by opcode 1 and the opcode's argument block.
extern "C" __attribute__((visibility("default"))) std::int32_t PluginCoreCallback(std::int32_t magic,
                                                                                  std::int32_t opcode,
                                                                                  std::int64_t context, void* instance,
                                                                                  void* block) noexcept
{
    return DispatchPluginCoreCall(magic, opcode, context, instance, block);
}

// The UI thread's run loop, for hosts that drive the plug-in's UI work themselves: wait until the
// descriptor is readable or the answered milliseconds have passed (-1: no deadline), then dispatch.
// Both act on the calling thread's loop and belong on the host's UI thread.
extern "C" __attribute__((visibility("default"))) int PluginCoreRunLoopFd() noexcept
{
    try {
        return UI::RunLoop::Current()->GetFd();
    } catch (...) {
        return kNoDescriptor;
    }
}

// Runs the due work; answers the milliseconds until the next deadline, 0 when work already waits, and
// -1 when nothing is scheduled.
extern "C" __attribute__((visibility("default"))) std::int32_t PluginCoreRunLoopDispatch() noexcept
{
    try {
        return UI::RunLoop::Current()->Dispatch();
    } catch (...) {
        return 0; // the rest of the due work runs at the next call
    }
}
