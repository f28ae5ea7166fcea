#include "dsp/decrackle/GroupWeighting.h"

#include "dsp/decrackle/GroupSums.h"
#include "dsp/decrackle/Lanes.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace DSP {

namespace {

constexpr double kRatioFloor = 1e-20;
constexpr double kRawWeightScale = 1e12;
constexpr double kWeightFloor = 1e-20;

// A level's normalised weight from its raw weight and the inverse of the group's total: 0 below the
// floor, at most 1 (std::min(w, 1.0)); lane by lane for vectors.
[[gnu::always_inline]] inline double Normalised(double raw, double inverse)
{
    const double w = raw * inverse;
    return w < kWeightFloor ? 0.0 : std::min(w, 1.0);
}

// The weight as the mix takes it, narrowed to a float: the same float as the normalised weight's.
// A raw weight is at most the total of its group (a sum of values of no sign), so the product with
// the total's inverse exceeds 1 by at most two roundings of a double, which narrow to 1; the clamp
// at 1 is left out. Lane by lane for vectors.
[[gnu::always_inline]] inline float Narrowed(double raw, double inverse)
{
    const double w = raw * inverse;
    return w < kWeightFloor ? 0.0f : static_cast<float>(w);
}

[[gnu::always_inline]] inline Float4 NarrowedTo(const Double4& raw, const Double4& inverse)
{
    const Double4 w = raw * inverse;
    const Double4 zero = {};
    return __builtin_convertvector(w < kWeightFloor ? zero : w, Float4);
}

// The single groups take their levels' weights in a table of this many (more levels mix level by
// level).
constexpr std::uint32_t kMaxGroupLevels = 16;

// sum = x × weight (first) or sum + x × weight, float by float.
template <typename Lanes>
[[gnu::always_inline]] inline void AddProduct(Lanes& sum, const float* x, const Lanes& weight, bool first)
{
    Lanes v;
    LoadTo(v, x);
    sum = first ? v * weight : sum + v * weight;
}

// One level's weights of four middle groups of kBins bins each (normalised from its raw weights)
// on its spectrum's floats, into the mix's sums (the first level sets them).
template <std::uint32_t kBins, bool kFirst>
[[gnu::always_inline]] inline void AddLevelToFourGroups(const double* levelRaw, const float* spectrum,
                                                        const Double4& inverse, Float4* sums)
{
    Double4 raw;
    LoadTo(raw, levelRaw);
    const Float4 narrow = NarrowedTo(raw, inverse);
    if constexpr (kBins == 1) {
        // Each weight on the two floats of its group's bin.
        AddProduct(sums[0], spectrum, __builtin_shufflevector(narrow, narrow, 0, 0, 1, 1), kFirst);
        AddProduct(sums[1], spectrum + 4, __builtin_shufflevector(narrow, narrow, 2, 2, 3, 3), kFirst);
    } else {
        AddProduct(sums[0], spectrum, __builtin_shufflevector(narrow, narrow, 0, 0, 0, 0), kFirst);
        AddProduct(sums[1], spectrum + 4, __builtin_shufflevector(narrow, narrow, 1, 1, 1, 1), kFirst);
        AddProduct(sums[2], spectrum + 8, __builtin_shufflevector(narrow, narrow, 2, 2, 2, 2), kFirst);
        AddProduct(sums[3], spectrum + 12, __builtin_shufflevector(narrow, narrow, 3, 3, 3, 3), kFirst);
    }
}

// AddLevelToFourGroups for eight groups, their weights in one eight-float vector (one AVX2
// register): the same operations lane by lane.
template <std::uint32_t kBins, bool kFirst>
[[gnu::always_inline]] inline void AddLevelToEightGroups(const double* levelRaw, const float* spectrum,
                                                         const Double4& lowInverse, const Double4& highInverse,
                                                         Float8* sums)
{
    Double4 lowRaw;
    Double4 highRaw;
    LoadTo(lowRaw, levelRaw);
    LoadTo(highRaw, levelRaw + 4);
    const Float4 lowNarrow = NarrowedTo(lowRaw, lowInverse);
    const Float4 highNarrow = NarrowedTo(highRaw, highInverse);
    const Float8 w = __builtin_shufflevector(lowNarrow, highNarrow, 0, 1, 2, 3, 4, 5, 6, 7);
    if constexpr (kBins == 1) {
        AddProduct(sums[0], spectrum, __builtin_shufflevector(w, w, 0, 0, 1, 1, 2, 2, 3, 3), kFirst);
        AddProduct(sums[1], spectrum + 8, __builtin_shufflevector(w, w, 4, 4, 5, 5, 6, 6, 7, 7), kFirst);
    } else {
        AddProduct(sums[0], spectrum, __builtin_shufflevector(w, w, 0, 0, 0, 0, 1, 1, 1, 1), kFirst);
        AddProduct(sums[1], spectrum + 8, __builtin_shufflevector(w, w, 2, 2, 2, 2, 3, 3, 3, 3), kFirst);
        AddProduct(sums[2], spectrum + 16, __builtin_shufflevector(w, w, 4, 4, 4, 4, 5, 5, 5, 5), kFirst);
        AddProduct(sums[3], spectrum + 24, __builtin_shufflevector(w, w, 6, 6, 6, 6, 7, 7, 7, 7), kFirst);
    }
}

// Groups summed per pass over the levels' raw weights: four vectors of four.
constexpr std::uint32_t kTotalVectors = 4;

// The inverses of the raw weights' totals of 4 kVectors groups from `first`, each total summed
// over the levels in level order; one pass over the levels for all of them.
template <std::uint32_t kVectors>
[[gnu::always_inline]] inline void GroupInverses(std::uint32_t levels, const double* const* __restrict raw,
                                                 std::uint32_t first, double* __restrict inverse)
{
    Double4 totals[kVectors] = {};
    for (std::uint32_t l = 0; l < levels; ++l) {
        const double* levelRaw = raw[l] + first;
        for (std::uint32_t v = 0; v < kVectors; ++v) {
            Double4 value;
            LoadTo(value, levelRaw + 4 * v);
            totals[v] += value;
        }
    }
    // Raw weights are never negative: a total of 0 has only zeros to weigh.
    const Double4 one = {1.0, 1.0, 1.0, 1.0};
    for (std::uint32_t v = 0; v < kVectors; ++v)
        StoreFrom(inverse + first + 4 * v, one / (totals[v] != 0.0 ? totals[v] : one));
}

// What the mix of a channel's groups reads: per level, its raw weights and its spectrum; per group,
// the inverse of the raw weights' total.
struct GroupMixTables
{
    std::uint32_t levels;
    const double* const* raw;
    const float* const* sources;
    const double* inverses;
};

// Four or eight (kGroups) middle groups of kBins bins each from float `at`, every level's weights
// one vector and the mix in registers until all levels are in (at least one level).
template <std::uint32_t kGroups, std::uint32_t kBins>
[[gnu::always_inline]] inline void MixGroups(const GroupMixTables& tables, std::uint32_t group, std::uint32_t at,
                                             float* __restrict mix)
{
    static_assert(kGroups == 4 || kGroups == 8);
    using Lanes = std::conditional_t<kGroups == 4, Float4, Float8>;
    const std::uint32_t levels = tables.levels;
    const double* const* __restrict raw = tables.raw;
    const float* const* __restrict sources = tables.sources;
    const double* __restrict inverses = tables.inverses;
    constexpr std::uint32_t kVectors = 2 * kBins;
    Double4 inverse[kGroups / 4];
    for (std::uint32_t half = 0; half < kGroups / 4; ++half)
        LoadTo(inverse[half], inverses + group + 4 * half);
    Lanes sums[kVectors];
    const auto add = [&]<bool kFirst>(std::uint32_t l) {
        if constexpr (kGroups == 4)
            AddLevelToFourGroups<kBins, kFirst>(raw[l] + group, sources[l] + at, inverse[0], sums);
        else
            AddLevelToEightGroups<kBins, kFirst>(raw[l] + group, sources[l] + at, inverse[0], inverse[1], sums);
    };
    add.template operator()<true>(0);
    for (std::uint32_t l = 1; l < levels; ++l)
        add.template operator()<false>(l);
    for (std::uint32_t v = 0; v < kVectors; ++v)
        StoreFrom(mix + at + kGroups * v, sums[v]);
}

// The mix of one vector of floats from `at` of a group: each level's spectrum times its weight,
// added in level order (float by float the same sums as one float at a time).
template <typename Lanes>
[[gnu::always_inline]] inline void MixFloats(std::uint32_t levels, const float* narrow,
                                             const float* const* __restrict sources, std::uint32_t at,
                                             float* __restrict mix)
{
    Lanes sum;
    AddProduct(sum, sources[0] + at, Lanes{} + narrow[0], true);
    for (std::uint32_t l = 1; l < levels; ++l)
        AddProduct(sum, sources[l] + at, Lanes{} + narrow[l], false);
    StoreFrom(mix + at, sum);
}

// Group g's sums from bin g / 2's, of magnitude and of power (a pair of groups per bin, so that
// the stores vectorise); 0 in the padding up to stride.
void SpreadBinPairs(std::uint32_t groups, std::uint32_t stride, const double* __restrict binRoots,
                    const double* __restrict binPowers, double* __restrict magnitude, double* __restrict power)
{
    return Util::RunWide(
        [&](std::uint32_t groups, std::uint32_t stride, const double* __restrict binRoots,
            const double* __restrict binPowers, double* __restrict magnitude, double* __restrict power) QV_WIDE_BODY {
            const std::size_t pairs = groups / 2;
            for (std::size_t bin = 0; bin < pairs; ++bin) {
                magnitude[2 * bin] = binRoots[bin];
                magnitude[2 * bin + 1] = binRoots[bin];
                power[2 * bin] = binPowers[bin];
                power[2 * bin + 1] = binPowers[bin];
            }
            if (groups % 2 != 0) {
                magnitude[groups - 1] = binRoots[pairs];
                power[groups - 1] = binPowers[pairs];
            }
            for (std::uint32_t g = groups; g < stride; ++g) {
                magnitude[g] = 0.0;
                power[g] = 0.0;
            }
        },
        groups, stride, binRoots, binPowers, magnitude, power);
}

} // namespace

