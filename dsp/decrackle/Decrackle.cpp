#include "dsp/decrackle/Decrackle.h"

#include "dsp/decrackle/HannSmooth.h"
#include "dsp/decrackle/Lanes.h"
#include "dsp/decrackle/RoundHalfAway.h"
#include "dsp/decrackle/ProcessMR.h"
#include "dsp/decrackle/SquareRoots.h"

#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"
#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace {

constexpr std::uint32_t kMinFFTSize = 8;
// Bounds the FFT size for absurd rates or windows.
constexpr std::uint32_t kMaxFFTSize = 1u << 20;
constexpr float kFFTSizeFactor = 0.7f;
constexpr std::uint32_t kLowOversampling = 4;
constexpr std::uint32_t kOversampling = 8;

constexpr std::array<std::uint32_t, Decrackle::kMaxRows> kLowRowWidths{3, 5, 7, 7, 7};
constexpr std::array<std::uint32_t, Decrackle::kMaxRows> kRowWidths{5, 7, 13, 21, 35};
constexpr std::uint32_t kLowRows = 3;
constexpr std::uint32_t kLowNeighbourFrames = 3;
constexpr std::uint32_t kNeighbourFrames = 4;
// Row j keeps its narrower width only below these windows.
constexpr float kSecondRowWindow = 0.03f;
constexpr float kThirdRowWindow = 0.02f;
constexpr float kLastRowsWindow = 0.01f;

constexpr float kReferenceSeconds = 0.003f;
constexpr float kBandWidthFactor = 8.0f;
constexpr float kBandSmoothFactor = 4.0f;
constexpr float kLevelSmoothSeconds = 0.05f;
constexpr float kExcitationWindowFactor = 0.1f;
constexpr float kExcitationIntervalFactor = 0.01f;
constexpr float kExcitationOrderSeconds = 0.15f;
constexpr double kGainTimeConstantSeconds = 0.1;
constexpr float kEngineSmoothFactor = 0.7f;

// Band ratio: the excitation is weighed six times, ratios from 3.5 up count fully.
constexpr float kExcitationWeight = 6.0f;
constexpr float kBandRatioFull = 3.5f;
constexpr float kDeviationFloor = 1e-9f;
constexpr float kExcitationFloor = 2e-9f;
constexpr float kBandRatioWeight = 0.5f;
constexpr float kBandRatioOffset = 0.4f;
// Bin weights.
constexpr float kPeriodicityWeight = 20.0f;
constexpr float kPeriodicityOffset = 0.7f;
constexpr float kBinRatioWeight = 2.0f;
// Threshold.
constexpr float kThresholdWindow = 0.004f;
constexpr float kQuietLevel = 0.1f;
constexpr float kLoudLevel = 0.4f;
constexpr float kStrengthScale = 0.65f;
// Detection.
constexpr float kRatioFloor = 1e-9f;
constexpr float kSoftMaskSpan = 1.5f;
constexpr float kSoftMaskOffset = 0.5f;
constexpr float kGainLow = 1.15f;
constexpr float kGainHigh = 1.35f;
constexpr float kMagnitudeFloor = 1e-15f;
constexpr std::uint32_t kGainSmoothDivisor = 16;

// 0 at or below low, 1 at or above high, linear in between (low <= high). Written as a clamp so that
// loops over bins vectorise; with low == high the quotient is ±inf or NaN, which the clamp turns into
// 1 or 0 as the comparisons would.
inline float Ramp(float value, float low, float high)
{
    return std::min(1.0f, std::max(0.0f, (value - low) / (high - low)));
}

// The band and bin loops below take their arrays as restrict parameters: the compiler does not apply
// restrict to local pointers and would otherwise check every pair of arrays against each other at run
// time (and keep a scalar copy of each loop).

// The excitation weighed (in place) and its magnitude.
[[gnu::always_inline]] inline void WeighExcitation(std::uint32_t count, float* __restrict excitation,
                                                   float* __restrict magnitude)
{
    for (std::uint32_t b = 0; b < count; ++b) {
        excitation[b] = kExcitationWeight * std::fabs(excitation[b]);
        magnitude[b] = std::fabs(excitation[b]);
    }
}

// mean = |mean / length - centre|, in place.
[[gnu::always_inline]] inline void MeanDistances(std::uint32_t count, float length, const float* __restrict centre,
                                                 float* __restrict mean)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        mean[i] /= length;
        mean[i] = std::fabs(mean[i] - centre[i]);
    }
}

// values (the excitation's sums, in place) become the ramped ratio of deviation to excitation means.
[[gnu::always_inline]] inline void DeviationRatios(std::uint32_t count, float length, const float* __restrict deviation,
                                                   float* __restrict values)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const float d = deviation[i] / length;
        const float e = values[i] / length;
        values[i] = Ramp((d + kDeviationFloor) / (e + kExcitationFloor), 0.0f, kBandRatioFull);
    }
}

// The detection quantity (in place, from the excitation spread) between the root magnitude and the
// weighed excitation, by the band ratio.
[[gnu::always_inline]] inline void DetectionQuantity(std::uint32_t count, const float* __restrict root,
                                                     const float* __restrict ratio, float* __restrict detection)
{
    for (std::uint32_t k = 0; k < count; ++k) {
        const float r = root[k];
        const float mix = kBandRatioWeight * ratio[k] + kBandRatioOffset;
        const float value = r + (kExcitationWeight * std::fabs(detection[k]) - r) * mix;
        detection[k] = value * value;
    }
}

// Bin weights from the periodicity and the band ratio.
[[gnu::always_inline]] inline void BinWeights(std::uint32_t count, const float* __restrict periodicity,
                                              const float* __restrict ratio, float* __restrict weight)
{
    for (std::uint32_t k = 0; k < count; ++k) {
        const float p = periodicity[k];
        weight[k] = (p * p * kPeriodicityWeight + kPeriodicityOffset) * (kBinRatioWeight * ratio[k] + kBandRatioOffset);
    }
}

// destination = std::max(source, 0) value by value (a NaN and -0 kept).
[[gnu::always_inline]] inline void NotBelowZero(std::uint32_t count, const float* __restrict source,
                                                float* __restrict destination)
{
    for (std::uint32_t k = 0; k < count; ++k)
        destination[k] = source[k] < 0.0f ? 0.0f : source[k];
}

// The detection rows' kernels work on blocks of eight bins: one AVX vector in the wide variant, two
// SSE ones in the baseline (the same roundings), one float where a channel has fewer bins. A row
// whose length is no multiple of eight takes its last block again at the end, overlapping the one
// before: every kernel writes each bin from inputs it does not write, so the overlap repeats values.
using DSP::Bits8;
using DSP::Double8;
using DSP::Float8;
using DSP::LoadTo;
using DSP::StoreFrom;
constexpr std::uint32_t kLanes = sizeof(Float8) / sizeof(float);

template <typename V>
struct LaneTypes;
template <>
struct LaneTypes<Float8>
{
    using Bits = Bits8;
    using Wide = Double8;
};
template <>
struct LaneTypes<float>
{
    using Bits = std::uint32_t;
    using Wide = double;
};

