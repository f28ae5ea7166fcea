#include "qvbase/util/IppRandom.h"

#include "qvbase/util/KitRandom.h"
#include "qvbase/util/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<float> Draw(Util::IppRandom& random, std::size_t count)
{
    std::vector<float> values(count);
    for (float& v : values)
        v = random.Next();
    return values;
}

TEST(IppRandomTest, ValuesStayInTheHalfOpenRangeAndSpreadOverIt)
{
    struct Case
    {
        float low, high;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-3.0f, 5.0f}, Case{1000.0f, 1000.5f}}) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high);
        Util::IppRandom random({c.low, c.high}, Util::IppRandom::kKindUniform, 42u);
        ASSERT_TRUE(random.HasGenerator());
        double sum = 0;
        constexpr int kCount = 100000;
        for (int i = 0; i < kCount; ++i) {
            const float v = random.Next();
            ASSERT_GE(v, c.low);
            ASSERT_LT(v, c.high);
            sum += v;
        }
        const double mid = (static_cast<double>(c.low) + c.high) / 2;
        EXPECT_NEAR(sum / kCount, mid, 0.01 * (c.high - c.low));
    }
}

TEST(IppRandomTest, TheSeedFixesTheSequence)
{
    Util::IppRandom a({0, 1}, 0, 7u), b({0, 1}, 0, 7u), c({0, 1}, 0, 8u);
    EXPECT_EQ(a.GetSeed(), 7u);
    const std::vector<float> first = Draw(a, 50);
    EXPECT_EQ(first, Draw(b, 50));
    EXPECT_NE(first, Draw(c, 50));

    // The kit's block form gives the same sequence as one value at a time.
    Util::UniformRandomState* state = nullptr;
    ASSERT_TRUE(Util::RandomUniformInit(&state, 0, 1, 7u));
    Util::UniformRandomStatePtr owned(state);
    std::vector<float> block(50);
    Util::RandomUniform(state, 50, block.data());
    EXPECT_EQ(block, first);
}

TEST(IppRandomTest, WithoutASeedTheTimeIsTheSeed)
{
    const std::uint32_t before = Util::Random::TimeSeed();
    Util::IppRandom random({0, 1}, 0);
    const std::uint32_t after = Util::Random::TimeSeed();
    EXPECT_GE(random.GetSeed(), before);
    EXPECT_LE(random.GetSeed(), after);
}

TEST(IppRandomTest, OtherKindsMakeNoGeneratorAndGiveZero)
{
    Util::IppRandom random({0.5f, 1}, 1, 3u);
    EXPECT_FALSE(random.HasGenerator());
    EXPECT_EQ(random.GetSeed(), 3u);
    EXPECT_EQ(random.Next(), 0.0f);

    EXPECT_FALSE(Util::RandomUniformInit(nullptr, 0, 1, 1));
    float untouched = 2;
    Util::RandomUniform(nullptr, 1, &untouched);
    EXPECT_EQ(untouched, 2);
    Util::RandomUniformFree(nullptr);
}

} // namespace
