#include "plugincore/dspset/ProductDSPSet.h"

#include "dsp/decrackle/MRDecrackle.h"

#include "plugincore/controller/BoolParam.h"
#include "plugincore/dsp/RegionProcessingTools.h"
#include "plugincore/controller/EnumParam.h"
#include "plugincore/controller/FloatParam.h"
#include "plugincore/dspset/PersistentParam.h"

#include "EditorRoot.h"

#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <variant>
#include <vector>

namespace {

using DSP::Element;
using DSP::ElementParamInfo;
using DSP::Global;
using DSP::Vavadariri;

constexpr float kRate = 48000.0f;
constexpr std::uint32_t kMediumDelayAt48k = 27191;

void ExpectLevels(const MRDecrackle& engine, float strength, float skew, bool residual)
{
    ASSERT_FALSE(engine.GetLevels().empty());
    for (const std::shared_ptr<Decrackle>& level : engine.GetLevels()) {
        EXPECT_FLOAT_EQ(level->GetStrength(), strength);
        EXPECT_FLOAT_EQ(level->GetSkew(), skew);
        EXPECT_EQ(level->IsResidualOnly(), residual);
    }
}

template <typename T>
void SetProcessingSide(Element& element, const String& name, T value)
{
    const auto& handle = element.GetParamMap().at(name);
    std::visit(
        [&](const auto& param) {
            using V = std::decay_t<decltype(param.GetDefaultValue())>;
            if constexpr (std::is_same_v<V, T>)
                param.SetValue(Element::kProcessingSide, &value, DSP::ParamChangeFlags{});
            else
                FAIL() << "parameter of another type";
        },
        handle);
}

class ProductElementsTest : public testing::Test
{
protected:
    void SetUp() override { set.Setup(kRate, DSP::ChannelConfigs::kStereo); }

    Vavadariri& Decrackle() { return *set.GetDecrackle(); }

    TestSupport::TestElementHost host;
    DSP::ProductDSPSet set{&host};
};

TEST_F(ProductElementsTest, TheSetHoldsGlobalAndDecrackleUnderTheirNames)
{
    std::vector<String> names;
    for (const auto& [name, element] : set.GetElements())
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<String>{"Decrackle", "Global"}));
    EXPECT_EQ(set.GetElement("Decrackle").get(), set.GetDecrackle());
    EXPECT_EQ(set.GetElement("Global").get(), set.GetGlobal());
    EXPECT_EQ(set.GetGlobal()->GetName(), "Global");
    EXPECT_EQ(set.GetGlobal()->GetSampleRate(), kRate);
    EXPECT_EQ(set.GetGlobal()->GetParamVersion(), 0);
    EXPECT_EQ(Decrackle().GetParamVersion(), 3);
    EXPECT_TRUE(Decrackle().GetConstructionFlag());
    ASSERT_NE(set.GetPresetMetadata(), nullptr);
    ASSERT_NE(set.GetPresetInterface(), nullptr);
    EXPECT_NE(DSP::RegionProcessingTools::GetInstalled(), nullptr) << "band and spectral region modes are available";
}

TEST_F(ProductElementsTest, AFreshDecrackleIsLowAtStrengthFiveAndItsLevelsCarryTheSettings)
{
    for (const std::int32_t side : {Element::kProcessingSide, Element::kUISide}) {
        EXPECT_EQ(Decrackle().GetEnumParamValue(side, Vavadariri::kQualityName), 0u);
        EXPECT_EQ(Decrackle().GetFloatParamValue(side, Vavadariri::kStrengthName), 5.0f);
        EXPECT_EQ(Decrackle().GetFloatParamValue(side, Vavadariri::kSkewName), 0.0f);
        EXPECT_FALSE(Decrackle().GetBoolParamValue(side, Vavadariri::kResidualName));
    }
    EXPECT_EQ(Decrackle().GetEngine().GetConfiguredQuality(), 0u);
    EXPECT_EQ(Decrackle().GetEngine().GetLevels().size(), Decrackle::GetLevelCountFor(0));
    ExpectLevels(Decrackle().GetEngine(), 0.35f, 0.0f, false);

    const auto& quality = std::get<DSP::ElementParamEnum>(Decrackle().GetParamMap().at(Vavadariri::kQualityName));
    EXPECT_EQ(quality.GetEnumString(0), "Low");
    EXPECT_EQ(quality.GetEnumString(1), "Medium");
    EXPECT_EQ(quality.GetEnumString(2), "High");
}

