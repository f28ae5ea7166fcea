#pragma once

// Vector arithmetic on floats and complex floats for block processing. Counts are elements (complex
// values for the complex forms, each two interleaved floats: real, imaginary); arguments go count
// first, then sources, then the destination. A destination may be the same array as a source; other
// overlaps are not supported. Stateless; any thread.

#include <cstdint>

namespace Util {

void AddInPlace(std::uint32_t count, const float* source, float* destination);            // d += s
void Multiply(std::uint32_t count, const float* a, const float* b, float* destination);   // d = a × b
void MultiplyInPlace(std::uint32_t count, const float* source, float* destination);       // d ×= s
void AddProduct(std::uint32_t count, const float* a, const float* b, float* destination); // d += a × b

void MultiplyComplex(std::uint32_t count, const float* a, const float* b, float* destination);
void MultiplyComplexInPlace(std::uint32_t count, const float* source, float* destination);
void AddProductComplex(std::uint32_t count, const float* a, const float* b, float* destination);
// destination[i] = re² + im² of the complex source[i].
void PowerSpectrum(std::uint32_t count, const float* source, float* destination);

// 0 for a count of 0 or a null source.
float Sum(std::uint32_t count, const float* source);
// The index of the first largest float, its value through maxValue when given. For a count of 0 or
// a null source: index 0 and value 0.
std::uint32_t MaxIndex(std::uint32_t count, const float* source, float* maxValue = nullptr);
// The same for the first smallest float.
std::uint32_t MinIndex(std::uint32_t count, const float* source, float* minValue = nullptr);
// destination holds the source in reverse order; source and destination may be the same array.
void Reverse(std::uint32_t count, const float* source, float* destination);

} // namespace Util
