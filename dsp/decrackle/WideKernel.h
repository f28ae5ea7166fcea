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
