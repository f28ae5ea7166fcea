#include "plugincore/dspset/ElementsSection.h"

#include "plugincore/dspset/DSPSet.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/ConfigFileDatabase.h"

#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using DSP::Element;
using DSP::ElementParamData;
using DSP::ElementParamInfo;
using DSP::Vavadariri;
using Util::StateTree;
using Util::StateValue;

constexpr float kRate = 48000.0f;

// An element with state parameters of each type, preferences of each type (one with '/' in its name)
// and extra bytes; it counts its upgrades.
class StateElement : public DSP::ElementDispatcher
{
public:
    static constexpr value_range<float> kGainRange{0.0f, 10.0f};
    static constexpr value_range<unsigned int> kModeRange{0, 2};
    static constexpr const char* const kModeNames[] = {"Low", "Mid", "High"};

    StateElement(DSP::ElementHost* host, const String& name) : ElementDispatcher(host, name, kRate, 1)
    {
        RegisterFloatParam(0, "Gain", &kGainRange, 1.0f, &m_gain);
        RegisterBoolParam(1, "On", true, &m_on);
        RegisterEnumParam(2, "Mode", &kModeRange, 1, kModeNames, &m_mode);
        RegisterFloatParam(3, "Rate/Speed\\Max", &kGainRange, 4.0f, &m_rate);
        RegisterBoolParam(4, "Show", false, &m_show);
        RegisterEnumParam(5, "Depth", &kModeRange, 2, kModeNames, &m_depth);
        RegisterFloatParam(6, "Scratch", &kGainRange, 0.0f, &m_scratch);
        for (const char* preference : {"Rate/Speed\\Max", "Show", "Depth"})
            GetParamInfo(preference).kind = ElementParamInfo::kKindPreference;
        GetParamInfo("Scratch").kind = ElementParamInfo::kKindTransient;
        EndRegistration();
    }

    std::int32_t GetParamVersion() const override { return 2; }
    void UpgradeParams(const ElementParamData&) override { ++upgrades; }
    std::int32_t GetExtraBytesSize() const override { return static_cast<std::int32_t>(extraBytes.size()); }
    void WriteExtraBytes(ByteSpan buffer) override { std::copy(extraBytes.begin(), extraBytes.end(), buffer.begin()); }
    void ReadExtraBytes(ConstByteSpan buffer) override { extraBytes.assign(buffer.begin(), buffer.end()); }
    std::int32_t PrepareExtraBytesAndGetSize() override { return 2; }
    void WritePreparedExtraBytes(ByteSpan buffer) override { std::fill(buffer.begin(), buffer.end(), 9); }

    int upgrades = 0;
    std::vector<std::uint8_t> extraBytes;

private:
    float m_gain = 0.0f;
    bool m_on = false;
    unsigned int m_mode = 0;
    float m_rate = 0.0f;
    bool m_show = false;
    unsigned int m_depth = 0;
    float m_scratch = 0.0f;
};

template <typename T>
void SetUI(Element& element, const char* name, T value)
{
    const DSP::DispatchValue dispatched = value;
    element.SetParamValueByName(Element::kUISide, name, &dispatched);
}

std::set<String> Keys(const StateTree& tree)
{
    std::set<String> keys;
    for (const auto& entry : tree)
        keys.insert(entry.first);
    return keys;
}

StateTree ThroughJson(const StateTree& tree)
{
    const std::string text = StateTree::ToJsonText(tree).Bytes();
    const checked_value<StateTree> read = StateTree::FromJsonText(text.c_str(), text.size() + 1);
    EXPECT_TRUE(read.IsPresent());
    return read.ValueOr(StateTree());
}

DSP::DSPSet::ElementCreator StateCreator(const char* name)
{
    return {name, [name](DSP::ElementHost* host, float, DSP::ChannelConfig) {
                return std::make_shared<StateElement>(host, name);
            }};
}

class ElementsSectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        product.Setup(kRate, DSP::ChannelConfigs::kStereo);
        states.Setup(kRate, DSP::ChannelConfigs::kStereo);
    }
    StateElement& State(const char* name) { return static_cast<StateElement&>(*states.GetElement(name)); }
    Vavadariri& Decrackle() { return *product.GetDecrackle(); }

    TestSupport::TestElementHost host;
    DSP::ProductDSPSet product{&host};
    DSP::DSPSet states{&host, {StateCreator("Alpha"), StateCreator("Beta")}};
};

TEST_F(ElementsSectionTest, TheProductSectionHoldsTheDecrackleStateAndOnlyNameAndVersionOfGlobal)
{
    const StateTree tree = DSP::WriteElementsSection(product);
    ASSERT_EQ(Keys(tree), (std::set<String>{"DSP Elements"}));
    const StateTree& section = *tree.at("DSP Elements").GetIf<StateTree>();
    ASSERT_EQ(Keys(section), (std::set<String>{"Decrackle", "Global"}));

    const StateTree& decrackle = *section.at("Decrackle").GetIf<StateTree>();
    EXPECT_EQ(decrackle, (StateTree{{"Element Name", "Decrackle"},
                                    {"Param Version", std::uint32_t{3}},
                                    {"Vavadariri Quality", std::uint32_t{0}},
                                    {"Vavadariri Residual", false},
                                    {"Vavadariri Skew", 0.0f},
                                    {"Vavadariri Strength", 5.0f}}));
    EXPECT_EQ(*section.at("Global").GetIf<StateTree>(),
              (StateTree{{"Element Name", "Global"}, {"Param Version", std::uint32_t{0}}}));
}

TEST_F(ElementsSectionTest, WrittenThroughJsonReadAndAppliedRestoresEveryStateParameter)
{
    SetUI(Decrackle(), Vavadariri::kStrengthName, 7.25f);
    SetUI(Decrackle(), Vavadariri::kSkewName, -3.5f);
    SetUI(Decrackle(), Vavadariri::kResidualName, true);
    SetUI(Decrackle(), Vavadariri::kQualityName, 2u);
    SetUI(*product.GetGlobal(), "Meter Enable", false);
    const std::vector<ElementParamData> list =
        DSP::ReadElementParamDataList(ThroughJson(DSP::WriteElementsSection(product)));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].GetName(), "Decrackle");
    EXPECT_EQ(list[0].version, 3u);
    EXPECT_TRUE(list[0].hasVersion);

    TestSupport::TestElementHost otherHost;
    DSP::ProductDSPSet fresh(&otherHost);
    fresh.Setup(kRate, DSP::ChannelConfigs::kStereo);
    DSP::ApplyElementParamDataList(fresh, list);
    Vavadariri& restored = *fresh.GetDecrackle();
    EXPECT_EQ(restored.GetFloatParamValue(Element::kUISide, Vavadariri::kStrengthName), 7.25f);
    EXPECT_EQ(restored.GetFloatParamValue(Element::kUISide, Vavadariri::kSkewName), -3.5f);
    EXPECT_TRUE(restored.GetBoolParamValue(Element::kUISide, Vavadariri::kResidualName));
    EXPECT_EQ(restored.GetEnumParamValue(Element::kUISide, Vavadariri::kQualityName), 2u);
    EXPECT_TRUE(fresh.GetGlobal()->GetBoolParamValue(Element::kUISide, "Meter Enable")) << "preferences stay out";
    EXPECT_EQ(DSP::CompareElementParamState(fresh, DSP::WriteElementsSection(product), 0.0f),
              DSP::ParamStateComparison(true, true));
}