// Ramp(value, low, high) with 1 / (high − low) given, so the bins multiply instead of dividing:
// std::max(0, x) and then std::min(1, x), as the comparisons order them. An infinite inverse
// (low == high) gives 1 above low and 0 at or below it, as Ramp does. Into ramp, as no vector may
// cross a call by value.
template <typename V>
[[gnu::always_inline]] inline void RampBy(V& ramp, const V& value, float low, float inverseSpan)
{
    const V zero = V{} + 0.0f;
    const V one = zero + 1.0f;
    V x = (value - low) * inverseSpan;
    x = zero < x ? x : zero;
    ramp = x < one ? x : one;
}

// block(k) for every block of eight of n bins (the last one overlapping where n is no multiple of
// eight), or Single(k) for every bin of a row shorter than a block.
template <typename Block, typename Single>
[[gnu::always_inline]] inline void ForBlocks(std::uint32_t n, Block&& block, Single&& single)
{
    if (n < kLanes) {
        for (std::uint32_t k = 0; k < n; ++k)
            single(k);
        return;
    }
    const std::uint32_t whole = n / kLanes * kLanes;
    for (std::uint32_t k = 0; k < whole; k += kLanes)
        block(k);
    if (whole < n)
        block(n - kLanes);
}

// What a row's soft mask holds in a channel: values of both kinds, or +0 or 1 in every bin.
enum class MaskKind : std::uint8_t { kMixed, kZeros, kOnes };

// What a detection row reads in one channel: the spread sums of the neighbours before and after the
// centre window (each scaled by share to a mean), the bins' weights, the centre window's sums (scaled
// by centreScale to their mean) and the detection threshold, with 1 / (1.5 threshold - threshold).
struct RowRatioInputs
{
    const float* past;
    const float* future;
    float share;
    const float* weight;
    const float* centre;
    float centreScale;
    float threshold;
    float inverseSpan;
};

// Bits set in some mask value, and bits in which some value differs from 1.
template <typename V>
struct MaskBits
{
    typename LaneTypes<V>::Bits notZero{};
    typename LaneTypes<V>::Bits notOne{};

    template <typename T>
    void Take(const T& m)
    {
        typename LaneTypes<V>::Bits b;
        std::memcpy(&b, &m, sizeof b);
        notZero |= b;
        notOne |= b ^ std::bit_cast<std::uint32_t>(1.0f);
    }
};

// What the mask values seen by bits and single hold.
[[gnu::always_inline]] inline MaskKind KindOf(const MaskBits<Float8>& bits, const MaskBits<float>& single)
{
    // The lanes folded four by four: two 64-bit halves per 128 bits.
    std::array<std::uint64_t, kLanes / 2> zeroParts;
    std::array<std::uint64_t, kLanes / 2> oneParts;
    std::memcpy(zeroParts.data(), &bits.notZero, sizeof zeroParts);
    std::memcpy(oneParts.data(), &bits.notOne, sizeof oneParts);
    std::uint64_t notZero = single.notZero;
    std::uint64_t notOne = single.notOne;
    for (std::uint32_t l = 0; l < kLanes / 2; ++l) {
        notZero |= zeroParts[l];
        notOne |= oneParts[l];
    }
    if (notZero == 0)
        return MaskKind::kZeros;
    return notOne == 0 ? MaskKind::kOnes : MaskKind::kMixed;
}

// The detection ratios and soft mask of bins k ... k + lanes - 1 of a row.
template <typename V>
[[gnu::always_inline]] inline void RatioBlock(const RowRatioInputs& in, std::uint32_t k, float* ratio, float* mask,
                                              MaskBits<V>& bits)
{
    V future;
    V past;
    V weight;
    V centre;
    LoadTo(future, in.future + k);
    LoadTo(past, in.past + k);
    LoadTo(weight, in.weight + k);
    LoadTo(centre, in.centre + k);
    const V r = (future * in.share + past * in.share + kRatioFloor) * weight / (centre * in.centreScale + kRatioFloor);
    StoreFrom(ratio + k, r);
    V m;
    RampBy(m, r, in.threshold, in.inverseSpan);
    StoreFrom(mask + k, m);
    bits.Take(m);
}

// A row's detection ratios and soft mask over the n bins of a channel, and what the mask holds.
[[gnu::always_inline]] inline MaskKind RowRatios(std::uint32_t n, const RowRatioInputs& in, float* ratio, float* mask)
{
    MaskBits<Float8> wide;
    MaskBits<float> single;
    ForBlocks(
        n, [&](std::uint32_t k) { RatioBlock<Float8>(in, k, ratio, mask, wide); },
        [&](std::uint32_t k) { RatioBlock<float>(in, k, ratio, mask, single); });
    return KindOf(wide, single);
}

// What a row's test for a mask that keeps every bin reads in one channel: the neighbours' spread sums,
// the floor of their mean over the share (which scales them to their mean), the bins' weights and
// the centre window's sums, and what a ratio must exceed, as factors of the centre sums and of the
// floor, over the share as well.
struct KeptInputs
{
    const float* past;
    const float* future;
    float floorByShare;
    const float* weight;
    const float* centre;
    float centreBound;
    float floorBound;
};

// A ratio this far above 1.5 × the threshold has a mask of 1 whatever the roundings of the ratio
// and the ramp (a few units in the last place); a bin nearer to it takes the full computation.
constexpr float kKeptMargin = 1e-5f;

// Whether every bin's ratio (the numerator against the denominator times the bound, no division)
// exceeds the bound, so that the mask keeps every one of the n bins. A NaN keeps nothing.
[[gnu::always_inline]] inline bool KeepsEveryBin(std::uint32_t n, const KeptInputs& in)
{
    using KeptBits = decltype(Float8{} < Float8{});
    KeptBits kept = KeptBits{} - 1;
    bool single = true;
    ForBlocks(
        n,
        [&](std::uint32_t k) {
            Float8 future;
            Float8 past;
            Float8 weight;
            Float8 centre;
            LoadTo(future, in.future + k);
            LoadTo(past, in.past + k);
            LoadTo(weight, in.weight + k);
            LoadTo(centre, in.centre + k);
            kept &= (future + past + in.floorByShare) * weight > centre * in.centreBound + in.floorBound;
        },
        [&](std::uint32_t k) {
            const float numerator = (in.future[k] + in.past[k] + in.floorByShare) * in.weight[k];
            single = single && numerator > in.centre[k] * in.centreBound + in.floorBound;
        });
    std::array<std::uint64_t, kLanes / 2> parts;
    std::memcpy(parts.data(), &kept, sizeof parts);
    std::uint64_t all = ~std::uint64_t{0};
    for (std::uint64_t part : parts)
        all &= part;
    return single && all == ~std::uint64_t{0};
}

// One row's inputs to the gains of a channel: its ratios and smoothed mask, and the neighbours'
// root-magnitude sums.
struct GainRow
{
    const double* past;
    const double* future;
    const float* ratio;
    const float* smoothed;
    // Where the row's gains go for the probe (nullptr: nowhere).
    float* rowGain;
};

