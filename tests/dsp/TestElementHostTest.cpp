#include "support/TestElementHost.h"

#include "plugincore/dsp/ElementHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace {

using TestSupport::TestElementHost;

DSP::Element* FakeElement(int& tag)
{
    return reinterpret_cast<DSP::Element*>(&tag);
}

DSP::DSPCommand* FakeCommand(int& tag)
{
    return reinterpret_cast<DSP::DSPCommand*>(&tag);
}

// Only what the base leaves open: every other answer is the base's own.
class BareHost : public DSP::ElementHost
{
public:
    void ReserveScratch(std::uint32_t) override {}
    void* AllocateScratch(std::uint32_t) override { return nullptr; }
    void FreeScratch(void*, std::uint32_t) override {}
    std::uint32_t GetScratchOffset() const override { return 0; }
    void PrepareFFT(std::uint32_t) override {}
    IPP::FFTState_Float* GetFFTSpec(std::uint32_t) override { return nullptr; }
    std::uint8_t* GetFFTWorkBuffer() override { return nullptr; }
    bool IsProcessingRunning() const override { return false; }
    Atomic::CriticalSection* GetProcessingLock() override { return nullptr; }
    void NotifyReserved() override {}
    void NotifyLatencyChanged(std::uint32_t) override {}
    bool GetHostOption() const override { return false; }
    bool IsOutsideHostParamCall() const override { return true; }
    bool ShouldApplyDirectly() const override { return false; }
    bool GetHostFlag() const override { return false; }
    void RegisterCommand(DSP::Element*, DSP::DSPCommand*) override {}
    void UnregisterCommand(DSP::Element*, DSP::DSPCommand*) override {}
    Util::TaskQueue* GetTaskQueue() override { return nullptr; }
    bool IsHostDriven() const override { return false; }
    void BeginParamGesture(DSP::Element*, const String&) override {}
    void EndParamGesture(DSP::Element*, const String&) override {}
    void ReportParamChange(DSP::Element*, const String&) override {}
};

TEST(ElementHost, BaseAnswersAndItsPoolAllocator)
{
    BareHost host;
    EXPECT_EQ(host.GetPoolAllocator().GetName(), "ElementHost PoolAllocator");
    EXPECT_EQ(host.GetPoolAllocator().GetCapacity(), 0u);
    EXPECT_EQ(host.GetMaxBlockSize(), 8192u);
    EXPECT_FALSE(host.GetFirstProcessFlag());
    EXPECT_FALSE(host.GetSecondProcessFlag());
    host.SetBlockOffset(5);
    EXPECT_EQ(host.GetBlockOffset(), 0u);
    EXPECT_EQ(host.GetSamplePosition(), 0);
    EXPECT_EQ(host.GetPlayState(), 0);
    EXPECT_FALSE(host.GetTransportState().playing);
    EXPECT_FALSE(host.GetTransportState().samplePosition);
    EXPECT_FALSE(host.GetTransportSamplePosition());
    EXPECT_FALSE(host.GetSecondTransportPosition());
    EXPECT_FALSE(host.GetTempo());
    EXPECT_FALSE(host.GetLoop().looping);
    EXPECT_FALSE(host.GetTimeSignature().numerator);
    for (auto field : {&DSP::ElementHost::GetTransportFieldA, &DSP::ElementHost::GetTransportFieldB,
                       &DSP::ElementHost::GetTransportFieldC, &DSP::ElementHost::GetTransportFieldD,
                       &DSP::ElementHost::GetSamplesToNextBeat})
        EXPECT_FALSE((host.*field)());
    EXPECT_FALSE(host.GetLastTransportQuery());
}

TEST(TestElementHost, KeepsCommandsInFlightAsAnOrderedListOfPairs)
{
    TestElementHost host;
    int elementTag = 0, otherTag = 0, firstTag = 0, secondTag = 0;
    DSP::Element* element = FakeElement(elementTag);
    DSP::Element* other = FakeElement(otherTag);
    DSP::DSPCommand* first = FakeCommand(firstTag);
    DSP::DSPCommand* second = FakeCommand(secondTag);

    host.RegisterCommand(element, first);
    host.RegisterCommand(other, second);
    host.RegisterCommand(element, first);
    host.RegisterCommand(nullptr, second);
    host.RegisterCommand(element, nullptr);
    using Pair = TestElementHost::CommandPair;
    EXPECT_EQ(host.GetCommandsInFlight(), (std::vector<Pair>{{element, first}, {other, second}, {element, first}}));

    host.UnregisterCommand(element, first);
    EXPECT_EQ(host.GetCommandsInFlight(), (std::vector<Pair>{{other, second}, {element, first}}))
        << "the first equal pair goes, the order stays";
    host.UnregisterCommand(element, second); // no such pair
    EXPECT_EQ(host.GetCommandsInFlight().size(), 2u);
    EXPECT_EQ(host.GetRegisterCallCount(), 5u);
    EXPECT_EQ(host.GetUnregisterCallCount(), 2u);
}

