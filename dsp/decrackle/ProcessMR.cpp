#include "dsp/decrackle/ProcessMR.h"

#include "dsp/decrackle/RoundHalfAway.h"
#include "dsp/decrackle/TransienceMixer.h"

#include "qvbase/util/DenormalGuard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace DSP {

namespace {

// The provisional common size: the first power of two from 8 up not below 1.5 x 10 ms of samples.
constexpr float kCommonSizeSeconds = 0.01f;
constexpr float kCommonSizeFactor = 1.5f;
constexpr std::uint32_t kMinFFTSize = 8;
// With this many levels or more the common resolution is twice the last level's.
constexpr std::uint32_t kWideLevelCount = 6;
// Window of the mixing banks by size-to-hop ratio: Kaiser-Bessel-derived below 4, Hann below 8,
// Blackman from 8.
constexpr float kKaiserAlpha = 5.0f;
constexpr std::uint32_t kHannRatio = 4;
constexpr std::uint32_t kBlackmanRatio = 8;
// Level 0's smoothing spans this share of its transform in spectrum hops.
constexpr float kSmoothBaseShare = 0.7f;
constexpr float kHalfLengthGrowth = 0.8f; // octaves of half-length per level
// Bins per group by level count: up to 4 levels, 5 or 6, and 7 or more.
constexpr std::uint32_t kGroupWidthFew = 7;
constexpr std::uint32_t kGroupWidthSome = 5;
constexpr std::uint32_t kGroupWidthMany = 3;
constexpr std::uint32_t kFewLevels = 4;
constexpr std::uint32_t kSomeLevels = 6;
std::uint32_t AtLeastOne(std::uint32_t value)
{
    return std::max(1u, value);
}

float WindowParameter(std::uint32_t fftSize, std::uint32_t hop)
{
    if (fftSize < kHannRatio * hop)
        return kKaiserAlpha;
    if (fftSize < kBlackmanRatio * hop)
        return OversampledFilterbank::kHannWindow;
    return OversampledFilterbank::kBlackmanWindow;
}

} // namespace

ProcessMR::ProcessMR()
    : m_transience(std::make_unique<TransienceMixer>()),
      m_ahead(*this)
      // Shortest windows first: they cost the most, so the longer ones fill in behind them.
      ,
      m_levelItem([this](std::uint32_t item) { ProcessLevel(m_levelCount - 1 - item); }),
      m_bandItem([this](std::uint32_t level) { SmoothLevelBands(level); })
{
}

// A subclass that owns the levels completes the chunk first (they are gone by now).
ProcessMR::~ProcessMR()
{
    CompleteChunk();
}

void ProcessMR::Init(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock)
{
    CompleteChunk();
    ProcessSR::Init(channels, sampleRate, maxBlock);
    m_initialized = true;
    for (std::uint32_t l = 0; l < m_levelCount; ++l) {
        ProcessSR* level = m_levels[l].processor;
        level->SetOwner(this);
        level->SetWindowSeconds(std::ldexp(m_baseWindowSeconds, -static_cast<int>(l)));
        level->Init(channels, sampleRate, maxBlock);
    }
    Setup();
}

void ProcessMR::SetWindowSeconds(float seconds)
{
    CompleteChunk();
    m_baseWindowSeconds = seconds;
    if (IsInitialized())
        Init(m_channels, m_sampleRate, m_maxBlock);
}

void ProcessMR::SetLevels(ProcessSR* const* levels, std::uint32_t count)
{
    CompleteChunk();
    m_levels.clear();
    m_levels.resize(count);
    for (std::uint32_t l = 0; l < count; ++l)
        m_levels[l].processor = levels[l];
    m_levelCount = count;
    // The mixing set-up belongs to the previous levels until Setup runs again.
    ClearSetup();
}

void ProcessMR::SetLevelBias(float a, float b)
{
    m_weighting.SetBias(a, b);
}