void GroupWeighting::Setup(std::span<const MixLevel> mixLevels, std::uint32_t channels, const BandGroups& groups,
                           const LevelPowerRings& rings)
{
    const auto levels = static_cast<std::uint32_t>(mixLevels.size());
    m_groups = groups;
    m_levels = levels;
    const auto levelRows = static_cast<std::int32_t>(levels);
    const auto sums = static_cast<std::int32_t>(2 * groups.stride);
    m_smoothSums.Configure(levelRows, 0, sums, 0, true);
    m_ratios.Configure(levelRows, 0, static_cast<std::int32_t>(groups.stride), 0, true);
    m_rawWeights.resize(channels);
    for (DataTailT<double>& raw : m_rawWeights)
        raw.Configure(levelRows, 0, static_cast<std::int32_t>(groups.stride), 0, true);
    m_levelWeights.Configure(levelRows, 0, static_cast<std::int32_t>(groups.stride), 0, true);
    m_binSums.Configure(levelRows, 0, sums, 0, true);
    m_groupTotals.assign(groups.stride, 0.0);
    // Per channel and level, one running sum per group of magnitude and of power, or per bin of the
    // level's frame when groups pair its bins.
    m_hannSums.resize(static_cast<std::size_t>(channels) * levels);
    for (std::uint32_t c = 0; c < channels; ++c) {
        for (std::uint32_t k = 0; k < levels; ++k) {
            const std::uint32_t count = rings.GetRead(k).binPairs ? 2 * rings.GetRingBins(k) : 2 * groups.stride;
            m_hannSums[static_cast<std::size_t>(c) * levels + k].Setup(count, mixLevels[k].halfLength, 0.0, false);
        }
    }
    m_groupValues.assign(static_cast<std::size_t>(levels) * groups.stride, 0.0);
    for (std::uint32_t l = 0; l < levels; ++l) {
        for (std::uint32_t group = 0; group < groups.count; ++group)
            m_groupValues[static_cast<std::size_t>(l) * groups.stride + group] =
                static_cast<double>(rings.GetGroupBins(l, group)) *
                static_cast<double>(2 * mixLevels[l].halfLength + 1);
    }
    m_maxRawWeight = std::numeric_limits<double>::max() / static_cast<double>(levels);
    SetupGroupFloats();
    BuildLevelBias();
}