TEST(TestElementHost, RecordsWhatElementsReport)
{
    TestElementHost host;
    int tag = 0;
    DSP::Element* element = FakeElement(tag);
    host.BeginParamGesture(element, "Strength");
    host.ReportParamChange(element, "Strength");
    host.EndParamGesture(element, "Strength");
    host.NotifyLatencyChanged(DSP::ElementHost::kProcessingSide);
    host.RequestDeferredWork();
    using Kind = TestElementHost::ParamReportKind;
    EXPECT_EQ(host.GetParamReports(),
              (std::vector<TestElementHost::ParamReport>{{Kind::BeginGesture, element, "Strength"},
                                                         {Kind::Change, element, "Strength"},
                                                         {Kind::EndGesture, element, "Strength"}}));
    EXPECT_EQ(host.GetLatencyNotifications(), std::vector<std::uint32_t>{0});
    EXPECT_EQ(host.GetDeferredWorkRequestCount(), 1u);
    host.ClearRecords();
    EXPECT_TRUE(host.GetParamReports().empty());
    EXPECT_TRUE(host.GetLatencyNotifications().empty());
}

TEST(TestElementHost, ServesScratchFFTSetUpsAndASerialQueue)
{
    TestElementHost host;
    host.ReserveScratch(256);
    void* a = host.AllocateScratch(64);
    void* b = host.AllocateScratch(32);
    EXPECT_EQ(host.GetScratchOffset(), 96u);
    host.FreeScratch(b, 32);
    host.FreeScratch(a, 64);
    EXPECT_EQ(host.GetScratchOffset(), 0u);

    host.PrepareFFT(10);
    IPP::FFTState_Float* setup = host.GetFFTSpec(10);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(Util::FFT::GetOrder(setup), 10);
    EXPECT_EQ(host.GetFFTSpec(10), setup) << "made once per order";
    EXPECT_NE(host.GetFFTWorkBuffer(), nullptr);
    for (std::uint32_t order : {32u, 33u, 0xFFFFFFFFu})
        EXPECT_EQ(host.GetFFTSpec(order), nullptr) << order;
    host.PrepareFFT(40); // nothing to prepare

    ASSERT_NE(host.GetTaskQueue(), nullptr);
    EXPECT_FALSE(host.GetTaskQueue()->IsParallel());
    ASSERT_NE(host.GetProcessingLock(), nullptr);
    EXPECT_EQ(host.GetProcessingLock()->GetName(), TestElementHost::kProcessingLockName);
}

TEST(TestElementHost, ProcessCallStateFollowsTheTestsClock)
{
    TestElementHost host;
    EXPECT_FALSE(host.IsProcessingRunning());
    host.SetTickCount(0xFFFFFFFFu - 1000u);
    host.BeginProcessCall(false, true);
    EXPECT_TRUE(host.GetSecondProcessFlag());
    host.EndProcessCall();
    EXPECT_FALSE(host.GetSecondProcessFlag()) << "the call's flags clear when it ends";
    host.AdvanceTicks(2499); // across the wrap
    EXPECT_TRUE(host.IsProcessingRunning());
    host.AdvanceTicks(1);
    EXPECT_FALSE(host.IsProcessingRunning());

    host.SetProcessingRunning(true);
    EXPECT_TRUE(host.IsProcessingRunning());
    host.SetProcessingRunning(false);
    EXPECT_FALSE(host.IsProcessingRunning());
}

TEST(TestElementHost, AppliesDirectlyInsideAHostCallOnlyOnThatThread)
{
    TestElementHost host;
    host.SetProcessingRunning(true);
    EXPECT_TRUE(host.IsOutsideHostParamCall());
    EXPECT_FALSE(host.ShouldApplyDirectly());

    host.SetInsideHostParamCall(true);
    EXPECT_FALSE(host.IsOutsideHostParamCall());
    EXPECT_TRUE(host.ShouldApplyDirectly());
    bool otherThreadOutside = false;
    std::thread([&] { otherThreadOutside = host.IsOutsideHostParamCall(); }).join();
    EXPECT_TRUE(otherThreadOutside);
    host.SetInsideHostParamCall(false);

    for (auto set : {&TestElementHost::SetHostFlag, &TestElementHost::SetHostOption}) {
        (host.*set)(true);
        EXPECT_TRUE(host.ShouldApplyDirectly());
        (host.*set)(false);
    }
    host.SetProcessingRunning(false);
    EXPECT_TRUE(host.ShouldApplyDirectly());
}

} // namespace