std::uint32_t ProcessMR::GetDelay() const
{
    if (!IsSetUp())
        return 0;
    const Level& first = m_levels[0];
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(first.history) + first.bank.GetWindowLength() -
                                      first.bank.GetHop()) +
           first.processor->GetDelay();
}

float ProcessMR::GetLevelBias(std::uint32_t group, std::uint32_t level) const
{
    return m_weighting.GetLevelBias(group, level);
}

double ProcessMR::GetLevelWeight(std::uint32_t level, std::uint32_t group) const
{
    return m_weighting.GetLevelWeight(level, group);
}

// ---- Set-up ----------------------------------------------------------------------------------

void ProcessMR::ClearSetup()
{
    m_mode = Mode::kNone;
    m_schedule = Schedule::kOnQueue;
    m_wide = 0;
    m_smoothBase = 0;
    m_groups = BandGroups();
    for (Level& level : m_levels)
        level.halfLength = 0;
    m_powerRings.Clear();
    m_ahead.Clear();
}

void ProcessMR::Setup()
{
    CompleteChunk();
    ClearSetup();
    if (m_levelCount == 0 || m_channels == 0)
        return;
    m_hop0 = m_levels[0].processor->GetHop();
    if (m_hop0 == 0)
        return;
    SetupCommonSize();
    // Every chunk must split into whole mixing hops.
    if (m_hop == 0 || m_hop0 % m_hop != 0 || !SetupFilterbanks()) {
        m_mode = Mode::kNone;
        m_schedule = Schedule::kOnQueue;
        return;
    }
    if (IsBandWeightingMode())
        SetupBandWeighting();
    SetupLevelOutputs();
    if (SetupMixBesideLevels()) {
        m_schedule = Schedule::kBesideMix;
        SetupChunkAhead();
    }
    m_transience->Setup(m_channels, m_sampleRate, m_maxBlock, m_baseWindowSeconds, m_fftSize, m_levels.back().history);
}

void ProcessMR::SetupCommonSize()
{
    const auto base = static_cast<std::uint32_t>(m_sampleRate * kCommonSizeSeconds + 0.5f);
    m_fftSize = kMinFFTSize;
    while (static_cast<float>(m_fftSize) < kCommonSizeFactor * static_cast<float>(base))
        m_fftSize *= 2;
    m_fftSize = std::min(m_fftSize, 2 * m_hop0);
    m_hop = m_fftSize / 2;
    // Set up from here on unless a later step fails; the band weighting's set-up tells whether rings
    // are shared, and so how the levels run.
    m_mode = m_levels[0].processor->GetSpectrumSize() != 0 ? Mode::kBandWeighting : Mode::kOnsetMask;
    m_schedule = Schedule::kOnQueue;
    if (IsBandWeightingMode()) {
        m_wide = m_levelCount >= kWideLevelCount ? 1 : 0;
        const ProcessSR& last = *m_levels.back().processor;
        m_fftSize = last.GetSpectrumSize() << m_wide;
        m_hop = last.GetSpectrumHop() << m_wide;
    }
    m_bins = m_fftSize / 2 + 1;
}

bool ProcessMR::SetupFilterbanks()
{
    const float parameter = WindowParameter(m_fftSize, m_hop);
    const auto channels = static_cast<std::int32_t>(m_channels);
    const auto frameFloats = static_cast<std::int32_t>(2 * m_bins);
    const auto spectrumRate = static_cast<std::int32_t>(m_sampleRate / static_cast<float>(AtLeastOne(m_hop)));
    for (Level& level : m_levels) {
        // A new bank, nothing of the old one's set-up kept.
        level.bank = OversampledFilterbank();
        OversampledFilterbank& bank = level.bank;
        bank.Init(channels, static_cast<std::int32_t>(m_sampleRate), m_maxBlock);
        bank.SetPackedAnalysis(true);
        const auto size = static_cast<std::int32_t>(m_fftSize);
        if (!bank.Setup(size, static_cast<std::int32_t>(m_hop), parameter, size))
            return false;
        level.spectra.Configure(channels, spectrumRate, frameFloats, 0, true);
    }
    m_sharing.Setup(m_levelCount);
    m_synthesisBank.Init(channels, static_cast<std::int32_t>(m_sampleRate), m_maxBlock);
    const auto size = static_cast<std::int32_t>(m_fftSize);
    if (!m_synthesisBank.Setup(size, static_cast<std::int32_t>(m_hop), parameter, size))
        return false;
    m_mixSpectrum.Configure(channels, spectrumRate, frameFloats, 0, true);
    m_mixSources.assign(m_levelCount, nullptr);
    m_readLevels.assign(m_levelCount, 0);
    return true;
}

