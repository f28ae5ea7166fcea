#include "qvbase/util/KitFFT.h"

#include "qvbase/util/KitMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using Util::FFT::ComplexSpecPtr;
using Util::FFT::RealSpecPtr;

constexpr float kSentinel = 12345.0f;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct AlignedFloats
{
    void operator()(float* p) const { Util::AlignedFree(p); }
};
using FloatBlock = std::unique_ptr<float[], AlignedFloats>;

// Aligned floats with `extra` sentinel floats past the end, to catch writes beyond it.
FloatBlock MakeFloats(std::size_t count, std::size_t extra = 0)
{
    FloatBlock block(Util::AlignedAllocFloat(static_cast<std::uint32_t>(count + extra)));
    std::fill(block.get(), block.get() + count + extra, kSentinel);
    return block;
}

std::vector<float> RandomSignal(std::size_t n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> signal(n);
    for (float& x : signal)
        x = dist(engine);
    return signal;
}

constexpr bool kReal = true;
constexpr bool kComplex = false;

template <bool IsReal>
using SpecPtr = std::conditional_t<IsReal, RealSpecPtr, ComplexSpecPtr>;

template <bool IsReal>
SpecPtr<IsReal> MakeSpec(int order)
{
    typename SpecPtr<IsReal>::pointer setup = nullptr;
    if constexpr (IsReal)
        EXPECT_TRUE(Util::FFT::InitSpec(&setup, order));
    else
        EXPECT_TRUE(Util::FFT::InitSpec2(&setup, order));
    return SpecPtr<IsReal>(setup);
}

RealSpecPtr MakeRealSpec(int order)
{
    return MakeSpec<kReal>(order);
}

// The work buffer of the size a set-up asks for.
template <typename SetupType>
std::vector<std::uint8_t> MakeWorkBuffer(const SetupType* setup)
{
    std::int32_t bytes = -1;
    if constexpr (std::is_same_v<SetupType, IPP::FFTState_Float>)
        Util::FFT::GetBufferSize(setup, &bytes);
    else
        Util::FFT::GetBufferSize2(setup, &bytes);
    EXPECT_GT(bytes, 0);
    return std::vector<std::uint8_t>(static_cast<std::size_t>(bytes));
}

float MaxAbs(const float* x, std::size_t n)
{
    float m = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        m = std::max(m, std::fabs(x[i]));
    return m;
}

// Largest difference relative to the largest magnitude of the expected values.
float RelativeError(const float* actual, const float* expected, std::size_t n)
{
    float worst = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(actual[i] - expected[i]));
    return worst / MaxAbs(expected, n);
}

class RealRoundTrip : public testing::TestWithParam<int>
{
};

TEST_P(RealRoundTrip, InverseOfForwardGivesTheInputBack)
{
    const int order = GetParam();
    const std::size_t n = std::size_t{1} << order;
    RealSpecPtr setup = MakeRealSpec(order);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(Util::FFT::GetOrder(setup.get()), order);
    std::vector<std::uint8_t> work = MakeWorkBuffer(setup.get());

    const std::vector<float> signal = RandomSignal(n, 7u + static_cast<unsigned>(order));
    FloatBlock time = MakeFloats(n);
    std::copy(signal.begin(), signal.end(), time.get());
    FloatBlock spectrum = MakeFloats(n + 2, 4);
    FloatBlock back = MakeFloats(n, 4);

    Util::FFT::ForwardReal(time.get(), spectrum.get(), setup.get(), work.data());
    const std::vector<float> forward(spectrum.get(), spectrum.get() + n + 2);
    Util::FFT::InverseReal(spectrum.get(), back.get(), setup.get(), work.data());

    EXPECT_LE(RelativeError(back.get(), signal.data(), n), 1e-5f);
    EXPECT_TRUE(std::equal(forward.begin(), forward.end(), spectrum.get())) << "inverse changed its source";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(spectrum[n + 2 + i], kSentinel) << "forward wrote past N + 2 floats";
        EXPECT_EQ(back[n + i], kSentinel) << "inverse wrote past N floats";
    }
    EXPECT_TRUE(std::equal(signal.begin(), signal.end(), time.get())) << "forward changed its source";
}

INSTANTIATE_TEST_SUITE_P(KitFFTTest, RealRoundTrip, testing::Values(1, 2, 3, 6, 10, 13));

