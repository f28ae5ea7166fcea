#pragma once

// The engine's vector vocabulary: GCC vector types of one to eight lanes (the baseline tier splits an
// eight-lane one into SSE halves, the AVX2 tier takes it whole) and unaligned loads and stores through
// memcpy, so that no vector crosses a call (the baseline copy of a kernel has no AVX registers to pass
// them in). Operations on these types work lane by lane in ISO C++ order: a kernel that adds in lanes
// rounds as its plain loop does.

#include <cstdint>
#include <cstring>

namespace DSP {

using Float1 = float __attribute__((vector_size(4)));
using Float4 = float __attribute__((vector_size(16)));
using Float8 = float __attribute__((vector_size(32)));
using Double4 = double __attribute__((vector_size(32)));
using Double8 = double __attribute__((vector_size(64)));
using Bits8 = std::uint32_t __attribute__((vector_size(32)));

// The lanes of v from source (any alignment).
template <typename V, typename T>
[[gnu::always_inline]] inline void LoadTo(V& v, const T* source)
{
    std::memcpy(&v, source, sizeof v);
}

// The lanes of v to destination (any alignment).
template <typename V, typename T>
[[gnu::always_inline]] inline void StoreFrom(T* destination, const V& v)
{
    std::memcpy(destination, &v, sizeof v);
}

} // namespace DSP
