#include "plugincore/dsp/ReadaheadCache.h"

#include "dsp/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace SelectionTest;

struct Request
{
    std::uint64_t position;
    std::uint32_t count;
    bool ok;
};

struct CacheCase
{
    friend void PrintTo(const CacheCase& row, std::ostream* os) { *os << row.name; }

    const char* name;
    std::size_t length;
    std::uint32_t minimumCapacity;
    std::vector<Request> requests;
    std::vector<Span> jobReads; // what the cache asked of the job
    std::uint64_t hits;
    std::uint64_t misses;
};

class ReadaheadCacheTest : public ::testing::TestWithParam<CacheCase>
{
};

TEST_P(ReadaheadCacheTest, ReadsAheadAndAnswersFromTheCachedSpan)
{
    const CacheCase& row = GetParam();
    MemoryJob job(Noise(row.length), nullptr, 0, 0);
    DSP::ReadaheadCache cache(job, 2, row.minimumCapacity);

    for (const Request& request : row.requests) {
        Signal2D out(2, std::vector<float>(request.count, -7.0f));
        float* pointers[2] = {out[0].data(), out[1].data()};
        ASSERT_EQ(cache.Read(request.position, request.count, pointers), request.ok)
            << request.position << " + " << request.count;
        if (!request.ok)
            continue;
        for (std::size_t c = 0; c < 2; ++c)
            for (std::uint32_t i = 0; i < request.count; ++i)
                ASSERT_EQ(out[c][i], job.original[c][request.position + i]);
    }
    EXPECT_EQ(job.reads, row.jobReads);
    EXPECT_EQ(cache.GetHits(), row.hits);
    EXPECT_EQ(cache.GetMisses(), row.misses);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadaheadCacheTest,
    ::testing::Values(
        CacheCase{"ChunksFromOneReadAhead",
                  100000,
                  0,
                  {{0, 256, true}, {256, 256, true}, {65280, 256, true}},
                  {{0, 65536}},
                  2,
                  1},
        CacheCase{"StraddlingTheCachedSpan",
                  100000,
                  0,
                  {{0, 256, true}, {65500, 100, true}},
                  {{0, 65536}, {65500, 34500}},
                  0,
                  2},
        CacheCase{
            "GoingBackReadsAgain", 100000, 0, {{70000, 16, true}, {10, 16, true}}, {{70000, 30000}, {10, 65536}}, 0, 2},
        CacheCase{"PastTheJobEnd", 1000, 0, {{990, 20, false}, {1000, 1, false}}, {{990, 10}}, 0, 2},
        CacheCase{"NothingAsked", 1000, 0, {{5000, 0, true}}, {}, 0, 0},
        CacheCase{"ShortJob", 1000, 0, {{0, 1000, true}, {999, 1, true}}, {{0, 1000}}, 1, 1},
        CacheCase{"ReadsLongerThanTheDefault", 200000, 100000, {{5, 100000, true}}, {{5, 100000}}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadaheadCacheRefusalTest, ARefusedReadIsAFailureAndLeavesNothingCached)
{
    MemoryJob job(Noise(1000), nullptr, 0, 0);
    DSP::ReadaheadCache cache(job, 2);
    Signal2D out(2, std::vector<float>(10));
    float* pointers[2] = {out[0].data(), out[1].data()};
    job.refuseReads = true;
    EXPECT_FALSE(cache.Read(0, 10, pointers));
    job.refuseReads = false;
    EXPECT_TRUE(cache.Read(0, 10, pointers));
    EXPECT_EQ(cache.GetMisses(), 2u);
}

} // namespace
