#include "qvbase/util/FFTPool.h"

#include "qvbase/util/KitMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

std::uint32_t BufferNeed(IPP::FFTState_Float* setup)
{
    std::int32_t bytes = -1;
    Util::FFT::GetBufferSize(setup, &bytes);
    return static_cast<std::uint32_t>(bytes);
}

TEST(FFTPool, MakesOneSetUpPerOrderAndKeepsIt)
{
    Util::FFTPool pool("PluginFFTPool");
    IPP::FFTState_Float* first = pool.GetSpec(10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Util::FFT::GetOrder(first), 10);
    pool.Prepare(10);
    EXPECT_EQ(pool.GetSpec(10), first);

    pool.Prepare(4);
    IPP::FFTState_Float* prepared = pool.GetSpec(4);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(Util::FFT::GetOrder(prepared), 4);
    EXPECT_EQ(pool.GetSpec(4), prepared);
}

TEST(FFTPool, OrdersWithoutASetUpAnswerNull)
{
    Util::FFTPool pool("Test");
    for (int order : {32, 33, 1000, -1, Util::FFT::kMaxOrder + 1, 31}) {
        pool.Prepare(order);
        EXPECT_EQ(pool.GetSpec(order), nullptr) << "order " << order;
    }
    EXPECT_EQ(pool.GetWorkBuffer(), nullptr);
    EXPECT_EQ(pool.GetWorkBufferSize(), 0u);
}

TEST(FFTPool, WorkBufferGrowsToTheLargestNeed)
{
    Util::FFTPool pool("Test");
    pool.Prepare(8);
    const std::uint32_t need8 = BufferNeed(pool.GetSpec(8));
    EXPECT_EQ(pool.GetWorkBufferSize(), need8);
    pool.Prepare(12);
    const std::uint32_t need12 = BufferNeed(pool.GetSpec(12));
    pool.Prepare(8);
    EXPECT_EQ(pool.GetWorkBufferSize(), std::max(need8, need12));
    EXPECT_EQ(pool.GetWorkBuffer() == nullptr, pool.GetWorkBufferSize() == 0);
}

TEST(FFTPool, SetUpsTransformThroughTheSharedBuffer)
{
    constexpr int kOrders[] = {12, 3, 8};
    Util::FFTPool pool("Test");
    for (int order : kOrders)
        pool.Prepare(order);
    for (int order : kOrders) {
        const std::uint32_t n = 1u << order;
        float* signal = Util::AlignedAllocFloat(n);
        float* spectrum = Util::AlignedAllocFloat(n + 2);
        float* back = Util::AlignedAllocFloat(n);
        for (std::uint32_t i = 0; i < n; ++i)
            signal[i] = std::sin(0.1f * float(i)) + float(i % 5);
        Util::FFT::ForwardReal(signal, spectrum, pool.GetSpec(order), pool.GetWorkBuffer());
        Util::FFT::InverseReal(spectrum, back, pool.GetSpec(order), pool.GetWorkBuffer());
        for (std::uint32_t i = 0; i < n; ++i)
            ASSERT_NEAR(back[i], signal[i], 1e-3f) << "order " << order << ", sample " << i;
        Util::AlignedFree(signal);
        Util::AlignedFree(spectrum);
        Util::AlignedFree(back);
    }
}

TEST(FFTPool, ThreadsAskingAtOnceShareOneSetUp)
{
    constexpr int kThreads = 8;
    Util::FFTPool pool("Test");
    std::vector<IPP::FFTState_Float*> seen(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] { seen[t] = pool.GetSpec(11); });
    }
    ASSERT_NE(seen[0], nullptr);
    for (IPP::FFTState_Float* setup : seen)
        EXPECT_EQ(setup, seen[0]);
}

} // namespace
