#include "dsp/decrackle/LevelPowerRings.h"

#include "dsp/decrackle/GroupSums.h"
#include "dsp/decrackle/RoundHalfAway.h"
#include "dsp/decrackle/SquareRoots.h"

#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <stdexcept>

namespace DSP {

namespace {

// Shifts of the level geometry stay within an unsigned word.
constexpr std::int32_t kMaxOctaves = 31;

std::uint32_t ShiftByOctaves(std::uint32_t value, std::int32_t octaves)
{
    return octaves >= 0 ? value << octaves : value >> -octaves;
}

std::uint32_t AtLeastOne(std::uint32_t value)
{
    return std::max(1u, value);
}

struct FrameSpan
{
    std::uint32_t first;
    std::uint32_t count;
};

// The frames a level gives sub-chunk i when its spectrum is d octaves coarser than the common one:
// from frame `first` (counted from the chunk's start in the level's frames), `count` of them.
FrameSpan FramesRead(std::uint32_t i, std::int32_t d)
{
    const std::uint32_t coarser = static_cast<std::uint32_t>(std::max(0, d));
    const std::uint32_t finer = static_cast<std::uint32_t>(std::max(0, -d));
    const std::uint32_t e = d >= 0 ? i >> coarser : i << finer;
    return {e, (i << finer) - (e << coarser) == (1u << coarser) >> 1 ? 1u << finer : 0u};
}

// The group sums as floats, rounded to the nearest.
void Narrow(std::size_t count, const double* __restrict sums, float* __restrict ring)
{
    return Util::RunWide(
        [&](std::size_t count, const double* __restrict sums, float* __restrict ring) QV_WIDE_BODY {
            for (std::size_t k = 0; k < count; ++k)
                ring[k] = static_cast<float>(sums[k]);
        },
        count, sums, ring);
}

// Every group's run of width values from step x group; a step of 2 through scratch.
template <typename T>
[[gnu::always_inline]] inline void AddGroupRuns(const T* roots, const T* powers, double* scratch, double* magnitude,
                                                double* power, std::uint32_t groups, std::uint32_t step,
                                                std::uint32_t width)
{
    if (step == 2)
        GroupSums::AddPairStepRuns(roots, powers, scratch, magnitude, power, groups, width);
    else
        GroupSums::AddRuns(roots, powers, magnitude, power, groups, step, width);
}

// Asks for count floats from values into the caches, line by line.
void Prefetch(const float* values, std::size_t count)
{
    constexpr std::size_t kLineFloats = 16;
    for (std::size_t k = 0; k < count; k += kLineFloats)
        __builtin_prefetch(values + k, 0, 2);
}

} // namespace

std::uint32_t LevelPowerRings::FramesPerSubChunk(std::uint32_t subChunk, std::int32_t octaves)
{
    return FramesRead(subChunk, octaves).count;
}

std::int64_t LevelPowerRings::LastFrameRead(std::uint32_t subChunks, std::int32_t octaves)
{
    std::int64_t last = 0;
    for (std::uint32_t i = 0; i < subChunks; ++i) {
        const FrameSpan span = FramesRead(i, octaves);
        if (span.count != 0)
            last = std::max<std::int64_t>(last, span.first + span.count - 1);
    }
    return last;
}

void LevelPowerRings::Clear()
{
    m_levelCount = 0;
    m_sharesRings = false;
    m_halfLengths.clear();
    m_groupRings.clear();
    m_frameRings.clear();
    m_groupFrames.clear();
    m_framesStored.clear();
    m_frameRoots.clear();
    m_ringBins.clear();
    m_ringFrames.clear();
    m_ringOffset.clear();
    m_reads.clear();
}

// Ring k holds enough of level k's power frames to reach, through ringOffset[k], the frames that
// line up with the delayed level outputs at the centre of the running sums, and the running sums'
// window more; it keeps group sums, or the frames where groups pair the bins (as small, and no
// sums to form).
void LevelPowerRings::Setup(std::span<const MixLevel> levels, std::uint32_t channels, const BandGroups& groups,
                            std::uint32_t smoothBase, std::uint32_t wide)
{
    Clear();
    const auto count = static_cast<std::uint32_t>(levels.size());
    m_groups = groups;
    m_levelCount = count;
    m_channels = channels;
    m_halfLengths.resize(count);
    for (std::uint32_t k = 0; k < count; ++k)
        m_halfLengths[k] = levels[k].halfLength;
    const ProcessSR& first = *levels[0].processor;
    const auto fft0 = static_cast<std::int64_t>(first.GetFFTSize());
    const auto hop0 = static_cast<std::int64_t>(AtLeastOne(first.GetSpectrumHop()));
    const auto delay0 = static_cast<std::int64_t>(first.GetDelay());
    const auto f0 = static_cast<std::int64_t>(m_halfLengths[0]);
    m_groupRings.resize(count);
    m_frameRings.resize(count);
    m_groupFrames.resize(count);
    m_framesStored.assign(count, 0);
    m_frameRoots.resize(count);
    m_reads.assign(count, LevelRead());
    m_ringBins.resize(count);
    m_ringFrames.resize(count);
    m_ringOffset.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const ProcessSR& level = *levels[k].processor;
        const auto hopK = static_cast<std::int64_t>(AtLeastOne(level.GetSpectrumHop()));
        const std::int64_t octave = std::int64_t{1} << std::min<std::int64_t>(k, kMaxOctaves);
        const std::int64_t frames = (fft0 + hop0) / hopK + delay0 / hopK +
                                    static_cast<std::int64_t>(smoothBase) * octave -
                                    static_cast<std::int64_t>(level.GetSpectrumOffset()) + 1;
        m_ringBins[k] = level.GetSpectrumSize() / 2 + 1;
        m_ringFrames[k] = static_cast<std::uint32_t>(std::max<std::int64_t>(1, frames));
        const std::int64_t delayFrames = RoundHalfAway(static_cast<float>(delay0) / static_cast<float>(hopK));
        const std::int64_t sizeGap = ((fft0 - static_cast<std::int64_t>(level.GetFFTSize())) / hopK) / 2;
        m_ringOffset[k] = static_cast<std::int32_t>(static_cast<std::int64_t>(m_halfLengths[k]) - delayFrames -
                                                    f0 * octave - sizeGap - octave);
        m_groupFrames[k] = m_ringFrames[k] + 2 * m_halfLengths[k] + 1;
        LevelRead& read = m_reads[k];
        read.octaves = std::clamp(static_cast<std::int32_t>(count - wide - k) - 1, -kMaxOctaves, kMaxOctaves);
        // A read holds the frames of at most one octave finer (kMaxFramesPerSubChunk).
        if (read.octaves < -1)
            throw std::invalid_argument("LevelPowerRings: a level is more than one octave finer than the common "
                                        "spectrum");
        read.width = AtLeastOne(ShiftByOctaves(m_groups.width, read.octaves));
        read.ringBins = m_ringBins[k];
        // What SumGroups gives such a level: group g is 0.0 + bin g / 2, every group within the bins.
        read.binPairs = read.octaves == -1 && m_groups.step == 1 && read.width == 1 &&
                        (m_groups.count - 1) / 2 < read.ringBins && read.ringBins <= m_groups.stride;
        const auto channelCount = static_cast<std::int32_t>(m_channels);
        const std::size_t frameValues =
            read.binPairs ? 2 * std::size_t{m_ringBins[k]} : 2 * std::size_t{m_groups.stride};
        const auto ringValues = static_cast<std::int32_t>(m_groupFrames[k] * frameValues);
        m_groupRings[k].Configure(channelCount, 0, read.binPairs ? 0 : ringValues, 0, true);
        m_frameRings[k].Configure(channelCount, 0, read.binPairs ? ringValues : 0, 0, true);
        m_frameRoots[k].assign(m_ringBins[k], 0.0f);
    }
    // Levels whose spectra have the same size store into one ring (the last one's).
    std::vector<std::uint32_t> sizes = m_ringBins;
    std::sort(sizes.begin(), sizes.end());
    m_sharesRings = std::adjacent_find(sizes.begin(), sizes.end()) != sizes.end();
    SetupGroupBins();
}

