#include "qvbase/util/KitVector.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cstddef>

namespace Util {

namespace {

// Independent partial sums let the compiler keep the reduction in vector registers.
constexpr std::size_t kSumLanes = 8;

// (ar + i ai)(br + i bi), read before anything is written so that the destination may be a source.
struct ComplexProduct
{
    float re;
    float im;
};

inline ComplexProduct Product(const float* a, const float* b, std::size_t i)
{
    const float ar = a[2 * i];
    const float ai = a[2 * i + 1];
    const float br = b[2 * i];
    const float bi = b[2 * i + 1];
    return {ar * br - ai * bi, ar * bi + ai * br};
}

} // namespace

void AddInPlace(std::uint32_t count, const float* source, float* destination)
{
    for (std::size_t i = 0; i < count; ++i)
        destination[i] += source[i];
}

// The window products of the filter banks and the autocorrelation: in vectors as wide as the
// processor has.
void Multiply(std::uint32_t count, const float* a, const float* b, float* destination)
{
    return Util::RunWide(
        [&](std::uint32_t count, const float* a, const float* b, float* destination) QV_WIDE_BODY {
            for (std::size_t i = 0; i < count; ++i)
                destination[i] = a[i] * b[i];
        },
        count, a, b, destination);
}

void MultiplyInPlace(std::uint32_t count, const float* source, float* destination)
{
    for (std::size_t i = 0; i < count; ++i)
        destination[i] *= source[i];
}

void AddProduct(std::uint32_t count, const float* a, const float* b, float* destination)
{
    return Util::RunWide(
        [&](std::uint32_t count, const float* a, const float* b, float* destination) QV_WIDE_BODY {
            for (std::size_t i = 0; i < count; ++i)
                destination[i] += a[i] * b[i];
        },
        count, a, b, destination);
}

void MultiplyComplex(std::uint32_t count, const float* a, const float* b, float* destination)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ComplexProduct p = Product(a, b, i);
        destination[2 * i] = p.re;
        destination[2 * i + 1] = p.im;
    }
}

void MultiplyComplexInPlace(std::uint32_t count, const float* source, float* destination)
{
    MultiplyComplex(count, destination, source, destination);
}

void AddProductComplex(std::uint32_t count, const float* a, const float* b, float* destination)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ComplexProduct p = Product(a, b, i);
        destination[2 * i] += p.re;
        destination[2 * i + 1] += p.im;
    }
}

void PowerSpectrum(std::uint32_t count, const float* source, float* destination)
{
    for (std::size_t i = 0; i < count; ++i) {
        const float re = source[2 * i];
        const float im = source[2 * i + 1];
        destination[i] = re * re + im * im;
    }
}

float Sum(std::uint32_t count, const float* source)
{
    if (source == nullptr)
        return 0.0f;
    float lanes[kSumLanes] = {};
    const std::size_t whole = count / kSumLanes * kSumLanes;
    for (std::size_t i = 0; i < whole; i += kSumLanes)
        for (std::size_t k = 0; k < kSumLanes; ++k)
            lanes[k] += source[i + k];
    float total = 0.0f;
    for (float lane : lanes)
        total += lane;
    for (std::size_t i = whole; i < count; ++i)
        total += source[i];
    return total;
}

namespace {

// The index of the first element that wins every comparison against the ones before it.
template <typename Better>
std::uint32_t ExtremeIndex(std::uint32_t count, const float* source, float* extremeValue, Better better)
{
    std::uint32_t index = 0;
    float value = 0.0f;
    if (count != 0 && source != nullptr) {
        value = source[0];
        for (std::uint32_t i = 1; i < count; ++i) {
            if (better(source[i], value)) {
                value = source[i];
                index = i;
            }
        }
    }
    if (extremeValue != nullptr)
        *extremeValue = value;
    return index;
}

} // namespace

std::uint32_t MaxIndex(std::uint32_t count, const float* source, float* maxValue)
{
    return ExtremeIndex(count, source, maxValue, [](float a, float b) { return a > b; });
}

std::uint32_t MinIndex(std::uint32_t count, const float* source, float* minValue)
{
    return ExtremeIndex(count, source, minValue, [](float a, float b) { return a < b; });
}

void Reverse(std::uint32_t count, const float* source, float* destination)
{
    if (count == 0)
        return;
    if (source == destination) {
        std::reverse(destination, destination + count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = source[count - 1 - i];
}

} // namespace Util
