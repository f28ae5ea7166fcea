#include "qvbase/util/StackTrace.h"

#include <execinfo.h>

#include <algorithm>
#include <array>

namespace Util {

namespace {

// backtrace's return into this function and this function's return into its caller.
constexpr unsigned kOwnFrames = 2;
constexpr unsigned kMaxAddresses = 128;

} // namespace

// Not inlined: the frames skipped above must be this function's own.
[[gnu::noinline]] unsigned CaptureStackTrace(unsigned count, void** addresses, const void* stop)
{
    if (count == 0 || addresses == nullptr)
        return 0;
    std::array<void*, kMaxAddresses + kOwnFrames> frames{};
    const unsigned wanted = std::min(count - 1, kMaxAddresses) + kOwnFrames;
    const int captured = backtrace(frames.data(), static_cast<int>(wanted));
    unsigned stored = 0;
    for (unsigned i = kOwnFrames; i < static_cast<unsigned>(std::max(captured, 0)); ++i) {
        addresses[stored++] = frames[i];
        if (stop != nullptr && frames[i] == stop)
            break;
    }
    addresses[stored] = nullptr;
    return stored + 1;
}

} // namespace Util
