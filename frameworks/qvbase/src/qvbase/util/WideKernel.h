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
// called where Util::HasAvx2() says the processor has it) are built. The variant's code does not
// contract multiplies and adds either.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QV_AVX2_VARIANTS 1
#endif

namespace Util {

// Whether the processor has AVX2; asked once.
inline bool HasAvx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool kAvx2 = __builtin_cpu_supports("avx2");
    return kAvx2;
#else
    return false;
#endif
}

} // namespace Util
