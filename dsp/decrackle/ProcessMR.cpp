#include "dsp/decrackle/ProcessMR.h"

#include "dsp/decrackle/GroupSums.h"
#include "dsp/decrackle/RoundHalfAway.h"
#include "dsp/decrackle/SquareRoots.h"
#include "dsp/decrackle/TransienceMixer.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"
#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
constexpr double kRatioFloor = 1e-20;
constexpr double kRawWeightScale = 1e12;
constexpr double kWeightFloor = 1e-20;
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

using GroupSums::Double4;
using GroupSums::Float4;
using GroupSums::LoadTo;
using GroupSums::StoreFrom;

// A level's normalised weight from its raw weight and the inverse of the group's total: 0 below the
// floor, at most 1 (std::min(w, 1.0)); lane by lane for vectors.
[[gnu::always_inline]] inline double Normalised(double raw, double inverse)
{
    const double w = raw * inverse;
    return w < kWeightFloor ? 0.0 : std::min(w, 1.0);
}

[[gnu::always_inline]] inline void NormalisedTo(Double4& weight, const Double4& raw, const Double4& inverse)
{
    const Double4 w = raw * inverse;
    const Double4 one = {1.0, 1.0, 1.0, 1.0};
    const Double4 zero = {};
    weight = w < kWeightFloor ? zero : (one < w ? one : w);
}

// sum = x × weight (first) or sum + x × weight, float by float.
[[gnu::always_inline]] inline void AddProduct(Float4& sum, const float* x, const Float4& weight, bool first)
{
    Float4 v;
    LoadTo(v, x);
    sum = first ? v * weight : sum + v * weight;
}

// The frames a level gives sub-chunk i when its spectrum is d octaves coarser than the common one:
// from frame `first` (counted from the chunk's start in the level's frames), `count` of them.
struct FrameSpan
{
    std::uint32_t first;
    std::uint32_t count;
};

FrameSpan FramesRead(std::uint32_t i, std::int32_t d)
{
    const std::uint32_t coarser = static_cast<std::uint32_t>(std::max(0, d));
    const std::uint32_t finer = static_cast<std::uint32_t>(std::max(0, -d));
    const std::uint32_t e = d >= 0 ? i >> coarser : i << finer;
    return {e, (i << finer) - (e << coarser) == (1u << coarser) >> 1 ? 1u << finer : 0u};
}

template <typename T>
void ZeroAll(std::vector<DataTailT<T>>& tails)
{
    for (DataTailT<T>& tail : tails)
        tail.Fill(T());
}

template <typename T>
void ResetAll(std::vector<T>& items)
{
    for (T& item : items)
        item.Reset();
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
    : m_transience(std::make_unique<TransienceMixer>())
    , m_ahead(*this)
    // Shortest windows first: they cost the most, so the longer ones fill in behind them.
    , m_levelItem([this](std::uint32_t item) { ProcessLevel(m_levelCount - 1 - item); })
    , m_bandItem([this](std::uint32_t level) { SmoothLevelBands(level); })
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
    if (m_state == State::kUninitialised)
        m_state = State::kNotSetUp;
    for (std::uint32_t l = 0; l < m_levelCount; ++l) {
        ProcessSR* level = m_levels[l];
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
    m_levels.assign(levels, levels + count);
    m_levelCount = count;
    // The mixing set-up belongs to the previous levels until Setup runs again.
    ClearSetup();
}

void ProcessMR::SetLevelBias(float a, float b)
{
    m_biasA = a;
    m_biasB = b;
    BuildLevelBias();
}

std::uint32_t ProcessMR::GetDelay() const
{
    if (!IsSetUp())
        return 0;
    const OversampledFilterbank& bank = m_filterBanks[0];
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(m_levelHistory[0]) + bank.GetWindowLength() - bank.GetHop()) +
           m_levels[0]->GetDelay();
}

float ProcessMR::GetLevelBias(std::uint32_t group, std::uint32_t level) const
{
    return m_levelBias.GetChannel(static_cast<std::int32_t>(level))[group];
}

double ProcessMR::GetLevelWeight(std::uint32_t level, std::uint32_t group) const
{
    return m_levelWeights.GetChannel(static_cast<std::int32_t>(level))[group];
}

// ---- Set-up ----------------------------------------------------------------------------------

void ProcessMR::ClearSetup()
{
    if (IsInitialized())
        m_state = State::kNotSetUp;
    m_wide = 0;
    m_smoothBase = 0;
    m_groupWidth = 0;
    m_groupStep = 0;
    m_groupCount = 0;
    m_halfLengths.clear();
    m_groupRings.clear();
    m_frameRings.clear();
    m_groupFrames.clear();
    m_framesStored.clear();
    m_frameRoots.clear();
    m_ringBins.clear();
    m_ringFrames.clear();
    m_ringOffset.clear();
    m_ahead.Clear();
}

void ProcessMR::Setup()
{
    CompleteChunk();
    ClearSetup();
    if (m_levelCount == 0 || m_channels == 0)
        return;
    m_hop0 = m_levels[0]->GetHop();
    if (m_hop0 == 0)
        return;
    SetupCommonSize();
    // Every chunk must split into whole mixing hops.
    if (m_hop == 0 || m_hop0 % m_hop != 0 || !SetupFilterbanks()) {
        m_state = State::kNotSetUp;
        return;
    }
    if (IsBandWeightingMode())
        SetupBandWeighting();
    SetupLevelOutputs();
    if (SetupMixBesideLevels()) {
        m_state = State::kMixBesideLevels;
        SetupChunkAhead();
    }
    m_transience->Setup(m_channels, m_sampleRate, m_maxBlock, m_baseWindowSeconds, m_fftSize,
                        m_levelHistory.back());
    m_maxRawWeight = std::numeric_limits<double>::max() / static_cast<double>(m_levelCount);
}