double GroupWeighting::GetLevelWeight(std::uint32_t level, std::uint32_t group) const
{
    if (m_mixedChannel >= m_rawWeights.size())
        return 0.0;
    const double raw = m_rawWeights[m_mixedChannel].GetChannel(static_cast<std::int32_t>(level))[group];
    return Normalised(raw, m_groupTotals[group]);
}

const double* GroupWeighting::GetLevelWeights(std::uint32_t level)
{
    double* weights = m_levelWeights.GetChannel(static_cast<std::int32_t>(level));
    for (std::uint32_t group = 0; group < m_groups.count; ++group)
        weights[group] = GetLevelWeight(level, group);
    return weights;
}

void GroupWeighting::SetBias(float a, float b)
{
    m_biasA = a;
    m_biasB = b;
    BuildLevelBias();
}

void GroupWeighting::Reset()
{
    m_smoothSums.Fill(0.0);
    m_ratios.Fill(0.0f);
    for (RunningHanns<double>& sums : m_hannSums)
        sums.Reset();
    for (DataTailT<double>& raw : m_rawWeights)
        raw.Fill(0.0);
    m_levelWeights.Fill(0.0);
    m_mixedChannel = 0;
}

// A group's output bins: groupStep bins from the middle of its statistics, widened to bin 0 for the
// first group and to the last bin for the last, so that the groups partition the bins. Kept as the
// first float of every group's bins in the mix, and the end of the last.
void GroupWeighting::SetupGroupFloats()
{
    const std::uint32_t bins = m_groups.bins;
    m_groupFloats.assign(m_groups.count + 1, 2 * bins);
    for (std::uint32_t group = 1; group < m_groups.count; ++group) {
        const std::uint32_t first = group * m_groups.step + (m_groups.width - m_groups.step) / 2;
        m_groupFloats[group] = 2 * std::min(first, bins);
    }
    m_groupFloats[0] = 0;
}