TEST_F(ElementsSectionTest, ExtraBytesAndThePreparedFormTravelWithTheEntry)
{
    State("Alpha").extraBytes = {1, 2, 3};
    SetUI(State("Alpha"), "Gain", 6.0f);
    const StateTree entry = DSP::WriteElementEntry(State("Alpha"));
    EXPECT_EQ(Keys(entry), (std::set<String>{"Element Name", "Extra Bytes", "Gain", "Mode", "On", "Param Version"}));
    EXPECT_EQ(entry.at("Extra Bytes"), StateValue(StateValue::Bytes{1, 2, 3}));
    EXPECT_EQ(entry.at("Gain"), StateValue(6.0f));

    const StateTree prepared = DSP::WriteElementEntryPrepared(State("Alpha"));
    EXPECT_EQ(prepared.at("Gain"), StateValue(1.0f));
    EXPECT_EQ(prepared.at("Mode"), StateValue(std::uint32_t{1}));
    EXPECT_EQ(prepared.at("Extra Bytes"), StateValue(StateValue::Bytes{9, 9}));
    const StateTree section = DSP::WriteElementsSectionPrepared(states);
    EXPECT_EQ(*section.at("DSP Elements").GetIf<StateTree>()->at("Alpha").GetIf<StateTree>(), prepared);

    ElementParamData record = DSP::ReadElementParamData(ThroughJson(entry));
    record.name = "Beta";
    DSP::ApplyElementParamData(State("Beta"), record);
    EXPECT_EQ(State("Beta").extraBytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(State("Beta").GetFloatParamValue(Element::kUISide, "Gain"), 6.0f);
    EXPECT_EQ(State("Beta").upgrades, 0) << "same version: no upgrade";
}

TEST_F(ElementsSectionTest, ReadingKeepsEachKindOfValueUnderItsKey)
{
    const StateTree member{{"Element Name", "Alpha"},
                           {"Param Version", std::uint32_t{7}},
                           {"Mode", std::uint32_t{2}},
                           {"Gain", 2.5f},
                           {"On", false},
                           {"Signed", std::int32_t{-1}},
                           {"Text", "ignored"},
                           {"Blob", StateValue::Bytes{5}},
                           {"List", StateValue::Array{StateValue(1.0f)}},
                           {"Nested", StateTree{{"Gain", 9.0f}}}};
    const ElementParamData record = DSP::ReadElementParamData(member);
    EXPECT_EQ(record.GetName(), "Alpha");
    EXPECT_EQ(record.version, 7u);
    EXPECT_TRUE(record.hasVersion);
    EXPECT_EQ(record.GetParams(), (ElementParamData::Params{{"Gain", 2.5f}, {"Mode", 2u}, {"On", false}}));
    EXPECT_TRUE(record.extraBytes.empty());

    const ElementParamData unnamed = DSP::ReadElementParamData(StateTree{{"Gain", 1.0f}});
    EXPECT_TRUE(unnamed.GetName().IsNull());
    EXPECT_FALSE(unnamed.hasVersion);

    struct Case
    {
        const char* what;
        StateTree tree;
        std::size_t records;
    };
    const Case cases[] = {
        {"no section", StateTree{{"Other", StateTree{}}}, 0},
        {"a section of another kind", StateTree{{"DSP Elements", StateValue::Array{}}}, 0},
        {"members of other kinds", StateTree{{"DSP Elements", StateTree{{"A", member}, {"B", 1.0f}, {"C", member}}}},
         2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DSP::ReadElementParamDataList(c.tree).size(), c.records) << c.what;
}

TEST_F(ElementsSectionTest, ApplyingSkipsRecordsItCannotPlaceAndValuesOfTheWrongType)
{
    ElementParamData record;
    record.name = "Alpha";
    record.SetFloat("Gain", 3.0f);
    record.SetFloat("On", 0.0f);
    record.SetBool("Mode", true);
    record.SetFloat("Missing", 1.0f);
    record.SetFloat("Rate/Speed\\Max", 9.0f);

    DSP::ApplyElementParamDataList(states, {record});
    EXPECT_EQ(State("Alpha").GetFloatParamValue(Element::kUISide, "Gain"), 1.0f) << "no version: not applied";

    record.hasVersion = true;
    record.version = 1;
    ElementParamData stranger = record;
    stranger.name = "Gamma";
    DSP::ApplyElementParamDataList(states, {stranger, record});
    EXPECT_EQ(State("Alpha").upgrades, 1);
    EXPECT_EQ(State("Alpha").GetFloatParamValue(Element::kUISide, "Gain"), 3.0f);
    EXPECT_TRUE(State("Alpha").GetBoolParamValue(Element::kUISide, "On")) << "a float changes no bool";
    EXPECT_EQ(State("Alpha").GetEnumParamValue(Element::kUISide, "Mode"), 1u);
    EXPECT_EQ(State("Alpha").GetFloatParamValue(Element::kUISide, "Rate/Speed\\Max"), 4.0f) << "preferences stay";
    EXPECT_EQ(State("Beta").GetFloatParamValue(Element::kUISide, "Gain"), 1.0f);

    DSP::ApplyElementParamData(State("Beta"), record);
    EXPECT_EQ(State("Beta").GetFloatParamValue(Element::kUISide, "Gain"), 1.0f) << "another element's record";
}

TEST_F(ElementsSectionTest, CompareFindsTheFirstDifferenceWithinTolerance)
{
    ElementParamData record = DSP::ReadElementParamData(DSP::WriteElementEntry(State("Alpha")));
    using Result = DSP::ParamStateComparison;
    const Result same{true, true};
    const Result differs{false, true};
    const Result invalid{false, false};
    struct Case
    {
        const char* what;
        void (*change)(ElementParamData&);
        float tolerance;
        Result expected;
    };
    const Case cases[] = {
        {"unchanged", [](ElementParamData&) {}, 0.0f, same},
        {"a float within tolerance", [](ElementParamData& r) { r.SetFloat("Gain", 1.25f); }, 0.25f, same},
        {"a float beyond tolerance", [](ElementParamData& r) { r.SetFloat("Gain", 1.25f); }, 0.2f, differs},
        {"a float with no tolerance", [](ElementParamData& r) { r.SetFloat("Gain", 1.0000001f); }, 0.0f, differs},
        {"a bool", [](ElementParamData& r) { r.SetBool("On", false); }, 1.0f, differs},
        {"an enum", [](ElementParamData& r) { r.SetEnum("Mode", 2); }, 1.0f, differs},
        {"a preference", [](ElementParamData& r) { r.SetFloat("Scratch", 5.0f); }, 0.0f, same},
        {"a missing name stored as 0", [](ElementParamData& r) { r.SetFloat("Missing", 0.0f); }, 0.0f, same},
        {"a missing name stored as 1", [](ElementParamData& r) { r.SetEnum("Missing", 1); }, 0.0f, differs},
        {"extra bytes of another length", [](ElementParamData& r) { r.extraBytes = {1}; }, 0.0f, differs},
        {"another element's record", [](ElementParamData& r) { r.name = "Beta"; }, 0.0f, invalid},
        {"no version", [](ElementParamData& r) { r.hasVersion = false; }, 0.0f, invalid},
    };
    for (const Case& c : cases) {
        ElementParamData changed = record;
        c.change(changed);
        EXPECT_EQ(DSP::CompareElementParamData(State("Alpha"), changed, c.tolerance), c.expected) << c.what;
    }

    State("Alpha").extraBytes = {4, 5};
    record.extraBytes = {4, 6};
    EXPECT_EQ(DSP::CompareElementParamData(State("Alpha"), record, 0.0f), differs);
    record.extraBytes = {4, 5};
    EXPECT_EQ(DSP::CompareElementParamData(State("Alpha"), record, 0.0f), same);

    StateTree state = DSP::WriteElementsSection(product);
    EXPECT_EQ(DSP::CompareElementParamState(product, state, 0.0f), same);
    SetUI(Decrackle(), Vavadariri::kSkewName, 1.0f);
    EXPECT_EQ(DSP::CompareElementParamState(product, state, 0.0f), differs);
    EXPECT_EQ(DSP::CompareElementParamState(product, StateTree{}, 0.0f), same);
    EXPECT_EQ(
        DSP::CompareElementParamState(
            product, StateTree{{"DSP Elements", StateTree{{"Global", StateTree{{"Element Name", "Global"}}}}}}, 0.0f),
        same)
        << "a record without version is not compared";
}

class PersistedParamsTest : public ElementsSectionTest
{
protected:
    void SetUp() override
    {
        ElementsSectionTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "persisted-params-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        setenv(Util::ConfigFileDatabase::kPathVariable, (m_folder / "settings.sqlite3").c_str(), 1);
        store = std::make_unique<Util::ConfigFile>("SOFTWARE/Test/Persisted");
    }
    void TearDown() override
    {
        store.reset();
        unsetenv(Util::ConfigFileDatabase::kPathVariable);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::unique_ptr<Util::ConfigFile> store;

private:
    fs::path m_folder;
};

TEST_F(PersistedParamsTest, KeysNameElementTypeAndParameterWithSlashesMadeDashes)
{
    EXPECT_EQ(DSP::MakePersistedParamKey("Global", "History Depth Index", DSP::kEnumTypeWord),
              "Params.Global.Enum.History Depth Index");
    EXPECT_EQ(DSP::MakePersistedParamKey("A/B", "Rate/Speed\\Max", DSP::kFloatTypeWord),
              "Params.A-B.Float.Rate-Speed-Max");
}

TEST_F(PersistedParamsTest, PreferencesSavedByOneElementAreLoadedByTheNext)
{
    SetUI(State("Alpha"), "Rate/Speed\\Max", 7.5f);
    SetUI(State("Alpha"), "Show", true);
    SetUI(State("Alpha"), "Depth", 0u);
    SetUI(State("Alpha"), "Gain", 8.0f);
    DSP::SavePersistedElementParams("Alpha", State("Alpha"), *store);
    EXPECT_EQ(store->GetFloat("Params.Alpha.Float.Rate-Speed-Max", -1.0f), 7.5f);
    EXPECT_TRUE(store->GetBool("Params.Alpha.Bool.Show", false));
    EXPECT_EQ(store->GetInt("Params.Alpha.Enum.Depth", -1), 0);
    EXPECT_EQ(store->GetFloat("Params.Alpha.Float.Gain", -1.0f), -1.0f) << "state parameters stay out";
    EXPECT_EQ(store->GetFloat("Params.Alpha.Float.Scratch", -1.0f), -1.0f);

    DSP::LoadPersistedElementParams("Alpha", State("Beta"), *store);
    EXPECT_EQ(State("Beta").GetFloatParamValue(Element::kUISide, "Rate/Speed\\Max"), 7.5f);
    EXPECT_TRUE(State("Beta").GetBoolParamValue(Element::kUISide, "Show"));
    EXPECT_EQ(State("Beta").GetEnumParamValue(Element::kUISide, "Depth"), 0u);
    EXPECT_EQ(State("Beta").GetFloatParamValue(Element::kUISide, "Gain"), 1.0f);

    DSP::LoadPersistedElementParams("Nothing Stored", State("Alpha"), *store);
    EXPECT_EQ(State("Alpha").GetFloatParamValue(Element::kUISide, "Rate/Speed\\Max"), 4.0f) << "back to the default";
    EXPECT_FALSE(State("Alpha").GetBoolParamValue(Element::kUISide, "Show"));
    EXPECT_EQ(State("Alpha").GetEnumParamValue(Element::kUISide, "Depth"), 2u);
}

TEST_F(PersistedParamsTest, TheProductKeepsOnlyTheEditorSettingsOfGlobal)
{
    SetUI(*product.GetGlobal(), "History Depth Index", 3u);
    SetUI(*product.GetGlobal(), "Selection Feathering", 55.0f);
    DSP::SavePersistedElementParams("Global", *product.GetGlobal(), *store);
    DSP::SavePersistedElementParams("Decrackle", Decrackle(), *store);
    EXPECT_EQ(store->GetInt("Params.Global.Enum.History Depth Index", -1), 3);
    EXPECT_EQ(store->GetFloat("Params.Global.Float.Selection Feathering", -1.0f), 55.0f);
    EXPECT_TRUE(store->GetBool("Params.Global.Bool.Meter Enable", false));
    EXPECT_FALSE(store->GetBool("Params.Global.Bool.Global Bypass", false));
    EXPECT_EQ(store->GetFloat("Params.Global.Float.Global Dirty Flag", -1.0f), -1.0f);
    std::vector<String> names;
    store->GetValueNames(names, "");
    EXPECT_EQ(names.size(), 5u) << "five preferences of Global, nothing of Decrackle";
}

} // namespace