TEST_F(ProductElementsTest, WithoutTheQualityFlagTheElementStartsAtMediumWithItsLatency)
{
    Vavadariri medium(&host, kRate, DSP::ChannelConfigs::kStereo, false, false);
    EXPECT_FALSE(medium.GetConstructionFlag());
    EXPECT_EQ(medium.GetEnumParamValue(Element::kUISide, Vavadariri::kQualityName), 1u);
    EXPECT_EQ(medium.GetEngine().GetConfiguredQuality(), 1u);
    EXPECT_EQ(medium.GetEngine().GetLevels().size(), Decrackle::GetLevelCountFor(1));
    ExpectLevels(medium.GetEngine(), 0.35f, 0.0f, false);
    EXPECT_EQ(medium.GetCurrentLatencySamples(Element::kProcessingSide), kMediumDelayAt48k);
    EXPECT_EQ(medium.GetCurrentLatencySamples(Element::kUISide), kMediumDelayAt48k);
    EXPECT_EQ(medium.GetLatencySamples(), medium.GetDelayForQuality(2));
}

// At small host blocks the element hands every call's frames to its engine, which runs the work its
// last chunk left pending in a few slices between the chunks, in more than one call and never all
// of it in one.
TEST_F(ProductElementsTest, TheDecrackleEngineWorksBetweenChunksInSlices)
{
    constexpr std::uint32_t kBlock = 64;
    Vavadariri medium(&host, kRate, DSP::ChannelConfigs::kStereo, false, false);
    const DSP::ChunkAhead& ahead = medium.GetEngine().GetChunkAhead();
    const std::uint32_t hop = medium.GetEngine().GetHop();
    const std::uint32_t steps = ahead.GetStepCount();
    ASSERT_GT(steps, 0u);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    std::uint32_t partlyDone = 0;
    std::uint64_t most = 0;
    std::uint32_t callsWithSteps = 0;
    constexpr std::uint32_t kChunks = 20;
    constexpr std::uint32_t kFirstChunks = 2;
    const std::uint32_t blocks = kChunks * hop / kBlock;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        for (std::uint32_t n = 0; n < kBlock; ++n) {
            left[n] = static_cast<float>((b * kBlock + n) % 97) / 97.0f - 0.5f;
            right[n] = -left[n];
        }
        const std::uint64_t before = ahead.GetStepsRun();
        medium.Process(kBlock, channels);
        // Past the first chunks, whose sums the chunk works out itself.
        if (b * kBlock > kFirstChunks * hop) {
            most = std::max(most, ahead.GetStepsRun() - before);
            callsWithSteps += ahead.GetStepsRun() != before ? 1 : 0;
        }
        partlyDone += ahead.GetStepsDone() > 0 && ahead.GetStepsDone() < steps ? 1 : 0;
    }
    // Over several calls between two chunks, in a few slices, none of them all the work.
    EXPECT_GE(partlyDone, blocks / 2);
    EXPECT_GT(most, 0u);
    EXPECT_LT(most, steps);
    EXPECT_LE(callsWithSteps, (kChunks - kFirstChunks) * DSP::ChunkAhead::kSlicesPerChunk);
    EXPECT_GE(callsWithSteps, 2 * (kChunks - kFirstChunks - 1));
}

