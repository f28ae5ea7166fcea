#pragma once

// DSP::GroupSums: the multi-resolution engine's sums of runs of a level's bins (of square roots and
// of powers side by side), each sum in double precision from 0.0, its values added in bin order;
// the vector forms keep that order in every lane, so that they give the plain loops' bits. Inline
// kernels for the engine's wide (AVX2 and baseline) loops, and block sums by kernel tier; stateless.

#include "dsp/decrackle/Lanes.h"

#include <cstddef>
#include <cstdint>

namespace DSP::GroupSums {

// sums[i] = x[i step] + ... + x[i step + width - 1] added in order to 0 for i < count, of the roots
// and of the powers, the sums advancing together (a step of 1 known, so that the loads are whole
// vectors).
template <std::uint32_t kStep, typename T>
[[gnu::always_inline]] inline void AddRunsOf(const T* __restrict roots, const T* __restrict powers,
                                             double* __restrict rootSums, double* __restrict powerSums,
                                             std::uint32_t count, std::uint32_t runtimeStep, std::uint32_t width)
{
    // Indices in the pointers' width, so that they are affine for the vectoriser.
    const std::size_t step = kStep != 0 ? kStep : runtimeStep;
    const std::size_t sums = count;
    for (std::size_t i = 0; i < sums; ++i) {
        rootSums[i] = 0.0 + static_cast<double>(roots[i * step]);
        powerSums[i] = 0.0 + static_cast<double>(powers[i * step]);
    }
    for (std::size_t n = 1; n < width; ++n) {
        for (std::size_t i = 0; i < sums; ++i) {
            rootSums[i] += static_cast<double>(roots[i * step + n]);
            powerSums[i] += static_cast<double>(powers[i * step + n]);
        }
    }
}

// Four doubles from x: as they are, or floats widened.
[[gnu::always_inline]] inline void LoadWide(Double4& v, const double* x)
{
    LoadTo(v, x);
}

[[gnu::always_inline]] inline void LoadWide(Double4& v, const float* x)
{
    Float4 narrow;
    LoadTo(narrow, x);
    v = __builtin_convertvector(narrow, Double4);
}

// Runs of a step of 1, four sums at a time kept in registers while their width values are added in
// order (the same sums as AddRunsOf<1>); the last sums as AddRunsOf<1>. Widths of 2 and 3 unrolled.
template <std::uint32_t kWidth, typename T>
[[gnu::always_inline]] inline void AddUnitRunsOf(const T* __restrict roots, const T* __restrict powers,
                                                 double* __restrict rootSums, double* __restrict powerSums,
                                                 std::uint32_t count, std::uint32_t runtimeWidth)
{
    const std::uint32_t width = kWidth != 0 ? kWidth : runtimeWidth;
    const std::uint32_t whole = count / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        Double4 rootSum = {};
        Double4 powerSum = {};
        for (std::size_t n = 0; n < width; ++n) {
            Double4 root;
            Double4 power;
            LoadWide(root, roots + i + n);
            LoadWide(power, powers + i + n);
            rootSum += root;
            powerSum += power;
        }
        StoreFrom(rootSums + i, rootSum);
        StoreFrom(powerSums + i, powerSum);
    }
    AddRunsOf<1>(roots + whole, powers + whole, rootSums + whole, powerSums + whole, count - whole, 1, width);
}

template <typename T>
[[gnu::always_inline]] inline void AddUnitRuns(const T* __restrict roots, const T* __restrict powers,
                                               double* __restrict rootSums, double* __restrict powerSums,
                                               std::uint32_t count, std::uint32_t width)
{
    if (width == 3)
        AddUnitRunsOf<3>(roots, powers, rootSums, powerSums, count, width);
    else if (width == 2)
        AddUnitRunsOf<2>(roots, powers, rootSums, powerSums, count, width);
    else
        AddUnitRunsOf<0>(roots, powers, rootSums, powerSums, count, width);
}

// Values a run of count sums of a step of 2 reads: 2 (count - 1) + width; the scratch AddPairStepRuns
// takes for them, in doubles.
inline std::size_t PairStepValues(std::uint32_t count, std::uint32_t width)
{
    return count == 0 ? 0 : 2 * (std::size_t{count} - 1) + width;
}

inline std::size_t PairStepScratch(std::uint32_t count, std::uint32_t width)
{
    return 4 * ((PairStepValues(count, width) + 1) / 2);
}

// One row of sums of a step of 2 from the even and odd values (a known width, or 0: runtime), four
// sums at a time kept in registers while their values are added in order, the last ones one by one.
template <std::uint32_t kWidth>
[[gnu::always_inline]] inline void AddSplitRunsOf(const double* __restrict even, const double* __restrict odd,
                                                  double* __restrict sums, std::uint32_t count,
                                                  std::uint32_t runtimeWidth)
{
    const std::uint32_t width = kWidth != 0 ? kWidth : runtimeWidth;
    const std::size_t whole = count / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        Double4 sum = {};
        for (std::size_t n = 0; n < width; ++n) {
            Double4 x;
            if (n % 2 != 0)
                LoadTo(x, odd + n / 2 + i);
            else
                LoadTo(x, even + n / 2 + i);
            sum += x;
        }
        StoreFrom(sums + i, sum);
    }
    for (std::size_t i = whole; i < count; ++i) {
        double sum = 0.0;
        for (std::size_t n = 0; n < width; ++n)
            sum += n % 2 != 0 ? odd[n / 2 + i] : even[n / 2 + i];
        sums[i] = sum;
    }
}