// bias[g][l] = exp(l ((G - g)^2 (b - a) - G^2 b) / (L G^2)), in single precision.
void GroupWeighting::BuildLevelBias()
{
    if (m_groups.count == 0 || m_levels == 0)
        return;
    m_levelBias.Configure(static_cast<std::int32_t>(m_levels), 0, static_cast<std::int32_t>(m_groups.stride), 0, true);
    m_levelBias.Fill(0.0f);
    const float groups = static_cast<float>(m_groups.count);
    const float levels = static_cast<float>(m_levels);
    for (std::uint32_t l = 0; l < m_levels; ++l) {
        float* row = m_levelBias.GetChannel(static_cast<std::int32_t>(l));
        for (std::uint32_t g = 0; g < m_groups.count; ++g) {
            const float above = groups - static_cast<float>(g);
            const float exponent = static_cast<float>(l) *
                                   (above * above * (m_biasB - m_biasA) - groups * groups * m_biasB) /
                                   (levels * groups * groups);
            row[g] = std::exp(exponent);
        }
    }
}

void GroupWeighting::SmoothFrame(std::uint32_t level, std::uint32_t channel, const LevelPowerRings::LevelRead& read,
                                 std::uint32_t frame, double* sums, bool wanted)
{
    RunningHanns<double>& bank = m_hannSums[static_cast<std::size_t>(channel) * m_levels + level];
    if (read.binPairs) {
        double* binSums = m_binSums.GetChannel(static_cast<std::int32_t>(level));
        bank.Process(read.entering[frame], read.leavingFrame[frame], wanted ? binSums : nullptr);
        if (wanted)
            SpreadBinPairs(m_groups.count, m_groups.stride, binSums, binSums + read.ringBins, sums,
                           sums + m_groups.stride);
        return;
    }
    bank.Process(read.sums[frame], read.leaving[frame], wanted ? sums : nullptr);
}