void ProcessMR::SetupCommonSize()
{
    const auto base = static_cast<std::uint32_t>(m_sampleRate * kCommonSizeSeconds + 0.5f);
    m_fftSize = kMinFFTSize;
    while (static_cast<float>(m_fftSize) < kCommonSizeFactor * static_cast<float>(base))
        m_fftSize *= 2;
    m_fftSize = std::min(m_fftSize, 2 * m_hop0);
    m_hop = m_fftSize / 2;
    // Set up from here on unless a later step fails; SetupRings tells whether rings are shared.
    m_state = m_levels[0]->GetSpectrumSize() != 0 ? State::kSharedRings : State::kOnsetMask;
    if (IsBandWeightingMode()) {
        m_wide = m_levelCount >= kWideLevelCount ? 1 : 0;
        const ProcessSR& last = *m_levels.back();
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
    m_filterBanks.clear();
    m_filterBanks.resize(m_levelCount);
    m_levelSpectra.resize(m_levelCount);
    for (std::uint32_t l = 0; l < m_levelCount; ++l) {
        OversampledFilterbank& bank = m_filterBanks[l];
        bank.Init(channels, static_cast<std::int32_t>(m_sampleRate), m_maxBlock);
        bank.SetPackedAnalysis(true);
        const auto size = static_cast<std::int32_t>(m_fftSize);
        if (!bank.Setup(size, static_cast<std::int32_t>(m_hop), parameter, size))
            return false;
        m_levelSpectra[l].Configure(channels, spectrumRate, frameFloats, 0, true);
    }
    m_sharing.Setup(m_levelCount);
    m_synthesisBank.Init(channels, static_cast<std::int32_t>(m_sampleRate), m_maxBlock);
    const auto size = static_cast<std::int32_t>(m_fftSize);
    if (!m_synthesisBank.Setup(size, static_cast<std::int32_t>(m_hop), parameter, size))
        return false;
    m_mixSpectrum.Configure(channels, spectrumRate, frameFloats, 0, true);
    m_rawWeights.resize(m_channels);
    m_mixSources.assign(m_levelCount, nullptr);
    return true;
}

void ProcessMR::SetupBandWeighting()
{
    const ProcessSR& first = *m_levels[0];
    const float smoothBase = kSmoothBaseShare * static_cast<float>(first.GetFFTSize()) /
                             static_cast<float>(AtLeastOne(first.GetSpectrumHop()));
    m_smoothBase = static_cast<std::uint32_t>(std::max(1, RoundHalfAway(smoothBase)));
    m_groupWidth = m_levelCount <= kFewLevels ? kGroupWidthFew
                   : m_levelCount <= kSomeLevels ? kGroupWidthSome
                                                 : kGroupWidthMany;
    m_groupStep = m_groupWidth / 2;
    m_groupCount = m_bins > m_groupWidth ? std::max(1u, (m_bins - m_groupWidth) / m_groupStep) : 1u;
    m_sumStride = (m_groupCount + kSumAlignment - 1) / kSumAlignment * kSumAlignment;
    SetupHannSums();
    SetupRings();
    const auto levels = static_cast<std::int32_t>(m_levelCount);
    const auto sums = static_cast<std::int32_t>(2 * m_sumStride);
    m_smoothSums.Configure(levels * static_cast<std::int32_t>(m_channels), 0, sums, 0, true);
    // Raw and normalised weights are padded to whole vectors with zeros (weights of 0).
    for (DataTailT<double>& raw : m_rawWeights)
        raw.Configure(levels, 0, static_cast<std::int32_t>(m_sumStride), 0, true);
    m_levelWeights.Configure(levels, 0, static_cast<std::int32_t>(m_sumStride), 0, true);
    const std::uint32_t blocks = std::max(m_bins, (m_groupCount - 1) * m_groupStep + m_groupWidth);
    m_groupSums.Configure(levels, 0, sums, 0, true);
    m_blockSums.Configure(2 * levels, 0, static_cast<std::int32_t>(blocks), 0, true);
    m_groupTotals.assign(m_sumStride, 0.0);
    SetupGroupFloats();
    SetupGroupBins();
    SetupHannBanks();
    BuildLevelBias();
}

// Level k's running sums span 2 F_k + 1 of its frames, F_k = rnd(smoothBase x 0.5 x 2^(0.8 k)).
void ProcessMR::SetupHannSums()
{
    m_halfLengths.resize(m_levelCount);
    for (std::uint32_t k = 0; k < m_levelCount; ++k) {
        const float growth = std::pow(2.0f, kHalfLengthGrowth * static_cast<float>(k));
        m_halfLengths[k] =
            static_cast<std::uint32_t>(std::max(0, RoundHalfAway(static_cast<float>(m_smoothBase) * 0.5f * growth)));
    }
}

// Per channel and level, one running sum per group of magnitude and of power, or per bin of the
// level's frame when groups pair its bins.
void ProcessMR::SetupHannBanks()
{
    m_hannSums.resize(m_channels * m_levelCount);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        for (std::uint32_t k = 0; k < m_levelCount; ++k) {
            const std::uint32_t sums = m_levelReads[k].binPairs ? 2 * m_ringBins[k] : 2 * m_sumStride;
            m_hannSums[c * m_levelCount + k].Setup(sums, m_halfLengths[k], 0.0, false);
        }
    }
}

