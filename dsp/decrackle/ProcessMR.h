#pragma once

// DSP::ProcessMR: the multi-resolution short-time Fourier engine. It runs one signal through
// several single-resolution levels at once (level 0 with the longest window, each further level
// with half the window), re-analyses every level's delayed output with filter banks of one common
// size, mixes the level spectra per bin group and synthesises the mix with the bank of level 0.
//
// Two mixing modes, chosen at every Setup: when level 0 reports a spectrum, each level's weight in
// a bin group follows the sparsity of its own power spectra (handed over through StoreLevelPower),
// smoothed over time by running Hann sums; otherwise exactly four levels are cross-faded by a
// per-bin onset mask.
//
// Where the geometry allows (band weighting, a ring per level), a chunk's call mixes it from level
// output and running sums of earlier chunks and leaves the chunk's levels, and the running sums of
// the next chunk, pending (DSP::ChunkAhead): to the workers past the call on a parallel queue, else
// spread over the host calls that follow (Advance). A concrete engine owns the levels and supplies
// the task queue; its destructor calls CompleteChunk, since the last chunk's levels may still be
// pending. Init, Setup, SetLevels and SetWindowSeconds run at set-up; Process, Advance and Reset on
// the processing thread, allocation-free.

#include "dsp/decrackle/ChunkAhead.h"
#include "dsp/decrackle/DecrackleProbe.h"
#include "dsp/decrackle/GroupWeighting.h"
#include "dsp/decrackle/LevelPowerRings.h"
#include "dsp/decrackle/MixLevel.h"
#include "dsp/decrackle/OversampledFilterbank.h"
#include "dsp/decrackle/ProcessSR.h"
#include "dsp/decrackle/SpectrumSharing.h"

#include "plugincore/dsp/DataTail.h"

#include "qvbase/util/TaskQueue.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace DSP {

class TransienceMixer;

class ProcessMR : public ProcessSR, private ChunkAhead::Steps
{
public:
    static constexpr float kDefaultBaseWindowSeconds = 0.12f;

    ProcessMR();
    ~ProcessMR() override;

    // Stores the format and initialises every level (owner, window base / 2^l, format); then Setup.
    void Init(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock) override;
    // One block of a multiple of GetHop frames, at most the maximum block; other blocks (and every
    // block before set-up) are ignored and out keeps what it held. In place when in and out are the
    // same buffers.
    void Process(const float* const* in, std::uint32_t count, float* const* out, std::uint32_t inOffset,
                 std::uint32_t outOffset) override;
    // Clears all signal state (levels, banks, delay lines, rings, running sums, weights).
    void Reset() override;
    // Once per host call, before its chunks: the host call carries `frames` frames, and the work the
    // last chunk left pending runs those of its slices that are due by then. Nothing on a parallel
    // queue.
    void Advance(std::uint32_t frames) { m_ahead.Advance(frames); }
    // Stores the analysis window of level 0; once initialised, Init runs again.
    void SetWindowSeconds(float seconds) override;
    // Level 0's hop.
    std::uint32_t GetHop() const override { return m_hop0; }
    // Level 0's delay + its delay line + the mixing filter bank's delay.
    std::uint32_t GetDelay() const override;

    virtual Util::TaskQueue* GetTaskQueue() = 0;
    virtual bool IsInitialized() const { return m_initialized; }
    // Level bias exp(l ((G - g)^2 (b - a) - G^2 b) / (L G^2)) of level l in group g of G.
    virtual void SetLevelBias(float a, float b);
    // Weights follow the (bias x ratio^2)^2 instead of its eighth power.
    virtual void SetSoftWeighting(bool on) { m_weighting.SetSoftWeighting(on); }

    // The levels, level 0 first; not owned.
    void SetLevels(ProcessSR* const* levels, std::uint32_t count);
    // Rebuilds the mixing set-up from the levels' sizes; nothing while there are no levels or no
    // channels.
    void Setup();
    // Called by a level from its Process once per spectrum frame: one row of binCount power values
    // per channel, stored (or its group sums) into the ring of the (last) level whose spectrum has
    // that many bins. Nothing when no ring matches. Levels run in parallel when their spectrum sizes
    // differ, so a level stores only rows of its own size.
    void StoreLevelPower(const float* const* rows, std::uint32_t binCount);