void ProcessMR::SetupBandWeighting()
{
    const ProcessSR& first = *m_levels[0].processor;
    const float smoothBase = kSmoothBaseShare * static_cast<float>(first.GetFFTSize()) /
                             static_cast<float>(AtLeastOne(first.GetSpectrumHop()));
    m_smoothBase = static_cast<std::uint32_t>(std::max(1, RoundHalfAway(smoothBase)));
    m_groups.bins = m_bins;
    m_groups.width = m_levelCount <= kFewLevels    ? kGroupWidthFew
                     : m_levelCount <= kSomeLevels ? kGroupWidthSome
                                                   : kGroupWidthMany;
    m_groups.step = m_groups.width / 2;
    m_groups.count = m_bins > m_groups.width ? std::max(1u, (m_bins - m_groups.width) / m_groups.step) : 1u;
    m_groups.stride = (m_groups.count + BandGroups::kAlignment - 1) / BandGroups::kAlignment * BandGroups::kAlignment;
    SetupHannSums();
    m_powerRings.Setup(m_levels, m_channels, m_groups, m_smoothBase, m_wide);
    m_schedule = m_powerRings.SharesRings() ? Schedule::kInTurn : Schedule::kOnQueue;
    for (Level& level : m_levels)
        level.storedAtMix = 0;
    m_weighting.Setup(m_levels, m_channels, m_groups, m_powerRings);
}

// Level k's running sums span 2 F_k + 1 of its frames, F_k = rnd(smoothBase x 0.5 x 2^(0.8 k)).
void ProcessMR::SetupHannSums()
{
    for (std::uint32_t k = 0; k < m_levelCount; ++k) {
        const float growth = std::pow(2.0f, kHalfLengthGrowth * static_cast<float>(k));
        m_levels[k].halfLength =
            static_cast<std::uint32_t>(std::max(0, RoundHalfAway(static_cast<float>(m_smoothBase) * 0.5f * growth)));
    }
}

// Every level's output line delays it so that all leave with level 0's delay plus the shift that
// centres the running sums.
void ProcessMR::SetupLevelOutputs()
{
    const ProcessSR& first = *m_levels[0].processor;
    std::int64_t shift = 0;
    if (IsBandWeightingMode())
        shift = static_cast<std::int64_t>(m_levels[0].halfLength) * first.GetSpectrumHop() + first.GetFFTSize() / 2 -
                (static_cast<std::int64_t>(m_fftSize) - m_hop) / 2;
    m_shift = static_cast<std::uint32_t>(std::max<std::int64_t>(0, shift));
    std::uint32_t longest = 0;
    for (Level& level : m_levels) {
        const std::int64_t history = shift + first.GetDelay() - static_cast<std::int64_t>(level.processor->GetDelay());
        level.history = static_cast<std::uint32_t>(std::max<std::int64_t>(0, history));
        level.out.Configure(m_channels, level.history + m_hop0);
        longest = std::max(longest, level.history);
    }
    // The chunks after which a change of the levels' outputs has left every line and mixing bank,
    // with one more for the rows analysed a chunk ahead.
    const std::uint32_t held = longest + m_fftSize;
    m_sharing.SetWaitChunks((held + m_hop0 - 1) / m_hop0 + 2);
}