// Group g sums groupWidth bins from groupStep x g of the common spectrum, both scaled to the level's
// spectrum (at least one bin) and kept within it.
void LevelPowerRings::SetupGroupBins()
{
    const std::uint32_t groupCount = m_groups.count;
    m_groupStarts.resize(static_cast<std::size_t>(m_levelCount) * groupCount);
    for (std::uint32_t l = 0; l < m_levelCount; ++l) {
        LevelRead& read = m_reads[l];
        read.fullGroups = 0;
        for (std::uint32_t group = 0; group < groupCount; ++group) {
            const std::uint32_t start = ShiftByOctaves(m_groups.step * group, read.octaves);
            if (GetGroupBinsFrom(read, start) == read.width && read.fullGroups == group)
                ++read.fullGroups;
            m_groupStarts[static_cast<std::size_t>(l) * groupCount + group] = start;
        }
    }
    const std::uint32_t blocks = std::max(m_groups.bins, (groupCount - 1) * m_groups.step + m_groups.width);
    m_blockSums.Configure(2 * static_cast<std::int32_t>(m_levelCount), 0, static_cast<std::int32_t>(blocks), 0, true);
    std::size_t scratch = 0;
    for (const LevelRead& read : m_reads)
        scratch = std::max(scratch, GroupSums::PairStepScratch(groupCount, std::max(read.width, m_groups.width)));
    m_runScratch.Configure(static_cast<std::int32_t>(m_levelCount), 0, static_cast<std::int32_t>(scratch), 0, true);
    // Zero in the padding up to the stride, which the group sums leave as it is.
    m_frameSums.Configure(static_cast<std::int32_t>(m_levelCount), 0, static_cast<std::int32_t>(2 * m_groups.stride), 0,
                          true);
}