void GroupWeighting::LevelRatios(std::uint32_t level, double* sums, float* ratios, bool keepClamped) const
{
    return Util::RunWide(
        [&](std::uint32_t level, double* sums, float* ratios, bool keepClamped) QV_WIDE_BODY {
            const double* values = m_groupValues.data() + static_cast<std::size_t>(level) * m_groups.stride;
            double* power = sums + m_groups.stride;
            if (keepClamped)
                Ratios<true>(values, sums, power, ratios);
            else
                Ratios<false>(values, sums, power, ratios);
        },
        level, sums, ratios, keepClamped);
}

void GroupWeighting::LevelRawWeights(std::uint32_t level, const float* ratios, double* raw) const
{
    return Util::RunWide(
        [&](std::uint32_t level, const float* ratios, double* raw) QV_WIDE_BODY {
            const float* bias = m_levelBias.GetChannel(static_cast<std::int32_t>(level));
            if (m_softWeighting)
                RawWeights<false>(bias, ratios, raw);
            else
                RawWeights<true>(bias, ratios, raw);
        },
        level, ratios, raw);
}

// ratio = bins x frames x power / magnitude^2 per group, from the smoothed sums clamped at 0, worked
// out in double precision and kept as a float. One pass over every group up to the stride: the
// padding has sums and values of 0, so its ratios are 0.
template <bool kKeepClamped>
[[gnu::always_inline]] inline void GroupWeighting::Ratios(const double* __restrict values, double* __restrict magnitude,
                                                          double* __restrict power, float* __restrict ratios) const
{
    const std::uint32_t stride = m_groups.stride;
    const Double4 zero = {};
    const Double4 floor = zero + kRatioFloor;
    for (std::uint32_t group = 0; group < stride; group += BandGroups::kAlignment) {
        Double4 m;
        Double4 q;
        Double4 value;
        LoadTo(m, magnitude + group);
        LoadTo(q, power + group);
        LoadTo(value, values + group);
        // std::max(0.0, x) lane by lane.
        m = 0.0 < m ? m : zero;
        q = 0.0 < q ? q : zero;
        if constexpr (kKeepClamped) {
            StoreFrom(magnitude + group, m);
            StoreFrom(power + group, q);
        }
        const Double4 ratio = value * q / (m * m + floor);
        StoreFrom(ratios + group, __builtin_convertvector(ratio, Float4));
    }
}

// raw = (bias x ratio^2)^8 (hard) or ^2 (soft) x 1e12 per group, at most the largest raw weight
// whose sum over the levels stays finite. The padding has ratios and bias of 0, so its raw weights
// stay 0.
template <bool kHard>
[[gnu::always_inline]] inline void GroupWeighting::RawWeights(const float* __restrict bias,
                                                              const float* __restrict ratios,
                                                              double* __restrict raw) const
{
    const std::uint32_t stride = m_groups.stride;
    const Double4 zero = {};
    const Double4 scale = zero + kRawWeightScale;
    const Double4 largest = zero + m_maxRawWeight;
    for (std::uint32_t group = 0; group < stride; group += BandGroups::kAlignment) {
        Float4 narrow;
        Float4 narrowBias;
        LoadTo(narrow, ratios + group);
        LoadTo(narrowBias, bias + group);
        const Double4 ratio = __builtin_convertvector(narrow, Double4);
        const Double4 groupBias = __builtin_convertvector(narrowBias, Double4);
        Double4 v = groupBias * ratio * ratio;
        v *= v;
        if constexpr (kHard) {
            v *= v;
            v *= v;
        }
        // std::min(v x scale, largest) lane by lane.
        const Double4 scaled = v * scale;
        StoreFrom(raw + group, largest < scaled ? largest : scaled);
    }
}