// What every row's gains read: the rows that change a bin, the sums' scales (inverseScale to sums,
// share to a mean), the output magnitudes and the detection threshold's ramp.
struct GainInputs
{
    const GainRow* rows;
    std::uint32_t rowCount;
    float inverseScale;
    float share;
    const float* magnitude;
    float gainLow;
    float inverseSpan;
};

// The gains of bins k ... k + lanes - 1 of every row from its ratios, smoothed mask and the
// neighbours' root magnitudes, and their minimum (starting at 1) into gainMin.
template <typename V, bool kProbe>
[[gnu::always_inline]] inline void GainBlock(const GainInputs& in, std::uint32_t k, float* gainMin)
{
    using Wide = typename LaneTypes<V>::Wide;
    const V one = V{} + 1.0f;
    V em;
    LoadTo(em, in.magnitude + k);
    const V inverse = one / (em + kMagnitudeFloor);
    V lowest = one;
    for (std::uint32_t j = 0; j < in.rowCount; ++j) {
        const GainRow& row = in.rows[j];
        Wide past;
        Wide future;
        V ratio;
        V smoothed;
        LoadTo(past, row.past + k);
        LoadTo(future, row.future + k);
        LoadTo(ratio, row.ratio + k);
        LoadTo(smoothed, row.smoothed + k);
        const Wide sum = past + future;
        V neighbourSum;
        if constexpr (std::is_same_v<V, float>)
            neighbourSum = static_cast<float>(sum) * in.inverseScale;
        else
            neighbourSum = __builtin_convertvector(sum, V) * in.inverseScale;
        V d;
        RampBy(d, ratio - kSoftMaskOffset + smoothed, in.gainLow, in.inverseSpan);
        const V hm = neighbourSum * 0.5f * in.share;
        const V estimate = hm * hm;
        const V gamma = ((em - estimate) * d + estimate + kMagnitudeFloor) * inverse;
        if constexpr (kProbe)
            StoreFrom(row.rowGain + k, gamma);
        // std::min(lowest, gamma).
        lowest = gamma < lowest ? gamma : lowest;
    }
    StoreFrom(gainMin + k, lowest);
}

template <bool kProbe>
[[gnu::always_inline]] inline void ChannelGains(std::uint32_t n, const GainInputs& in, float* gainMin)
{
    ForBlocks(
        n, [&](std::uint32_t k) { GainBlock<Float8, kProbe>(in, k, gainMin); },
        [&](std::uint32_t k) { GainBlock<float, kProbe>(in, k, gainMin); });
}

// What the gains' smoothing in time reads for one channel: the gains smoothed across bins, the step
// towards them, and flip and sign (0 and 1 for the repaired frame, 1 and -1 for the residual).
struct GainSmoothingInputs
{
    const float* smoothed;
    // What HannSmooth makes of gains of 1 in every bin.
    float kept;
    float smoothing;
    float flip;
    float sign;
};

// Bins k ... k + lanes - 1 of a channel: the gain state follows the smoothed gain; the gain becomes
// flip + sign × state⁴ × gain and scales both parts of the bin's spectrum. kKept: every gain is 1 and
// its smoothed value `kept` (neither array is read).
template <typename V, bool kKept>
[[gnu::always_inline]] inline void ScaleBlock(const GainSmoothingInputs& in, std::uint32_t k, float* state, float* gain,
                                              float* spectrum)
{
    V smoothed;
    V s;
    V g;
    if constexpr (kKept) {
        smoothed = V{} + in.kept;
        g = V{} + 1.0f;
    } else {
        LoadTo(smoothed, in.smoothed + k);
        LoadTo(g, gain + k);
    }
    LoadTo(s, state + k);
    s += (smoothed - s) * in.smoothing;
    StoreFrom(state + k, s);
    const V squared = s * s;
    g = in.flip + in.sign * (squared * squared * g);
    StoreFrom(gain + k, g);
    float* pair = spectrum + 2 * static_cast<std::size_t>(k);
    if constexpr (std::is_same_v<V, float>) {
        pair[0] *= g;
        pair[1] *= g;
    } else {
        V low;
        V high;
        LoadTo(low, pair);
        LoadTo(high, pair + kLanes);
        low *= __builtin_shufflevector(g, g, 0, 0, 1, 1, 2, 2, 3, 3);
        high *= __builtin_shufflevector(g, g, 4, 4, 5, 5, 6, 6, 7, 7);
        StoreFrom(pair, low);
        StoreFrom(pair + kLanes, high);
    }
}

// ScaleBlock over the n bins of a channel (the state and the spectrum change in place: no overlap).
template <bool kKept>
[[gnu::always_inline]] inline void ScaleChannel(std::uint32_t n, const GainSmoothingInputs& in, float* state,
                                                float* gain, float* spectrum)
{
    const std::uint32_t whole = n / kLanes * kLanes;
    for (std::uint32_t k = 0; k < whole; k += kLanes)
        ScaleBlock<Float8, kKept>(in, k, state, gain, spectrum);
    for (std::uint32_t k = whole; k < n; ++k)
        ScaleBlock<float, kKept>(in, k, state, gain, spectrum);
}

// The half-width of the gains' smoothing across bins.
std::uint32_t GainSmoothHalfWidth(std::uint32_t bins)
{
    return std::max(1u, bins / kGainSmoothDivisor);
}

std::uint32_t AtLeast(std::uint32_t floor, std::int32_t value)
{
    return value < static_cast<std::int32_t>(floor) ? floor : static_cast<std::uint32_t>(value);
}

std::uint32_t FFTSizeFor(float sampleRate, float windowSeconds)
{
    std::uint32_t size = kMinFFTSize;
    while (windowSeconds * kFFTSizeFactor * sampleRate > static_cast<float>(size) && size < kMaxFFTSize)
        size *= 2;
    return size;
}

bool IsLow(std::uint32_t quality)
{
    return quality == Decrackle::kQualityLow;
}

std::uint32_t HopFor(std::uint32_t fftSize, std::uint32_t quality)
{
    return fftSize / (IsLow(quality) ? kLowOversampling : kOversampling);
}

// (w / 0.003)^(1/4)
float ExcitationScale(float windowSeconds)
{
    return std::sqrt(std::sqrt(windowSeconds / kReferenceSeconds));
}

std::array<std::uint32_t, Decrackle::kMaxRows> RowWidthsFor(float windowSeconds, std::uint32_t quality)
{
    const auto& table = IsLow(quality) ? kLowRowWidths : kRowWidths;
    std::array<std::uint32_t, Decrackle::kMaxRows> widths{};
    widths[0] = table[0];
    widths[1] = windowSeconds < kSecondRowWindow ? table[1] : widths[0];
    widths[2] = windowSeconds < kThirdRowWindow ? table[2] : widths[1];
    widths[3] = windowSeconds < kLastRowsWindow ? table[3] : widths[2];
    widths[4] = windowSeconds < kLastRowsWindow ? table[4] : widths[3];
    return widths;
}

bool IsUsable(float value)
{
    return value > 0.0f && std::isfinite(value);
}

} // namespace

// ---- sizes and latency --------------------------------------------------------------------------