// The mix of a chunk may run beside its levels when it reads nothing they write: each level's
// output line holds at least a chunk of history before the rows the level writes, and the power
// frames a chunk's mix reads were all stored before the chunk, in ring slots its own frames leave.
bool ProcessMR::SetupMixBesideLevels() const
{
    if (m_mode != Mode::kBandWeighting || m_schedule != Schedule::kOnQueue)
        return false;
    const std::uint32_t subChunks = m_hop0 / m_hop;
    for (std::uint32_t k = 0; k < m_levelCount; ++k) {
        const std::uint32_t hop = m_levels[k].processor->GetHop();
        // The rows of the next chunk are final as well: the level's spectra of it are analysed ahead.
        if (m_levels[k].history < 2 * m_hop0 || hop == 0 || m_hop0 % hop != 0)
            return false;
        // Frames are counted from the ring's count after the chunk, whose last `stored` are its own.
        const auto stored = static_cast<std::int64_t>(m_hop0 / hop);
        const std::int64_t offset = m_powerRings.GetRingOffset(k);
        const std::int64_t last = offset + LevelPowerRings::LastFrameRead(subChunks, m_powerRings.GetRead(k).octaves);
        if (offset < -static_cast<std::int64_t>(m_powerRings.GetRingFrames(k)) || last >= -stored)
            return false;
    }
    return true;
}

void ProcessMR::SetupChunkAhead()
{
    std::vector<std::uint32_t> hops(m_levelCount);
    std::vector<std::int32_t> octaves(m_levelCount);
    for (std::uint32_t k = 0; k < m_levelCount; ++k) {
        hops[k] = m_levels[k].processor->GetHop();
        octaves[k] = m_powerRings.GetRead(k).octaves;
    }
    m_ahead.Configure({
        .channels = m_channels,
        .levels = m_levelCount,
        .chunk = m_hop0,
        .subChunk = m_hop,
        .ratioValues = m_groups.stride,
        .frameFloats = 2 * m_bins,
        .levelHops = hops.data(),
        .levelOctaves = octaves.data(),
    });
}

// ---- Processing ------------------------------------------------------------------------------

void ProcessMR::Reset()
{
    CompleteChunk();
    if (!IsSetUp())
        return;
    for (Level& level : m_levels) {
        level.processor->Reset();
        level.bank.Reset();
        level.spectra.Fill(0.0f);
        level.out.Clear();
    }
    m_synthesisBank.Reset();
    m_mixSpectrum.Fill(0.0f);
    m_transience->Reset();
    if (IsBandWeightingMode()) {
        m_powerRings.Reset();
        m_weighting.Reset();
    }
    m_ahead.Clear();
    m_sharing.Reset();
}

void ProcessMR::StoreLevelPower(const float* const* rows, std::uint32_t binCount)
{
    m_powerRings.Store(rows, binCount);
}

void ProcessMR::Process(const float* const* in, std::uint32_t count, float* const* out, std::uint32_t inOffset,
                        std::uint32_t outOffset)
{
    if (!IsSetUp() || count == 0 || count % m_hop0 != 0 || count > m_maxBlock)
        return;
    for (std::uint32_t chunk = 0; chunk < count / m_hop0; ++chunk)
        ProcessChunk({
            .in = in,
            .inOffset = inOffset + chunk * m_hop0,
            .out = out,
            .outOffset = outOffset + chunk * m_hop0,
        });
}

