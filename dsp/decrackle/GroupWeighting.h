#pragma once

// DSP::GroupWeighting: the multi-resolution engine's band weighting. Per channel and level, running
// Hann sums over the level's group sums of magnitude and power (read from its power ring) smooth
// them over time; their sparsity ratio (kept in single precision, all that the weights need of the
// sums), biased per level and group and raised to the eighth power (or the second, soft), is the
// level's raw weight in the group. The mix of a channel normalises the raw weights per group over
// the levels and adds the level spectra, weighted on each group's output bins, in level order.
//
// Setup, SetBias and SetSoftWeighting run at set-up; Reset and the rest on the processing thread,
// allocation-free. Levels smooth on workers side by side: each touches only its own rows.

#include "dsp/decrackle/LevelPowerRings.h"

#include "plugincore/dsp/AlignedVector.h"
#include "plugincore/dsp/DataTail.h"
#include "plugincore/dsp/RunningHanns.h"

#include <cstdint>
#include <span>
#include <vector>

namespace DSP {

class GroupWeighting
{
public:
    // The weighting of the levels over channels channels, the groups of the common spectrum of
    // groups.bins bins, each level's running sums of 2 halfLength + 1 frames over what the rings
    // give it.
    void Setup(std::span<const MixLevel> levels, std::uint32_t channels, const BandGroups& groups,
               const LevelPowerRings& rings);
    // Level bias exp(l ((G - g)^2 (b - a) - G^2 b) / (L G^2)) of level l in group g of G.
    void SetBias(float a, float b);
    // Weights follow the (bias x ratio^2)^2 instead of its eighth power.
    void SetSoftWeighting(bool on) { m_softWeighting = on; }
    // Running sums, raw and normalised weights all zero.
    void Reset();

    // Level l's frame f of its read plan into its running sums of the channel; the sums of
    // magnitude and of power to sums (a row of 2 x stride). Unless wanted, sums may be left as they
    // are (a later frame's sums replace them).
    void SmoothFrame(std::uint32_t level, std::uint32_t channel, const LevelPowerRings::LevelRead& read,
                     std::uint32_t frame, double* sums, bool wanted = true);
    // Level l's sparsity ratio in every group (a row of stride floats, 0 in the padding) from its
    // smoothed sums, clamped at 0 (there too, unless not kept: then the sums are left as they are).
    void LevelRatios(std::uint32_t level, double* sums, float* ratios, bool keepClamped = true) const;
    // Level l's raw weights from its ratios.
    void LevelRawWeights(std::uint32_t level, const float* ratios, double* raw) const;
    // The mix of a channel's level spectra (sources, level 0 first, 2 x bins floats each) into mix
    // by the normalised weights of its raw weights.
    void Mix(std::uint32_t channel, const float* const* sources, float* mix);

    // Level l's own rows for the frame being read: its smoothed sums (2 x stride) and ratios
    // (stride).
    double* GetSmoothSums(std::uint32_t level) { return m_smoothSums.GetChannel(static_cast<std::int32_t>(level)); }
    float* GetRatios(std::uint32_t level) { return m_ratios.GetChannel(static_cast<std::int32_t>(level)); }
    double* GetRawWeights(std::uint32_t channel, std::uint32_t level)
    {
        return m_rawWeights[channel].GetChannel(static_cast<std::int32_t>(level));
    }
    // Level l's normalised weight in a group, and in every group (a row of stride values), for the
    // channel mixed last: worked out when asked (the mix takes them narrowed).
    double GetLevelWeight(std::uint32_t level, std::uint32_t group) const;
    const double* GetLevelWeights(std::uint32_t level);
    float GetLevelBias(std::uint32_t group, std::uint32_t level) const
    {
        return m_levelBias.GetChannel(static_cast<std::int32_t>(level))[group];
    }

private:
    void BuildLevelBias();
    void SetupGroupFloats();
    void MixGroup(std::uint32_t group, std::uint32_t begin, std::uint32_t end, const double* const* raw,
                  const float* const* sources, float* mix);
    template <bool kKeepClamped>
    void Ratios(const double* values, double* magnitude, double* power, float* ratios) const;
    template <bool kHard>
    void RawWeights(const float* bias, const float* ratios, double* raw) const;

    BandGroups m_groups;
    std::uint32_t m_levels = 0;
    bool m_softWeighting = false;
    float m_biasA = 0.0f;
    float m_biasB = 0.0f;
    double m_maxRawWeight = 0.0;
    // Level l's bias in group g at row l, column g (zeros in the padding up to the stride).
    DataTail m_levelBias;
    // Per level, the smoothed sums and the ratios of the frame being read (row level).
    DataTailT<double> m_smoothSums;
    DataTail m_ratios;
    // Per channel, level l's raw weight in group g at row l, column g, padded to whole vectors with
    // zeros (weights of 0); the normalised weights of the channel mixed last, when asked for them.
    std::vector<DataTailT<double>> m_rawWeights;
    DataTailT<double> m_levelWeights;
    std::uint32_t m_mixedChannel = 0;
    // Per channel and level, the running Hann sums of magnitude and power side by side (per group, or
    // per bin of the level's frame when groups pair its bins).
    std::vector<RunningHanns<double>> m_hannSums;
    // Per level, the running sums per bin of a level whose groups pair its bins.
    DataTailT<double> m_binSums;
    // Per group, the inverse of the sum of the raw weights over the levels.
    AlignedVectorT<double> m_groupTotals;
    // Group g's output bins as floats of the mix: from m_groupFloats[g] to m_groupFloats[g + 1].
    std::vector<std::uint32_t> m_groupFloats;
    // Per level and group (index level x stride + group, zeros in the padding): the group's bins x
    // the frames of the level's running sums.
    AlignedVectorT<double> m_groupValues;
};

} // namespace DSP
