#include "qvbase/util/KitVector.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Floats = std::vector<float>;

// Real element-wise operations against their definitions, with a destination that starts non-zero.
TEST(KitVectorTest, RealOperationsFollowTheirDefinitions)
{
    const Floats a = {1, -2, 3.5f, 0, 10};
    const Floats b = {4, 5, -2, 7, 0.5f};
    const Floats d0 = {1, 1, 2, 3, -1};

    struct Case
    {
        const char* name;
        std::function<void(std::uint32_t, Floats&)> run;
        std::function<float(float a, float b, float d)> expected;
    };
    const Case cases[] = {
        {"AddInPlace", [&](std::uint32_t n, Floats& d) { Util::AddInPlace(n, a.data(), d.data()); },
         [](float x, float, float d) { return d + x; }},
        {"Multiply", [&](std::uint32_t n, Floats& d) { Util::Multiply(n, a.data(), b.data(), d.data()); },
         [](float x, float y, float) { return x * y; }},
        {"MultiplyInPlace", [&](std::uint32_t n, Floats& d) { Util::MultiplyInPlace(n, a.data(), d.data()); },
         [](float x, float, float d) { return d * x; }},
        {"AddProduct", [&](std::uint32_t n, Floats& d) { Util::AddProduct(n, a.data(), b.data(), d.data()); },
         [](float x, float y, float d) { return d + x * y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Floats d = d0;
        c.run(4, d); // the last element is beyond the count
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(d[i], c.expected(a[i], b[i], d0[i])) << i;
        EXPECT_EQ(d[4], d0[4]);
    }
}

TEST(KitVectorTest, DestinationMayBeASource)
{
    Floats x = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Floats y = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    Util::Multiply(9, x.data(), y.data(), x.data());
    EXPECT_EQ(x, (Floats{2, 4, 6, 8, 10, 12, 14, 16, 18}));

    Floats c = {1, 2, 3, -1}; // (1 + 2i), (3 - i)
    Util::MultiplyComplex(2, c.data(), c.data(), c.data());
    EXPECT_EQ(c, (Floats{-3, 4, 8, -6}));
}

std::vector<std::complex<float>> ToComplex(const Floats& f)
{
    std::vector<std::complex<float>> c;
    for (std::size_t i = 0; i + 1 < f.size(); i += 2)
        c.emplace_back(f[i], f[i + 1]);
    return c;
}

TEST(KitVectorTest, ComplexOperationsMatchComplexArithmetic)
{
    // Odd count of complex values, so no vector width divides it.
    const Floats a = {1, 2, -3, 0.5f, 0, -1, 4, 4, 2, -2, 0.25f, 8, -1, -1};
    const Floats b = {3, -1, 2, 2, 5, 0, -0.5f, 1, 1, 1, 2, 0, 0, 3};
    const Floats d0 = {1, 1, 0, 0, -2, 3, 1, -1, 0, 2, 5, 5, 1, 0};
    const std::uint32_t n = static_cast<std::uint32_t>(a.size() / 2);
    const auto ca = ToComplex(a), cb = ToComplex(b), cd = ToComplex(d0);

    Floats product(a.size());
    Util::MultiplyComplex(n, a.data(), b.data(), product.data());
    Floats inPlace = b;
    Util::MultiplyComplexInPlace(n, a.data(), inPlace.data());
    Floats accumulated = d0;
    Util::AddProductComplex(n, a.data(), b.data(), accumulated.data());
    Floats power(n);
    Util::PowerSpectrum(n, a.data(), power.data());

    for (std::uint32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const std::complex<float> p = ca[i] * cb[i];
        EXPECT_FLOAT_EQ(product[2 * i], p.real());
        EXPECT_FLOAT_EQ(product[2 * i + 1], p.imag());
        EXPECT_FLOAT_EQ(inPlace[2 * i], p.real());
        EXPECT_FLOAT_EQ(inPlace[2 * i + 1], p.imag());
        EXPECT_FLOAT_EQ(accumulated[2 * i], cd[i].real() + p.real());
        EXPECT_FLOAT_EQ(accumulated[2 * i + 1], cd[i].imag() + p.imag());
        EXPECT_FLOAT_EQ(power[i], std::norm(ca[i]));
    }
    const Floats threeFour = {3, 4};
    float twentyFive = 0;
    Util::PowerSpectrum(1, threeFour.data(), &twentyFive);
    EXPECT_EQ(twentyFive, 25.0f);
}

TEST(KitVectorTest, SumAddsEveryElement)
{
    Floats ramp(1001);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i);
    EXPECT_EQ(Util::Sum(1001, ramp.data()), 500500.0f);
    EXPECT_EQ(Util::Sum(7, ramp.data()), 21.0f);
    EXPECT_EQ(Util::Sum(0, ramp.data()), 0.0f);
    EXPECT_EQ(Util::Sum(5, nullptr), 0.0f);
}

TEST(KitVectorTest, MaxIndexFindsTheFirstLargest)
{
    struct Case
    {
        Floats values;
        std::uint32_t index;
        float value;
    };
    const Case cases[] = {
        {{3, 7, 7}, 1, 7},
        {{-5, -2, -9}, 1, -2},
        {{4}, 0, 4},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, 9, 100},
    };
    for (const Case& c : cases) {
        float value = -1;
        EXPECT_EQ(Util::MaxIndex(static_cast<std::uint32_t>(c.values.size()), c.values.data(), &value), c.index);
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(Util::MaxIndex(3, cases[0].values.data()), 1u); // no out-value

    float value = -1;
    EXPECT_EQ(Util::MaxIndex(0, cases[0].values.data(), &value), 0u);
    EXPECT_EQ(value, 0.0f);
    value = -1;
    EXPECT_EQ(Util::MaxIndex(3, nullptr, &value), 0u);
    EXPECT_EQ(value, 0.0f);
}

TEST(KitVectorTest, MinIndexFindsTheFirstSmallest)
{
    const Floats values = {3, -7, 2, -7};
    float value = 1;
    EXPECT_EQ(Util::MinIndex(static_cast<std::uint32_t>(values.size()), values.data(), &value), 1u);
    EXPECT_EQ(value, -7.0f);
    EXPECT_EQ(Util::MinIndex(0, values.data(), &value), 0u);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(Util::MinIndex(4, nullptr), 0u);
}

TEST(KitVectorTest, ReverseOutOfPlaceAndInPlace)
{
    for (std::size_t n : {1u, 2u, 5u, 8u}) {
        SCOPED_TRACE(n);
        Floats source(n), expected(n);
        for (std::size_t i = 0; i < n; ++i) {
            source[i] = static_cast<float>(i);
            expected[n - 1 - i] = static_cast<float>(i);
        }
        Floats destination(n, -1);
        Util::Reverse(static_cast<std::uint32_t>(n), source.data(), destination.data());
        EXPECT_EQ(destination, expected);
        Util::Reverse(static_cast<std::uint32_t>(n), source.data(), source.data());
        EXPECT_EQ(source, expected);
    }
}

} // namespace
