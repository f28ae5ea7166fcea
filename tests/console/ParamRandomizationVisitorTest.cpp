#include "ProductParams.h"
#include "console/ParamRandomizationVisitor.h"

#include "plugincore/dsp/ElementDispatcher.h"
#include "support/TestElementHost.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const value_range<float> kFixedRange{2.0f, 2.0f};
const value_range<float> kLevelRange{-1.0f, 1.0f};
const value_range<unsigned int> kModeRange{0, 3};

// One parameter of each kind the walk must tell apart: a float whose range allows one value, a float at
// its minimum by default, a bool and an enum saved with the state, and a bool saved nowhere.
class EdgeElement : public DSP::ElementDispatcher
{
public:
    explicit EdgeElement(DSP::ElementHost* host)
        : ElementDispatcher(host, "Edge", 48000.0f, DSP::ChannelConfigs::kStereo)
    {
        RegisterFloatParam(0, "Fixed", &kFixedRange, 2.0f, &fixed);
        RegisterFloatParam(1, "Level", &kLevelRange, -1.0f, &level);
        RegisterBoolParam(2, "Switch", false, &toggle);
        RegisterEnumParam(3, "Mode", &kModeRange, 0, nullptr, &mode);
        RegisterBoolParam(4, "Scratch", false, &scratch);
        GetParamInfo("Scratch").kind = DSP::ElementParamInfo::kKindTransient;
        EndRegistration();
    }

    float fixed = 0.0f;
    float level = 0.0f;
    bool toggle = false;
    unsigned int mode = 0;
    bool scratch = false;
};

class RandomizationWalk : public ::testing::Test
{
protected:
    // One walk of the element with a generator of that seed; the report rows by parameter name.
    std::map<std::string, std::vector<std::string>> Walk(ParamRandomizationVisitor::Options options, std::uint32_t seed)
    {
        report = String("");
        firstDefaultMismatch = String("");
        firstSeedMismatch = String("");
        counters = {};
        auto generator = std::make_shared<ParamRandomizationVisitor::RandGeneratorDelegate>(
            std::make_unique<Util::IppRandom>(Util::IppRandom::Range{0.0f, 1.0f}, Util::IppRandom::kKindUniform, seed));
        ParamRandomizationVisitor visitor(generator, report, firstDefaultMismatch, firstSeedMismatch, counters, "Edge",
                                          options);
        element.VisitParams(visitor);
        std::map<std::string, std::vector<std::string>> rows;
        for (const std::string& line : ConsoleTest::Lines(report.Bytes())) {
            const std::vector<std::string> fields = ConsoleTest::Fields(line);
            EXPECT_EQ(fields.size(), 13u) << line;
            rows[fields.at(2)] = fields;
        }
        return rows;
    }

    TestSupport::TestElementHost host;
    EdgeElement element{&host};
    String report;
    String firstDefaultMismatch;
    String firstSeedMismatch;
    ParamRandomizationVisitor::Counters counters;
};

TEST_F(RandomizationWalk, ASnapshotDescribesWithoutWriting)
{
    const auto rows = Walk({false, false, false, true, false}, 9);
    EXPECT_EQ(rows.count("Scratch"), 0u) << "a parameter saved nowhere is never visited";
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.at("Fixed"),
              (std::vector<std::string>{"Edge", "float", "Fixed", "param", "2.000000", "2.000000", "2.000000",
                                        "2.000000", "2.000000", "0", "1", "2.000000", "1"}));
    EXPECT_EQ(rows.at("Switch")[1], "bool");
    EXPECT_EQ(rows.at("Switch")[6], "0");
    EXPECT_EQ(rows.at("Mode")[1], "enum");
    EXPECT_EQ(rows.at("Mode")[5], "3");
    for (const auto& [name, row] : rows)
        EXPECT_EQ(row[9], "0") << "nothing changes: " << name;
    EXPECT_EQ(counters.visited, 4u);
    EXPECT_EQ(counters.singleValued, 1u);
    EXPECT_EQ(counters.equalDefault, 4u);
    EXPECT_TRUE(firstDefaultMismatch.IsEmpty());
}

TEST_F(RandomizationWalk, ANonDefaultScrambleMovesEveryValueThatCanMove)
{
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const auto rows = Walk({true, true, false, true, true}, seed);
        for (const auto& [name, row] : rows) {
            EXPECT_EQ(row[8], row[11]) << "the new value is the seed value: " << name << " seed " << seed;
            if (name != "Fixed") {
                EXPECT_EQ(row[10], "0") << "off its default: " << name << " seed " << seed;
            }
        }
        EXPECT_EQ(rows.at("Fixed")[11], "2.000000") << "a single value stays, avoided or not";
        EXPECT_EQ(counters.equalDefault, 1u);
        EXPECT_EQ(counters.equalSeed, 4u);
        EXPECT_TRUE(firstSeedMismatch.IsEmpty());
        EXPECT_TRUE(firstDefaultMismatch.StartsWith("Element Edge ")) << firstDefaultMismatch.Bytes();
    }
    // The same seed walked again compares equal everywhere; a config-only walk visits none of these.
    Walk({true, true, false, true, true}, 5);
    const auto again = Walk({true, false, false, true, false}, 5);
    EXPECT_EQ(counters.equalSeed, counters.visited);
    for (const auto& [name, row] : again)
        EXPECT_EQ(row[9], "0") << name;
    EXPECT_TRUE(Walk({false, false, true, false, false}, 5).empty());
    EXPECT_EQ(counters.visited, 0u);
}

} // namespace