// x[t] = 1 + 2 cos(2π 3t/N) + sin(2π 5t/N) + 0.5 (-1)^t over N = 16 points.
TEST(KitFFTTest, ForwardWritesTheUnscaledCcsLayout)
{
    constexpr int kOrder = 4;
    constexpr std::size_t n = 16;
    RealSpecPtr setup = MakeRealSpec(kOrder);
    std::vector<std::uint8_t> work = MakeWorkBuffer(setup.get());
    FloatBlock time = MakeFloats(n);
    for (std::size_t t = 0; t < n; ++t) {
        const double phase = kTwoPi * static_cast<double>(t) / n;
        time[t] = static_cast<float>(1.0 + 2.0 * std::cos(3 * phase) + std::sin(5 * phase) + (t % 2 == 0 ? 0.5 : -0.5));
    }
    FloatBlock spectrum = MakeFloats(n + 2);
    Util::FFT::ForwardReal(time.get(), spectrum.get(), setup.get(), work.data());

    std::vector<float> expected(n + 2, 0.0f);
    expected[0] = 16.0f;         // bin 0: the mean times N
    expected[2 * 3] = 16.0f;     // bin 3: 2 cos gives N on the real part
    expected[2 * 5 + 1] = -8.0f; // bin 5: sin gives -N/2 on the imaginary part
    expected[2 * 8] = 8.0f;      // bin N/2: the alternating part, real
    for (std::size_t i = 0; i < n + 2; ++i)
        EXPECT_NEAR(spectrum[i], expected[i], 1e-4f) << "float " << i;
}

TEST(KitFFTTest, InverseIsScaledByOneOverN)
{
    constexpr int kOrder = 5;
    constexpr std::size_t n = 32;
    RealSpecPtr setup = MakeRealSpec(kOrder);
    std::vector<std::uint8_t> work = MakeWorkBuffer(setup.get());
    FloatBlock spectrum = MakeFloats(n + 2);
    std::fill(spectrum.get(), spectrum.get() + n + 2, 0.0f);
    spectrum[0] = static_cast<float>(n);
    const std::vector<float> before(spectrum.get(), spectrum.get() + n + 2);
    FloatBlock time = MakeFloats(n);
    Util::FFT::InverseReal(spectrum.get(), time.get(), setup.get(), work.data());
    for (std::size_t t = 0; t < n; ++t)
        EXPECT_NEAR(time[t], 1.0f, 1e-6f);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), spectrum.get())) << "inverse changed its source";
}

TEST(KitFFTTest, UnsupportedOrdersGiveNoSetUp)
{
    for (int order : {-1, 0, Util::FFT::kMaxOrder + 1, 31, 32, 40}) {
        SCOPED_TRACE(order);
        auto* real = reinterpret_cast<IPP::FFTState_Float*>(&order); // must be overwritten with null
        EXPECT_FALSE(Util::FFT::InitSpec(&real, order));
        EXPECT_EQ(real, nullptr);
        auto* complex = reinterpret_cast<IPP::FFTState_Complex_Double_Deinterleaved*>(&order);
        EXPECT_FALSE(Util::FFT::InitSpec2(&complex, order));
        EXPECT_EQ(complex, nullptr);
    }
    EXPECT_FALSE(Util::FFT::InitSpec(nullptr, 10));
    EXPECT_FALSE(Util::FFT::InitSpec2(nullptr, 10));
}

TEST(KitFFTTest, NullSetUpsAreHarmless)
{
    std::int32_t bytes = -1;
    Util::FFT::GetBufferSize(nullptr, &bytes);
    EXPECT_EQ(bytes, 0);
    bytes = -1;
    Util::FFT::GetBufferSize2(nullptr, &bytes);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(Util::FFT::GetOrder(nullptr), -1);

    float source[4] = {1, 2, 3, 4};
    float destination[6] = {kSentinel, kSentinel, kSentinel, kSentinel, kSentinel, kSentinel};
    Util::FFT::ForwardReal(source, destination, nullptr, nullptr);
    Util::FFT::InverseReal(source, destination, nullptr, nullptr);
    EXPECT_EQ(destination[0], kSentinel);
    Util::FFT::FreeSpec(nullptr);
    Util::FFT::FreeSpec2(nullptr);
}

