#include "dsp/decrackle/SquareRoots.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define DECRACKLE_SQUARE_ROOTS_AVX2 1
#elif defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace DSP {

namespace {

// From value n on, four at a time, then one by one. max(x, 0) answers its second operand, +0, for
// NaN and for -0, as the scalar test does.
void SquareRootsFrom(std::uint32_t n, std::uint32_t count, const float* source, float* destination)
{
#if defined(__SSE__)
    const __m128 zero = _mm_setzero_ps();
    for (; n + 4 <= count; n += 4)
        _mm_storeu_ps(destination + n, _mm_sqrt_ps(_mm_max_ps(_mm_loadu_ps(source + n), zero)));
#endif
    for (; n < count; ++n)
        destination[n] = std::sqrt(source[n] > 0.0f ? source[n] : 0.0f);
}

#if defined(DECRACKLE_SQUARE_ROOTS_AVX2)
__attribute__((target("avx2"))) void SquareRootsAvx2(std::uint32_t count, const float* source, float* destination)
{
    std::uint32_t n = 0;
    const __m256 zero = _mm256_setzero_ps();
    for (; n + 8 <= count; n += 8)
        _mm256_storeu_ps(destination + n, _mm256_sqrt_ps(_mm256_max_ps(_mm256_loadu_ps(source + n), zero)));
    SquareRootsFrom(n, count, source, destination);
}
#endif

} // namespace

void SquareRoots(std::uint32_t count, const float* source, float* destination)
{
#if defined(DECRACKLE_SQUARE_ROOTS_AVX2)
    static const bool kAvx2 = __builtin_cpu_supports("avx2");
    if (kAvx2) {
        SquareRootsAvx2(count, source, destination);
        return;
    }
#endif
    SquareRootsFrom(0, count, source, destination);
}

} // namespace DSP