Decrackle::Sizes Decrackle::Sizes::For(float sampleRate, float windowSeconds, std::uint32_t quality)
{
    Sizes sizes;
    if (!IsUsable(sampleRate) || !IsUsable(windowSeconds))
        return sizes;
    sizes.fftSize = FFTSizeFor(sampleRate, windowSeconds);
    sizes.hop = HopFor(sizes.fftSize, quality);
    sizes.bins = sizes.fftSize / 2 + 1;
    const float fftSize = static_cast<float>(sizes.fftSize);
    const float bandWidth = kBandWidthFactor * std::sqrt(fftSize / sampleRate / kReferenceSeconds);
    sizes.bandWidth = AtLeast(1, DSP::RoundHalfAway(bandWidth));
    sizes.bandCount = std::max(1u, (sizes.bins + sizes.bandWidth - 1) / sizes.bandWidth);

    const float scale = ExcitationScale(windowSeconds);
    const float frameRate = sampleRate / static_cast<float>(sizes.hop);
    sizes.excitationWindowSeconds = kExcitationWindowFactor * scale;
    sizes.excitationIntervalSeconds = kExcitationIntervalFactor * scale;
    sizes.excitationOrder = AtLeast(0, DSP::RoundHalfAway(kExcitationOrderSeconds / windowSeconds));
    const std::uint32_t excitationWindow =
        AtLeast(DSP::Excitation::kMinWindowLength, DSP::RoundHalfAway(frameRate * sizes.excitationWindowSeconds));
    sizes.excitationDelay = std::max(sizes.excitationOrder, excitationWindow);

    sizes.rows = IsLow(quality) ? kLowRows : kMaxRows;
    sizes.rowWidths = RowWidthsFor(windowSeconds, quality);
    sizes.neighbourFrames = IsLow(quality) ? kLowNeighbourFrames : kNeighbourFrames;
    sizes.contextSpan = sizes.rowWidths[sizes.rows - 1] + 2 * sizes.neighbourFrames;
    const float span = kBandSmoothFactor * static_cast<float>(sizes.contextSpan);
    sizes.bandSmoothHalf = AtLeast(0, DSP::RoundHalfAway(span * std::sqrt(kReferenceSeconds / windowSeconds)));
    sizes.levelSmoothHalf =
        AtLeast(0, DSP::RoundHalfAway(sampleRate * kLevelSmoothSeconds / static_cast<float>(sizes.hop)));
    return sizes;
}

std::uint32_t Decrackle::Sizes::GetDelay() const
{
    return (contextSpan / 2 + bandSmoothHalf + excitationDelay) * hop + fftSize - hop;
}

float Decrackle::GetBaseWindowSeconds(std::uint32_t quality)
{
    return IsLow(quality) ? kLowBaseWindowSeconds : kBaseWindowSeconds;
}

std::uint32_t Decrackle::GetLevelCountFor(std::uint32_t quality)
{
    return IsLow(quality) ? kLowLevelCount : kLevelCount;
}

std::uint32_t Decrackle::GetHopSize(float sampleRate, std::uint32_t quality)
{
    return HopFor(FFTSizeFor(sampleRate, GetBaseWindowSeconds(quality)), quality);
}

std::uint32_t Decrackle::GetAnalysisDelay(float sampleRate, float windowSeconds, std::uint32_t quality)
{
    return Sizes::For(sampleRate, windowSeconds, quality).GetDelay();
}

std::uint32_t Decrackle::GetDelaySamples(float sampleRate, std::uint32_t quality)
{
    const float base = GetBaseWindowSeconds(quality);
    const Sizes first = Sizes::For(sampleRate, base, quality);
    const float lastWindow = base / static_cast<float>(1u << (GetLevelCountFor(quality) - 1));
    const std::uint32_t lastFFTSize = FFTSizeFor(sampleRate, lastWindow);
    const std::uint32_t lastHop = HopFor(lastFFTSize, quality);
    if (first.hop == 0)
        return 0;
    // The engine's band smoothing looks this many level-0 hops ahead.
    const float frames = kEngineSmoothFactor * static_cast<float>(first.fftSize) / static_cast<float>(first.hop);
    const auto smoothBase = static_cast<float>(AtLeast(1, DSP::RoundHalfAway(frames)));
    const std::uint32_t lookahead = AtLeast(0, DSP::RoundHalfAway(smoothBase * 0.5f));
    return lookahead * first.hop + (lastFFTSize - lastHop) + first.fftSize / 2 + first.GetDelay();
}

// ---- set-up -------------------------------------------------------------------------------------

Decrackle::Decrackle() = default;

void Decrackle::Init(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock)
{
    DSP::ProcessSR::Init(channels, sampleRate, maxBlock);
    Setup();
}

void Decrackle::SetWindowSeconds(float seconds)
{
    if (seconds == m_windowSeconds)
        return;
    m_windowSeconds = seconds;
    Setup();
}

void Decrackle::SetQuality(std::uint32_t quality)
{
    if (quality == m_quality)
        return;
    m_quality = quality;
    Setup();
}

std::uint32_t Decrackle::GetDelay() const
{
    return m_sizes.GetDelay();
}

void Decrackle::Setup()
{
    m_sizes = Sizes();
    m_ringSlots = 0;
    if (m_channels == 0 || m_windowSeconds == 0.0f)
        return;
    const Sizes sizes = Sizes::For(m_sampleRate, m_windowSeconds, m_quality);
    if (sizes.fftSize == 0)
        return;

    const std::uint32_t series = m_channels * sizes.bandCount;
    m_excitation.Configure(series, m_sampleRate / static_cast<float>(sizes.hop), 1);
    m_excitation.Setup(sizes.excitationWindowSeconds, sizes.excitationOrder, sizes.excitationIntervalSeconds);
    m_bandInputs.assign(series, nullptr);
    m_bandOutputs.assign(series, nullptr);
    m_periodicityTracker.ConfigureLevel(
        series, SmPeriodicity::LevelParams::For(m_sampleRate, sizes.hop, m_windowSeconds, sizes.rowWidths[1]));
    m_levelSmoother.Setup(sizes.levelSmoothHalf, 0.0f);

    m_sizes = sizes;
    m_sizes.excitationDelay = m_excitation.GetDelay();
    m_ringSlots = m_sizes.GetRingSlots();
    SetupRings();

    m_filterbank.SetStagedAnalysis(true);
    m_filterbank.SetPackedAnalysis(true);
    m_filterbank.Init(static_cast<std::int32_t>(m_channels), static_cast<std::int32_t>(m_sampleRate), m_maxBlock);
    m_filterbank.Setup(static_cast<std::int32_t>(m_sizes.fftSize), static_cast<std::int32_t>(m_sizes.hop),
                       m_sizes.fftSize / m_sizes.hop < kOversampling ? DSP::OversampledFilterbank::kHannWindow
                                                                     : DSP::OversampledFilterbank::kBlackmanWindow,
                       DSP::OversampledFilterbank::kFullWindow);
    const auto channels = static_cast<std::int32_t>(m_channels);
    const auto maxBlock = static_cast<std::int32_t>(m_maxBlock);
    // The delay of a level that passes its input through: GetDelay + a block of samples per channel.
    m_delayLine.Configure(channels, 0, IsDetecting() ? 0 : static_cast<std::int32_t>(GetDelay()) + maxBlock, 0, true);
    SetupSums();
    m_gainSmoothing = static_cast<float>(
        1.0 - std::exp(-1.0 / (kGainTimeConstantSeconds * m_sampleRate / static_cast<double>(m_sizes.hop))));
    Reset();
}