// Ring k holds enough of level k's power frames to reach, through ringOffset[k], the frames that
// line up with the delayed level outputs at the centre of the running sums, and the running sums'
// window more; it keeps group sums, or the frames where groups pair the bins (as small, and no
// sums to form).
void ProcessMR::SetupRings()
{
    const ProcessSR& first = *m_levels[0];
    const auto fft0 = static_cast<std::int64_t>(first.GetFFTSize());
    const auto hop0 = static_cast<std::int64_t>(AtLeastOne(first.GetSpectrumHop()));
    const auto delay0 = static_cast<std::int64_t>(first.GetDelay());
    const auto f0 = static_cast<std::int64_t>(m_halfLengths[0]);
    m_groupRings.resize(m_levelCount);
    m_frameRings.resize(m_levelCount);
    m_groupFrames.resize(m_levelCount);
    m_framesStored.assign(m_levelCount, 0);
    m_frameRoots.resize(m_levelCount);
    m_levelReads.assign(m_levelCount, LevelRead());
    m_ringBins.resize(m_levelCount);
    m_ringFrames.resize(m_levelCount);
    m_ringOffset.resize(m_levelCount);
    m_ringStored.assign(m_levelCount, 0);
    for (std::uint32_t k = 0; k < m_levelCount; ++k) {
        const ProcessSR& level = *m_levels[k];
        const auto hopK = static_cast<std::int64_t>(AtLeastOne(level.GetSpectrumHop()));
        const std::int64_t octave = std::int64_t{1} << std::min<std::int64_t>(k, kMaxOctaves);
        const std::int64_t frames = (fft0 + hop0) / hopK + delay0 / hopK + static_cast<std::int64_t>(m_smoothBase) * octave -
                                    static_cast<std::int64_t>(level.GetSpectrumOffset()) + 1;
        m_ringBins[k] = level.GetSpectrumSize() / 2 + 1;
        m_ringFrames[k] = static_cast<std::uint32_t>(std::max<std::int64_t>(1, frames));
        const std::int64_t delayFrames =
            RoundHalfAway(static_cast<float>(delay0) / static_cast<float>(hopK));
        const std::int64_t sizeGap = ((fft0 - static_cast<std::int64_t>(level.GetFFTSize())) / hopK) / 2;
        m_ringOffset[k] = static_cast<std::int32_t>(static_cast<std::int64_t>(m_halfLengths[k]) - delayFrames -
                                                    f0 * octave - sizeGap - octave);
        m_groupFrames[k] = m_ringFrames[k] + 2 * m_halfLengths[k] + 1;
        LevelRead& read = m_levelReads[k];
        read.octaves = std::clamp(static_cast<std::int32_t>(m_levelCount - m_wide - k) - 1, -kMaxOctaves, kMaxOctaves);
        read.width = AtLeastOne(ShiftByOctaves(m_groupWidth, read.octaves));
        read.ringBins = m_ringBins[k];
        // What SumGroups gives such a level: group g is 0.0 + bin g / 2, every group within the bins.
        read.binPairs = read.octaves == -1 && m_groupStep == 1 && read.width == 1 &&
                        (m_groupCount - 1) / 2 < read.ringBins && read.ringBins <= m_sumStride;
        const auto channels = static_cast<std::int32_t>(m_channels);
        const std::size_t frameValues = read.binPairs ? 2 * std::size_t{m_ringBins[k]} : 2 * std::size_t{m_sumStride};
        const auto ringValues = static_cast<std::int32_t>(m_groupFrames[k] * frameValues);
        m_groupRings[k].Configure(channels, 0, read.binPairs ? 0 : ringValues, 0, true);
        m_frameRings[k].Configure(channels, 0, read.binPairs ? ringValues : 0, 0, true);
        m_frameRoots[k].assign(m_ringBins[k], 0.0f);
    }
    // Levels whose spectra have the same size store into one ring (the last one's).
    std::vector<std::uint32_t> sizes = m_ringBins;
    std::sort(sizes.begin(), sizes.end());
    m_state = std::adjacent_find(sizes.begin(), sizes.end()) == sizes.end() ? State::kRingPerLevel : State::kSharedRings;
}

// Every level's output line delays it so that all leave with level 0's delay plus the shift that
// centres the running sums.
void ProcessMR::SetupLevelOutputs()
{
    const ProcessSR& first = *m_levels[0];
    std::int64_t shift = 0;
    if (IsBandWeightingMode())
        shift = static_cast<std::int64_t>(m_halfLengths[0]) * first.GetSpectrumHop() + first.GetFFTSize() / 2 -
                (static_cast<std::int64_t>(m_fftSize) - m_hop) / 2;
    m_shift = static_cast<std::uint32_t>(std::max<std::int64_t>(0, shift));
    m_levelOut.resize(m_levelCount);
    m_levelHistory.resize(m_levelCount);
    for (std::uint32_t k = 0; k < m_levelCount; ++k) {
        const std::int64_t history = shift + first.GetDelay() - static_cast<std::int64_t>(m_levels[k]->GetDelay());
        m_levelHistory[k] = static_cast<std::uint32_t>(std::max<std::int64_t>(0, history));
        m_levelOut[k].Configure(m_channels, m_levelHistory[k] + m_hop0);
    }
    // The chunks after which a change of the levels' outputs has left every line and mixing bank,
    // with one more for the rows analysed a chunk ahead.
    const std::uint32_t held = *std::max_element(m_levelHistory.begin(), m_levelHistory.end()) + m_fftSize;
    m_sharing.SetWaitChunks((held + m_hop0 - 1) / m_hop0 + 2);
}