TEST_F(ProductElementsTest, ParameterDefinitionsMatchTheirTables)
{
    struct Row
    {
        const char* element;
        const char* name;
        std::size_t type; // variant index: 0 float, 1 bool, 2 enum
        float defaultValue;
        float min;
        float max;
        std::int32_t kind;
        std::int32_t hostCategory;
    };
    const Row rows[] = {
        {"Global", "Global Bypass", 1, 0, 1, 0, 2, 0},
        {"Global", "Meter Enable", 1, 1, 1, 0, 1, 25},
        {"Global", "Animation Enable", 1, 1, 1, 0, 1, 25},
        {"Global", "Animated Focus Enable", 1, 1, 1, 0, 1, 25},
        {"Global", "History Depth Index", 2, 1, 0, 3, 1, 25},
        {"Global", "Selection Feathering", 0, 20, 0, 1000, 1, 25},
        {"Global", "Global Dirty Flag", 0, 0, 0, 1, 2, 25},
        {"Decrackle", "Vavadariri Strength", 0, 5, 1, 10, 0, 25},
        {"Decrackle", "Vavadariri Skew", 0, 0, -10, 10, 0, 25},
        {"Decrackle", "Vavadariri Residual", 1, 0, 1, 0, 0, 25},
        {"Decrackle", "Vavadariri Quality", 2, 0, 0, 2, 0, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Element& element = *set.GetElement(row.element);
        const auto found = element.GetParamMap().find(row.name);
        ASSERT_NE(found, element.GetParamMap().end());
        ASSERT_EQ(found->second.index(), row.type);
        std::visit(
            [&](const auto& param) {
                EXPECT_EQ(static_cast<float>(param.GetDefaultValue()), row.defaultValue);
                if (row.type != 1) {
                    EXPECT_EQ(static_cast<float>(param.GetRange().min), row.min);
                    EXPECT_EQ(static_cast<float>(param.GetRange().max), row.max);
                }
                EXPECT_EQ(param.GetInfo().kind, row.kind);
                EXPECT_EQ(param.GetInfo().hostCategory, row.hostCategory);
            },
            found->second);
    }
    EXPECT_EQ(set.GetGlobal()->GetParamCount(), 7u);
    EXPECT_EQ(Decrackle().GetParamCount(), 4u);
    const auto& depth = std::get<DSP::ElementParamEnum>(set.GetGlobal()->GetParamMap().at("History Depth Index"));
    EXPECT_EQ(depth.GetEnumString(3), "Unlimited");
}

TEST_F(ProductElementsTest, ChangesReachEveryLevelClampedAndAQualityChangeReappliesThem)
{
    SetProcessingSide(Decrackle(), Vavadariri::kStrengthName, 12.0f);
    SetProcessingSide(Decrackle(), Vavadariri::kSkewName, -20.0f);
    SetProcessingSide(Decrackle(), Vavadariri::kResidualName, true);
    ExpectLevels(Decrackle().GetEngine(), 0.7f, -1.0f, true);
    SetProcessingSide(Decrackle(), Vavadariri::kStrengthName, 0.0f);
    ExpectLevels(Decrackle().GetEngine(), 0.07f, -1.0f, true);

    const std::uint32_t maximum = Decrackle().GetLatencySamples();
    host.ClearRecords();
    SetProcessingSide(Decrackle(), Vavadariri::kQualityName, 2u);
    EXPECT_EQ(Decrackle().GetEngine().GetConfiguredQuality(), 2u);
    EXPECT_EQ(Decrackle().GetEngine().GetLevels().size(), Decrackle::GetLevelCountFor(2));
    ExpectLevels(Decrackle().GetEngine(), 0.07f, -1.0f, true);
    EXPECT_EQ(host.GetLatencyNotifications(), (std::vector<std::uint32_t>{DSP::ElementHost::kProcessingSide}));
    EXPECT_EQ(Decrackle().GetCurrentLatencySamples(Element::kProcessingSide), Decrackle().GetDelayForQuality(2));
    EXPECT_EQ(Decrackle().GetLatencySamples(), maximum);
}

TEST_F(ProductElementsTest, EverySetupBuildsBothElementsAnew)
{
    const std::weak_ptr<Element> global = set.GetElement("Global");
    const std::weak_ptr<Element> decrackle = set.GetElement("Decrackle");
    std::vector<String> removed;
    const auto tracker = std::make_shared<int>();
    set.GetElementRemovedSignal().Connect(
        [&removed](const String& name, std::shared_ptr<Element>) { removed.push_back(name); }, tracker);

    set.Setup(kRate, DSP::ChannelConfigs::kStereo);
    EXPECT_TRUE(global.expired());
    EXPECT_TRUE(decrackle.expired());
    EXPECT_EQ(removed, (std::vector<String>{"Global", "Decrackle"}));
    EXPECT_EQ(set.GetDecrackle()->GetEnumParamValue(Element::kUISide, Vavadariri::kQualityName), 0u);
}

TEST(ProductDSPSetTest, WithoutAHostTheSetBuildsNoElement)
{
    DSP::ProductDSPSet empty(nullptr);
    empty.Setup(kRate, DSP::ChannelConfigs::kStereo);
    EXPECT_TRUE(empty.GetElements().empty());
    EXPECT_EQ(empty.GetGlobal(), nullptr);
    EXPECT_EQ(empty.GetDecrackle(), nullptr);
    EXPECT_NE(empty.GetPresetMetadata(), nullptr);
}

TEST_F(ProductElementsTest, KeyPathsReachThePersistentProxiesOfTheElements)
{
    DSPSetTesting::EditorRoot root(set);
    const std::any strength = root.ValueForKeyPath("dsp.Decrackle.Vavadariri Strength");
    auto* const* param = std::any_cast<Controller::FloatParam*>(&strength);
    ASSERT_NE(param, nullptr);
    auto* proxy = dynamic_cast<Controller::PersistentFloatParam*>(*param);
    ASSERT_NE(proxy, nullptr);
    proxy->SetValue(7.5f);
    EXPECT_EQ(Decrackle().GetFloatParamValue(Element::kUISide, Vavadariri::kStrengthName), 7.5f);

    const std::any bypass = root.ValueForKeyPath("dsp.Global.Global Bypass");
    EXPECT_NE(std::any_cast<Controller::BoolParam*>(&bypass), nullptr);
    const std::any quality = root.ValueForKeyPath("dsp.Decrackle.Vavadariri Quality");
    EXPECT_NE(std::any_cast<Controller::EnumParam*>(&quality), nullptr);
}

} // namespace