// Group g's weights, one per level, and the mix of its output floats from begin to end: the level
// spectra weighted and added in level order. The groups at the ends and those left over from the
// vectors: a few floats each, float by float over the levels (the same sums).
[[gnu::always_inline]] inline void GroupWeighting::MixGroup(std::uint32_t group, std::uint32_t begin, std::uint32_t end,
                                                            const double* const* raw, const float* const* sources,
                                                            float* __restrict mix)
{
    const double inverse = m_groupTotals[group];
    const std::uint32_t levels = m_levels;
    if (levels > kMaxGroupLevels) {
        for (std::uint32_t l = 0; l < levels; ++l) {
            const float narrow = Narrowed(raw[l][group], inverse);
            for (std::uint32_t k = begin; k < end; ++k)
                mix[k] = l == 0 ? sources[l][k] * narrow : mix[k] + sources[l][k] * narrow;
        }
        return;
    }
    float narrow[kMaxGroupLevels];
    for (std::uint32_t l = 0; l < levels; ++l)
        narrow[l] = Narrowed(raw[l][group], inverse);
    std::uint32_t k = begin;
    for (; k + 8 <= end; k += 8)
        MixFloats<Float8>(levels, narrow, sources, k, mix);
    for (; k + 4 <= end; k += 4)
        MixFloats<Float4>(levels, narrow, sources, k, mix);
    for (; k < end; ++k) {
        float sum = sources[0][k] * narrow[0];
        for (std::uint32_t l = 1; l < levels; ++l)
            sum += sources[l][k] * narrow[l];
        mix[k] = sum;
    }
}

// Normalised weights per group (0 where every raw weight is 0); each level's spectrum, weighted by
// them on its groups' output bins, added to the mix in level order. The groups between the first
// and the last have groupStep bins each; those of one or two bins go eight, then four at a time.
void GroupWeighting::Mix(std::uint32_t channel, const float* const* sources, float* mix)
{
    return Util::RunWide(
        [&](std::uint32_t channel, const float* const* sources, float* mix) QV_WIDE_BODY {
            m_mixedChannel = channel;
            const double* const* raw = m_rawWeights[channel].GetChannelPointers();
            const std::uint32_t groups = m_groups.count;
            double* __restrict inverse = m_groupTotals.data();
            const std::uint32_t stride = m_groups.stride;
            std::uint32_t first = 0;
            for (; first + kTotalVectors * 4 <= stride; first += kTotalVectors * 4)
                GroupInverses<kTotalVectors>(m_levels, raw, first, inverse);
            for (; first < stride; first += BandGroups::kAlignment)
                GroupInverses<1>(m_levels, raw, first, inverse);
            const std::uint32_t* floats = m_groupFloats.data();
            MixGroup(0, 0, floats[1], raw, sources, mix);
            if (groups > 1)
                MixGroup(groups - 1, floats[groups - 1], floats[groups], raw, sources, mix);
            const std::uint32_t span = 2 * m_groups.step;
            std::uint32_t group = 1;
            std::uint32_t start = floats[1];
            const GroupMixTables tables{
                .levels = m_levels,
                .raw = raw,
                .sources = sources,
                .inverses = inverse,
            };
            // Eight groups at a time, then four: the inverses and weights are padded to whole vectors of
            // four only.
            if (span == 2) {
                for (; group + 8 < groups; group += 8, start += 8 * span)
                    MixGroups<8, 1>(tables, group, start, mix);
                for (; group + 4 < groups; group += 4, start += 4 * span)
                    MixGroups<4, 1>(tables, group, start, mix);
            } else if (span == 4) {
                for (; group + 8 < groups; group += 8, start += 8 * span)
                    MixGroups<8, 2>(tables, group, start, mix);
                for (; group + 4 < groups; group += 4, start += 4 * span)
                    MixGroups<4, 2>(tables, group, start, mix);
            }
            for (; group + 1 < groups; ++group, start += span)
                MixGroup(group, start, start + span, raw, sources, mix);
        },
        channel, sources, mix);
}

} // namespace DSP