// The mix of a chunk may run beside its levels when it reads nothing they write: each level's
// output line holds at least a chunk of history before the rows the level writes, and the power
// frames a chunk's mix reads were all stored before the chunk, in ring slots its own frames leave.
bool ProcessMR::SetupMixBesideLevels() const
{
    if (m_state != State::kRingPerLevel)
        return false;
    const std::uint32_t subChunks = m_hop0 / m_hop;
    for (std::uint32_t k = 0; k < m_levelCount; ++k) {
        const std::uint32_t hop = m_levels[k]->GetHop();
        // The rows of the next chunk are final as well: the level's spectra of it are analysed ahead.
        if (m_levelHistory[k] < 2 * m_hop0 || hop == 0 || m_hop0 % hop != 0)
            return false;
        // Frames are counted from the ring's count after the chunk, whose last `stored` are its own.
        const auto stored = static_cast<std::int64_t>(m_hop0 / hop);
        const std::int64_t offset = m_ringOffset[k];
        std::int64_t last = offset;
        for (std::uint32_t i = 0; i < subChunks; ++i) {
            const FrameSpan span = FramesRead(i, m_levelReads[k].octaves);
            if (span.count != 0)
                last = std::max(last, offset + span.first + span.count - 1);
        }
        if (offset < -static_cast<std::int64_t>(m_ringFrames[k]) || last >= -stored)
            return false;
    }
    return true;
}

void ProcessMR::SetupChunkAhead()
{
    std::vector<std::uint32_t> hops(m_levelCount);
    for (std::uint32_t k = 0; k < m_levelCount; ++k)
        hops[k] = m_levels[k]->GetHop();
    m_ahead.Configure({
        .channels = m_channels,
        .levels = m_levelCount,
        .chunk = m_hop0,
        .subChunk = m_hop,
        .sumValues = 2 * m_sumStride,
        .frameFloats = 2 * m_bins,
        .levelHops = hops.data(),
    });
}

// A group's output bins: groupStep bins from the middle of its statistics, widened to bin 0 for the
// first group and to the last bin for the last, so that the groups partition the bins. Kept as the
// first float of every group's bins in the mix, and the end of the last.
void ProcessMR::SetupGroupFloats()
{
    m_groupFloats.assign(m_groupCount + 1, 2 * m_bins);
    for (std::uint32_t group = 1; group < m_groupCount; ++group) {
        const std::uint32_t first = group * m_groupStep + (m_groupWidth - m_groupStep) / 2;
        m_groupFloats[group] = 2 * std::min(first, m_bins);
    }
    m_groupFloats[0] = 0;
}

// Group g sums groupWidth bins from groupStep x g of the common spectrum, both scaled to the level's
// spectrum (at least one bin) and kept within it.
void ProcessMR::SetupGroupBins()
{
    m_groupStarts.resize(static_cast<std::size_t>(m_levelCount) * m_groupCount);
    m_groupValues.resize(m_groupStarts.size());
    for (std::uint32_t l = 0; l < m_levelCount; ++l) {
        LevelRead& read = m_levelReads[l];
        read.fullGroups = 0;
        for (std::uint32_t group = 0; group < m_groupCount; ++group) {
            const std::uint32_t start = ShiftByOctaves(m_groupStep * group, read.octaves);
            const std::uint32_t bins = start < read.ringBins ? std::min(read.width, read.ringBins - start) : 0;
            if (bins == read.width && read.fullGroups == group)
                ++read.fullGroups;
            const std::size_t at = static_cast<std::size_t>(l) * m_groupCount + group;
            m_groupStarts[at] = start;
            m_groupValues[at] = static_cast<double>(bins) * static_cast<double>(2 * m_halfLengths[l] + 1);
        }
    }
}

// bias[g][l] = exp(l ((G - g)^2 (b - a) - G^2 b) / (L G^2)), in single precision.
void ProcessMR::BuildLevelBias()
{
    if (!IsBandWeightingMode() || m_groupCount == 0 || m_levelCount == 0)
        return;
    m_levelBias.Configure(static_cast<std::int32_t>(m_levelCount), 0, static_cast<std::int32_t>(m_groupCount), 0, true);
    const float groups = static_cast<float>(m_groupCount);
    const float levels = static_cast<float>(m_levelCount);
    for (std::uint32_t l = 0; l < m_levelCount; ++l) {
        float* row = m_levelBias.GetChannel(static_cast<std::int32_t>(l));
        for (std::uint32_t g = 0; g < m_groupCount; ++g) {
            const float above = groups - static_cast<float>(g);
            const float exponent = static_cast<float>(l) *
                                   (above * above * (m_biasB - m_biasA) - groups * groups * m_biasB) /
                                   (levels * groups * groups);
            row[g] = std::exp(exponent);
        }
    }
}

