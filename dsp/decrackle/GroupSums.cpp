#include "dsp/decrackle/GroupSums.h"

#include "qvbase/util/WideKernel.h"

#if defined(QV_AVX2_VARIANTS)
#include <immintrin.h>
#endif

namespace DSP::GroupSums {

namespace {

#if defined(QV_AVX2_VARIANTS)
// The sums of kSets x 4 blocks (of block floats each, from x, one block per lane) added float by
// float in order from 0.0: the floats n ... n + 3 of four blocks are transposed so that each vector
// holds one float of every block. Two sets at a time keep two chains of additions apart.
template <std::uint32_t kSets>
__attribute__((target("avx2"), always_inline)) inline void AddFourBlockRuns(const float* x, std::size_t block,
                                                                            double* sums)
{
    __m256d total[kSets];
    for (std::uint32_t set = 0; set < kSets; ++set)
        total[set] = _mm256_setzero_pd();
    for (std::size_t n = 0; n < block; n += 4) {
        for (std::uint32_t set = 0; set < kSets; ++set) {
            const float* at = x + 4 * block * set + n;
            __m128 a = _mm_loadu_ps(at);
            __m128 b = _mm_loadu_ps(at + block);
            __m128 c = _mm_loadu_ps(at + 2 * block);
            __m128 d = _mm_loadu_ps(at + 3 * block);
            _MM_TRANSPOSE4_PS(a, b, c, d);
            total[set] = _mm256_add_pd(total[set], _mm256_cvtps_pd(a));
            total[set] = _mm256_add_pd(total[set], _mm256_cvtps_pd(b));
            total[set] = _mm256_add_pd(total[set], _mm256_cvtps_pd(c));
            total[set] = _mm256_add_pd(total[set], _mm256_cvtps_pd(d));
        }
    }
    for (std::uint32_t set = 0; set < kSets; ++set)
        _mm256_storeu_pd(sums + 4 * set, total[set]);
}

// Blocks of a multiple of four floats, eight or four at a time; the rest as AddBlocks.
__attribute__((target("avx2"))) void AddBlocksAvx2(const float* roots, const float* powers, double* rootSums,
                                                   double* powerSums, std::uint32_t count, std::uint32_t block)
{
    std::uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const std::size_t at = std::size_t{i} * block;
        AddFourBlockRuns<2>(roots + at, block, rootSums + i);
        AddFourBlockRuns<2>(powers + at, block, powerSums + i);
    }
    for (; i + 4 <= count; i += 4) {
        const std::size_t at = std::size_t{i} * block;
        AddFourBlockRuns<1>(roots + at, block, rootSums + i);
        AddFourBlockRuns<1>(powers + at, block, powerSums + i);
    }
    const std::size_t done = std::size_t{i} * block;
    AddBlocks(roots + done, powers + done, rootSums + i, powerSums + i, count - i, block);
}

// Four blocks of two floats from x: the first and the second float of every block as vectors.
__attribute__((target("avx2"), always_inline)) inline void AddFourPairs(const float* x, double* sums)
{
    const __m128 low = _mm_loadu_ps(x);
    const __m128 high = _mm_loadu_ps(x + 4);
    const __m256d first = _mm256_cvtps_pd(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256d second = _mm256_cvtps_pd(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
    _mm256_storeu_pd(sums, _mm256_add_pd(_mm256_add_pd(_mm256_setzero_pd(), first), second));
}

// Blocks of two floats, four at a time.
__attribute__((target("avx2"))) void AddPairBlocksAvx2(const float* roots, const float* powers, double* rootSums,
                                                       double* powerSums, std::uint32_t count)
{
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        AddFourPairs(roots + 2 * std::size_t{i}, rootSums + i);
        AddFourPairs(powers + 2 * std::size_t{i}, powerSums + i);
    }
    AddBlocks(roots + 2 * std::size_t{i}, powers + 2 * std::size_t{i}, rootSums + i, powerSums + i, count - i, 2);
}
#endif

} // namespace

void AddBlockSums(const float* roots, const float* powers, double* rootSums, double* powerSums, std::uint32_t count,
                  std::uint32_t block)
{
#if defined(QV_AVX2_VARIANTS)
    if (Util::HasAvx2() && block % 4 == 0) {
        AddBlocksAvx2(roots, powers, rootSums, powerSums, count, block);
        return;
    }
    if (Util::HasAvx2() && block == 2) {
        AddPairBlocksAvx2(roots, powers, rootSums, powerSums, count);
        return;
    }
#endif
    AddBlocks(roots, powers, rootSums, powerSums, count, block);
}

} // namespace DSP::GroupSums
