#pragma once

// DSP::FourWaySum: Σ term(k) for k = 0 … count − 1 in four partial sums, so that consecutive
// additions do not wait on each other; the partial sums are added pairwise at the end. The dot
// products below do the same in vector lanes.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace DSP {

template <typename T, typename Term>
T FourWaySum(std::uint32_t count, Term term)
{
    T s0{};
    T s1{};
    T s2{};
    T s3{};
    std::uint32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        s0 += term(k);
        s1 += term(k + 1);
        s2 += term(k + 2);
        s3 += term(k + 3);
    }
    for (; k < count; ++k)
        s0 += term(k);
    return (s0 + s1) + (s2 + s3);
}

// A vector of kLanes floats (a dependent size does not reach the vector attribute).
template <std::uint32_t kLanes>
struct FloatLanes;
template <>
struct FloatLanes<4>
{
    using Type = float __attribute__((vector_size(16)));
};
template <>
struct FloatLanes<8>
{
    using Type = float __attribute__((vector_size(32)));
};

// The vectors x and y of consecutive values from a and b (no alignment needed).
template <typename V, typename T>
inline void LoadVectors(V& x, V& y, const T* a, const T* b)
{
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
}

// Σ a[k] b[k] in kLanes partial sums (k mod kLanes) held in one vector, the products left after the
// last whole vector added to the first; the partial sums are then added pairwise.
template <std::uint32_t kLanes>
inline float PartialSumsDot(std::uint32_t count, const float* a, const float* b)
{
    using Lanes = typename FloatLanes<kLanes>::Type;
    static_assert(sizeof(Lanes) == kLanes * sizeof(float));
    Lanes sums = {};
    std::uint32_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        Lanes x;
        Lanes y;
        LoadVectors(x, y, a + k, b + k);
        sums += x * y;
    }
    float partial[kLanes];
    std::memcpy(partial, &sums, sizeof partial);
    for (; k < count; ++k)
        partial[0] += a[k] * b[k];
    for (std::uint32_t width = kLanes / 2; width > 0; width /= 2)
        for (std::uint32_t i = 0; i < width; ++i)
            partial[i] = partial[2 * i] + partial[2 * i + 1];
    return partial[0];
}

// The four partial sums of FourWaySum, held in one vector register.
inline float FourWayDot(std::uint32_t count, const float* a, const float* b)
{
    return PartialSumsDot<4>(count, a, b);
}

// Eight partial sums in one eight-lane vector (two four-lane ones without AVX): for the longer
// products, half the additions of FourWayDot.
inline float EightWayDot(std::uint32_t count, const float* a, const float* b)
{
    return PartialSumsDot<8>(count, a, b);
}

// The two products of EightWayDotPairMirrored: a0 with b0 read from its end, a1 with b1, each of count
// values.
struct MirroredDotPair
{
    std::uint32_t count;
    const float* a0;
    const float* b0;
    const float* a1;
    const float* b1;
};

// Both results of EightWayDotPairMirrored.
struct DotPair
{
    float dot0;
    float dot1;
};

// Σ a0[k] b0[count − 1 − k] and Σ a1[k] b1[k] in one pass: the first product reads b0 from its end, so
// that one array serves as a predictor and its mirror. Each is summed as EightWayDot sums it, except
// that the even and the odd vectors of products gather in sums of their own, added lane by lane before
// the leftover products: four chains of additions in flight instead of two (a fused multiply-add waits
// longer on its sum than an addition does). The two reductions share their shuffles.
[[gnu::always_inline]] inline DotPair EightWayDotPairMirrored(const MirroredDotPair& in)
{
    using Lanes = FloatLanes<8>::Type;
    const std::uint32_t count = in.count;
    const float* a0 = in.a0;
    const float* a1 = in.a1;
    const float* b1 = in.b1;
    // Pointers walk the arrays, the mirrored vector ending where the previous one began.
    const float* mirror = in.b0 + count;
    auto add = [&](Lanes& sums0, Lanes& sums1) {
        mirror -= 8;
        Lanes x0;
        Lanes reversed;
        Lanes x1;
        Lanes y1;
        LoadVectors(x0, reversed, a0, mirror);
        LoadVectors(x1, y1, a1, b1);
        sums0 += x0 * __builtin_shufflevector(reversed, reversed, 7, 6, 5, 4, 3, 2, 1, 0);
        sums1 += x1 * y1;
        a0 += 8;
        a1 += 8;
        b1 += 8;
    };
    Lanes sums0 = {};
    Lanes sums1 = {};
    Lanes odd0 = {};
    Lanes odd1 = {};
    const std::uint32_t vectors = count / 8;
    for (std::uint32_t v = 0; v + 2 <= vectors; v += 2) {
        add(sums0, sums1);
        add(odd0, odd1);
    }
    if (vectors % 2 != 0)
        add(sums0, sums1);
    sums0 += odd0;
    sums1 += odd1;
    // The leftover products go to the first partial sums, held as scalars meanwhile.
    float first0 = sums0[0];
    float first1 = sums1[0];
    const std::uint32_t left = count % 8;
#pragma GCC unroll 7
    for (std::uint32_t k = 0; k < 7; ++k) {
        if (k == left)
            break;
        first0 += a0[k] * mirror[-1 - static_cast<std::ptrdiff_t>(k)];
        first1 += a1[k] * b1[k];
    }
    sums0[0] = first0;
    sums1[0] = first1;
    // Pairwise: [s0 + s1, s2 + s3, s4 + s5, s6 + s7] of both, then of those, then the last pair.
    const Lanes pairs = __builtin_shufflevector(sums0, sums1, 0, 2, 4, 6, 8, 10, 12, 14) +
                        __builtin_shufflevector(sums0, sums1, 1, 3, 5, 7, 9, 11, 13, 15);
    const Lanes quads = __builtin_shufflevector(pairs, pairs, 0, 2, 4, 6, 0, 2, 4, 6) +
                        __builtin_shufflevector(pairs, pairs, 1, 3, 5, 7, 1, 3, 5, 7);
    return {quads[0] + quads[1], quads[2] + quads[3]};
}

// The same in double precision, the four partial sums held in two vector registers.
inline double FourWayDot(std::uint32_t count, const double* a, const double* b)
{
    using Double2 = double __attribute__((vector_size(16)));
    Double2 low = {};
    Double2 high = {};
    std::uint32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        Double2 lowA;
        Double2 lowB;
        Double2 highA;
        Double2 highB;
        LoadVectors(lowA, lowB, a + k, b + k);
        LoadVectors(highA, highB, a + k + 2, b + k + 2);
        low += lowA * lowB;
        high += highA * highB;
    }
    double s0 = low[0];
    for (; k < count; ++k)
        s0 += a[k] * b[k];
    return (s0 + low[1]) + (high[0] + high[1]);
}

} // namespace DSP
