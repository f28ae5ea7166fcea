#pragma once

// DSP::FourWaySum: Σ term(k) for k = 0 … count − 1 in four partial sums, so that consecutive
// additions do not wait on each other; the partial sums are added pairwise at the end. The dot
// products below do the same in vector lanes.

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

// Σ a[k] b[k] in the four partial sums of FourWaySum, the four held in one vector register.
inline float FourWayDot(std::uint32_t count, const float* a, const float* b)
{
    using Float4 = float __attribute__((vector_size(16)));
    Float4 sums = {};
    std::uint32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        Float4 x;
        Float4 y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        sums += x * y;
    }
    float s0 = sums[0];
    for (; k < count; ++k)
        s0 += a[k] * b[k];
    return (s0 + sums[1]) + (sums[2] + sums[3]);
}

// Σ a[k] b[k] in eight partial sums (k mod 8) held in one eight-lane vector (two four-lane ones
// without AVX), added pairwise at the end: for the longer products, half the additions of FourWayDot.
inline float EightWayDot(std::uint32_t count, const float* a, const float* b)
{
    using Float8 = float __attribute__((vector_size(32)));
    Float8 sums = {};
    std::uint32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        Float8 x;
        Float8 y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        sums += x * y;
    }
    float s0 = sums[0];
    for (; k < count; ++k)
        s0 += a[k] * b[k];
    return ((s0 + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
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
        Double2 highA;
        Double2 lowB;
        Double2 highB;
        std::memcpy(&lowA, a + k, sizeof lowA);
        std::memcpy(&highA, a + k + 2, sizeof highA);
        std::memcpy(&lowB, b + k, sizeof lowB);
        std::memcpy(&highB, b + k + 2, sizeof highB);
        low += lowA * lowB;
        high += highA * highB;
    }
    double s0 = low[0];
    for (; k < count; ++k)
        s0 += a[k] * b[k];
    return (s0 + low[1]) + (high[0] + high[1]);
}

} // namespace DSP