std::uint32_t LevelPowerRings::GetGroupBinsFrom(const LevelRead& read, std::uint32_t start)
{
    return start < read.ringBins ? std::min(read.width, read.ringBins - start) : 0;
}

std::uint32_t LevelPowerRings::GetGroupBins(std::uint32_t level, std::uint32_t group) const
{
    return GetGroupBinsFrom(m_reads[level], m_groupStarts[static_cast<std::size_t>(level) * m_groups.count + group]);
}

void LevelPowerRings::Reset()
{
    for (DataTail& ring : m_groupRings)
        ring.Fill(0.0f);
    for (DataTail& ring : m_frameRings)
        ring.Fill(0.0f);
    std::fill(m_framesStored.begin(), m_framesStored.end(), 0u);
}

// The frame's group sums while its rows are at hand (or the frame), straight into its ring slot.
void LevelPowerRings::Store(const float* const* rows, std::uint32_t binCount)
{
    for (std::size_t k = m_groupRings.size(); k-- > 0;) {
        if (m_ringBins[k] != binCount)
            continue;
        const auto level = static_cast<std::uint32_t>(k);
        const std::size_t frame = m_framesStored[k];
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            const auto channel = static_cast<std::int32_t>(c);
            if (m_reads[k].binPairs) {
                float* roots = m_frameRings[k].GetChannel(channel) + frame * 2 * binCount;
                DSP::SquareRoots(binCount, rows[c], roots);
                std::copy_n(rows[c], binCount, roots + binCount);
            } else {
                double* sums = m_frameSums.GetChannel(static_cast<std::int32_t>(level));
                float* roots = m_frameRoots[k].data();
                DSP::SquareRoots(binCount, rows[c], roots);
                SumGroups(level, roots, rows[c], sums, sums + m_groups.stride);
                Narrow(2 * m_groups.stride, sums, m_groupRings[k].GetChannel(channel) + frame * 2 * m_groups.stride);
            }
        }
        if (++m_framesStored[k] == m_groupFrames[k])
            m_framesStored[k] = 0;
        return;
    }
}

// The frames leaving the running sums are the window's length earlier.
void LevelPowerRings::PlanRead(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk, std::int64_t stored)
{
    LevelRead& read = m_reads[level];
    const FrameSpan span = FramesRead(subChunk, read.octaves);
    read.frames = span.count;
    if (read.frames == 0)
        return;
    const auto ringFrames = static_cast<std::int64_t>(m_groupFrames[level]);
    const auto window = static_cast<std::int64_t>(2 * m_halfLengths[level] + 1);
    const auto c = static_cast<std::int32_t>(channel);
    const float* sums = m_groupRings[level].GetChannel(c);
    const float* frames = m_frameRings[level].GetChannel(c);
    const std::size_t frameValues = read.binPairs ? 2 * std::size_t{read.ringBins} : 2 * std::size_t{m_groups.stride};
    // Signed throughout: the offset is negative and must not wrap. The window is shorter than the
    // ring.
    const std::int64_t first = stored + m_ringOffset[level] + static_cast<std::int64_t>(span.first);
    std::int64_t entering = first % ringFrames;
    if (entering < 0)
        entering += ringFrames;
    for (std::uint32_t f = 0; f < read.frames; ++f, entering = entering + 1 == ringFrames ? 0 : entering + 1) {
        const std::int64_t leaving = entering < window ? entering - window + ringFrames : entering - window;
        const std::size_t in = static_cast<std::size_t>(entering) * frameValues;
        const std::size_t out = static_cast<std::size_t>(leaving) * frameValues;
        if (read.binPairs) {
            read.entering[f] = frames + in;
            read.leavingFrame[f] = frames + out;
        } else {
            read.sums[f] = sums + in;
            read.leaving[f] = sums + out;
        }
    }
    // The frames of the level's next read lie far behind the stored ones: asked for now, they are
    // at hand by then.
    const std::int64_t leaving = entering < window ? entering - window + ringFrames : entering - window;
    const float* ring = read.binPairs ? frames : sums;
    Prefetch(ring + static_cast<std::size_t>(entering) * frameValues, frameValues);
    Prefetch(ring + static_cast<std::size_t>(leaving) * frameValues, frameValues);
}

