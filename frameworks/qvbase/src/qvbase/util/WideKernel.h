#pragma once

// Util::RunWide(body, args...): runs a hot loop kernel, written as a lambda marked QV_WIDE_BODY that
// takes its arguments as parameters, through a copy built for AVX2 where the kernel tier is AVX2 and
// through one built for the baseline instruction set otherwise, chosen at every call by the tier
// (GetKernelTier), so that VENDARO_KERNELS and SetKernelTier govern these kernels as they govern the
// explicit ones. The AVX2 copy does not contract multiplies and adds, so both compute the same
// roundings; only loops that work lane by lane (no reassociated sums) gain from it. The arguments go
// in as the lambda's parameters, not as captures, so that restrict-qualified pointers keep their
// promise inside it. QV_WIDE_COPIES says whether the two copies are built.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_WIDE_COPIES 1
#define QV_WIDE_BODY __attribute__((always_inline))
#else
#define QV_WIDE_BODY
#endif

// QV_AVX2_VARIANTS: kernels with an explicit eight-lane variant (a function marked target("avx2"),
// called where Util::HasAvx2() says the kernels take it) are built. The variant's code does not
// contract multiplies and adds either.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_AVX2_VARIANTS 1
#endif

// QV_FUSED_KERNEL: marks the explicit AVX2 variant of a kernel whose multiplies and adds may be fused
// (contracted into FMA instructions: fewer instructions, one rounding fewer per fused pair), called
// where Util::HasFusedKernels() says so. Its output differs from the other tiers' by rounding, so the
// tests compare it with them within a tolerance. The variant's body is an always-inline function
// shared with the plain variant, compiled in each with that variant's options.
#if defined(QV_AVX2_VARIANTS)
#define QV_FUSED_KERNEL __attribute__((target("avx2,fma"), optimize("fp-contract=fast")))
#endif

#include <atomic>
#include <cstdint>
#include <utility>

namespace Util {

// The kernels' instruction sets, lowest first: plain loops, the baseline's four-lane vectors (SSE2 on
// x86-64), and the explicit eight-lane AVX2 variants.
enum class KernelTier : std::uint8_t { kPlain, kSse, kAvx2 };

// The highest tier this processor runs.
KernelTier GetMachineKernelTier();
namespace Detail {
// Set at load (until then the plain tier, which every kernel runs) and by SetKernelTier.
extern std::atomic<KernelTier> g_kernelTier;
} // namespace Detail

// The tier the explicit kernels take: the machine's, unless VENDARO_KERNELS ("plain" or "sse", read
// once at load) or SetKernelTier asked for a lower one. The one place that chooses between them.
// Inline: the wide kernels ask at every call.
inline KernelTier GetKernelTier()
{
    return Detail::g_kernelTier.load(std::memory_order_relaxed);
}
// For tests: the tier from now on, at most the machine's. Kernels planned at set-up (the packed
// FFT plans) follow it from their next set-up.
void SetKernelTier(KernelTier tier);

// Whether the kernels take their AVX2 variants.
inline bool HasAvx2()
{
    return GetKernelTier() == KernelTier::kAvx2;
}

// Whether the kernels take their fused (QV_FUSED_KERNEL) variants: the AVX2 tier on a processor with
// FMA. False where the variants are not built.
bool HasFusedKernels();

namespace Detail {

#if defined(QV_WIDE_COPIES)
// The body by value: a copy of its own whose captures (this) the compiler keeps in registers, not
// reloaded after every store as a caller's closure object would be.
template <typename Body, typename... Args>
__attribute__((target("avx2"))) decltype(auto) RunAvx2(Body body, Args&&... args)
{
    return body(std::forward<Args>(args)...);
}
#endif

template <typename Body, typename... Args>
decltype(auto) RunBaseline(Body body, Args&&... args)
{
    return body(std::forward<Args>(args)...);
}

} // namespace Detail

template <typename Body, typename... Args>
inline decltype(auto) RunWide(Body&& body, Args&&... args)
{
#if defined(QV_WIDE_COPIES)
    if (HasAvx2())
        return Detail::RunAvx2(body, std::forward<Args>(args)...);
#endif
    return Detail::RunBaseline(body, std::forward<Args>(args)...);
}

} // namespace Util
