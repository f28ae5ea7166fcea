#pragma once

// DSP::ChunkAhead: the chunk-ahead pipeline of the multi-resolution engine (DSP::ProcessMR). The call
// that completes a chunk mixes it from running sums and level spectra worked out one chunk ahead, and
// leaves pending: every level's chunk, then the level's running sums and spectra of the next chunk.
// A parallel queue runs that work past the call in groups of levels balanced by the time each level
// takes (DSP::LevelGroups): one group per worker, always the same, so that a level's state stays in
// one worker's cache, and one more for whichever thread is free first (the caller, when it comes to
// the next chunk before the workers are done). Otherwise it is cut into steps (a
// few of a level's hops, a level's running sums, a level's spectra), run in a few slices of about
// equal time (each step's time as measured over the chunks before): a host call runs the slices due
// by the frames carried since the chunk (Advance), so that the work is done within most of a chunk's
// frames; Complete runs what is left. A slice runs many steps in one call rather than a few in every
// call, so that the tables, rings and code a level's hops share are brought into the caches once
// for the slice, not again at every call. Both give the same values: each level's steps run in
// the same order, and levels touch nothing of each other's.
//
// Two sets of sums and spectra: the one mixed and the one being worked out. Configure allocates, at
// set-up; the rest runs on the processing thread without allocating. Owned by the engine; no locking.

#include "dsp/decrackle/LevelGroups.h"

#include "plugincore/dsp/DataTail.h"

#include "qvbase/util/TaskQueue.h"

#include <cstdint>
#include <vector>

namespace DSP {

class ChunkAhead
{
public:
    // What the pipeline has the engine do.
    class Steps
    {
    public:
        // Frames [offset, offset + count) of level l's chunk (a multiple of its hop) from in.
        virtual void ProcessLevelFrames(std::uint32_t level, const float* const* in, std::uint32_t offset,
                                        std::uint32_t count) = 0;
        // Level l's running sums of a channel's sub-chunk that reads the level, for rings holding
        // `stored` frames once the level has stored the chunk's, and their ratios into ratios.
        virtual void SmoothSubChunk(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk,
                                    std::int64_t stored, float* ratios) = 0;
        // Level l's spectra of every sub-chunk of a chunk from its output rows from `at` on; answers
        // the level whose spectra stand for its own.
        virtual std::uint32_t AnalyzeChunk(std::uint32_t level, float* const* spectra, std::uint32_t at) = 0;

    protected:
        ~Steps() = default;
    };

    // The sizes of one engine set-up.
    struct Layout
    {
        std::uint32_t channels = 0;
        std::uint32_t levels = 0;
        // Level 0's hop (the chunk) and the mixing hop (the sub-chunk).
        std::uint32_t chunk = 0;
        std::uint32_t subChunk = 0;
        // Floats of a row of ratios of the running sums, of one spectrum frame.
        std::uint32_t ratioValues = 0;
        std::uint32_t frameFloats = 0;
        // Per level, its hop (a divisor of the chunk), and its octaves coarser than the common
        // spectrum, which say the sub-chunks that read it (DSP::LevelPowerRings::FramesPerSubChunk).
        const std::uint32_t* levelHops = nullptr;
        const std::int32_t* levelOctaves = nullptr;
    };

    // The chunk's share of the frames by which spread work is due: 4/5.
    static constexpr std::uint32_t kDueNumerator = 4;
    static constexpr std::uint32_t kDueDenominator = 5;
    // A level's chunk runs in about this many steps of whole hops (fewer when it has fewer hops).
    static constexpr std::uint32_t kLevelStepsPerChunk = 16;
    // The spread work runs in this many slices.
    static constexpr std::uint32_t kSlicesPerChunk = 4;
    // The workers' groups of levels are weighed again after this many chunks.
    static constexpr std::uint32_t kRegroupChunks = 16;

    explicit ChunkAhead(Steps& steps);
    ~ChunkAhead();

    ChunkAhead(const ChunkAhead&) = delete;
    ChunkAhead& operator=(const ChunkAhead&) = delete;

    void Configure(const Layout& layout);
    // Nothing worked out ahead, nothing pending; the next chunk works out its own sums first.
    void Clear();

    // The call that completes a chunk, before its mix: keeps a copy of the chunk's input for the
    // levels, and makes the sums and spectra of the chunk the mixed set, working them out now when
    // the last chunk did not. framesStored: per level, the frames in its ring before the chunk.
    void BeginChunk(const float* const* in, std::uint32_t inOffset, const std::uint32_t* framesStored,
                    Util::TaskQueue* queue);
    // The chunk's levels and the next chunk's sums become pending: on the workers of a parallel
    // queue (they start at once), else spread over the following Advance calls.
    void Start(Util::TaskQueue* queue);
    // A host call carrying `frames` frames: the spread work due by then.
    void Advance(std::uint32_t frames);
    // Waits for the workers or runs the spread work left. True when the levels of a chunk were
    // pending (their output lines may slide now).
    bool Complete();
    // A chunk mixed the engine's own way (its levels first): true when the last chunk worked out this
    // one's sums and spectra, which become the mixed set; nothing is worked out ahead afterwards.
    bool TakeWorkedOut();

