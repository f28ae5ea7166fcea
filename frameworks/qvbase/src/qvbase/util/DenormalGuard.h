#pragma once

// Util::DenormalGuard: for its lifetime the calling thread's SSE unit flushes denormal results to zero
// and treats denormal operands as zero, with the denormal-operand exception masked. The destructor
// puts back the control and status register exactly as it was (rounding mode and sticky flags
// included), so guards nest. One per processing call or work item, on the thread that processes.

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace Util {

class DenormalGuard
{
public:
    static constexpr std::uint32_t kFlushToZero = 0x8000;
    static constexpr std::uint32_t kDenormalExceptionMask = 0x0100;
    static constexpr std::uint32_t kDenormalsAreZero = 0x0040;
    static constexpr std::uint32_t kModeBits = kFlushToZero | kDenormalExceptionMask | kDenormalsAreZero;

    DenormalGuard() : m_saved(Read()) { Write(m_saved | kModeBits); }
    ~DenormalGuard() { Write(m_saved); }

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

    std::uint32_t GetSavedState() const { return m_saved; }

    // The calling thread's control and status register.
#if defined(__x86_64__) || defined(__i386__)
    static std::uint32_t Read() { return _mm_getcsr(); }
    static void Write(std::uint32_t value) { _mm_setcsr(value); }
#else
    // No SSE unit: the guard keeps the floating-point mode as it is.
    static std::uint32_t Read() { return 0; }
    static void Write(std::uint32_t) {}
#endif

private:
    std::uint32_t m_saved;
};

} // namespace Util
