#include "Canvas/UI/PlatformSupport.h"

#include <utility>

namespace UI::Native {

namespace {

PlatformSupport*& Current()
{
    static PlatformSupport* current = nullptr;
    return current;
}

} // namespace

PlatformSupport* PlatformSupport::Get() { return Current(); }

PlatformSupport* PlatformSupport::Install(PlatformSupport* support) { return std::exchange(Current(), support); }

} // namespace UI::Native
