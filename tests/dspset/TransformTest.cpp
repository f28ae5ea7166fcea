#include "plugincore/dspset/Transform.h"

#include "dsp/decrackle/MRDecrackle.h"

#include "SourceResources.h"
#include "TestTransformOwner.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

namespace {

using DSP::Element;
using DSP::Global;
using DSP::Vavadariri;
using TestOwner = DSPSetTesting::TestTransformOwner;

constexpr float kRate = TestOwner::kDefaultRate;
constexpr std::uint32_t kBlock = 512;

template <typename T>
void SetUISide(Element& element, const char* name, T value)
{
    const DSP::DispatchValue dispatched = value;
    element.SetParamValueByName(Element::kUISide, name, &dispatched);
}

class TransformTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { DSPSetTesting::UseSourceResources(); }
    void SetUp() override
    {
        owner.host.SetMaxBlockSize(kBlock);
        transform = std::make_unique<DSP::Transform>(&owner);
    }

    DSP::ProductDSPSet& Set() { return *transform->GetDSPSet(); }
    Vavadariri& Decrackle() { return *Set().GetDecrackle(); }
    Global& GlobalElement() { return *Set().GetGlobal(); }

    // One stereo block of a 440 Hz sine starting at frame first, processed in place.
    void ProcessSine(std::uint64_t first, std::vector<float>& left, std::vector<float>& right)
    {
        for (std::uint32_t i = 0; i < kBlock; ++i)
            left[i] = right[i] = Sine(static_cast<std::int64_t>(first + i));
        float* channels[] = {left.data(), right.data()};
        transform->ProcessBlock(kBlock, channels);
    }
    static float Sine(std::int64_t frame)
    {
        if (frame < 0)
            return 0.0f;
        return 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(frame) / kRate));
    }

    TestOwner owner;
    std::unique_ptr<DSP::Transform> transform;
};

TEST_F(TransformTest, ANewTransformIsFullySetUp)
{
    EXPECT_EQ(Set().GetElements().size(), 2u);
    ASSERT_EQ(transform->GetParamSet()->GetEntries().size(), 5u);
    EXPECT_EQ(transform->GetParamSet()->IndexOf(&GlobalElement(), Global::kBypassName),
              checked_value<std::uint32_t>(4));
    EXPECT_EQ(transform->GetMaxSystemDelay(), Decrackle().GetDelayForQuality(Vavadariri::kQualityHigh));
    EXPECT_EQ(transform->GetDryLength(), transform->GetMaxSystemDelay());
    EXPECT_EQ(transform->GetDelayLines().size(), 2u);
    EXPECT_EQ(transform->GetProfiler()->GetSampleRate(), checked_value<float>(kRate));
    EXPECT_TRUE(transform->IncludesInLatency(0, "Decrackle"));

    const Element* before = &Decrackle();
    transform->SetStreamFormat(kRate, DSP::ChannelConfigs::kMono);
    EXPECT_NE(&Decrackle(), before);
    EXPECT_EQ(Decrackle().GetChannelCount(), 1u);
    EXPECT_EQ(transform->GetParamSet()->IndexOf(&Decrackle(), Vavadariri::kStrengthName),
              checked_value<std::uint32_t>(1))
        << "the entries hold the new element's parameters";
}

TEST_F(TransformTest, BypassIsTakenFromGlobalAtOnceAndDecrackleChangesWaitUntilItEnds)
{
    owner.host.SetProcessingRunning(true);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    SetUISide(GlobalElement(), Global::kBypassName, true);
    ProcessSine(0, left, right);
    EXPECT_TRUE(transform->IsBypassActive());
    for (std::uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(left[i], Sine(i)) << "no reported delay: bypass passes the input through";

    SetUISide(Decrackle(), Vavadariri::kStrengthName, 8.0f);
    ProcessSine(kBlock, left, right);
    EXPECT_EQ(Decrackle().GetFloatParamValue(Element::kProcessingSide, Vavadariri::kStrengthName), 5.0f);

    SetUISide(GlobalElement(), Global::kBypassName, false);
    ProcessSine(2 * kBlock, left, right);
    EXPECT_FALSE(transform->IsBypassActive());
    EXPECT_EQ(Decrackle().GetFloatParamValue(Element::kProcessingSide, Vavadariri::kStrengthName), 8.0f);
    for (const std::shared_ptr<::Decrackle>& level : Decrackle().GetEngine().GetLevels())
        EXPECT_FLOAT_EQ(level->GetStrength(), 8.0f * 0.07f);
    EXPECT_EQ(transform->GetSamplePosition(), static_cast<std::int64_t>(kBlock)) << "leaving bypass reset the position";
}

TEST_F(TransformTest, WithTheElementsDelayReportedBypassContinuesTheProcessedSignal)
{
    owner.delay = Decrackle().GetCurrentLatencySamples(Element::kProcessingSide);
    transform->SetStreamFormat(kRate, DSP::ChannelConfigs::kStereo);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    const std::uint64_t blocks = (owner.delay + 4 * kBlock) / kBlock;
    float processedError = 0.0f;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        ProcessSine(b * kBlock, left, right);
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            const std::int64_t frame = static_cast<std::int64_t>(b * kBlock + i);
            if (frame >= static_cast<std::int64_t>(owner.delay + kBlock))
                processedError = std::max(processedError, std::fabs(left[i] - Sine(frame - owner.delay)));
        }
    }
    EXPECT_LT(processedError, 0.05f) << "a clean sine comes out of the engine delayed by its latency";

    const float lastProcessed = left[kBlock - 1];
    const bool on = true;
    std::get<DSP::ElementParam<bool>>(GlobalElement().GetParamMap().at(Global::kBypassName))
        .SetValue(Element::kProcessingSide, &on, {});
    ProcessSine(blocks * kBlock, left, right);
    for (std::uint32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(left[i], Sine(static_cast<std::int64_t>(blocks * kBlock + i) - owner.delay));
    const float step = std::fabs(left[0] - lastProcessed);
    const float sineStep = 0.5f * 2.0f * std::numbers::pi_v<float> * 440.0f / kRate;
    EXPECT_LT(step, sineStep + processedError) << "no jump where bypass begins";
}

TEST_F(TransformTest, BlocksAllocateNothingBypassedOrNot)
{
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    ProcessSine(0, left, right);
    auto& bypass = std::get<DSP::ElementParam<bool>>(GlobalElement().GetParamMap().at(Global::kBypassName));
    TestSupport::ScopedAllocationCount count;
    std::uint64_t frame = kBlock;
    for (const bool on : {false, true, true, false, false}) {
        bypass.SetValue(Element::kProcessingSide, &on, {});
        ProcessSine(frame, left, right);
        frame += kBlock;
    }
    EXPECT_EQ(count.Count(), 0u);
}

} // namespace