// Group g's normalised weights, one per level, and the mix of its output floats from begin to end:
// the level spectra weighted and added in level order.
void ProcessMR::MixGroup(std::uint32_t group, std::uint32_t begin, std::uint32_t end, float* __restrict mix)
{
    const double inverse = m_groupTotals[group];
    double* const* weights = m_levelWeights.GetChannelPointers();
    const double* const* raw = m_rawWeights[m_channel].GetChannelPointers();
    for (std::uint32_t l = 0; l < m_levelCount; ++l) {
        const double weight = Normalised(raw[l][group], inverse);
        weights[l][group] = weight;
        const auto narrow = static_cast<float>(weight);
        const float* __restrict spectrum = m_mixSources[l];
        for (std::uint32_t k = begin; k < end; ++k)
            mix[k] = l == 0 ? spectrum[k] * narrow : mix[k] + spectrum[k] * narrow;
    }
}

namespace {

// One level's weights of four middle groups of kBins bins each (normalised from its raw weights,
// stored) on its spectrum's floats, into the mix's sums (the first level sets them).
template <std::uint32_t kBins, bool kFirst>
[[gnu::always_inline]] inline void AddLevelToFourGroups(const double* levelRaw, double* levelWeights,
                                                        const float* spectrum, const Double4& inverse, Float4* sums)
{
    Double4 raw;
    LoadTo(raw, levelRaw);
    Double4 weight;
    NormalisedTo(weight, raw, inverse);
    StoreFrom(levelWeights, weight);
    const Float4 narrow = __builtin_convertvector(weight, Float4);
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

// What the mix of a channel's groups reads and writes: per level, its raw weights, its normalised
// weights and its spectrum; per group, the inverse of the raw weights' total.
struct GroupMixTables
{
    std::uint32_t levels;
    const double* const* raw;
    double* const* weights;
    const float* const* sources;
    const double* inverses;
};

// Four middle groups of kBins bins each from float `at`, every level's weights one vector and the
// mix in registers until all levels are in (at least one level). The row tables are restrict
// locals, so that the weights' stores do not make every level reload them.
template <std::uint32_t kBins>
[[gnu::always_inline]] inline void MixFourGroups(const GroupMixTables& tables, std::uint32_t group, std::uint32_t at,
                                                 float* __restrict mix)
{
    const std::uint32_t levels = tables.levels;
    const double* const* __restrict raw = tables.raw;
    double* const* __restrict weights = tables.weights;
    const float* const* __restrict sources = tables.sources;
    const double* __restrict inverses = tables.inverses;
    constexpr std::uint32_t kVectors = 2 * kBins;
    Double4 inverse;
    LoadTo(inverse, inverses + group);
    Float4 sums[kVectors];
    AddLevelToFourGroups<kBins, true>(raw[0] + group, weights[0] + group, sources[0] + at, inverse, sums);
    for (std::uint32_t l = 1; l < levels; ++l)
        AddLevelToFourGroups<kBins, false>(raw[l] + group, weights[l] + group, sources[l] + at, inverse, sums);
    for (std::uint32_t v = 0; v < kVectors; ++v)
        StoreFrom(mix + at + 4 * v, sums[v]);
}

} // namespace

// ---- Processing ------------------------------------------------------------------------------

void ProcessMR::Reset()
{
    CompleteChunk();
    if (!IsSetUp())
        return;
    for (ProcessSR* level : m_levels)
        level->Reset();
    ResetAll(m_filterBanks);
    m_synthesisBank.Reset();
    ZeroAll(m_levelSpectra);
    for (SlidingRows& levelOut : m_levelOut)
        levelOut.Clear();
    m_mixSpectrum.Fill(0.0f);
    m_transience->Reset();
    if (IsBandWeightingMode()) {
        ZeroAll(m_groupRings);
        ZeroAll(m_frameRings);
        std::fill(m_framesStored.begin(), m_framesStored.end(), 0u);
        m_smoothSums.Fill(0.0);
        ResetAll(m_hannSums);
    }
    ZeroAll(m_rawWeights);
    m_levelWeights.Fill(0.0);
    m_ahead.Clear();
    m_sharing.Reset();
}

// The frame's group sums while its rows are at hand (or the frame), straight into its ring slot.
void ProcessMR::StoreLevelPower(const float* const* rows, std::uint32_t binCount)
{
    for (std::size_t k = m_groupRings.size(); k-- > 0;) {
        if (m_ringBins[k] != binCount)
            continue;
        const auto level = static_cast<std::uint32_t>(k);
        const std::size_t frame = m_framesStored[k];
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            const auto channel = static_cast<std::int32_t>(c);
            if (m_levelReads[k].binPairs) {
                float* roots = m_frameRings[k].GetChannel(channel) + frame * 2 * binCount;
                DSP::SquareRoots(binCount, rows[c], roots);
                std::copy_n(rows[c], binCount, roots + binCount);
            } else {
                double* sums = m_groupRings[k].GetChannel(channel) + frame * 2 * m_sumStride;
                float* roots = m_frameRoots[k].data();
                DSP::SquareRoots(binCount, rows[c], roots);
                SumGroups(level, roots, rows[c], sums, sums + m_sumStride);
            }
        }
        if (++m_framesStored[k] == m_groupFrames[k])
            m_framesStored[k] = 0;
        return;
    }
}

void ProcessMR::Process(const float* const* in, std::uint32_t count, float* const* out, std::uint32_t inOffset,
                        std::uint32_t outOffset)
{
    if (!IsSetUp() || count == 0 || count % m_hop0 != 0 || count > m_maxBlock)
        return;
    for (std::uint32_t chunk = 0; chunk < count / m_hop0; ++chunk)
        ProcessChunk(in, out, inOffset + chunk * m_hop0, outOffset + chunk * m_hop0);
}