    float GetBaseWindowSeconds() const { return m_baseWindowSeconds; }
    std::uint32_t GetLevelCount() const { return m_levelCount; }
    ProcessSR* GetLevel(std::uint32_t level) const
    {
        return level < m_levelCount ? m_levels[level].processor : nullptr;
    }
    bool IsBandWeightingMode() const { return m_mode == Mode::kBandWeighting; }
    // The mixing filter banks' transform size and hop; bins = size / 2 + 1.
    std::uint32_t GetCommonFFTSize() const { return m_fftSize; }
    std::uint32_t GetCommonHop() const { return m_hop; }
    std::uint32_t GetBins() const { return m_bins; }
    const OversampledFilterbank& GetFilterbank(std::uint32_t level) const { return m_levels[level].bank; }
    // Band weighting: frames of the level-0 smoothing, bins per group, group spacing, group count.
    std::uint32_t GetSmoothBase() const { return m_smoothBase; }
    std::uint32_t GetGroupWidth() const { return m_groups.width; }
    std::uint32_t GetGroupStep() const { return m_groups.step; }
    std::uint32_t GetGroupCount() const { return m_groups.count; }
    // Half-length of the level's running Hann sums.
    std::uint32_t GetHalfLength(std::uint32_t level) const { return m_levels[level].halfLength; }
    std::uint32_t GetRingBins(std::uint32_t level) const { return m_powerRings.GetRingBins(level); }
    std::uint32_t GetRingFrames(std::uint32_t level) const { return m_powerRings.GetRingFrames(level); }
    std::int32_t GetRingOffset(std::uint32_t level) const { return m_powerRings.GetRingOffset(level); }
    // Delay line of every level's output: the levels leave it with level 0's delay plus this.
    std::uint32_t GetLevelShift() const { return m_shift; }
    float GetLevelBias(std::uint32_t group, std::uint32_t level) const;
    // The weight of a level in a group for the channel mixed last.
    double GetLevelWeight(std::uint32_t level, std::uint32_t group) const;
    // Whether a chunk's mix may run while its levels are pending (band weighting only).
    bool CanMixBesideLevels() const { return m_schedule == Schedule::kBesideMix; }
    // Waits for the work the last chunk left pending or runs it; the next chunk and every call that
    // changes the engine or its levels do so first.
    void CompleteChunk();
    // The chunk-ahead pipeline (its test hooks).
    const ChunkAhead& GetChunkAhead() const { return m_ahead; }
    // Test hook: the mix's intermediate values go to the probe (none by default), on the processing
    // thread as the mix works them out; the levels' probes get what their chunk kept once it is done
    // (at the next chunk, CompleteChunk or a change of the engine). The engine runs as without one.
    void SetProbe(DecrackleProbe* probe)
    {
        CompleteChunk();
        m_probe = probe;
    }
    // Test hook: every chunk's levels run before its mix, as where the geometry allows nothing else.
    void SetLevelsBeforeMix(bool on)
    {
        CompleteChunk();
        m_levelsBeforeMix = on;
    }

protected:
    using Level = MixLevel;
    // A chunk's input and output, and the sub-chunk and channel being mixed: what the chunk's work
    // items read.
    struct ChunkContext
    {
        const float* const* in = nullptr;
        std::uint32_t inOffset = 0;
        float* const* out = nullptr;
        std::uint32_t outOffset = 0;
        std::uint32_t subChunk = 0;
        std::uint32_t channel = 0;
    };