void ProcessMR::RunItems(std::uint32_t count, const Util::TaskQueue::Function& function)
{
    Util::TaskQueue* queue = GetTaskQueue();
    if (queue != nullptr) {
        queue->Run(count, function);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        function(i);
}

// Each level writes its own output line and, when no other level shares its ring, its own ring;
// levels that share one store into it in level order.
void ProcessMR::RunLevels()
{
    if (m_schedule == Schedule::kInTurn) {
        for (std::uint32_t l = 0; l < m_levelCount; ++l)
            ProcessLevel(l);
        return;
    }
    RunItems(m_levelCount, m_levelItem);
}

// The levels' stages in level order, whichever threads ran them.
void ProcessMR::DeliverLevelProbes()
{
    for (Level& level : m_levels)
        level.processor->DeliverProbe();
}

bool ProcessMR::MixesBesideLevels() const
{
    return CanMixBesideLevels() && !m_levelsBeforeMix;
}

void ProcessMR::AnalyzeLevel(std::uint32_t level, std::int32_t count, float* const* spectra, std::int32_t at)
{
    Level& mixed = m_levels[level];
    if (m_sharing.GetSource(level) == level)
        mixed.bank.Analyze(mixed.out.GetRows(), count, spectra, at, 0);
    else
        mixed.bank.SkipAnalysis(mixed.out.GetRows(), count, at);
}

void ProcessMR::ProcessChunk(const ChunkContext& chunk)
{
    CompleteChunk();
    m_sharing.Find(m_levels);
    m_chunk = chunk;
    if (MixesBesideLevels()) {
        // The chunk's running sums, unless the last chunk worked them out; the levels and the next
        // chunk's sums are left pending, and the mix runs here.
        Util::TaskQueue* queue = GetTaskQueue();
        m_ahead.BeginChunk(chunk.in, chunk.inOffset, m_powerRings.GetFramesStored(), queue);
        m_ahead.Start(queue);
        MixChunk(true);
        return;
    }
    RunLevels();
    DeliverLevelProbes();
    if (IsBandWeightingMode()) {
        for (std::uint32_t l = 0; l < m_levelCount; ++l)
            m_levels[l].storedAtMix = m_powerRings.GetFramesStored(l);
    } else {
        m_transience->MeasureChunk(chunk.in, m_hop0, chunk.inOffset);
    }
    // After a chunk mixed beside its levels (levels before the mix since), the sums of this chunk are
    // out already.
    MixChunk(m_ahead.TakeWorkedOut());
    for (Level& level : m_levels)
        level.out.Slide(m_hop0);
    if (!IsBandWeightingMode())
        m_transience->EndChunk();
}

void ProcessMR::MixChunk(bool ahead)
{
    for (std::uint32_t i = 0; i < m_hop0 / m_hop; ++i)
        MixSubChunk(i, ahead);
}

void ProcessMR::CompleteChunk()
{
    if (!m_ahead.Complete())
        return;
    DeliverLevelProbes();
    for (Level& level : m_levels)
        level.out.Slide(m_hop0);
}

void ProcessMR::ProcessLevel(std::uint32_t level)
{
    Util::DenormalGuard guard;
    Level& mixed = m_levels[level];
    mixed.processor->Process(m_chunk.in, m_hop0, mixed.out.GetRows(), m_chunk.inOffset, mixed.history);
}

// Frames from `offset` of a chunk that starts in[c] into the level's output line behind its history.
void ProcessMR::ProcessLevelFrames(std::uint32_t level, const float* const* in, std::uint32_t offset,
                                   std::uint32_t count)
{
    Util::DenormalGuard guard;
    Level& mixed = m_levels[level];
    mixed.processor->Process(in, count, mixed.out.GetRows(), offset, mixed.history + offset);
}

void ProcessMR::SmoothSubChunk(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk, std::int64_t stored,
                               float* ratios)
{
    PlanLevelRead(level, channel, subChunk, stored);
    // Only the last frame's sums are mixed.
    const std::uint32_t frames = m_powerRings.GetRead(level).frames;
    double* sums = m_weighting.GetSmoothSums(level);
    for (std::uint32_t f = 0; f < frames; ++f)
        SmoothFrame(level, channel, f, sums, f + 1 == frames);
    // No probe takes the sums worked out ahead: they need not keep the clamp.
    if (frames != 0)
        m_weighting.LevelRatios(level, sums, ratios, false);
}

std::uint32_t ProcessMR::AnalyzeChunk(std::uint32_t level, float* const* spectra, std::uint32_t at)
{
    AnalyzeLevel(level, static_cast<std::int32_t>(m_hop0), spectra, static_cast<std::int32_t>(at));
    return m_sharing.GetSource(level);
}

void ProcessMR::MixSubChunk(std::uint32_t subChunk, bool ahead)
{
    const auto hop = static_cast<std::int32_t>(m_hop);
    const auto at = static_cast<std::int32_t>(subChunk * m_hop);
    if (!ahead) {
        for (std::uint32_t k = 0; k < m_levelCount; ++k)
            AnalyzeLevel(k, hop, m_levels[k].spectra.GetChannelPointers(), at);
    }
    m_chunk.subChunk = subChunk;
    if (ahead && IsBandWeightingMode()) {
        // The same levels are read in every channel.
        m_readCount = 0;
        for (std::uint32_t l = 0; l < m_levelCount; ++l)
            if (LevelPowerRings::FramesPerSubChunk(subChunk, m_powerRings.GetRead(l).octaves) != 0)
                m_readLevels[m_readCount++] = l;
    }
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        if (IsBandWeightingMode()) {
            if (ahead)
                MixChannelAhead(c);
            else
                MixChannelByGroups(c);
            continue;
        }
        const float* levels[TransienceMixer::kLevels];
        for (std::uint32_t k = 0; k < TransienceMixer::kLevels; ++k)
            levels[k] = m_levels[m_sharing.GetSource(std::min(k, m_levelCount - 1))].spectra.GetChannel(
                static_cast<std::int32_t>(c));
        m_transience->Mix(levels, m_mixSpectrum.GetChannel(static_cast<std::int32_t>(c)), subChunk * m_hop);
    }
    const auto outOffset = static_cast<std::int32_t>(m_chunk.outOffset + subChunk * m_hop);
    m_synthesisBank.Synthesize(m_chunk.out, hop, m_mixSpectrum.GetChannelPointers(), outOffset, 0);
}