// Items go to the queue unless they must run inline in index order: a probe takes their stages in
// that order.
void ProcessMR::RunItems(std::uint32_t count, const Util::TaskQueue::Function& function)
{
    Util::TaskQueue* queue = GetTaskQueue();
    if (queue != nullptr && m_probe == nullptr) {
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
    if (m_state == State::kSharedRings) {
        for (std::uint32_t l = 0; l < m_levelCount; ++l)
            ProcessLevel(l);
        return;
    }
    RunItems(m_levelCount, m_levelItem);
}

// A probe takes the stages of the mix as it works them out, chunk by chunk.
bool ProcessMR::MixesBesideLevels() const
{
    return CanMixBesideLevels() && m_probe == nullptr;
}

void ProcessMR::AnalyzeLevel(std::uint32_t level, std::int32_t count, float* const* spectra, std::int32_t at)
{
    if (m_sharing.GetSource(level) == level)
        m_filterBanks[level].Analyze(m_levelOut[level].GetRows(), count, spectra, at, 0);
    else
        m_filterBanks[level].SkipAnalysis(m_levelOut[level].GetRows(), count, at);
}

void ProcessMR::ProcessChunk(const float* const* in, float* const* out, std::uint32_t inOffset,
                             std::uint32_t outOffset)
{
    CompleteChunk();
    m_sharing.Find(m_levels.data(), m_levelHistory.data());
    m_chunkOut = out;
    m_chunkOutOffset = outOffset;
    if (MixesBesideLevels()) {
        // The chunk's running sums, unless the last chunk worked them out; the levels and the next
        // chunk's sums are left pending, and the mix runs here.
        Util::TaskQueue* queue = GetTaskQueue();
        m_ahead.BeginChunk(in, inOffset, m_framesStored.data(), queue);
        m_ahead.Start(queue);
        MixChunk(true);
        return;
    }
    m_chunkIn = in;
    m_chunkInOffset = inOffset;
    RunLevels();
    if (IsBandWeightingMode()) {
        for (std::uint32_t l = 0; l < m_levelCount; ++l)
            m_ringStored[l] = m_framesStored[l];
    } else {
        m_transience->MeasureChunk(in, m_hop0, inOffset);
    }
    // After a chunk mixed beside its levels (a probe set since), the sums of this chunk are out already.
    MixChunk(m_ahead.TakeWorkedOut());
    for (SlidingRows& levelOut : m_levelOut)
        levelOut.Slide(m_hop0);
    if (!IsBandWeightingMode())
        m_transience->EndChunk();
}

void ProcessMR::MixChunk(bool ahead)
{
    for (std::uint32_t i = 0; i < m_hop0 / m_hop; ++i)
        MixSubChunk(i, m_chunkOut, m_chunkOutOffset + i * m_hop, ahead);
}

void ProcessMR::CompleteChunk()
{
    if (!m_ahead.Complete())
        return;
    for (SlidingRows& levelOut : m_levelOut)
        levelOut.Slide(m_hop0);
}

void ProcessMR::ProcessLevel(std::uint32_t level)
{
    Util::DenormalGuard guard;
    m_levels[level]->Process(m_chunkIn, m_hop0, m_levelOut[level].GetRows(), m_chunkInOffset, m_levelHistory[level]);
}

// Frames from `offset` of a chunk that starts in[c] into the level's output line behind its history.
void ProcessMR::ProcessLevelFrames(std::uint32_t level, const float* const* in, std::uint32_t offset,
                                   std::uint32_t count)
{
    Util::DenormalGuard guard;
    m_levels[level]->Process(in, count, m_levelOut[level].GetRows(), offset, m_levelHistory[level] + offset);
}

void ProcessMR::SmoothSubChunk(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk,
                               std::int64_t stored, double* sums)
{
    PlanLevelRead(level, channel, subChunk, stored);
    for (std::uint32_t f = 0; f < m_levelReads[level].frames; ++f)
        SmoothFrame(level, channel, f, sums);
}

std::uint32_t ProcessMR::AnalyzeChunk(std::uint32_t level, float* const* spectra, std::uint32_t at)
{
    AnalyzeLevel(level, static_cast<std::int32_t>(m_hop0), spectra, static_cast<std::int32_t>(at));
    return m_sharing.GetSource(level);
}

void ProcessMR::MixSubChunk(std::uint32_t subChunk, float* const* out, std::uint32_t outOffset, bool ahead)
{
    const auto hop = static_cast<std::int32_t>(m_hop);
    const auto at = static_cast<std::int32_t>(subChunk * m_hop);
    if (!ahead) {
        for (std::uint32_t k = 0; k < m_levelCount; ++k)
            AnalyzeLevel(k, hop, m_levelSpectra[k].GetChannelPointers(), at);
    }
    m_subChunk = subChunk;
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
            levels[k] = m_levelSpectra[m_sharing.GetSource(std::min(k, m_levelCount - 1))].GetChannel(
                static_cast<std::int32_t>(c));
        m_transience->Mix(levels, m_mixSpectrum.GetChannel(static_cast<std::int32_t>(c)), subChunk * m_hop);
    }
    m_synthesisBank.Synthesize(out, hop, m_mixSpectrum.GetChannelPointers(), static_cast<std::int32_t>(outOffset), 0);
}