// A level that passes its input through keeps only the spectrum of its newest frame, in slot 0.
void Decrackle::SetupRings()
{
    const std::uint32_t slots = IsDetecting() ? m_ringSlots : 0;
    const auto rows = static_cast<std::int32_t>(slots * m_channels);
    const auto channels = static_cast<std::int32_t>(m_channels);
    const auto bins = static_cast<std::int32_t>(m_sizes.bins);
    const auto bands = static_cast<std::int32_t>(m_sizes.bandCount);
    m_spectra.Configure(IsDetecting() ? rows : channels, 0, static_cast<std::int32_t>(m_sizes.fftSize + 2), 0, true);
    m_magnitude.Configure(static_cast<std::int32_t>(slots), 0, channels * bins, 0, true);
    m_power.Configure(channels, 0, bins, 0, true);
    m_magnitudeSums.assign(static_cast<std::size_t>(slots) * m_channels, 0.0f);
    m_rootMagnitude.Configure(static_cast<std::int32_t>(slots), 0, channels * bins, 0, true);
    m_excitationSpread.Configure(static_cast<std::int32_t>(slots), 0, channels * bins, 0, true);
    m_periodicity.Configure(static_cast<std::int32_t>(slots), 0, channels * bins, 0, true);
    m_bandLevel.Configure(static_cast<std::int32_t>(slots), 0, channels * bands, 0, true);
    m_bandExcitation.Configure(rows, 0, bands, 0, true);
    m_gainState.Configure(1, 0, channels * bins, 0, true);
}

void Decrackle::SetupSums()
{
    const std::uint32_t rows = m_sizes.rows;
    const std::uint32_t bins = m_sizes.bins;
    const std::uint32_t neighbours = m_sizes.neighbourFrames;
    const float fftSize = static_cast<float>(m_sizes.fftSize);
    constexpr float kFullScale = 2147483648.0f; // 2^31
    const float spreadScale = kFullScale / (static_cast<float>(neighbours) * fftSize);
    const float rootScale = kFullScale / (static_cast<float>(2 * neighbours) * std::sqrt(fftSize));
    // The oldest window a row reads ends ⌊L/2⌋ + ⌊W_last/2⌋ + 1 frames behind s2.
    const std::uint32_t depth = m_sizes.contextSpan / 2 + m_sizes.rowWidths[rows - 1] / 2 + 2;
    const std::uint32_t lanes = m_channels * bins;
    m_spreadSums.Setup(neighbours, depth, lanes, spreadScale, neighbours);
    m_rootSums.Setup(neighbours, depth, lanes, rootScale, 2 * neighbours);
    std::array<std::uint32_t, kMaxRows> halfWidths{};
    for (std::uint32_t j = 0; j < rows; ++j)
        halfWidths[j] = m_sizes.rowWidths[j] / 2;
    m_centreWindows.Setup(m_channels * bins, halfWidths.data(), rows);
    // The centre window's sum is scaled to its mean where it is read.
    for (std::uint32_t j = 0; j < rows; ++j)
        m_centreScale[j] = 1.0f / static_cast<float>(m_centreWindows.GetLength(j));
    for (DSP::RunningHannBank* smoother : {&m_bandMeanSmoother, &m_bandDeviationSmoother, &m_excitationSmoother})
        smoother->Setup(m_channels * m_sizes.bandCount, m_sizes.bandSmoothHalf, true);
    for (std::vector<float>* scratch : {&m_gainMin, &m_binWeight, &m_bandRatio})
        scratch->assign(lanes, 0.0f);
    for (std::vector<float>* scratch : {&m_ratio, &m_softMask, &m_smoothed})
        scratch->assign(static_cast<std::size_t>(rows) * lanes, 0.0f);
    for (std::vector<float>* scratch : {&m_bandValues, &m_bandMean, &m_bandDeviation, &m_bandSpread})
        scratch->assign(static_cast<std::size_t>(m_channels) * m_sizes.bandCount, 0.0f);
    m_bandSpreader.Setup(bins, m_sizes.bandWidth, m_sizes.bandWidth);
    // Only a detecting level measures bands (its kernels' set-up grows with the square of the bins).
    m_bandMeans.Setup(IsDetecting() ? bins : 0, m_sizes.bandWidth, m_sizes.bandWidth);
    m_uniformMaskKnown = DSP::HannSmoothConstant(0.0f, bins, m_sizes.bandWidth, &m_uniformMask[0]) &&
                         DSP::HannSmoothConstant(1.0f, bins, m_sizes.bandWidth, &m_uniformMask[1]);
    m_uniformGainKnown = DSP::HannSmoothConstant(1.0f, bins, GainSmoothHalfWidth(bins), &m_uniformGain);
    m_channelKept.assign(m_channels, 0);
}

void Decrackle::Reset()
{
    if (!IsSetUp())
        return;
    m_filterbank.Reset();
    const std::initializer_list<DSP::DataTail*> tails{&m_delayLine,        &m_spectra,    &m_magnitude,
                                                      &m_rootMagnitude,    &m_bandLevel,  &m_bandExcitation,
                                                      &m_excitationSpread, &m_periodicity};
    for (DSP::DataTail* ring : tails)
        ring->Fill(0.0f);
    std::fill(m_magnitudeSums.begin(), m_magnitudeSums.end(), 0.0f);
    m_gainState.Fill(1.0f);
    const std::uint32_t span = m_sizes.contextSpan;
    m_writeSlot = m_ringSlots - 1;
    m_excitationSlot = span + m_sizes.bandSmoothHalf - 1;
    m_smoothSlot = span - 1;
    m_outputSlot = span / 2;
    m_levelSmoother.Reset();
    m_spreadSums.Reset();
    m_rootSums.Reset();
    for (DSP::RunningHannBank* bank : {&m_bandMeanSmoother, &m_bandDeviationSmoother, &m_excitationSmoother})
        bank->Reset();
    m_centreWindows.Reset();
    m_excitation.Reset();
    m_periodicityTracker.Reset();
}

// ---- processing ---------------------------------------------------------------------------------

void Decrackle::SetProbe(DSP::DecrackleProbe* probe)
{
    DeliverProbe();
    m_probe = probe;
    if (probe != nullptr && m_probeBuffer == nullptr)
        m_probeBuffer = std::make_unique<DSP::DecrackleProbeBuffer>();
}

void Decrackle::DeliverProbe()
{
    if (m_probe != nullptr)
        m_probeBuffer->Deliver(*m_probe);
}

void Decrackle::ProbeOnes(std::string_view stage, std::uint32_t channel, std::uint32_t index)
{
    if (m_probe == nullptr)
        return;
    m_probeOnes.assign(m_sizes.bins, 1.0f);
    Probe(stage, channel, index, m_probeOnes.data(), m_sizes.bins);
}

