#include "qvbase/util/StackTrace.h"

#include <execinfo.h>

#include <algorithm>
#include <array>

namespace Util {

namespace {

constexpr unsigned kMaxAddresses = 128;
// Frames the capture service may report before this function's return into its caller: its own
// return into this function, and those of interposed wrappers (sanitizers intercept backtrace).
constexpr unsigned kLeadingFrames = 4;

} // namespace

// Not inlined: the return address below must be this function's own.
[[gnu::noinline]] unsigned CaptureStackTrace(unsigned count, void** addresses, const void* stop)
{
    if (count == 0 || addresses == nullptr)
        return 0;
    void* const intoCaller = __builtin_return_address(0);
    std::array<void*, kMaxAddresses + kLeadingFrames> frames{};
    const unsigned limit = std::min(count - 1, kMaxAddresses);
    const int depth = backtrace(frames.data(), static_cast<int>(limit + kLeadingFrames));
    const unsigned captured = static_cast<unsigned>(std::max(depth, 0));

    // The chain starts after the return into the caller: with the caller's caller.
    unsigned first = captured;
    for (unsigned i = 0; i < std::min(captured, kLeadingFrames) && first == captured; ++i) {
        if (frames[i] == intoCaller)
            first = i + 1;
    }

    unsigned stored = 0;
    for (unsigned i = first; i < captured && stored < limit; ++i) {
        addresses[stored++] = frames[i];
        if (stop != nullptr && frames[i] == stop)
            break;
    }
    addresses[stored] = nullptr;
    return stored + 1;
}

} // namespace Util
