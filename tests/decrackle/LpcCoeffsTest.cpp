#include "dsp/decrackle/LpcCoeffs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using DSP::LpcCoeffs;

// The autocorrelation (r[0] = 1) of the process x[t] = a1 x[t − 1] + a2 x[t − 2] + noise.
std::vector<float> Ar2Autocorrelation(double a1, double a2, std::uint32_t lags)
{
    std::vector<double> rho(lags + 1);
    rho[0] = 1.0;
    rho[1] = a1 / (1.0 - a2);
    for (std::uint32_t k = 2; k <= lags; ++k)
        rho[k] = a1 * rho[k - 1] + a2 * rho[k - 2];
    return std::vector<float>(rho.begin(), rho.end());
}

TEST(LpcCoeffs, RecoversTheCoefficientsOfAnAutoregressiveProcess)
{
    struct Case
    {
        double a1;
        double a2;
        std::uint32_t order;
    };
    const Case cases[] = {{0.9, 0.0, 1}, {0.9, 0.0, 5}, {-0.5, 0.0, 3}, {1.2, -0.5, 2}, {1.2, -0.5, 8}, {0.3, 0.4, 6}};
    LpcCoeffs solver;
    for (const Case& c : cases) {
        const std::vector<float> r = Ar2Autocorrelation(c.a1, c.a2, c.order);
        std::vector<float> out(c.order + 1, 99.0f);
        std::vector<double> reflections(c.order, 99.0);
        double error = 0.0;
        solver.Levinson(c.order, r.data(), out.data(), 0.0f, reflections.data(), &error);

        std::vector<double> expected(c.order + 1, 0.0);
        expected[0] = 1.0;
        expected[1] = c.order == 1 ? r[1] : c.a1;
        if (c.order >= 2)
            expected[2] = c.a2;
        for (std::uint32_t j = 0; j <= c.order; ++j)
            EXPECT_NEAR(out[j], expected[j], 1e-5) << c.a1 << "," << c.a2 << " order " << c.order << " j " << j;
        // Innovation variance relative to r[0], and the first reflection is the lag-1 correlation.
        const double innovation = c.order == 1 ? 1.0 - r[1] * r[1] : 1.0 - c.a1 * r[1] - c.a2 * r[2];
        EXPECT_NEAR(error, innovation, 1e-5);
        EXPECT_NEAR(reflections[0], r[1], 1e-6);
        for (std::uint32_t i = 2; i < c.order; ++i)
            EXPECT_NEAR(reflections[i], 0.0, 1e-5);
    }
}

TEST(LpcCoeffs, ZeroEnergyGivesTheIdentityRow)
{
    LpcCoeffs solver;
    const std::vector<float> r = {0.0f, 0.5f, 0.25f, 0.1f};
    std::vector<float> out(4, 7.0f);
    std::vector<double> reflections(3, 7.0);
    double error = 7.0;
    solver.Levinson(3, r.data(), out.data(), 3e-5f, reflections.data(), &error);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(reflections, std::vector<double>(3, 0.0));
    EXPECT_EQ(error, 0.0);
}

// An autocorrelation that no process has (|r[1]| > r[0]) drives the error negative; the regularised
// reflection coefficients stay within 1/λ throughout, and a larger λ shrinks them.
TEST(LpcCoeffs, RegularisationBoundsEveryReflectionCoefficient)
{
    const std::vector<float> r = {1.0f, 10.0f, -8.0f, 30.0f, 0.5f, -20.0f, 4.0f};
    LpcCoeffs solver;
    double previousLargest = 1e300;
    for (const float lambda : {0.01f, 0.1f, 0.5f, 2.0f}) {
        std::vector<float> out(7);
        std::vector<double> reflections(6);
        solver.Levinson(6, r.data(), out.data(), lambda, reflections.data());
        EXPECT_NEAR(reflections[0], 10.0 / (10.0 * lambda + 1.0), 1e-6);
        double largest = 0.0;
        for (const double k : reflections) {
            EXPECT_LE(std::fabs(k), 1.0 / lambda + 1e-9) << "λ " << lambda;
            largest = std::max(largest, std::fabs(k));
        }
        EXPECT_LT(largest, previousLargest);
        previousLargest = largest;
        EXPECT_EQ(out[0], 1.0f);
    }
}

// The rows solved side by side come out bit for bit as one at a time, written as rows or as columns
// of a wider table (whose other columns stay untouched): for every order (the partial sums' vector
// body and tail), heavy and light regularisation, and with a silent row among them.
TEST(LpcCoeffs, LanesGiveTheRowsOfSingleSolutions)
{
    const std::vector<float> rows[] = {Ar2Autocorrelation(1.6, -0.8, 100), Ar2Autocorrelation(0.3, 0.5, 100),
                                       Ar2Autocorrelation(-0.9, -0.2, 100), Ar2Autocorrelation(1.1, -0.3, 100)};
    const std::vector<float> silent(101, 0.0f);
    for (const bool withSilence : {false, true}) {
        for (const std::uint32_t order : {2u, 5u, 24u, 47u, 96u}) {
            for (const float lambda : {3e-5f, 0.5f}) {
                LpcCoeffs single;
                LpcCoeffs lanes;
                single.Reserve(order);
                lanes.Reserve(order);
                const float* r[LpcCoeffs::kLanes];
                std::vector<std::vector<float>> out(LpcCoeffs::kLanes, std::vector<float>(order + 1));
                float* outs[LpcCoeffs::kLanes];
                for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l) {
                    r[l] = withSilence && l == 2 ? silent.data() : rows[l].data();
                    outs[l] = out[l].data();
                }
                lanes.LevinsonLanes(order, r, outs, lambda);
                constexpr std::size_t kStride = LpcCoeffs::kLanes + 3;
                constexpr float kUntouched = 7.0f;
                std::vector<float> table((order + 1) * kStride, kUntouched);
                lanes.LevinsonColumns(order, r, table.data() + 1, kStride, lambda);
                for (std::uint32_t l = 0; l < LpcCoeffs::kLanes; ++l) {
                    std::vector<float> expected(order + 1);
                    single.Levinson(order, r[l], expected.data(), lambda);
                    ASSERT_EQ(out[l], expected) << "order " << order << ", lane " << l << ", lambda " << lambda;
                    std::vector<float> column(order + 1);
                    for (std::uint32_t j = 0; j <= order; ++j)
                        column[j] = table[j * kStride + 1 + l];
                    ASSERT_EQ(column, expected) << "column, order " << order << ", lane " << l << ", lambda " << lambda;
                }
                for (std::uint32_t j = 0; j <= order; ++j)
                    for (const std::size_t c : {std::size_t{0}, kStride - 2, kStride - 1})
                        ASSERT_EQ(table[j * kStride + c], kUntouched) << "order " << order << ", column " << c;
            }
        }
    }
}

} // namespace