// Misaligned, in-place and overlapping arrays stage through the work buffer and give the same result
// as aligned, separate ones.
TEST(KitFFTTest, AnyArraysGiveTheAlignedResult)
{
    constexpr int kOrder = 8;
    constexpr std::size_t n = 256;
    RealSpecPtr setup = MakeRealSpec(kOrder);
    std::vector<std::uint8_t> work = MakeWorkBuffer(setup.get());
    const std::vector<float> signal = RandomSignal(n, 3);

    FloatBlock time = MakeFloats(n);
    std::copy(signal.begin(), signal.end(), time.get());
    FloatBlock reference = MakeFloats(n + 2);
    Util::FFT::ForwardReal(time.get(), reference.get(), setup.get(), work.data());

    struct Layout
    {
        const char* name;
        std::size_t sourceOffset; // floats into one shared block
        std::size_t destinationOffset;
    };
    const Layout layouts[] = {
        {"misaligned source", 1, 300},
        {"misaligned destination", 0, 301},
        {"in place", 0, 0},
        {"in place, misaligned", 1, 1},
        {"overlapping", 0, 3},
    };
    // Work buffer misaligned too: it is cut into aligned slots.
    std::vector<std::uint8_t> oddWork(work.size() + 1);
    std::uint8_t* oddStart = oddWork.data() + 1;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        FloatBlock block = MakeFloats(2 * n + 64);
        float* source = block.get() + layout.sourceOffset;
        float* destination = block.get() + layout.destinationOffset;
        std::copy(signal.begin(), signal.end(), source);
        Util::FFT::ForwardReal(source, destination, setup.get(), oddStart);
        EXPECT_LE(RelativeError(destination, reference.get(), n + 2), 1e-6f);

        Util::FFT::InverseReal(destination, source, setup.get(), oddStart);
        EXPECT_LE(RelativeError(source, signal.data(), n), 1e-5f);
    }
}

// The packed set-up against the plain one: same layouts, sizes and scaling up to float rounding,
// for aligned, misaligned, in-place and overlapping arrays and a misaligned work buffer; its
// inverse leaves its source alone and writes nothing past N floats.
TEST(KitFFTTest, PackedSetUpsGiveThePlainResultsForAnyArrays)
{
    struct Layout
    {
        const char* name;
        std::size_t sourceOffset; // floats into one shared block
        std::size_t destinationOffset;
    };
    const Layout layouts[] = {
        {"aligned", 0, 8200}, {"misaligned source", 1, 8200}, {"misaligned destination", 0, 8201},
        {"in place", 0, 0},   {"in place, misaligned", 1, 1}, {"overlapping", 0, 3},
    };
    for (const int order : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        const std::size_t n = std::size_t{1} << order;
        SCOPED_TRACE(n);
        RealSpecPtr plain = MakeRealSpec(order);
        IPP::FFTState_Float* made = nullptr;
        ASSERT_TRUE(Util::FFT::InitPackedSpec(&made, order));
        RealSpecPtr packed(made);
        EXPECT_EQ(Util::FFT::GetOrder(packed.get()), order);
        std::vector<std::uint8_t> work = MakeWorkBuffer(packed.get());
        std::vector<std::uint8_t> oddWork(work.size() + 1);
        std::uint8_t* oddStart = oddWork.data() + 1;

        const std::vector<float> signal = RandomSignal(n, 11u + static_cast<unsigned>(order));
        FloatBlock time = MakeFloats(n);
        std::copy(signal.begin(), signal.end(), time.get());
        FloatBlock reference = MakeFloats(n + 2);
        Util::FFT::ForwardReal(time.get(), reference.get(), plain.get(), work.data());

        for (const Layout& layout : layouts) {
            SCOPED_TRACE(layout.name);
            FloatBlock block = MakeFloats(2 * 8200 + 64);
            float* source = block.get() + layout.sourceOffset;
            float* destination = block.get() + layout.destinationOffset;
            std::copy(signal.begin(), signal.end(), source);
            Util::FFT::ForwardReal(source, destination, packed.get(), oddStart);
            EXPECT_LE(RelativeError(destination, reference.get(), n + 2), 1e-6f);
            EXPECT_EQ(destination[1], 0.0f);
            EXPECT_EQ(destination[n + 1], 0.0f);

            Util::FFT::InverseReal(destination, source, packed.get(), oddStart);
            EXPECT_LE(RelativeError(source, signal.data(), n), 1e-5f);
        }

        // Unscaled: N times the signal, the source unchanged, nothing written past N floats.
        const std::vector<float> spectrum(reference.get(), reference.get() + n + 2);
        FloatBlock back = MakeFloats(n, 4);
        Util::FFT::InverseRealUnscaled(reference.get(), back.get(), packed.get(), work.data());
        EXPECT_TRUE(std::equal(spectrum.begin(), spectrum.end(), reference.get()));
        std::vector<float> expected(n);
        for (std::size_t i = 0; i < n; ++i)
            expected[i] = signal[i] * static_cast<float>(n);
        EXPECT_LE(RelativeError(back.get(), expected.data(), n), 1e-5f);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(back[n + i], kSentinel);

        // As the plain inverse does, it ignores the imaginary parts of bins 0 and N/2.
        FloatBlock withImaginary = MakeFloats(n + 2);
        std::copy(spectrum.begin(), spectrum.end(), withImaginary.get());
        withImaginary[1] = 1.0f;
        withImaginary[n + 1] = -2.0f;
        FloatBlock ignored = MakeFloats(n);
        Util::FFT::InverseRealUnscaled(withImaginary.get(), ignored.get(), packed.get(), work.data());
        EXPECT_TRUE(std::equal(back.get(), back.get() + n, ignored.get()));
    }
}

