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