// AddRunsOf<2>'s sums: the values split into the even and the odd ones first (widened into scratch,
// PairStepScratch doubles), so that each of a sum's values is read from whole vectors; added in the
// same order. Widths of 5 unrolled.
template <typename T>
[[gnu::always_inline]] inline void AddPairStepRuns(const T* __restrict roots, const T* __restrict powers,
                                                   double* __restrict scratch, double* __restrict rootSums,
                                                   double* __restrict powerSums, std::uint32_t count,
                                                   std::uint32_t width)
{
    const std::size_t values = PairStepValues(count, width);
    const std::size_t half = (values + 1) / 2;
    double* __restrict rootEven = scratch;
    double* __restrict rootOdd = scratch + half;
    double* __restrict powerEven = scratch + 2 * half;
    double* __restrict powerOdd = scratch + 3 * half;
    for (std::size_t j = 0; j < (values + 1) / 2; ++j) {
        rootEven[j] = static_cast<double>(roots[2 * j]);
        powerEven[j] = static_cast<double>(powers[2 * j]);
    }
    for (std::size_t j = 0; j < values / 2; ++j) {
        rootOdd[j] = static_cast<double>(roots[2 * j + 1]);
        powerOdd[j] = static_cast<double>(powers[2 * j + 1]);
    }
    if (width == 5) {
        AddSplitRunsOf<5>(rootEven, rootOdd, rootSums, count, width);
        AddSplitRunsOf<5>(powerEven, powerOdd, powerSums, count, width);
    } else {
        AddSplitRunsOf<0>(rootEven, rootOdd, rootSums, count, width);
        AddSplitRunsOf<0>(powerEven, powerOdd, powerSums, count, width);
    }
}

template <typename T>
[[gnu::always_inline]] inline void AddRuns(const T* __restrict roots, const T* __restrict powers,
                                           double* __restrict rootSums, double* __restrict powerSums,
                                           std::uint32_t count, std::uint32_t step, std::uint32_t width)
{
    if (step == 1)
        AddUnitRuns(roots, powers, rootSums, powerSums, count, width);
    else
        AddRunsOf<0>(roots, powers, rootSums, powerSums, count, step, width);
}

// sums[i] = x[i block] + ... + x[i block + block - 1] added in order to 0 for i < count, of the roots and
// of the powers: block by block, each sum in a register while its bins are read in order (blocks of
// a known size unrolled).
template <std::uint32_t kBlock>
[[gnu::always_inline]] inline void AddBlocksOf(const float* __restrict roots, const float* __restrict powers,
                                               double* __restrict rootSums, double* __restrict powerSums,
                                               std::uint32_t count, std::uint32_t runtimeBlock)
{
    const std::uint32_t block = kBlock != 0 ? kBlock : runtimeBlock;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float* r = roots + static_cast<std::size_t>(i) * block;
        const float* p = powers + static_cast<std::size_t>(i) * block;
        double rootSum = 0.0 + static_cast<double>(r[0]);
        double powerSum = 0.0 + static_cast<double>(p[0]);
        for (std::uint32_t n = 1; n < block; ++n) {
            rootSum += static_cast<double>(r[n]);
            powerSum += static_cast<double>(p[n]);
        }
        rootSums[i] = rootSum;
        powerSums[i] = powerSum;
    }
}

[[gnu::always_inline]] inline void AddBlocks(const float* __restrict roots, const float* __restrict powers,
                                             double* __restrict rootSums, double* __restrict powerSums,
                                             std::uint32_t count, std::uint32_t block)
{
    switch (block) {
    case 2:
        return AddBlocksOf<2>(roots, powers, rootSums, powerSums, count, block);
    case 4:
        return AddBlocksOf<4>(roots, powers, rootSums, powerSums, count, block);
    case 8:
        return AddBlocksOf<8>(roots, powers, rootSums, powerSums, count, block);
    case 16:
        return AddBlocksOf<16>(roots, powers, rootSums, powerSums, count, block);
    case 32:
        return AddBlocksOf<32>(roots, powers, rootSums, powerSums, count, block);
    default:
        return AddBlocksOf<0>(roots, powers, rootSums, powerSums, count, block);
    }
}

// AddBlocks through the kernel tier's vectors (AVX2: several blocks at a time, one per lane, each
// lane adding its block's values in order); the same sums at every tier.
void AddBlockSums(const float* roots, const float* powers, double* rootSums, double* powerSums, std::uint32_t count,
                  std::uint32_t block);

} // namespace DSP::GroupSums
