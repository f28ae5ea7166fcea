#include "dsp/decrackle/ChunkAhead.h"

#include "dsp/decrackle/LevelPowerRings.h"

#include <algorithm>
#include <chrono>

namespace DSP {

namespace {

// A level's chunk of work, for the slices before any step is measured.
constexpr double kEstimatedLevelSeconds = 20e-6;

} // namespace

ChunkAhead::ChunkAhead(Steps& steps)
    : m_engine(steps)
      // Finest levels first: they cost the most, so the coarser ones fill in behind them.
      ,
      m_sumsItem([this](std::uint32_t item) {
          const std::uint32_t level = m_layout.levels - 1 - item;
          SmoothChunk(level, m_target, m_stored[level]);
          AnalyzeChunk(level, m_target, 0);
      }),
      m_groupItem([this](std::uint32_t group) {
          const std::uint32_t* levels = m_groups.GetLevels(group);
          for (std::uint32_t i = 0; i < m_groups.GetLevelCount(group); ++i)
              RunLevelAhead(levels[i]);
      })
{
}

// The engine completes the chunk before it goes, while its levels are there.
ChunkAhead::~ChunkAhead() = default;

void ChunkAhead::Configure(const Layout& layout)
{
    m_layout = layout;
    m_levelHops.assign(layout.levelHops, layout.levelHops + layout.levels);
    m_layout.levelHops = m_levelHops.data();
    m_layout.levelOctaves = nullptr;
    const auto channels = static_cast<std::int32_t>(layout.channels);
    const std::uint32_t subChunks = layout.chunk / layout.subChunk;
    m_input.Configure(channels, 0, static_cast<std::int32_t>(layout.chunk), 0, true);
    // Rows only for the reads: a level d octaves coarser than the common spectrum is read in one
    // sub-chunk of 2^d.
    m_firstRow.assign(layout.levels, 0);
    m_reads.assign(layout.levels, 0);
    m_readIndex.assign(std::size_t{layout.levels} * subChunks, kNoRead);
    std::uint32_t rows = 0;
    for (std::uint32_t l = 0; l < layout.levels; ++l) {
        m_firstRow[l] = rows;
        for (std::uint32_t i = 0; i < subChunks; ++i)
            if (LevelPowerRings::FramesPerSubChunk(i, layout.levelOctaves[l]) != 0)
                m_readIndex[std::size_t{l} * subChunks + i] = m_reads[l]++;
        rows += layout.channels * m_reads[l];
    }
    const auto chunkFloats = static_cast<std::int32_t>(subChunks * layout.frameFloats);
    for (std::uint32_t set = 0; set < 2; ++set) {
        m_ratios[set].Configure(static_cast<std::int32_t>(rows), 0, static_cast<std::int32_t>(layout.ratioValues), 0,
                                true);
        m_spectra[set].resize(layout.levels);
        for (DataTail& spectra : m_spectra[set])
            spectra.Configure(channels, 0, chunkFloats, 0, true);
        m_sources[set].resize(layout.levels);
        for (std::uint32_t l = 0; l < layout.levels; ++l)
            m_sources[set][l] = l;
    }
    m_stored.assign(layout.levels, 0);
    // Until measured, a level costs its hops per chunk.
    std::vector<double> estimates(layout.levels);
    for (std::uint32_t l = 0; l < layout.levels; ++l)
        estimates[l] = static_cast<double>(layout.chunk / m_levelHops[l]);
    m_groups.Configure(estimates.data(), layout.levels);
    m_chunksGrouped = 0;
    BuildSteps();
    Clear();
}

// Per level, finest first: its chunk in steps of whole hops, then its running sums, then its spectra.
void ChunkAhead::BuildSteps()
{
    m_steps.clear();
    const std::uint32_t chunk = m_layout.chunk;
    for (std::uint32_t item = 0; item < m_layout.levels; ++item) {
        const std::uint32_t level = m_layout.levels - 1 - item;
        const std::uint32_t hop = m_levelHops[level];
        const std::uint32_t hops = chunk / hop;
        // The most hops per step within the share that divide the chunk's hops.
        std::uint32_t perStep = std::max(1u, hops / kLevelStepsPerChunk);
        while (hops % perStep != 0)
            --perStep;
        for (std::uint32_t offset = 0; offset < chunk; offset += perStep * hop)
            m_steps.push_back({StepKind::kLevelFrames, level, offset, perStep * hop});
        m_steps.push_back({StepKind::kSmooth, level, 0, 0});
        m_steps.push_back({StepKind::kAnalyze, level, 0, 0});
    }
    // Until measured, a level's chunk takes as long as any other's, its sums and spectra a tenth.
    m_stepSeconds.resize(m_steps.size());
    m_stepStart.assign(m_steps.size() + 1, 0.0);
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        m_stepSeconds[i] = step.kind == StepKind::kLevelFrames
                               ? kEstimatedLevelSeconds * static_cast<double>(step.count) / chunk
                               : kEstimatedLevelSeconds / 10.0;
    }
}

