#include "qvbase/util/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

TEST(RandomTest, KnownSequences)
{
    struct Case
    {
        std::int32_t seed;
        std::vector<std::int32_t> values;
    };
    const Case cases[] = {
        {0, {38, 7719, 21238, 2437, 8855}},
        {1, {41, 18467, 6334, 26500, 19169}},
        {-1, {35, 29739, 3374, 11141, 31308}}, // a negative seed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        Util::Random random(c.seed);
        EXPECT_EQ(random.GetFirstSeed(), c.seed);
        for (std::int32_t expected : c.values)
            EXPECT_EQ(random.Next(), expected);
    }
}

TEST(RandomTest, ScaleIsOneOver32767)
{
    Util::Random random(5);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(random.Scale()), 0x38000100u);
    random.SetSeed(9);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(random.Scale()), 0x38000100u);
}

TEST(RandomTest, ReseedingRestartsTheSequence)
{
    Util::Random random(123);
    std::vector<std::int32_t> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(random.Next());
    random.SetSeed(123);
    EXPECT_EQ(random.GetFirstSeed(), 123);
    for (std::int32_t expected : first)
        EXPECT_EQ(random.Next(), expected);
}

TEST(RandomTest, ResultsAreFifteenBitsAndTheWrapIsDefined)
{
    Util::Random random(0x7FFFFFFF);
    for (int i = 0; i < 100000; ++i) {
        const std::int32_t v = random.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, Util::Random::kMaxValue);
    }
}

TEST(RandomTest, WithoutASeedTheTimeIsTheSeed)
{
    const auto before = static_cast<std::int32_t>(Util::Random::TimeSeed());
    Util::Random random;
    const auto after = static_cast<std::int32_t>(Util::Random::TimeSeed());
    EXPECT_GE(random.GetFirstSeed(), before);
    EXPECT_LE(random.GetFirstSeed(), after);
}

} // namespace
