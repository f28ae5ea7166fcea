#include "dsp/decrackle/DecrackleRows.h"

#include "dsp/decrackle/HannSmooth.h"
#include "dsp/decrackle/Lanes.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace DSP::DecrackleRows {

namespace {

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
// Detection.
constexpr float kSoftMaskOffset = 0.5f;
constexpr float kMagnitudeFloor = 1e-15f;

// The detection rows' kernels work on blocks of eight bins: one AVX vector in the wide variant, two
// SSE ones in the baseline (the same roundings), one float where a channel has fewer bins. A row
// whose length is no multiple of eight takes its last block again at the end, overlapping the one
// before: every kernel writes each bin from inputs it does not write, so the overlap repeats values.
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
template <typename V>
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
        // std::min(lowest, gamma).
        lowest = gamma < lowest ? gamma : lowest;
    }
    StoreFrom(gainMin + k, lowest);
}

[[gnu::always_inline]] inline void ChannelGains(std::uint32_t n, const GainInputs& in, float* gainMin)
{
    ForBlocks(
        n, [&](std::uint32_t k) { GainBlock<Float8>(in, k, gainMin); },
        [&](std::uint32_t k) { GainBlock<float>(in, k, gainMin); });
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

} // namespace

// The entry points take their arrays as restrict parameters of the kernel: the compiler does not
// apply restrict to local pointers and would otherwise check every pair of arrays against each other
// at run time (and keep a scalar copy of each loop).

void WeighExcitation(std::uint32_t channels, std::uint32_t count, float* const* excitation, float* magnitude)
{
    Util::RunWide(
        [](std::uint32_t channels, std::uint32_t count, float* const* excitation, float* __restrict magnitude)
            QV_WIDE_BODY {
                for (std::uint32_t c = 0; c < channels; ++c) {
                    float* __restrict weighed = excitation[c];
                    float* __restrict bands = magnitude + static_cast<std::size_t>(c) * count;
                    for (std::uint32_t b = 0; b < count; ++b) {
                        weighed[b] = kExcitationWeight * std::fabs(weighed[b]);
                        bands[b] = std::fabs(weighed[b]);
                    }
                }
            },
        channels, count, excitation, magnitude);
}

void MeanDistances(std::uint32_t count, float length, const float* centre, float* mean)
{
    Util::RunWide(
        [](std::uint32_t count, float length, const float* __restrict centre, float* __restrict mean) QV_WIDE_BODY {
            for (std::uint32_t i = 0; i < count; ++i) {
                mean[i] /= length;
                mean[i] = std::fabs(mean[i] - centre[i]);
            }
        },
        count, length, centre, mean);
}

void DeviationRatios(std::uint32_t count, float length, const float* deviation, float* values)
{
    Util::RunWide(
        [](std::uint32_t count, float length, const float* __restrict deviation, float* __restrict values)
            QV_WIDE_BODY {
                for (std::uint32_t i = 0; i < count; ++i) {
                    const float d = deviation[i] / length;
                    const float e = values[i] / length;
                    values[i] = Ramp((d + kDeviationFloor) / (e + kExcitationFloor), 0.0f, kBandRatioFull);
                }
            },
        count, length, deviation, values);
}

void DetectionQuantity(std::uint32_t count, const float* root, const float* ratio, float* detection)
{
    Util::RunWide(
        [](std::uint32_t count, const float* __restrict root, const float* __restrict ratio,
           float* __restrict detection) QV_WIDE_BODY {
            for (std::uint32_t k = 0; k < count; ++k) {
                const float r = root[k];
                const float mix = kBandRatioWeight * ratio[k] + kBandRatioOffset;
                const float value = r + (kExcitationWeight * std::fabs(detection[k]) - r) * mix;
                detection[k] = value * value;
            }
        },
        count, root, ratio, detection);
}

void BinWeights(std::uint32_t count, const float* periodicity, const float* ratio, float* weight)
{
    Util::RunWide(
        [](std::uint32_t count, const float* __restrict periodicity, const float* __restrict ratio,
           float* __restrict weight) QV_WIDE_BODY {
            for (std::uint32_t k = 0; k < count; ++k) {
                const float p = periodicity[k];
                weight[k] =
                    (p * p * kPeriodicityWeight + kPeriodicityOffset) * (kBinRatioWeight * ratio[k] + kBandRatioOffset);
            }
        },
        count, periodicity, ratio, weight);
}

void NotBelowZero(std::uint32_t count, const float* source, float* destination)
{
    Util::RunWide(
        [](std::uint32_t count, const float* __restrict source, float* __restrict destination) QV_WIDE_BODY {
            for (std::uint32_t k = 0; k < count; ++k)
                destination[k] = source[k] < 0.0f ? 0.0f : source[k];
        },
        count, source, destination);
}