// Where every step starts in the time of the steps before it, from the times of the last chunks.
void ChunkAhead::PlanSlices()
{
    double total = 0.0;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        m_stepStart[i] = total;
        total += m_stepSeconds[i];
    }
    m_stepStart[m_steps.size()] = total;
    m_plannedSeconds = total;
}

// A step belongs to the slice its middle falls in.
std::uint32_t ChunkAhead::StepsOfSlices(std::uint64_t slices) const
{
    const auto steps = static_cast<std::uint32_t>(m_steps.size());
    if (slices >= kSlicesPerChunk)
        return steps;
    const double end = m_plannedSeconds * static_cast<double>(slices) / kSlicesPerChunk;
    std::uint32_t count = m_next;
    while (count < steps && m_stepStart[count] + 0.5 * m_stepSeconds[count] < end)
        ++count;
    return count;
}

void ChunkAhead::Clear()
{
    m_state = State::kNone;
    m_queue = nullptr;
    m_next = static_cast<std::uint32_t>(m_steps.size());
    m_advanced = 0;
}

void ChunkAhead::BeginChunk(const float* const* in, std::uint32_t inOffset, const std::uint32_t* framesStored,
                            Util::TaskQueue* queue)
{
    for (std::uint32_t c = 0; c < m_layout.channels; ++c)
        std::copy_n(in[c] + inOffset, m_layout.chunk, m_input.GetChannel(static_cast<std::int32_t>(c)));
    for (std::uint32_t l = 0; l < m_layout.levels; ++l)
        m_stored[l] = std::int64_t{framesStored[l]} + static_cast<std::int64_t>(m_layout.chunk / m_levelHops[l]);
    if (m_state == State::kDone) {
        m_mixed ^= 1;
    } else {
        m_target = m_mixed;
        if (queue != nullptr)
            queue->Run(m_layout.levels, m_sumsItem);
        else
            for (std::uint32_t item = 0; item < m_layout.levels; ++item)
                m_sumsItem(item);
    }
    m_target = m_mixed ^ 1;
    m_state = State::kNone;
}

void ChunkAhead::Start(Util::TaskQueue* queue)
{
    if (queue != nullptr && queue->IsParallel()) {
        GroupLevels(*queue);
        if (queue->Start(m_groups.GetGroupCount(), m_groupItem))
            m_queue = queue;
        m_state = State::kOnWorkers;
        return;
    }
    PlanSlices();
    m_next = 0;
    m_advanced = 0;
    m_state = State::kSpread;
}

// The slices due once `frames` more have come: in proportion to the frames carried since the chunk,
// all of them by the due share of a chunk.
void ChunkAhead::Advance(std::uint32_t frames)
{
    if (m_state != State::kSpread)
        return;
    m_advanced += frames;
    const std::uint64_t dueFrames = std::max<std::uint64_t>(1, std::uint64_t{m_layout.chunk} * kDueNumerator);
    RunDueSteps(StepsOfSlices(m_advanced * kSlicesPerChunk * kDueDenominator / dueFrames));
}

bool ChunkAhead::Complete()
{
    if (m_queue != nullptr) {
        Util::TaskQueue* queue = m_queue;
        m_queue = nullptr;
        queue->Wait();
    }
    if (m_state == State::kSpread)
        RunDueSteps(static_cast<std::uint32_t>(m_steps.size()));
    if (m_state != State::kOnWorkers && m_state != State::kSpread)
        return false;
    m_state = State::kDone;
    return true;
}