// Each level's running sums give its raw weight per group; the normalised weights then spread over
// the groups' output bins, and the mix is one weighted sum of the level spectra over all bins.
void ProcessMR::MixChannelByGroups(std::uint32_t channel)
{
    m_chunk.channel = channel;
    PlanLevelReads(channel, m_chunk.subChunk);
    RunItems(m_levelCount, m_bandItem);
    if (m_probe != nullptr)
        for (std::uint32_t l = 0; l < m_levelCount; ++l)
            ProbeLevelSums(channel, l, m_powerRings.GetRead(l).frames, m_weighting.GetSmoothSums(l),
                           m_weighting.GetRawWeights(channel, l));
    MixWeighted(channel, false);
}

void ProcessMR::MixChannelAhead(std::uint32_t channel)
{
    m_chunk.channel = channel;
    for (std::uint32_t i = 0; i < m_readCount; ++i) {
        const std::uint32_t l = m_readLevels[i];
        m_weighting.LevelRawWeights(l, m_ahead.GetRatios(channel, m_chunk.subChunk, l),
                                    m_weighting.GetRawWeights(channel, l));
    }
    if (m_probe != nullptr)
        for (std::uint32_t i = 0; i < m_readCount; ++i) {
            const std::uint32_t l = m_readLevels[i];
            const std::uint32_t frames =
                LevelPowerRings::FramesPerSubChunk(m_chunk.subChunk, m_powerRings.GetRead(l).octaves);
            // Worked out ahead, the sums leave only their ratios.
            ProbeLevelSums(channel, l, frames, nullptr, m_weighting.GetRawWeights(channel, l));
        }
    MixWeighted(channel, true);
}

