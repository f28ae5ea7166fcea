#include "ui/native/x11/PlatformSupportChoice.h"

#include "ui/native/headless/HeadlessPlatformSupport.h"
#include "ui/native/x11/X11PlatformSupport.h"

namespace UI::Native {

std::unique_ptr<PlatformSupportFactoryImpl> CreatePlatformSupport()
{
    if (std::unique_ptr<X11::PlatformSupportX11> x11 = X11::PlatformSupportX11::Create())
        return x11;
    return std::make_unique<HeadlessPlatformSupport>();
}

} // namespace UI::Native