// Two spectra through one pair inverse give the two unscaled inverses of the plain set-up, which
// ignores the imaginary parts of bins 0 and N/2; the sources stay as they were.
TEST(KitFFTTest, PairInverseGivesBothSignalsOfThePlainInverse)
{
    for (const int order : {2, 3, 4, 5, 6, 7, 8, 11}) {
        const std::size_t n = std::size_t{1} << order;
        SCOPED_TRACE(n);
        IPP::FFTState_Float* made = nullptr;
        ASSERT_TRUE(Util::FFT::InitPackedSpec(&made, order));
        RealSpecPtr packed(made);
        RealSpecPtr plain = MakeRealSpec(order);
        std::vector<std::uint8_t> work = MakeWorkBuffer(packed.get());
        FloatBlock first = MakeFloats(n + 2);
        FloatBlock second = MakeFloats(n + 2);
        const std::vector<float> a = RandomSignal(n + 2, 21u + static_cast<unsigned>(order));
        const std::vector<float> b = RandomSignal(n + 2, 41u + static_cast<unsigned>(order));
        std::copy(a.begin(), a.end(), first.get());
        std::copy(b.begin(), b.end(), second.get());
        FloatBlock pair = MakeFloats(2 * n, 4);
        if (!Util::FFT::InverseRealPairUnscaled(first.get(), second.get(), pair.get(), packed.get(), work.data())) {
            EXPECT_EQ(pair[0], kSentinel); // no AVX2: the plain set-up, which has no pair inverse
            continue;
        }
        EXPECT_TRUE(std::equal(a.begin(), a.end(), first.get()));
        EXPECT_TRUE(std::equal(b.begin(), b.end(), second.get()));
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(pair[2 * n + i], kSentinel);
        std::vector<float> evens(n), odds(n);
        for (std::size_t t = 0; t < n; ++t) {
            evens[t] = pair[2 * t];
            odds[t] = pair[2 * t + 1];
        }
        std::vector<std::uint8_t> plainWork = MakeWorkBuffer(plain.get());
        FloatBlock expected = MakeFloats(n);
        Util::FFT::InverseRealUnscaled(first.get(), expected.get(), plain.get(), plainWork.data());
        EXPECT_LE(RelativeError(evens.data(), expected.get(), n), 1e-5f);
        Util::FFT::InverseRealUnscaled(second.get(), expected.get(), plain.get(), plainWork.data());
        EXPECT_LE(RelativeError(odds.data(), expected.get(), n), 1e-5f);
    }
    FloatBlock spectrum = MakeFloats(66);
    FloatBlock untouched = MakeFloats(128);
    RealSpecPtr plain = MakeRealSpec(6);
    std::vector<std::uint8_t> work = MakeWorkBuffer(plain.get());
    EXPECT_FALSE(
        Util::FFT::InverseRealPairUnscaled(spectrum.get(), spectrum.get(), untouched.get(), plain.get(), work.data()));
    EXPECT_EQ(untouched[0], kSentinel);
}

