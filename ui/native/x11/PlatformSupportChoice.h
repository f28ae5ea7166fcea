#pragma once

// The process's platform-support factory, chosen at run time: X11 when a display opens, else the
// headless one (a screen in memory). The answer is current while it lives. UI thread.

#include "Canvas/UI/PlatformSupport.h"

#include <memory>

namespace UI::Native {

std::unique_ptr<PlatformSupportFactoryImpl> CreatePlatformSupport();

} // namespace UI::Native