    // The mixed set: the ratios of level l's running sums after its last frame read in a channel's
    // sub-chunk (one that reads the level), and the spectrum it mixes there (of the level that stands
    // for it).
    const float* GetRatios(std::uint32_t channel, std::uint32_t subChunk, std::uint32_t level) const;
    const float* GetSpectrum(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk) const;

    // Test hooks: the steps of a chunk's spread work, those run of the pending work (all of them
    // while none is pending), and the steps run since construction.
    std::uint32_t GetStepCount() const { return static_cast<std::uint32_t>(m_steps.size()); }
    std::uint32_t GetStepsDone() const { return m_next; }
    std::uint64_t GetStepsRun() const { return m_stepsRun; }

private:
    enum class StepKind : std::uint8_t {
        kLevelFrames,
        kSmooth,
        kAnalyze,
    };
    struct Step
    {
        StepKind kind;
        std::uint32_t level;
        std::uint32_t offset;
        std::uint32_t count;
    };
    // Nothing pending; the chunk's levels and the next chunk's sums on the workers, or spread; the
    // next chunk's sums out in the other set.
    enum class State : std::uint8_t {
        kNone,
        kOnWorkers,
        kSpread,
        kDone,
    };

    void BuildSteps();
    void RunStep(const Step& step);
    void RunDueSteps(std::uint32_t due);
    // The steps of the first `slices` slices; each step's time is measured as it runs.
    std::uint32_t StepsOfSlices(std::uint64_t slices) const;
    void PlanSlices();
    // Level l's running sums of every channel and sub-chunk into set `set`, for rings holding
    // `stored` frames once the level has stored its chunk's.
    void SmoothChunk(std::uint32_t level, std::uint32_t set, std::int64_t stored);
    void AnalyzeChunk(std::uint32_t level, std::uint32_t set, std::uint32_t at);
    // The chunk's level, then its running sums and spectra of the next chunk, in one, timed.
    void RunLevelAhead(std::uint32_t level);
    // The levels shared out for the queue's workers.
    void GroupLevels(const Util::TaskQueue& queue);
    // Whether sub-chunk i reads level l, and the row of its ratios.
    bool Reads(std::uint32_t level, std::uint32_t subChunk) const;
    std::int32_t RatiosRow(std::uint32_t channel, std::uint32_t subChunk, std::uint32_t level) const;
    std::int64_t StoredAfterNext(std::uint32_t level) const;

    Steps& m_engine;
    Layout m_layout;
    std::vector<std::uint32_t> m_levelHops;
    State m_state = State::kNone;
    // A copy of the chunk's input: the mix overwrites it when the engine runs in place.
    DataTail m_input;
    // The ratios, level after level, per channel the sub-chunks that read the level (RatiosRow); per
    // level its first row and its reads in a chunk, and per level and sub-chunk the read's index
    // (index level x sub-chunks + sub-chunk; kNoRead when it reads none).
    static constexpr std::uint32_t kNoRead = ~0u;
    DataTail m_ratios[2];
    std::vector<std::uint32_t> m_firstRow;
    std::vector<std::uint32_t> m_reads;
    std::vector<std::uint32_t> m_readIndex;
    // Per set and level, its spectra of every sub-chunk, one after the other per channel, and the
    // level whose spectra they are.
    std::vector<DataTail> m_spectra[2];
    std::vector<std::uint32_t> m_sources[2];
    std::uint32_t m_mixed = 0;
    std::uint32_t m_target = 0;
    // Per level, the frames its ring holds once it has stored the chunk's (modulo the ring's frames).
    std::vector<std::int64_t> m_stored;
    Util::TaskQueue* m_queue = nullptr;
    // The spread work: every level's steps in turn, the next to run, the frames carried since the
    // chunk.
    std::vector<Step> m_steps;
    // Per step, its time over the last chunks (from an estimate), and the time of the steps before
    // it when the spread work started.
    std::vector<double> m_stepSeconds;
    std::vector<double> m_stepStart;
    double m_plannedSeconds = 0.0;
    std::uint32_t m_next = 0;
    std::uint64_t m_advanced = 0;
    std::uint64_t m_stepsRun = 0;
    LevelGroups m_groups;
    std::uint32_t m_chunksGrouped = 0;
    Util::TaskQueue::Function m_sumsItem;
    Util::TaskQueue::Function m_groupItem;
};

} // namespace DSP
