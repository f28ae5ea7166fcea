#pragma once

// UI::GetTickCount: the UI's millisecond clock, an unsigned 32-bit count compared with wrapping
// arithmetic. It reads a monotonic clock unless a source was installed (the headless host installs its
// fake clock). UI thread.

#include <cstdint>
#include <functional>

namespace UI {

using TickSource = std::function<std::uint32_t()>;

std::uint32_t GetTickCount();
// An empty source restores the monotonic clock. Answers the previous source.
TickSource SetTickSource(TickSource source);

// now has reached since + interval, counting across the wrap of the 32-bit tick.
inline bool TickReached(std::uint32_t now, std::uint32_t since, std::uint32_t interval)
{
    return static_cast<std::uint32_t>(now - since) >= interval;
}

} // namespace UI