// Ring positions are at most one ring away; the remainder is only needed beyond that.
std::uint32_t Decrackle::Slot(std::int64_t index) const
{
    const auto slots = static_cast<std::int64_t>(m_ringSlots);
    if (index < -slots || index >= 2 * slots)
        index %= slots;
    if (index < 0)
        index += slots;
    else if (index >= slots)
        index -= slots;
    return static_cast<std::uint32_t>(index);
}

float* Decrackle::Row(const DSP::DataTail& ring, std::uint32_t slot, std::uint32_t channel) const
{
    return ring.GetChannelPointers()[slot * m_channels + channel];
}

Decrackle::SlotRows Decrackle::Rows(const DSP::DataTail& ring, std::uint32_t slot) const
{
    return ring.GetChannelPointers() + slot * m_channels;
}

void Decrackle::Process(const float* const* in, std::uint32_t count, float* const* out, std::uint32_t inOffset,
                        std::uint32_t outOffset)
{
    if (!IsSetUp() || count == 0 || count % m_sizes.hop != 0 || count > m_maxBlock)
        return;
    // The block is staged in the filter bank first, so that in and out may be the same buffers.
    if (!m_filterbank.StageInput(in, static_cast<std::int32_t>(count), static_cast<std::int32_t>(inOffset)))
        return;
    if (!IsDetecting())
        PassThrough(out, count, outOffset);
    for (std::uint32_t start = 0; start < count; start += m_sizes.hop) {
        ProcessHop(out, start / m_sizes.hop, outOffset + start);
        AdvanceSlots();
    }
    m_filterbank.ReleaseStaged(static_cast<std::int32_t>(count));
}

void Decrackle::ProcessHop(float* const* out, std::uint32_t frame, std::uint32_t outIndex)
{
    const std::uint32_t bins = m_sizes.bins;
    const auto hop = static_cast<std::int32_t>(m_sizes.hop);
    const bool detecting = IsDetecting();
    const std::uint32_t spectrumSlot = detecting ? m_writeSlot : 0;
    m_filterbank.AnalyzeStaged(static_cast<std::int32_t>(frame), Rows(m_spectra, spectrumSlot), 0);
    // The power spectrum only feeds the engine and the level: it stays in a row of its own, and a
    // detecting level takes the magnitudes and their roots into its rings in the same pass.
    const SlotRows power = m_power.GetChannelPointers();
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const float* spectrum = Row(m_spectra, spectrumSlot, c);
        if (detecting) {
            float* magnitude = SlotRow(m_magnitude, m_writeSlot, c);
            DSP::PowerAndRoots(bins, spectrum, power[c], magnitude, SlotRow(m_rootMagnitude, m_writeSlot, c));
            m_magnitudeSums[m_writeSlot * m_channels + c] = Util::Sum(bins, magnitude);
        } else {
            DSP::Powers(bins, spectrum, power[c]);
        }
        Probe(DSP::DecrackleProbe::kPower, c, 0, power[c], bins);
    }
    if (m_owner != nullptr)
        m_owner->StoreLevelPower(power, bins);
    if (!detecting)
        return;

    const float level = SmoothedLevel();
    MeasureBands();
    MeasureExcitation();
    MeasurePeriodicity();
    const float threshold = Threshold(level);
    Probe(DSP::DecrackleProbe::kLevel, 0, 0, &level, 1);
    Probe(DSP::DecrackleProbe::kThreshold, 0, 0, &threshold, 1);
    CentreSums();
    MeasureBandRatios();
    DetectAndRepair(threshold);
    m_filterbank.Synthesize(out, hop, Rows(m_spectra, m_outputSlot), static_cast<std::int32_t>(outIndex), 0);
}

// The staged block enters the delay ring; the samples GetDelay older leave it (zeros for the
// residual: a level that does not detect removes nothing).
void Decrackle::PassThrough(float* const* out, std::uint32_t count, std::uint32_t outOffset)
{
    const auto frames = static_cast<std::int32_t>(count);
    m_delayLine.WriteCircular(m_filterbank.GetStagedRows(), frames, m_filterbank.GetHistoryLength());
    const std::int32_t size = m_delayLine.GetSize();
    const auto delay = static_cast<std::int32_t>(GetDelay());
    const std::int32_t start = ((m_delayLine.GetFill() - frames - delay) % size + size) % size;
    const std::int32_t first = std::min(frames, size - start);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* destination = out[c] + outOffset;
        if (m_residualOnly) {
            Util::ZeroFloat(count, destination);
            continue;
        }
        const float* ring = m_delayLine.GetChannelPointers()[c];
        Util::CopyFloat(static_cast<std::uint32_t>(first), ring + start, destination);
        Util::CopyFloat(static_cast<std::uint32_t>(frames - first), ring, destination + first);
    }
}

// The Hann-weighted level centred on the frame being repaired, from the frame A hops newer (the sums
// of its magnitudes, taken when they were stored; the power of the newest frame when A reaches it).
float Decrackle::SmoothedLevel()
{
    const std::uint32_t slot = Slot(static_cast<std::int64_t>(m_outputSlot) + m_sizes.levelSmoothHalf);
    float sum = 0.0f;
    for (std::uint32_t c = 0; c < m_channels; ++c)
        sum += slot == m_writeSlot ? Util::Sum(m_sizes.bins, m_power.GetChannel(static_cast<std::int32_t>(c)))
                                   : m_magnitudeSums[slot * m_channels + c];
    const float level = std::sqrt(sum / (static_cast<float>(m_sizes.fftSize) * static_cast<float>(m_channels)));
    return m_levelSmoother.Process(level) * m_levelSmoother.GetScale();
}

// Band means of the smoothed root magnitudes of the newest frame: the series of the excitation and
// the periodicity measure. Every channel's roots and bands of a slot lie in one row.
void Decrackle::MeasureBands()
{
    const std::uint32_t bands = m_sizes.bandCount;
    m_bandMeans.Process(SlotRow(m_rootMagnitude, m_writeSlot, 0), BandRow(m_bandLevel, m_writeSlot, 0), m_channels);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* level = BandRow(m_bandLevel, m_writeSlot, c);
        float* excitation = Row(m_bandExcitation, m_excitationSlot, c);
        for (std::uint32_t b = 0; b < bands; ++b) {
            m_bandInputs[c * bands + b] = level + b;
            m_bandOutputs[c * bands + b] = excitation + b;
        }
        Probe(DSP::DecrackleProbe::kBandLevel, c, 0, level, bands);
    }
}

void Decrackle::MeasureExcitation()
{
    m_excitation.Process(m_bandInputs.data(), 1, m_bandOutputs.data());
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        Probe(DSP::DecrackleProbe::kExcitation, c, 0, Row(m_bandExcitation, m_excitationSlot, c), m_sizes.bandCount);
        m_bandSpreader.Process(Row(m_bandExcitation, m_excitationSlot, c),
                               SlotRow(m_excitationSpread, m_excitationSlot, c));
    }
}

