#pragma once

// QV_WIDE_KERNEL: marks a hot loop kernel to be compiled twice, for AVX2 and for the baseline
// instruction set, the variant picked once at load time by what the processor supports. The AVX2
// variant does not contract multiplies and adds, so both compute the same roundings; only loops that
// work lane by lane (no reassociated sums) gain from it. Not under ThreadSanitizer: the variant
// resolvers run at load time, before its run-time is up. QV_TARGET_CLONES says whether it is on.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define QV_TARGET_CLONES 1
#define QV_WIDE_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define QV_WIDE_KERNEL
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

#include <cstdint>

namespace Util {

// The kernels' instruction sets, lowest first: plain loops, the baseline's four-lane vectors (SSE2 on
// x86-64), and the explicit eight-lane AVX2 variants.
enum class KernelTier : std::uint8_t { kPlain, kSse, kAvx2 };

// The highest tier this processor runs.
KernelTier GetMachineKernelTier();
// The tier the explicit kernels take: the machine's, unless VENDARO_KERNELS ("plain" or "sse", read
// once at load) or SetKernelTier asked for a lower one. The one place that chooses between them.
KernelTier GetKernelTier();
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

} // namespace Util
