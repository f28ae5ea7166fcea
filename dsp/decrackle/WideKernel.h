#pragma once

// DECRACKLE_WIDE_KERNEL: marks a hot loop kernel to be compiled twice, for AVX2 and for the baseline
// instruction set, the variant picked once at load time by what the processor supports. The AVX2
// variant does not contract multiplies and adds, so both compute the same roundings; only loops that
// work lane by lane (no reassociated sums) gain from it. Not under ThreadSanitizer: the variant
// resolvers run at load time, before its run-time is up.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define DECRACKLE_WIDE_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define DECRACKLE_WIDE_KERNEL
#endif

// DECRACKLE_AVX2_VARIANTS: kernels with an explicit eight-lane variant (a function marked
// target("avx2"), called where DSP::HasAvx2() says the processor has it) are built. The variant's
// code does not contract multiplies and adds either.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DECRACKLE_AVX2_VARIANTS 1

namespace DSP {

// Whether the processor has AVX2; asked once.
inline bool HasAvx2()
{
    static const bool kAvx2 = __builtin_cpu_supports("avx2");
    return kAvx2;
}

} // namespace DSP
#endif