// Channel by channel: the frame repaired against the K frames on either side of each row's centre
// window. A channel's rows whose mask keeps every bin (most of them: no click) have every ramp at 1
// and gains of 1, which the running minimum over the rows starts at; the other rows' gains are formed
// in one pass over the channel's bins.
void DetectRows(const DetectionInputs& in, float* gainMin, std::uint8_t* kept)
{
    Util::RunWide(
        [](const DetectionInputs& in, float* gainMin, std::uint8_t* kept) QV_WIDE_BODY {
            const std::uint32_t bins = in.bins;
            const float share = in.share;
            const float threshold = in.threshold;
            const float inverseSpan = 1.0f / (kSoftMaskSpan * threshold - threshold);
            const float gainLow = kGainLow * threshold;
            // A row whose mask keeps every bin of a channel needs no ratios there.
            const bool keptTest = in.uniformMask != nullptr;
            const float keptBound = kSoftMaskSpan * threshold * (1.0f + kKeptMargin);
            const std::size_t lanes = static_cast<std::size_t>(in.channels) * bins;
            for (std::uint32_t c = 0; c < in.channels; ++c) {
                const std::size_t first = static_cast<std::size_t>(c) * bins;
                // The first gainRowCount are filled.
                std::array<GainRow, kMaxRows> gainRows;
                std::uint32_t gainRowCount = 0;
                for (std::uint32_t j = 0; j < in.rows; ++j) {
                    const DetectionRow& row = in.row[j];
                    const std::size_t at = j * lanes + first;
                    if (keptTest) {
                        const KeptInputs keptInputs{
                            .past = row.past + first,
                            .future = row.future + first,
                            .floorByShare = kRatioFloor / share,
                            .weight = in.weight + first,
                            .centre = row.centre + first,
                            .centreBound = row.centreScale * keptBound / share,
                            .floorBound = kRatioFloor * keptBound / share,
                        };
                        if (KeepsEveryBin(bins, keptInputs)) {
                            if (in.rowKinds != nullptr)
                                in.rowKinds[c * in.rows + j] = static_cast<std::uint8_t>(RowKind::kKept);
                            continue;
                        }
                    }
                    float* ratio = in.ratio + at;
                    float* mask = in.mask + at;
                    float* smoothed = in.smoothed + at;
                    const RowRatioInputs ratioInputs{
                        .past = row.past + first,
                        .future = row.future + first,
                        .share = share,
                        .weight = in.weight + first,
                        .centre = row.centre + first,
                        .centreScale = row.centreScale,
                        .threshold = threshold,
                        .inverseSpan = inverseSpan,
                    };
                    const MaskKind kind = RowRatios(bins, ratioInputs, ratio, mask);
                    // A mask of one value smooths to one value, known from the set-up.
                    const bool ones = kind == MaskKind::kOnes && in.uniformMask != nullptr;
                    if (in.rowKinds != nullptr)
                        in.rowKinds[c * in.rows + j] =
                            static_cast<std::uint8_t>(ones ? RowKind::kOnes : RowKind::kGains);
                    if (ones)
                        continue;
                    if (kind == MaskKind::kZeros && in.uniformMask != nullptr)
                        std::fill(smoothed, smoothed + bins, in.uniformMask[0]);
                    else
                        DSP::HannSmooth(mask, smoothed, bins, in.maskHalfWidth);
                    gainRows[gainRowCount++] = GainRow{
                        .past = row.rootPast + first,
                        .future = row.rootFuture + first,
                        .ratio = ratio,
                        .smoothed = smoothed,
                    };
                }
                float* channelMin = gainMin + first;
                kept[c] = gainRowCount == 0 ? 1 : 0;
                if (gainRowCount == 0) {
                    if (in.keptGains)
                        std::fill(channelMin, channelMin + bins, 1.0f);
                    continue;
                }
                const GainInputs gainInputs{
                    .rows = gainRows.data(),
                    .rowCount = gainRowCount,
                    .inverseScale = in.rootInverseScale,
                    .share = share,
                    .magnitude = in.magnitude + first,
                    .gainLow = gainLow,
                    .inverseSpan = 1.0f / (kGainHigh * threshold - gainLow),
                };
                ChannelGains(bins, gainInputs, channelMin);
            }
        },
        in, gainMin, kept);
}

void ScaleSpectra(const GainSmoothing& in, const std::uint8_t* kept, float* state, float* gains, float* const* spectrum)
{
    Util::RunWide(
        [](const GainSmoothing& in, const std::uint8_t* kept, float* state, float* gains, float* const* spectrum)
            QV_WIDE_BODY {
                const std::uint32_t bins = in.bins;
                for (std::uint32_t c = 0; c < in.channels; ++c) {
                    const std::size_t first = static_cast<std::size_t>(c) * bins;
                    const bool channelKept = kept[c] != 0 && in.keptKnown;
                    if (!channelKept)
                        DSP::HannSmooth(gains + first, in.smoothed + first, bins, in.halfWidth);
                    const GainSmoothingInputs smoothing{
                        .smoothed = in.smoothed + first,
                        .kept = in.kept,
                        .smoothing = in.smoothing,
                        .flip = in.flip,
                        .sign = in.sign,
                    };
                    if (channelKept)
                        ScaleChannel<true>(bins, smoothing, state + first, gains + first, spectrum[c]);
                    else
                        ScaleChannel<false>(bins, smoothing, state + first, gains + first, spectrum[c]);
                }
            },
        in, kept, state, gains, spectrum);
}

} // namespace DSP::DecrackleRows