TEST(KitFFTTest, AlignedArraysNeedNoWorkBufferAndOthersAreLeftAloneWithout)
{
    constexpr int kOrder = 6;
    constexpr std::size_t n = 64;
    RealSpecPtr setup = MakeRealSpec(kOrder);
    const std::vector<float> signal = RandomSignal(n, 5);
    FloatBlock time = MakeFloats(n + 1);
    std::copy(signal.begin(), signal.end(), time.get());
    FloatBlock spectrum = MakeFloats(n + 2);
    Util::FFT::ForwardReal(time.get(), spectrum.get(), setup.get(), nullptr);
    EXPECT_NE(spectrum[0], kSentinel);

    FloatBlock untouched = MakeFloats(n + 2);
    Util::FFT::ForwardReal(time.get() + 1, untouched.get(), setup.get(), nullptr);
    EXPECT_TRUE(std::all_of(untouched.get(), untouched.get() + n + 2, [](float x) { return x == kSentinel; }));
}

// The inverse's plan destroys what it reads (a preserving one allocates at every call), so it reads a
// copy in the work buffer: without one it writes nothing, even for aligned arrays.
TEST(KitFFTTest, InverseWithoutWorkBufferLeavesTheDestinationAlone)
{
    for (const int order : {6, 10}) {
        SCOPED_TRACE(order);
        const std::size_t n = std::size_t{1} << order;
        RealSpecPtr setup = MakeRealSpec(order);
        FloatBlock spectrum = MakeFloats(n + 2); // any spectrum: run, the inverse would overwrite the sentinels
        FloatBlock untouched = MakeFloats(n);
        Util::FFT::InverseReal(spectrum.get(), untouched.get(), setup.get(), nullptr);
        EXPECT_TRUE(std::all_of(untouched.get(), untouched.get() + n, [](float x) { return x == kSentinel; }));
    }
}

TEST(KitFFTTest, SetUpsMadeOnManyThreadsAtOnceWork)
{
    constexpr int kThreads = 8;
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k) {
        threads.emplace_back([k, &failures] {
            for (int round = 0; round < 20; ++round) {
                const int order = 4 + (k + round) % 8;
                const std::size_t n = std::size_t{1} << order;
                RealSpecPtr setup = MakeRealSpec(order);
                std::vector<std::uint8_t> work = MakeWorkBuffer(setup.get());
                const std::vector<float> signal = RandomSignal(n, static_cast<unsigned>(k * 100 + round));
                std::vector<float> spectrum(n + 2), back(n);
                Util::FFT::ForwardReal(signal.data(), spectrum.data(), setup.get(), work.data());
                Util::FFT::InverseReal(spectrum.data(), back.data(), setup.get(), work.data());
                if (RelativeError(back.data(), signal.data(), n) > 1e-5f)
                    ++failures[k];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int k = 0; k < kThreads; ++k)
        EXPECT_EQ(failures[k], 0) << "thread " << k;
}

// --- Complex double precision on split arrays ----------------------------------------------------

TEST(KitFFTTest, ComplexForwardOfAToneIsOneBinAndInverseBringsItBack)
{
    constexpr int kOrder = 10;
    constexpr std::size_t n = 1024;
    constexpr std::size_t kBin = 37;
    ComplexSpecPtr setup = MakeSpec<kComplex>(kOrder);
    ASSERT_NE(setup, nullptr);
    std::vector<std::uint8_t> work = MakeWorkBuffer(setup.get());

    std::vector<double> re(n), im(n);
    for (std::size_t t = 0; t < n; ++t) {
        const double phase = kTwoPi * static_cast<double>(kBin * t) / n;
        re[t] = std::cos(phase);
        im[t] = std::sin(phase);
    }
    std::vector<double> fre(n), fim(n);
    Util::FFT::ForwardComplex2(re.data(), im.data(), fre.data(), fim.data(), setup.get(), work.data());
    for (std::size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(fre[k], k == kBin ? static_cast<double>(n) : 0.0, 1e-9) << "bin " << k;
        EXPECT_NEAR(fim[k], 0.0, 1e-9) << "bin " << k;
    }

    // In place on the spectrum arrays.
    Util::FFT::InverseComplex2(fre.data(), fim.data(), fre.data(), fim.data(), setup.get(), work.data());
    for (std::size_t t = 0; t < n; ++t) {
        EXPECT_NEAR(fre[t], re[t], 1e-12);
        EXPECT_NEAR(fim[t], im[t], 1e-12);
    }
}

} // namespace
