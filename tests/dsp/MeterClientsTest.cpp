#include "plugincore/dsp/MeterClients.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::uint64_t g_askedHandle = 0;

// Answers the clients 7, 9 and 11 in a buffer made with the allocator it is given.
std::uint32_t* ThreeClients(std::uint64_t handle, DSP::MeterClientAllocate allocate, std::uint32_t* count)
{
    g_askedHandle = handle;
    constexpr std::uint32_t kClients[] = {7, 9, 11};
    auto* buffer = static_cast<std::uint32_t*>(allocate(sizeof(kClients)));
    std::memcpy(buffer, kClients, sizeof(kClients));
    *count = 3;
    return buffer;
}

std::uint32_t* NoBuffer(std::uint64_t, DSP::MeterClientAllocate, std::uint32_t* count)
{
    *count = 5;
    return nullptr;
}

// Restores the process-wide hook after each test.
class MeterClientsTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = DSP::SetMeterClientHook(nullptr); }
    void TearDown() override { DSP::SetMeterClientHook(m_previous); }

private:
    DSP::MeterClientHook m_previous = nullptr;
};

TEST_F(MeterClientsTest, NoHookOrNoHandleAnswersNoClients)
{
    EXPECT_TRUE(DSP::QueryMeterClients(42).empty());
    DSP::SetMeterClientHook(&ThreeClients);
    g_askedHandle = 0;
    EXPECT_TRUE(DSP::QueryMeterClients(0).empty());
    EXPECT_EQ(g_askedHandle, 0u);
}

TEST_F(MeterClientsTest, TheHooksBufferIsCopiedAndFreed)
{
    EXPECT_EQ(DSP::SetMeterClientHook(&ThreeClients), nullptr);
    // The buffer comes from the allocator handed over; a leak or a wrong free shows under the sanitizer.
    EXPECT_EQ(DSP::QueryMeterClients(42), (std::vector<std::uint32_t>{7, 9, 11}));
    EXPECT_EQ(g_askedHandle, 42u);

    EXPECT_EQ(DSP::SetMeterClientHook(&NoBuffer), &ThreeClients);
    EXPECT_TRUE(DSP::QueryMeterClients(42).empty());
}

} // namespace