// A level at least as coarse as the common spectrum sums its bins in blocks of 2^d first (a common
// bin each), and each group adds its groupWidth blocks; a finer level sums every group's bins
// directly.
void LevelPowerRings::SumGroups(std::uint32_t level, const float* __restrict roots, const float* __restrict powers,
                                double* __restrict magnitude, double* __restrict power)
{
    return Util::RunWide(
        [&](std::uint32_t level, const float* __restrict roots, const float* __restrict powers,
            double* __restrict magnitude, double* __restrict power) QV_WIDE_BODY {
            const LevelRead& read = m_reads[level];
            const std::uint32_t groups = m_groups.count;
            double* scratch = m_runScratch.GetChannel(static_cast<std::int32_t>(level));
            // A finer level whose groups start a whole number of its bins apart reads its bins as runs.
            const std::uint32_t finer = read.octaves < 0 ? 1u << -read.octaves : 1;
            if (read.octaves < 0 && read.fullGroups == groups && m_groups.step % finer == 0) {
                AddGroupRuns(roots, powers, scratch, magnitude, power, groups, m_groups.step / finer, read.width);
                return;
            }
            if (read.octaves < 0 || read.fullGroups != groups) {
                const std::uint32_t* __restrict starts =
                    m_groupStarts.data() + static_cast<std::size_t>(level) * groups;
                // The groups of width bins each advance together, from 0 and in bin order.
                const std::uint32_t full = read.fullGroups;
                for (std::uint32_t group = 0; group < full; ++group) {
                    magnitude[group] = 0.0 + static_cast<double>(roots[starts[group]]);
                    power[group] = 0.0 + static_cast<double>(powers[starts[group]]);
                }
                for (std::uint32_t n = 1; n < read.width; ++n) {
                    for (std::uint32_t group = 0; group < full; ++group) {
                        magnitude[group] += static_cast<double>(roots[starts[group] + n]);
                        power[group] += static_cast<double>(powers[starts[group] + n]);
                    }
                }
                for (std::uint32_t group = full; group < groups; ++group) {
                    const std::uint32_t end = std::min(starts[group] + read.width, read.ringBins);
                    double m = 0.0;
                    double p = 0.0;
                    for (std::uint32_t at = starts[group]; at < end; ++at) {
                        m += static_cast<double>(roots[at]);
                        p += static_cast<double>(powers[at]);
                    }
                    magnitude[group] = m;
                    power[group] = p;
                }
                return;
            }
            const std::uint32_t block = 1u << read.octaves;
            if (block == 1) {
                // A block is one bin: the groups read the bins directly.
                AddGroupRuns(roots, powers, scratch, magnitude, power, groups, m_groups.step, m_groups.width);
                return;
            }
            // Every block in bin order, then every group's blocks.
            const std::uint32_t blocks = (groups - 1) * m_groups.step + m_groups.width;
            double* blockRoots = m_blockSums.GetChannel(static_cast<std::int32_t>(2 * level));
            double* blockPowers = m_blockSums.GetChannel(static_cast<std::int32_t>(2 * level + 1));
            GroupSums::AddBlockSums(roots, powers, blockRoots, blockPowers, blocks, block);
            AddGroupRuns(blockRoots, blockPowers, scratch, magnitude, power, groups, m_groups.step, m_groups.width);
        },
        level, roots, powers, magnitude, power);
}

} // namespace DSP