// Each level's running sums give its raw weight per group; the normalised weights then spread over
// the groups' output bins, and the mix is one weighted sum of the level spectra over all bins.
void ProcessMR::MixChannelByGroups(std::uint32_t channel)
{
    m_channel = channel;
    PlanLevelReads(channel);
    RunItems(m_levelCount, m_bandItem);
    MixWeighted(channel, false);
}

void ProcessMR::MixChannelAhead(std::uint32_t channel)
{
    m_channel = channel;
    double* const* raw = m_rawWeights[channel].GetChannelPointers();
    for (std::uint32_t l = 0; l < m_levelCount; ++l) {
        if (FramesRead(m_subChunk, m_levelReads[l].octaves).count == 0)
            continue;
        LevelRawWeights(l, m_ahead.GetSums(channel, m_subChunk, l), raw[l]);
    }
    MixWeighted(channel, true);
}

// Normalised weights per group (0 where every raw weight is 0); each level's spectrum, weighted by
// them on its groups' output bins, added to the mix in level order. The level spectra of the
// sub-chunk: analysed a chunk ahead while the mix is, else just now. The groups between the first
// and the last have groupStep bins each; those of one or two bins go four at a time.
QV_WIDE_KERNEL
void ProcessMR::MixWeighted(std::uint32_t channel, bool ahead)
{
    m_channel = channel;
    const auto c = static_cast<std::int32_t>(channel);
    const double* const* raw = m_rawWeights[channel].GetChannelPointers();
    const std::uint32_t groups = m_groupCount;
    double* __restrict inverse = m_groupTotals.data();
    for (std::uint32_t group = 0; group < m_sumStride; group += kSumAlignment) {
        Double4 total = {};
        for (std::uint32_t l = 0; l < m_levelCount; ++l) {
            Double4 levelRaw;
            LoadTo(levelRaw, raw[l] + group);
            total += levelRaw;
        }
        // Raw weights are never negative: a total of 0 has only zeros to weigh.
        const Double4 one = {1.0, 1.0, 1.0, 1.0};
        StoreFrom(inverse + group, one / (total != 0.0 ? total : one));
    }
    for (std::uint32_t l = 0; l < m_levelCount; ++l)
        m_mixSources[l] = ahead ? m_ahead.GetSpectrum(l, channel, m_subChunk)
                                : m_levelSpectra[m_sharing.GetSource(l)].GetChannel(c);
    float* mix = m_mixSpectrum.GetChannel(c);
    const std::uint32_t* floats = m_groupFloats.data();
    MixGroup(0, 0, floats[1], mix);
    if (groups > 1)
        MixGroup(groups - 1, floats[groups - 1], floats[groups], mix);
    const std::uint32_t span = 2 * m_groupStep;
    std::uint32_t group = 1;
    std::uint32_t start = floats[1];
    const GroupMixTables tables{
        .levels = m_levelCount,
        .raw = raw,
        .weights = m_levelWeights.GetChannelPointers(),
        .sources = m_mixSources.data(),
        .inverses = inverse,
    };
    if (span == 2) {
        for (; group + 4 < groups; group += 4, start += 4 * span)
            MixFourGroups<1>(tables, group, start, mix);
    } else if (span == 4) {
        for (; group + 4 < groups; group += 4, start += 4 * span)
            MixFourGroups<2>(tables, group, start, mix);
    }
    for (; group + 1 < groups; ++group, start += span)
        MixGroup(group, start, start + span, mix);
    if (m_probe == nullptr)
        return;
    for (std::uint32_t l = 0; l < m_levelCount; ++l)
        m_probe->Stage(DecrackleProbe::kWeight, channel, l, m_levelWeights.GetChannel(static_cast<std::int32_t>(l)), groups);
    m_probe->Stage(DecrackleProbe::kMix, channel, 0, mix, 2 * m_bins);
}

// Level l's spectrum is d = L - wide - l - 1 octaves coarser than the common one. A coarser level
// is read once per frame of its own, in the sub-chunk at the middle of that frame; a finer one
// gives 2^-d frames per sub-chunk. The frames are the same for every group of the sub-chunk.
void ProcessMR::PlanLevelReads(std::uint32_t channel)
{
    for (std::uint32_t l = 0; l < m_levelCount; ++l)
        PlanLevelRead(l, channel, m_subChunk, m_ringStored[l]);
}

// `stored` counts the frames in the level's ring (modulo its group frames) when the chunk is mixed.
// The frames leaving the running sums are the window's length earlier.
void ProcessMR::PlanLevelRead(std::uint32_t level, std::uint32_t channel, std::uint32_t subChunk, std::int64_t stored)
{
    LevelRead& read = m_levelReads[level];
    const FrameSpan span = FramesRead(subChunk, read.octaves);
    read.frames = span.count;
    if (read.frames == 0)
        return;
    const auto ringFrames = static_cast<std::int64_t>(m_groupFrames[level]);
    const auto window = static_cast<std::int64_t>(2 * m_halfLengths[level] + 1);
    const auto c = static_cast<std::int32_t>(channel);
    const double* sums = m_groupRings[level].GetChannel(c);
    const float* frames = m_frameRings[level].GetChannel(c);
    const std::size_t frameValues = read.binPairs ? 2 * std::size_t{read.ringBins} : 2 * std::size_t{m_sumStride};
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
}

namespace {

// Group g's sums from bin g / 2's, of magnitude and of power (a pair of groups per bin, so that
// the stores vectorise); 0 in the padding up to stride.
QV_WIDE_KERNEL
void SpreadBinPairs(std::uint32_t groups, std::uint32_t stride, const double* __restrict binRoots,
                    const double* __restrict binPowers, double* __restrict magnitude, double* __restrict power)
{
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
}

} // namespace

