// Compiled into every target that links the standard controls (an interface source of the library), so
// the simple set fills the default control kit when the module or test program is loaded.

#include "ui/controls/SimpleControls.h"

namespace {

struct SimpleKitInstaller
{
    SimpleKitInstaller() { UI::InstallSimpleControlKit(); }
};

const SimpleKitInstaller g_simpleKitInstaller;

} // namespace