// High quality only: without the measure the periodicity rows stay 0 from the reset.
void Decrackle::MeasurePeriodicity()
{
    if (m_quality < kQualityHigh)
        return;
    const std::uint32_t bands = m_sizes.bandCount;
    const std::uint32_t slot = Slot(static_cast<std::int64_t>(m_writeSlot) - m_periodicityTracker.GetDelay());
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* row = SlotRow(m_periodicity, slot, c);
        for (std::uint32_t b = 0; b < bands; ++b)
            m_bandOutputs[c * bands + b] = row + b;
    }
    m_periodicityTracker.Process(m_bandInputs.data(), 1, m_bandOutputs.data(), 0);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* row = SlotRow(m_periodicity, slot, c);
        NotBelowZero(bands, row, m_bandValues.data());
        m_bandSpreader.Process(m_bandValues.data(), row);
    }
}

// How far the excitation of each band stands out against its recent deviation, spread to the bins;
// then the excitation spread of frame s1 becomes the detection quantity. Every channel's bands in one
// pass (the band smoothers hold a filter per channel and band).
void Decrackle::MeasureBandRatios()
{
    return Util::RunWide([&]() QV_WIDE_BODY {
        const std::uint32_t bands = m_sizes.bandCount;
        const std::uint32_t bins = m_sizes.bins;
        const std::uint32_t count = m_channels * bands;
        const std::uint32_t smoothHalf = m_sizes.bandSmoothHalf;
        const float length = static_cast<float>(2 * smoothHalf + 1);
        const std::uint32_t lookahead =
            std::min(2 * smoothHalf, m_sizes.contextSpan / 2 + smoothHalf + m_sizes.excitationDelay);
        const std::uint32_t aheadSlot = Slot(static_cast<std::int64_t>(m_smoothSlot) + lookahead);
        // Every channel's band levels of a slot lie in one row: read in place.
        const float* ahead = BandRow(m_bandLevel, aheadSlot, 0);
        const float* centre = BandRow(m_bandLevel, m_excitationSlot, 0);
        float* spread = m_bandSpread.data();
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            const std::size_t first = static_cast<std::size_t>(c) * bands;
            float* excitation = Row(m_bandExcitation, m_excitationSlot, c);
            WeighExcitation(bands, excitation, spread + first);
        }
        float* mean = m_bandMean.data();
        float* deviation = m_bandDeviation.data();
        m_bandMeanSmoother.Process(ahead, mean);
        MeanDistances(count, length, centre, mean);
        m_bandDeviationSmoother.Process(mean, deviation);
        float* values = m_bandValues.data();
        m_excitationSmoother.Process(spread, values);
        DeviationRatios(count, length, deviation, values);
        float* ratio = m_bandRatio.data();
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            const float* channelValues = values + static_cast<std::size_t>(c) * bands;
            float* channelRatio = ratio + static_cast<std::size_t>(c) * bins;
            Probe(DSP::DecrackleProbe::kBandDeviation, c, 0, channelValues, bands);
            m_bandSpreader.Process(channelValues, channelRatio);
            Probe(DSP::DecrackleProbe::kBandRatio, c, 0, channelRatio, bins);
        }

        const std::uint32_t lanes = m_channels * bins;
        const float* root = SlotRow(m_rootMagnitude, m_excitationSlot, 0);
        float* detection = SlotRow(m_excitationSpread, m_excitationSlot, 0);
        DetectionQuantity(lanes, root, ratio, detection);
        for (std::uint32_t c = 0; c < m_channels; ++c)
            Probe(DSP::DecrackleProbe::kDetection, c, 0, detection + static_cast<std::size_t>(c) * bins, bins);
    });
}

float Decrackle::Threshold(float level) const
{
    const float windowFactor =
        m_windowSeconds > kThresholdWindow ? 1.0f + std::log(m_windowSeconds / kThresholdWindow) : 1.0f;
    const float loudness = Ramp(level, kQuietLevel, kLoudLevel);
    const float threshold = (2.0f * m_skew * loudness + (1.0f - m_skew)) * (m_strength * kStrengthScale / windowFactor);
    // Every detection ratio is positive, so a negative threshold (a negative strength, or a skew beyond
    // ±1) keeps every bin exactly as 0 does; 0 keeps the ramps' bounds in order.
    return std::max(threshold, 0.0f);
}

void Decrackle::DetectAndRepair(float threshold)
{
    return Util::RunWide(
        [&](float threshold) QV_WIDE_BODY {
            const std::uint32_t bins = m_sizes.bins;
            const std::uint32_t lanes = m_channels * bins;
            // Every channel's periodicity and band ratios lie one after another: one pass over all of them.
            BinWeights(lanes, SlotRow(m_periodicity, m_outputSlot, 0), m_bandRatio.data(), m_binWeight.data());
            for (std::uint32_t c = 0; c < m_channels; ++c)
                Probe(DSP::DecrackleProbe::kBinWeight, c, 0, m_binWeight.data() + static_cast<std::size_t>(c) * bins,
                      bins);
            // Frame s2 is final (it was s1 M hops ago): its sums of K frames serve every row.
            m_spreadSums.Append(SlotRow(m_excitationSpread, m_smoothSlot, 0));
            m_rootSums.Append(SlotRow(m_rootMagnitude, m_smoothSlot, 0));
            DetectRows(threshold);
            ApplyGains();
        },
        threshold);
}

