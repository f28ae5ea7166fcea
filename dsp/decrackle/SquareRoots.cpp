#include "dsp/decrackle/SquareRoots.h"

#include "qvbase/util/WideKernel.h"

#include <cmath>

#if defined(QV_AVX2_VARIANTS)
#include <immintrin.h>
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

#if defined(QV_AVX2_VARIANTS)
__attribute__((target("avx2"))) void SquareRootsAvx2(std::uint32_t count, const float* source, float* destination)
{
    std::uint32_t n = 0;
    const __m256 zero = _mm256_setzero_ps();
    for (; n + 8 <= count; n += 8)
        _mm256_storeu_ps(destination + n, _mm256_sqrt_ps(_mm256_max_ps(_mm256_loadu_ps(source + n), zero)));
    SquareRootsFrom(n, count, source, destination);
}
#endif

// From bin n on, four at a time, then one by one: the squares of a bin's two parts are added, then
// (kRoots) rooted twice as SquareRootsFrom does.
template <bool kRoots>
void PowerAndRootsFrom(std::uint32_t n, std::uint32_t count, const float* __restrict spectrum, float* __restrict power,
                       float* __restrict magnitude, float* __restrict root)
{
#if defined(__SSE__)
    const __m128 zero = _mm_setzero_ps();
    for (; n + 4 <= count; n += 4) {
        const __m128 low = _mm_loadu_ps(spectrum + 2 * n);
        const __m128 high = _mm_loadu_ps(spectrum + 2 * n + 4);
        const __m128 lowSquares = _mm_mul_ps(low, low);
        const __m128 highSquares = _mm_mul_ps(high, high);
        const __m128 p = _mm_add_ps(_mm_shuffle_ps(lowSquares, highSquares, _MM_SHUFFLE(2, 0, 2, 0)),
                                    _mm_shuffle_ps(lowSquares, highSquares, _MM_SHUFFLE(3, 1, 3, 1)));
        _mm_storeu_ps(power + n, p);
        if constexpr (kRoots) {
            const __m128 m = _mm_sqrt_ps(_mm_max_ps(p, zero));
            _mm_storeu_ps(magnitude + n, m);
            _mm_storeu_ps(root + n, _mm_sqrt_ps(_mm_max_ps(m, zero)));
        }
    }
#endif
    for (; n < count; ++n) {
        const float re = spectrum[2 * n];
        const float im = spectrum[2 * n + 1];
        const float p = re * re + im * im;
        power[n] = p;
        if constexpr (kRoots) {
            const float m = std::sqrt(p > 0.0f ? p : 0.0f);
            magnitude[n] = m;
            root[n] = std::sqrt(m > 0.0f ? m : 0.0f);
        }
    }
}

#if defined(QV_AVX2_VARIANTS)
// Eight bins at a time: the parts are split within each half of the vectors, so the sums come out in
// the order 0, 1, 4, 5, 2, 3, 6, 7 and one permute puts them back in order.
template <bool kRoots>
__attribute__((target("avx2"))) void PowerAndRootsAvx2(std::uint32_t count, const float* __restrict spectrum,
                                                       float* __restrict power, float* __restrict magnitude,
                                                       float* __restrict root)
{
    std::uint32_t n = 0;
    const __m256 zero = _mm256_setzero_ps();
    for (; n + 8 <= count; n += 8) {
        const __m256 low = _mm256_loadu_ps(spectrum + 2 * n);
        const __m256 high = _mm256_loadu_ps(spectrum + 2 * n + 8);
        const __m256 lowSquares = _mm256_mul_ps(low, low);
        const __m256 highSquares = _mm256_mul_ps(high, high);
        const __m256 mixed = _mm256_add_ps(_mm256_shuffle_ps(lowSquares, highSquares, _MM_SHUFFLE(2, 0, 2, 0)),
                                           _mm256_shuffle_ps(lowSquares, highSquares, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m256 p = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(mixed), _MM_SHUFFLE(3, 1, 2, 0)));
        _mm256_storeu_ps(power + n, p);
        if constexpr (kRoots) {
            const __m256 m = _mm256_sqrt_ps(_mm256_max_ps(p, zero));
            _mm256_storeu_ps(magnitude + n, m);
            _mm256_storeu_ps(root + n, _mm256_sqrt_ps(_mm256_max_ps(m, zero)));
        }
    }
    PowerAndRootsFrom<kRoots>(n, count, spectrum, power, magnitude, root);
}
#endif

} // namespace

void SquareRoots(std::uint32_t count, const float* source, float* destination)
{
#if defined(QV_AVX2_VARIANTS)
    if (Util::HasAvx2()) {
        SquareRootsAvx2(count, source, destination);
        return;
    }
#endif
    SquareRootsFrom(0, count, source, destination);
}

void PowerAndRoots(std::uint32_t count, const float* spectrum, float* power, float* magnitude, float* root)
{
#if defined(QV_AVX2_VARIANTS)
    if (Util::HasAvx2()) {
        PowerAndRootsAvx2<true>(count, spectrum, power, magnitude, root);
        return;
    }
#endif
    PowerAndRootsFrom<true>(0, count, spectrum, power, magnitude, root);
}

void Powers(std::uint32_t count, const float* spectrum, float* power)
{
#if defined(QV_AVX2_VARIANTS)
    if (Util::HasAvx2()) {
        PowerAndRootsAvx2<false>(count, spectrum, power, nullptr, nullptr);
        return;
    }
#endif
    PowerAndRootsFrom<false>(0, count, spectrum, power, nullptr, nullptr);
}

} // namespace DSP