    // Work item of one level for the current chunk.
    void ProcessLevel(std::uint32_t level);
    // Work item of one level for the current channel and sub-chunk: the level's running sums in every
    // bin group for each of its frames read in this sub-chunk, and its raw weights after the last.
    void SmoothLevelBands(std::uint32_t level);

private:
    bool IsSetUp() const { return m_mode != Mode::kNone; }
    void ClearSetup();
    void SetupCommonSize();
    bool SetupFilterbanks();
    void SetupBandWeighting();
    void SetupHannSums();
    void SetupLevelOutputs();
    void ProcessChunk(const ChunkContext& chunk);
    bool SetupMixBesideLevels() const;
    void SetupChunkAhead();
    bool MixesBesideLevels() const;
    // ChunkAhead::Steps.
    void ProcessLevelFrames(std::uint32_t level, const float* const* in, std::uint32_t offset,
                            std::uint32_t count) override;
    void SmoothSubChunk(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk, std::int64_t stored,
                        float* ratios) override;
    std::uint32_t AnalyzeChunk(std::uint32_t level, float* const* spectra, std::uint32_t at) override;
    // ahead: from the running sums and spectra worked out a chunk ahead.
    void MixChunk(bool ahead);
    void MixSubChunk(std::uint32_t subChunk, bool ahead);
    void MixChannelByGroups(std::uint32_t channel);
    // As MixChannelByGroups, from the running sums worked out a chunk ahead.
    void MixChannelAhead(std::uint32_t channel);
    void MixWeighted(std::uint32_t channel, bool ahead);
    void PlanLevelReads(std::uint32_t channel, std::uint32_t subChunk);
    void PlanLevelRead(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk, std::int64_t stored);
    // Level l's frame f of its plan into the running sums of the channel; the sums of magnitude and
    // of power to sums (a row of the sums' layout), unless not wanted and the sums run per bin.
    void SmoothFrame(std::uint32_t level, std::uint32_t channel, std::uint32_t frame, double* sums, bool wanted);
    void RunItems(std::uint32_t count, const Util::TaskQueue::Function& function);
    void RunLevels();
    void DeliverLevelProbes();
    // The probe's running sums and raw weights of level l in the channel's sub-chunk: those of the
    // last of its frames read there, the only ones the mix forms (the frames before: empty calls).
    void ProbeLevelSums(std::uint32_t channel, std::uint32_t level, std::uint32_t frames, const double* sums,
                        const double* raw);
    // Level l's spectra into spectra from its output rows from `at` on, or, when it reads another
    // level's, only its bank's history.
    void AnalyzeLevel(std::uint32_t level, std::int32_t count, float* const* spectra, std::int32_t at);

    // How the engine mixes: nothing while it has no usable set-up (before Init, without levels, or
    // with sizes that do not fit), else by the onset mask or by band weighting.
    enum class Mode : std::uint8_t {
        kNone,
        kOnsetMask,
        kBandWeighting,
    };
    // How a chunk's levels run: in turn while two of them store into one power ring (band weighting
    // only), else as items of the queue; with a ring per level under band weighting, pending beside
    // the chunk's mix where the geometry allows (SetupMixBesideLevels, DSP::ChunkAhead).
    enum class Schedule : std::uint8_t {
        kInTurn,
        kOnQueue,
        kBesideMix,
    };
    bool m_initialized = false;
    Mode m_mode = Mode::kNone;
    Schedule m_schedule = Schedule::kOnQueue;
    float m_baseWindowSeconds = kDefaultBaseWindowSeconds;
    std::uint32_t m_hop0 = 0;
    std::uint32_t m_levelCount = 0;
    std::uint32_t m_hop = 0;
    std::uint32_t m_fftSize = 0;
    std::uint32_t m_bins = 0;
    // Per level, level 0 first: the level and what the mix keeps of it.
    std::vector<Level> m_levels;
    std::uint32_t m_smoothBase = 0;
    BandGroups m_groups;
    std::uint32_t m_wide = 0;
    // The mix's synthesis: a bank of its own, since level 0's bank analyses on a worker meanwhile.
    OversampledFilterbank m_synthesisBank;
    // Per level, the level whose spectra stand for its own, found at every chunk.
    SpectrumSharing m_sharing;
    DataTail m_mixSpectrum;
    std::unique_ptr<TransienceMixer> m_transience;

    std::uint32_t m_shift = 0;
    // The levels' power frames (or their group sums) and the band weighting over them.
    LevelPowerRings m_powerRings;
    GroupWeighting m_weighting;
    // Per level, the spectrum of the channel and sub-chunk being mixed.
    std::vector<const float*> m_mixSources;
    // The levels read in the sub-chunk mixed from sums worked out ahead (m_readCount of them).
    std::vector<std::uint32_t> m_readLevels;
    std::uint32_t m_readCount = 0;

    // The mix of a chunk reads only level output and power frames of earlier chunks, so it may run
    // from sums and spectra worked out a chunk ahead while the chunk's levels are pending; the level
    // outputs slide once they are done.
    ChunkAhead m_ahead;

    // The chunk, sub-chunk and channel the work items belong to.
    ChunkContext m_chunk;
    Util::TaskQueue::Function m_levelItem;
    Util::TaskQueue::Function m_bandItem;
    DecrackleProbe* m_probe = nullptr;
    bool m_levelsBeforeMix = false;
};

} // namespace DSP