// Every detection row, channel by channel: the frame s3 against the K frames on either side of each
// row's centre window. The window sums of both quantities end at s2; the K frames before the centre
// window end pastBack frames behind it, the K after it futureBack. A channel's rows whose mask keeps
// every bin (most of them: no click) have every ramp at 1 and gains of 1, which the running minimum
// over the rows starts at; the other rows' gains are formed in one pass over the channel's bins.
void Decrackle::DetectRows(float threshold)
{
    return Util::RunWide(
        [&](float threshold) QV_WIDE_BODY {
            const std::uint32_t bins = m_sizes.bins;
            const std::uint32_t lanes = m_channels * bins;
            const std::uint32_t rows = m_sizes.rows;
            const std::uint32_t context = m_sizes.contextSpan / 2;
            const std::uint32_t neighbours = m_sizes.neighbourFrames;
            const float share = 1.0f / static_cast<float>(neighbours);
            const float inverseSpan = 1.0f / (kSoftMaskSpan * threshold - threshold);
            const float gainLow = kGainLow * threshold;
            const float* magnitude = SlotRow(m_magnitude, m_outputSlot, 0);
            // Filled for the rows there are (the rest is never read).
            std::array<const float*, kMaxRows> past;
            std::array<const float*, kMaxRows> future;
            std::array<const double*, kMaxRows> rootPast;
            std::array<const double*, kMaxRows> rootFuture;
            for (std::uint32_t j = 0; j < rows; ++j) {
                const std::uint32_t half = m_sizes.rowWidths[j] / 2;
                const std::uint32_t pastBack = half + context + 1;
                const std::uint32_t futureBack = context - half - neighbours;
                past[j] = m_spreadSums.Sum(pastBack);
                future[j] = m_spreadSums.Sum(futureBack);
                rootPast[j] = m_rootSums.Sum(pastBack);
                rootFuture[j] = m_rootSums.Sum(futureBack);
            }
            const std::array<float, kMaxRows>& centreScale = m_centreScale;

            // A row whose mask keeps every bin of a channel needs no ratios there.
            const bool keptTest = m_uniformMaskKnown;
            const float keptBound = kSoftMaskSpan * threshold * (1.0f + kKeptMargin);

            for (std::uint32_t c = 0; c < m_channels; ++c) {
                const std::size_t first = static_cast<std::size_t>(c) * bins;
                // The first gainRowCount are filled.
                std::array<GainRow, kMaxRows> gainRows;
                std::uint32_t gainRowCount = 0;
                for (std::uint32_t j = 0; j < rows; ++j) {
                    const std::size_t at = static_cast<std::size_t>(j) * lanes + first;
                    if (keptTest) {
                        const KeptInputs keptInputs{
                            .past = past[j] + first,
                            .future = future[j] + first,
                            .floorByShare = kRatioFloor / share,
                            .weight = m_binWeight.data() + first,
                            .centre = m_centreWindows.GetSums(j) + first,
                            .centreBound = centreScale[j] * keptBound / share,
                            .floorBound = kRatioFloor * keptBound / share,
                        };
                        if (KeepsEveryBin(bins, keptInputs)) {
                            // No ratios; a mask and gains of 1.
                            Probe(DSP::DecrackleProbe::kRatio, c, j, nullptr, 0);
                            ProbeOnes(DSP::DecrackleProbe::kSoftMask, c, j);
                            ProbeOnes(DSP::DecrackleProbe::kRowGain, c, j);
                            continue;
                        }
                    }
                    float* ratio = m_ratio.data() + at;
                    float* mask = m_softMask.data() + at;
                    float* smoothed = m_smoothed.data() + at;
                    const RowRatioInputs ratioInputs{
                        .past = past[j] + first,
                        .future = future[j] + first,
                        .share = share,
                        .weight = m_binWeight.data() + first,
                        .centre = m_centreWindows.GetSums(j) + first,
                        .centreScale = centreScale[j],
                        .threshold = threshold,
                        .inverseSpan = inverseSpan,
                    };
                    const MaskKind kind = RowRatios(bins, ratioInputs, ratio, mask);
                    Probe(DSP::DecrackleProbe::kRatio, c, j, ratio, bins);
                    Probe(DSP::DecrackleProbe::kSoftMask, c, j, mask, bins);
                    // A mask of one value smooths to one value, known from the set-up.
                    if (kind == MaskKind::kOnes && m_uniformMaskKnown) {
                        ProbeOnes(DSP::DecrackleProbe::kRowGain, c, j);
                        continue;
                    }
                    // The row's gains are formed only inside the minimum over the rows.
                    Probe(DSP::DecrackleProbe::kRowGain, c, j, nullptr, 0);
                    if (kind == MaskKind::kZeros && m_uniformMaskKnown)
                        std::fill(smoothed, smoothed + bins, m_uniformMask[0]);
                    else
                        DSP::HannSmooth(mask, smoothed, bins, m_sizes.bandWidth);
                    gainRows[gainRowCount++] = GainRow{
                        .past = rootPast[j] + first,
                        .future = rootFuture[j] + first,
                        .ratio = ratio,
                        .smoothed = smoothed,
                        .rowGain = nullptr,
                    };
                }
                float* gainMin = m_gainMin.data() + first;
                m_channelKept[c] = gainRowCount == 0 ? 1 : 0;
                if (gainRowCount == 0) {
                    // ApplyGains knows them from m_channelKept, when it knows their smoothed value.
                    if (!m_uniformGainKnown)
                        std::fill(gainMin, gainMin + bins, 1.0f);
                } else {
                    const GainInputs gainInputs{
                        .rows = gainRows.data(),
                        .rowCount = gainRowCount,
                        .inverseScale = m_rootSums.GetInverseScale(),
                        .share = share,
                        .magnitude = magnitude + first,
                        .gainLow = gainLow,
                        .inverseSpan = 1.0f / (kGainHigh * threshold - gainLow),
                    };
                    ChannelGains<false>(bins, gainInputs, gainMin);
                }
            }
        },
        threshold);
}

// The Hann-weighted sums of every row's centre window, for all channels in one step, centred
// ⌊L/2⌋ frames behind s1: every frame they read is final before any channel is measured (zeros after
// a reset, as the ring holds then).
void Decrackle::CentreSums()
{
    const std::uint32_t context = m_sizes.contextSpan / 2;
    m_centreWindows.Process(m_excitationSpread.GetChannelPointers(), m_ringSlots,
                            Slot(static_cast<std::int64_t>(m_smoothSlot) - context));
}

float* Decrackle::SlotRow(const DSP::DataTail& ring, std::uint32_t slot, std::uint32_t channel) const
{
    return ring.GetChannelPointers()[slot] + static_cast<std::size_t>(channel) * m_sizes.bins;
}

float* Decrackle::BandRow(const DSP::DataTail& ring, std::uint32_t slot, std::uint32_t channel) const
{
    return ring.GetChannelPointers()[slot] + static_cast<std::size_t>(channel) * m_sizes.bandCount;
}

// Channel by channel: smooths the per-hop gains across bins, then in time in one pass with the
// scaling of the repaired frame (or, for the residual, by what the gain takes away).
void Decrackle::ApplyGains()
{
    return Util::RunWide([&]() QV_WIDE_BODY {
        const std::uint32_t bins = m_sizes.bins;
        float* gains = m_gainMin.data();
        float* state = m_gainState.GetChannelPointers()[0];
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            const std::size_t first = static_cast<std::size_t>(c) * bins;
            // A channel whose rows all kept every bin has gains of 1 (not written).
            const bool kept = m_channelKept[c] != 0 && m_uniformGainKnown;
            if (kept) {
                ProbeOnes(DSP::DecrackleProbe::kGainMin, c, 0);
            } else {
                Probe(DSP::DecrackleProbe::kGainMin, c, 0, gains + first, bins);
                DSP::HannSmooth(gains + first, m_smoothed.data() + first, bins, GainSmoothHalfWidth(bins));
            }
            const GainSmoothingInputs smoothing{
                .smoothed = m_smoothed.data() + first,
                .kept = m_uniformGain,
                .smoothing = m_gainSmoothing,
                .flip = m_residualOnly ? 1.0f : 0.0f,
                .sign = m_residualOnly ? -1.0f : 1.0f,
            };
            // γ, or 1 - γ for the residual.
            float* spectrum = Row(m_spectra, m_outputSlot, c);
            if (kept)
                ScaleChannel<true>(bins, smoothing, state + first, gains + first, spectrum);
            else
                ScaleChannel<false>(bins, smoothing, state + first, gains + first, spectrum);
            Probe(DSP::DecrackleProbe::kGain, c, 0, gains + first, bins);
        }
    });
}

void Decrackle::AdvanceSlots()
{
    for (std::uint32_t* slot : {&m_writeSlot, &m_excitationSlot, &m_smoothSlot, &m_outputSlot})
        *slot = *slot + 1 == m_ringSlots ? 0 : *slot + 1;
}
