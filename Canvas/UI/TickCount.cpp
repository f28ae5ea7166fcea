#include "Canvas/UI/TickCount.h"

#include <chrono>
#include <utility>

namespace UI {

namespace {

TickSource& Source()
{
    static TickSource source;
    return source;
}

} // namespace

std::uint32_t GetTickCount()
{
    if (Source())
        return Source()();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

TickSource SetTickSource(TickSource source)
{
    return std::exchange(Source(), std::move(source));
}

} // namespace UI
