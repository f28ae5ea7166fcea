#pragma once

// DSP::LevelPowerRings: the multi-resolution engine's rings of level power frames. Per level, a ring
// of its power frames, per channel frame after frame: the group sums (magnitude and power of every
// bin group, summed in double precision as the frame is stored and kept as floats, the precision of
// the bins), or, where groups pair the bins, the frame itself (its square roots, then its powers). A ring holds the
// frames that line up with the delayed level outputs at the centre of the running sums, and the running sums' window
// more, so that a running sum finds there what leaves it. Levels whose spectra have the same size store into one ring
// (the last one's). The read plan of a level (PlanRead) says which frames of its ring a sub-chunk's mix reads and which
// leave the running sums then.
//
// Setup runs at set-up; Reset, Store and PlanRead on the processing thread, allocation-free. Levels
// store and plan on workers side by side: each touches only its own ring, plan and scratch rows.

#include "dsp/decrackle/MixLevel.h"

#include "plugincore/dsp/AlignedVector.h"
#include "plugincore/dsp/DataTail.h"

#include <cstdint>
#include <span>
#include <vector>

namespace DSP {

// The bin groups of the common spectrum (of bins bins) that the engine weighs: groups of width bins
// every step bins; rows of sums of a group count rounded up to whole vectors (stride), magnitude
// from 0 and power from stride.
struct BandGroups
{
    static constexpr std::uint32_t kAlignment = 4;
    std::uint32_t bins = 0;
    std::uint32_t count = 0;
    std::uint32_t width = 0;
    std::uint32_t step = 0;
    std::uint32_t stride = 0;
};

class LevelPowerRings
{
public:
    // A level's spectrum is at most one octave finer than the common one: a sub-chunk reads at most
    // this many of its frames.
    static constexpr std::uint32_t kMaxFramesPerSubChunk = 2;

    // What a level gives every group of the current channel and sub-chunk: the group sums (or the
    // frames, where groups pair the bins) read and those that leave the running sums (none when the
    // level keeps its weights), and its octaves coarser than the common spectrum (at least -1, so
    // at most two frames).
    struct LevelRead
    {
        std::uint32_t frames = 0;
        std::int32_t octaves = 0;
        std::uint32_t width = 0;
        std::uint32_t ringBins = 0;
        // Groups 0 ... fullGroups - 1 sum all width bins; the others end at the last bin.
        std::uint32_t fullGroups = 0;
        // Groups 2b and 2b + 1 sum bin b alone: the ring keeps frames, and the running sums run
        // over their roots and powers as they are, each answering a pair of groups.
        bool binPairs = false;
        const float* sums[kMaxFramesPerSubChunk] = {};
        const float* leaving[kMaxFramesPerSubChunk] = {};
        const float* entering[kMaxFramesPerSubChunk] = {};
        const float* leavingFrame[kMaxFramesPerSubChunk] = {};
    };

    // The rings of the levels (level 0 first: their sizes and running sums' half-lengths), channels
    // each, for the groups, with smoothBase frames of level 0's smoothing; wide is 1 when the common
    // spectrum is twice as fine as the last level's.
    void Setup(std::span<const MixLevel> levels, std::uint32_t channels, const BandGroups& groups,
               std::uint32_t smoothBase, std::uint32_t wide);
    void Clear();
    // Every ring zero, no frame stored.
    void Reset();
    // Whether two levels store into one ring.
    bool SharesRings() const { return m_sharesRings; }

    // One row of binCount power values per channel, stored (or its group sums) into the ring of the
    // (last) level whose spectrum has that many bins. Nothing when no ring matches.
    void Store(const float* const* rows, std::uint32_t binCount);
    // Level l's frames read by sub-chunk `subChunk` of channel `channel`, when its ring holds
    // `stored` frames (modulo its group frames) as the chunk is mixed.
    void PlanRead(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk, std::int64_t stored);
    const LevelRead& GetRead(std::uint32_t level) const { return m_reads[level]; }
    // The bins of level l's spectrum that group g sums.
    std::uint32_t GetGroupBins(std::uint32_t level, std::uint32_t group) const;

    std::uint32_t GetRingBins(std::uint32_t level) const { return m_ringBins[level]; }
    std::uint32_t GetRingFrames(std::uint32_t level) const { return m_ringFrames[level]; }
    std::int32_t GetRingOffset(std::uint32_t level) const { return m_ringOffset[level]; }
    std::uint32_t GetFramesStored(std::uint32_t level) const { return m_framesStored[level]; }
    // Per level, as GetFramesStored.
    const std::uint32_t* GetFramesStored() const { return m_framesStored.data(); }

    // The frames a level d octaves coarser than the common spectrum gives sub-chunk i (none, one,
    // or 2^-d when it is finer); the last of the frames that subChunks sub-chunks read, counted
    // from the chunk's start in the level's frames (0 when they read none).
    static std::uint32_t FramesPerSubChunk(std::uint32_t subChunk, std::int32_t octaves);
    static std::int64_t LastFrameRead(std::uint32_t subChunks, std::int32_t octaves);

private:
    static std::uint32_t GetGroupBinsFrom(const LevelRead& read, std::uint32_t start);
    void SetupGroupBins();
    // Sum of the square roots and sum of the powers over every group's bins of one frame.
    void SumGroups(std::uint32_t level, const float* roots, const float* powers, double* magnitude, double* power);

    BandGroups m_groups;
    std::uint32_t m_levelCount = 0;
    std::uint32_t m_channels = 0;
    bool m_sharesRings = false;
    std::vector<std::uint32_t> m_halfLengths;
    std::vector<std::uint32_t> m_ringBins;
    std::vector<std::uint32_t> m_ringFrames;
    std::vector<std::int32_t> m_ringOffset;
    std::vector<DataTail> m_groupRings;
    std::vector<DataTail> m_frameRings;
    // Per level, the ring's frames (its ring frames and the running sums' window more), and the
    // frames stored (modulo those).
    std::vector<std::uint32_t> m_groupFrames;
    std::vector<std::uint32_t> m_framesStored;
    // Per level, the square roots of the frame being stored; the sums of every block of 2^d of its
    // bins (rows 2l and 2l + 1); its group sums before they are narrowed into the ring (row l).
    std::vector<AlignedVectorT<float>> m_frameRoots;
    DataTailT<double> m_blockSums;
    DataTailT<double> m_frameSums;
    // Per level, the values of a step of 2 split into even and odd ones (row l).
    DataTailT<double> m_runScratch;
    // Per level and group (index level x groupCount + group): the first bin of the level's spectrum
    // that the group sums.
    std::vector<std::uint32_t> m_groupStarts;
    std::vector<LevelRead> m_reads;
};

} // namespace DSP