// Sum of the square roots and sum of the powers over every group's bins of one frame. A level at
// least as coarse as the common spectrum sums its bins in blocks of 2^d first (a common bin each),
// and each group adds its groupWidth blocks; a finer level sums every group's bins directly.
QV_WIDE_KERNEL
void ProcessMR::SumGroups(std::uint32_t level, const float* __restrict roots, const float* __restrict powers,
                          double* __restrict magnitude, double* __restrict power)
{
    const LevelRead& read = m_levelReads[level];
    const std::uint32_t groups = m_groupCount;
    if (read.octaves < 0 || read.fullGroups != groups) {
        const std::uint32_t* __restrict starts = m_groupStarts.data() + static_cast<std::size_t>(level) * groups;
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
        GroupSums::AddRuns(roots, powers, magnitude, power, groups, m_groupStep, m_groupWidth);
        return;
    }
    // Every block in bin order, then every group's blocks.
    const std::uint32_t blocks = (groups - 1) * m_groupStep + m_groupWidth;
    double* blockRoots = m_blockSums.GetChannel(static_cast<std::int32_t>(2 * level));
    double* blockPowers = m_blockSums.GetChannel(static_cast<std::int32_t>(2 * level + 1));
    GroupSums::AddBlocks(roots, powers, blockRoots, blockPowers, blocks, block);
    GroupSums::AddRuns(blockRoots, blockPowers, magnitude, power, groups, m_groupStep, m_groupWidth);
}

// Each frame read feeds every group's running sums of magnitude and power; their sparsity ratio,
// biased and raised to the eighth power, is the level's raw weight in the group. Only the last
// frame's weights are mixed (a probe takes every frame's). A level not read in this sub-chunk keeps
// its raw weights.
QV_WIDE_KERNEL
void ProcessMR::SmoothLevelBands(std::uint32_t level)
{
    const LevelRead& read = m_levelReads[level];
    const auto bank = static_cast<std::int32_t>(m_channel * m_levelCount + level);
    double* sums = m_smoothSums.GetChannel(bank);
    double* raw = m_rawWeights[m_channel].GetChannel(static_cast<std::int32_t>(level));
    for (std::uint32_t f = 0; f < read.frames; ++f) {
        SmoothFrame(level, m_channel, f, sums);
        if (m_probe == nullptr && f + 1 < read.frames)
            continue;
        LevelRawWeights(level, sums, raw);
        if (m_probe != nullptr) {
            m_probe->Stage(DecrackleProbe::kSmoothMag, m_channel, level, sums, m_groupCount);
            m_probe->Stage(DecrackleProbe::kSmoothPow, m_channel, level, sums + m_sumStride, m_groupCount);
            m_probe->Stage(DecrackleProbe::kRawWeight, m_channel, level, raw, m_groupCount);
        }
    }
}

void ProcessMR::SmoothFrame(std::uint32_t level, std::uint32_t channel, std::uint32_t frame, double* sums)
{
    LevelRead& read = m_levelReads[level];
    RunningHanns<double>& bank = m_hannSums[static_cast<std::size_t>(channel) * m_levelCount + level];
    if (read.binPairs) {
        double* binSums = m_groupSums.GetChannel(static_cast<std::int32_t>(level));
        bank.Process(read.entering[frame], read.leavingFrame[frame], binSums);
        SpreadBinPairs(m_groupCount, m_sumStride, binSums, binSums + read.ringBins, sums, sums + m_sumStride);
        return;
    }
    bank.Process(read.sums[frame], read.leaving[frame], sums);
}

QV_WIDE_KERNEL
void ProcessMR::LevelRawWeights(std::uint32_t level, double* sums, double* raw) const
{
    const float* bias = m_levelBias.GetChannel(static_cast<std::int32_t>(level));
    const double* values = m_groupValues.data() + static_cast<std::size_t>(level) * m_groupCount;
    if (m_softWeighting)
        RawWeights<false>(values, bias, sums, sums + m_sumStride, raw);
    else
        RawWeights<true>(values, bias, sums, sums + m_sumStride, raw);
}

// raw = (bias x ratio^2)^8 (hard) or ^2 (soft) x 1e12 per group, from the smoothed sums clamped at 0;
// ratio = bins x frames x power / magnitude^2.
template <bool kHard>
[[gnu::always_inline]] inline void ProcessMR::RawWeights(const double* __restrict values, const float* __restrict bias, double* __restrict magnitude,
                           double* __restrict power, double* __restrict raw) const
{
    const std::uint32_t groups = m_groupCount;
    const double largest = m_maxRawWeight;
    // Two passes, so that both vectorise.
    for (std::uint32_t group = 0; group < groups; ++group) {
        magnitude[group] = std::max(0.0, magnitude[group]);
        power[group] = std::max(0.0, power[group]);
    }
    for (std::uint32_t group = 0; group < groups; ++group) {
        const double m = magnitude[group];
        const double q = power[group];
        const double ratio = values[group] * q / (m * m + kRatioFloor);
        double v = static_cast<double>(bias[group]) * ratio * ratio;
        v *= v;
        if constexpr (kHard) {
            v *= v;
            v *= v;
        }
        raw[group] = std::min(v * kRawWeightScale, largest);
    }
}

} // namespace DSP