bool ChunkAhead::TakeWorkedOut()
{
    const bool done = m_state == State::kDone;
    if (done)
        m_mixed ^= 1;
    m_state = State::kNone;
    return done;
}

void ChunkAhead::RunDueSteps(std::uint32_t due)
{
    if (m_next >= due)
        return;
    auto start = std::chrono::steady_clock::now();
    for (; m_next < due; ++m_next) {
        RunStep(m_steps[m_next]);
        ++m_stepsRun;
        const auto end = std::chrono::steady_clock::now();
        m_stepSeconds[m_next] = 0.5 * (m_stepSeconds[m_next] + std::chrono::duration<double>(end - start).count());
        start = end;
    }
}

void ChunkAhead::RunStep(const Step& step)
{
    switch (step.kind) {
    case StepKind::kLevelFrames:
        m_engine.ProcessLevelFrames(step.level, m_input.GetChannelPointers(), step.offset, step.count);
        return;
    case StepKind::kSmooth:
        SmoothChunk(step.level, m_target, StoredAfterNext(step.level));
        return;
    case StepKind::kAnalyze:
        // The rows that the slide makes the next chunk's.
        AnalyzeChunk(step.level, m_target, m_layout.chunk);
        return;
    }
}

void ChunkAhead::RunLevelAhead(std::uint32_t level)
{
    const auto start = std::chrono::steady_clock::now();
    m_engine.ProcessLevelFrames(level, m_input.GetChannelPointers(), 0, m_layout.chunk);
    SmoothChunk(level, m_target, StoredAfterNext(level));
    AnalyzeChunk(level, m_target, m_layout.chunk);
    m_groups.Learn(level, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// One group per worker and one more, which the calling thread takes when it comes to Wait before a
// worker is free. Between runs: the last run's measurements are in.
void ChunkAhead::GroupLevels(const Util::TaskQueue& queue)
{
    m_groups.SetGroupCount(queue.GetWorkerCount() + 1);
    if (++m_chunksGrouped < kRegroupChunks)
        return;
    m_chunksGrouped = 0;
    m_groups.Rebalance();
}

void ChunkAhead::SmoothChunk(std::uint32_t level, std::uint32_t set, std::int64_t stored)
{
    for (std::uint32_t c = 0; c < m_layout.channels; ++c)
        for (std::uint32_t i = 0; i < m_layout.chunk / m_layout.subChunk; ++i)
            if (Reads(level, i))
                m_engine.SmoothSubChunk(level, c, i, stored, m_ratios[set].GetChannel(RatiosRow(c, i, level)));
}

void ChunkAhead::AnalyzeChunk(std::uint32_t level, std::uint32_t set, std::uint32_t at)
{
    m_sources[set][level] = m_engine.AnalyzeChunk(level, m_spectra[set][level].GetChannelPointers(), at);
}

const float* ChunkAhead::GetRatios(std::uint32_t channel, std::uint32_t subChunk, std::uint32_t level) const
{
    return m_ratios[m_mixed].GetChannel(RatiosRow(channel, subChunk, level));
}

const float* ChunkAhead::GetSpectrum(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk) const
{
    const DataTail& spectra = m_spectra[m_mixed][m_sources[m_mixed][level]];
    return spectra.GetChannel(static_cast<std::int32_t>(channel)) + std::size_t{subChunk} * m_layout.frameFloats;
}

bool ChunkAhead::Reads(std::uint32_t level, std::uint32_t subChunk) const
{
    const std::uint32_t subChunks = m_layout.chunk / m_layout.subChunk;
    return m_readIndex[std::size_t{level} * subChunks + subChunk] != kNoRead;
}

std::int32_t ChunkAhead::RatiosRow(std::uint32_t channel, std::uint32_t subChunk, std::uint32_t level) const
{
    const std::uint32_t subChunks = m_layout.chunk / m_layout.subChunk;
    const std::uint32_t read = m_readIndex[std::size_t{level} * subChunks + subChunk];
    return static_cast<std::int32_t>(m_firstRow[level] + channel * m_reads[level] + read);
}

std::int64_t ChunkAhead::StoredAfterNext(std::uint32_t level) const
{
    return m_stored[level] + static_cast<std::int64_t>(m_layout.chunk / m_levelHops[level]);
}

} // namespace DSP