void ProcessMR::ProbeLevelSums(std::uint32_t channel, std::uint32_t level, std::uint32_t frames, const double* sums,
                               const double* raw)
{
    if (frames == 0)
        return;
    const double* none = nullptr;
    for (std::uint32_t f = 0; f + 1 < frames; ++f)
        for (std::string_view stage :
             {DecrackleProbe::kSmoothMag, DecrackleProbe::kSmoothPow, DecrackleProbe::kRawWeight})
            m_probe->Stage(stage, channel, level, none, 0);
    if (sums != nullptr) {
        m_probe->Stage(DecrackleProbe::kSmoothMag, channel, level, sums, m_groups.count);
        m_probe->Stage(DecrackleProbe::kSmoothPow, channel, level, sums + m_groups.stride, m_groups.count);
    } else {
        m_probe->Stage(DecrackleProbe::kSmoothMag, channel, level, none, 0);
        m_probe->Stage(DecrackleProbe::kSmoothPow, channel, level, none, 0);
    }
    m_probe->Stage(DecrackleProbe::kRawWeight, channel, level, raw, m_groups.count);
}

// The level spectra of the sub-chunk, analysed a chunk ahead while the mix is, else just now, mixed
// by the weighting.
void ProcessMR::MixWeighted(std::uint32_t channel, bool ahead)
{
    m_chunk.channel = channel;
    const auto c = static_cast<std::int32_t>(channel);
    for (std::uint32_t l = 0; l < m_levelCount; ++l)
        m_mixSources[l] = ahead ? m_ahead.GetSpectrum(l, channel, m_chunk.subChunk)
                                : m_levels[m_sharing.GetSource(l)].spectra.GetChannel(c);
    float* mix = m_mixSpectrum.GetChannel(c);
    m_weighting.Mix(channel, m_mixSources.data(), mix);
    if (m_probe == nullptr)
        return;
    for (std::uint32_t l = 0; l < m_levelCount; ++l)
        m_probe->Stage(DecrackleProbe::kWeight, channel, l, m_weighting.GetLevelWeights(l), m_groups.count);
    m_probe->Stage(DecrackleProbe::kMix, channel, 0, mix, 2 * m_bins);
}

// Level l's spectrum is d = L - wide - l - 1 octaves coarser than the common one. A coarser level
// is read once per frame of its own, in the sub-chunk at the middle of that frame; a finer one
// gives 2^-d frames per sub-chunk. The frames are the same for every group of the sub-chunk.
void ProcessMR::PlanLevelReads(std::uint32_t channel, std::uint32_t subChunk)
{
    for (std::uint32_t l = 0; l < m_levelCount; ++l)
        PlanLevelRead(l, channel, subChunk, m_levels[l].storedAtMix);
}

// `stored` counts the frames in the level's ring (modulo its group frames) when the chunk is mixed.
void ProcessMR::PlanLevelRead(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk, std::int64_t stored)
{
    m_powerRings.PlanRead(level, channel, subChunk, stored);
}

// Each frame read feeds every group's running sums of magnitude and power; their sparsity ratio,
// biased and raised to the eighth power, is the level's raw weight in the group. Only the last
// frame's weights are mixed. A level not read in this sub-chunk keeps its raw weights.
void ProcessMR::SmoothLevelBands(std::uint32_t level)
{
    const LevelPowerRings::LevelRead& read = m_powerRings.GetRead(level);
    const std::uint32_t channel = m_chunk.channel;
    double* sums = m_weighting.GetSmoothSums(level);
    float* ratios = m_weighting.GetRatios(level);
    double* raw = m_weighting.GetRawWeights(channel, level);
    for (std::uint32_t f = 0; f < read.frames; ++f) {
        const bool wanted = f + 1 == read.frames;
        SmoothFrame(level, channel, f, sums, wanted);
        if (!wanted)
            continue;
        m_weighting.LevelRatios(level, sums, ratios);
        m_weighting.LevelRawWeights(level, ratios, raw);
    }
}

void ProcessMR::SmoothFrame(std::uint32_t level, std::uint32_t channel, std::uint32_t frame, double* sums, bool wanted)
{
    m_weighting.SmoothFrame(level, channel, m_powerRings.GetRead(level), frame, sums, wanted);
}

} // namespace DSP
