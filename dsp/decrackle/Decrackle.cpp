#include "dsp/decrackle/Decrackle.h"

#include "dsp/decrackle/DecrackleRows.h"
#include "dsp/decrackle/HannSmooth.h"
#include "dsp/decrackle/RoundHalfAway.h"
#include "dsp/decrackle/ProcessMR.h"
#include "dsp/decrackle/SquareRoots.h"

#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace {

namespace Kernels = DSP::DecrackleRows;
static_assert(Kernels::kMaxRows == Decrackle::kMaxRows);

constexpr std::uint32_t kMinFFTSize = 8;
// Bounds the FFT size for absurd rates or windows.
constexpr std::uint32_t kMaxFFTSize = 1u << 20;
constexpr float kFFTSizeFactor = 0.7f;
constexpr std::uint32_t kLowOversampling = 4;
constexpr std::uint32_t kOversampling = 8;

constexpr std::array<std::uint32_t, Decrackle::kMaxRows> kLowRowWidths{3, 5, 7, 7, 7};
constexpr std::array<std::uint32_t, Decrackle::kMaxRows> kRowWidths{5, 7, 13, 21, 35};
constexpr std::uint32_t kLowRows = 3;
constexpr std::uint32_t kLowNeighbourFrames = 3;
constexpr std::uint32_t kNeighbourFrames = 4;
// Row j keeps its narrower width only below these windows.
constexpr float kSecondRowWindow = 0.03f;
constexpr float kThirdRowWindow = 0.02f;
constexpr float kLastRowsWindow = 0.01f;

constexpr float kReferenceSeconds = 0.003f;
constexpr float kBandWidthFactor = 8.0f;
constexpr float kBandSmoothFactor = 4.0f;
constexpr float kLevelSmoothSeconds = 0.05f;
constexpr float kExcitationWindowFactor = 0.1f;
constexpr float kExcitationIntervalFactor = 0.01f;
constexpr float kExcitationOrderSeconds = 0.15f;
constexpr double kGainTimeConstantSeconds = 0.1;
constexpr float kEngineSmoothFactor = 0.7f;

// Threshold.
constexpr float kThresholdWindow = 0.004f;
constexpr float kQuietLevel = 0.1f;
constexpr float kLoudLevel = 0.4f;
constexpr float kStrengthScale = 0.65f;
constexpr std::uint32_t kGainSmoothDivisor = 16;

// The half-width of the gains' smoothing across bins.
std::uint32_t GainSmoothHalfWidth(std::uint32_t bins)
{
    return std::max(1u, bins / kGainSmoothDivisor);
}

std::uint32_t AtLeast(std::uint32_t floor, std::int32_t value)
{
    return value < static_cast<std::int32_t>(floor) ? floor : static_cast<std::uint32_t>(value);
}

std::uint32_t FFTSizeFor(float sampleRate, float windowSeconds)
{
    std::uint32_t size = kMinFFTSize;
    while (windowSeconds * kFFTSizeFactor * sampleRate > static_cast<float>(size) && size < kMaxFFTSize)
        size *= 2;
    return size;
}

bool IsLow(std::uint32_t quality)
{
    return quality == Decrackle::kQualityLow;
}

std::uint32_t HopFor(std::uint32_t fftSize, std::uint32_t quality)
{
    return fftSize / (IsLow(quality) ? kLowOversampling : kOversampling);
}

// (w / 0.003)^(1/4)
float ExcitationScale(float windowSeconds)
{
    return std::sqrt(std::sqrt(windowSeconds / kReferenceSeconds));
}

std::array<std::uint32_t, Decrackle::kMaxRows> RowWidthsFor(float windowSeconds, std::uint32_t quality)
{
    const auto& table = IsLow(quality) ? kLowRowWidths : kRowWidths;
    std::array<std::uint32_t, Decrackle::kMaxRows> widths{};
    widths[0] = table[0];
    widths[1] = windowSeconds < kSecondRowWindow ? table[1] : widths[0];
    widths[2] = windowSeconds < kThirdRowWindow ? table[2] : widths[1];
    widths[3] = windowSeconds < kLastRowsWindow ? table[3] : widths[2];
    widths[4] = windowSeconds < kLastRowsWindow ? table[4] : widths[3];
    return widths;
}

bool IsUsable(float value)
{
    return value > 0.0f && std::isfinite(value);
}

} // namespace

// ---- sizes and latency --------------------------------------------------------------------------

Decrackle::Sizes Decrackle::Sizes::For(float sampleRate, float windowSeconds, std::uint32_t quality)
{
    Sizes sizes;
    if (!IsUsable(sampleRate) || !IsUsable(windowSeconds))
        return sizes;
    sizes.fftSize = FFTSizeFor(sampleRate, windowSeconds);
    sizes.hop = HopFor(sizes.fftSize, quality);
    sizes.bins = sizes.fftSize / 2 + 1;
    const float fftSize = static_cast<float>(sizes.fftSize);
    const float bandWidth = kBandWidthFactor * std::sqrt(fftSize / sampleRate / kReferenceSeconds);
    sizes.bandWidth = AtLeast(1, DSP::RoundHalfAway(bandWidth));
    sizes.bandCount = std::max(1u, (sizes.bins + sizes.bandWidth - 1) / sizes.bandWidth);

    const float scale = ExcitationScale(windowSeconds);
    const float frameRate = sampleRate / static_cast<float>(sizes.hop);
    sizes.excitationWindowSeconds = kExcitationWindowFactor * scale;
    sizes.excitationIntervalSeconds = kExcitationIntervalFactor * scale;
    sizes.excitationOrder = AtLeast(0, DSP::RoundHalfAway(kExcitationOrderSeconds / windowSeconds));
    const std::uint32_t excitationWindow =
        AtLeast(DSP::Excitation::kMinWindowLength, DSP::RoundHalfAway(frameRate * sizes.excitationWindowSeconds));
    sizes.excitationDelay = std::max(sizes.excitationOrder, excitationWindow);

    sizes.rows = IsLow(quality) ? kLowRows : kMaxRows;
    sizes.rowWidths = RowWidthsFor(windowSeconds, quality);
    sizes.neighbourFrames = IsLow(quality) ? kLowNeighbourFrames : kNeighbourFrames;
    sizes.contextSpan = sizes.rowWidths[sizes.rows - 1] + 2 * sizes.neighbourFrames;
    const float span = kBandSmoothFactor * static_cast<float>(sizes.contextSpan);
    sizes.bandSmoothHalf = AtLeast(0, DSP::RoundHalfAway(span * std::sqrt(kReferenceSeconds / windowSeconds)));
    sizes.levelSmoothHalf =
        AtLeast(0, DSP::RoundHalfAway(sampleRate * kLevelSmoothSeconds / static_cast<float>(sizes.hop)));
    return sizes;
}

std::uint32_t Decrackle::Sizes::GetDelay() const
{
    return (contextSpan / 2 + bandSmoothHalf + excitationDelay) * hop + fftSize - hop;
}

float Decrackle::GetBaseWindowSeconds(std::uint32_t quality)
{
    return IsLow(quality) ? kLowBaseWindowSeconds : kBaseWindowSeconds;
}

std::uint32_t Decrackle::GetLevelCountFor(std::uint32_t quality)
{
    return IsLow(quality) ? kLowLevelCount : kLevelCount;
}

std::uint32_t Decrackle::GetHopSize(float sampleRate, std::uint32_t quality)
{
    return HopFor(FFTSizeFor(sampleRate, GetBaseWindowSeconds(quality)), quality);
}

std::uint32_t Decrackle::GetAnalysisDelay(float sampleRate, float windowSeconds, std::uint32_t quality)
{
    return Sizes::For(sampleRate, windowSeconds, quality).GetDelay();
}

std::uint32_t Decrackle::GetDelaySamples(float sampleRate, std::uint32_t quality)
{
    const float base = GetBaseWindowSeconds(quality);
    const Sizes first = Sizes::For(sampleRate, base, quality);
    const float lastWindow = base / static_cast<float>(1u << (GetLevelCountFor(quality) - 1));
    const std::uint32_t lastFFTSize = FFTSizeFor(sampleRate, lastWindow);
    const std::uint32_t lastHop = HopFor(lastFFTSize, quality);
    if (first.hop == 0)
        return 0;
    // The engine's band smoothing looks this many level-0 hops ahead.
    const float frames = kEngineSmoothFactor * static_cast<float>(first.fftSize) / static_cast<float>(first.hop);
    const auto smoothBase = static_cast<float>(AtLeast(1, DSP::RoundHalfAway(frames)));
    const std::uint32_t lookahead = AtLeast(0, DSP::RoundHalfAway(smoothBase * 0.5f));
    return lookahead * first.hop + (lastFFTSize - lastHop) + first.fftSize / 2 + first.GetDelay();
}

// ---- set-up -------------------------------------------------------------------------------------

Decrackle::Decrackle() = default;

void Decrackle::Init(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock)
{
    DSP::ProcessSR::Init(channels, sampleRate, maxBlock);
    Setup();
}

void Decrackle::SetWindowSeconds(float seconds)
{
    if (seconds == m_windowSeconds)
        return;
    m_windowSeconds = seconds;
    Setup();
}

void Decrackle::SetQuality(std::uint32_t quality)
{
    if (quality == m_quality)
        return;
    m_quality = quality;
    Setup();
}

std::uint32_t Decrackle::GetDelay() const
{
    return m_sizes.GetDelay();
}

void Decrackle::Setup()
{
    m_sizes = Sizes();
    m_ringSlots = 0;
    if (m_channels == 0 || m_windowSeconds == 0.0f)
        return;
    const Sizes sizes = Sizes::For(m_sampleRate, m_windowSeconds, m_quality);
    if (sizes.fftSize == 0)
        return;

    const std::uint32_t series = m_channels * sizes.bandCount;
    m_excitation.Configure(series, m_sampleRate / static_cast<float>(sizes.hop), 1);
    m_excitation.Setup(sizes.excitationWindowSeconds, sizes.excitationOrder, sizes.excitationIntervalSeconds);
    m_bandInputs.assign(series, nullptr);
    m_bandOutputs.assign(series, nullptr);
    m_periodicityTracker.ConfigureLevel(
        series, SmPeriodicity::LevelParams::For(m_sampleRate, sizes.hop, m_windowSeconds, sizes.rowWidths[1]));
    m_levelSmoother.Setup(sizes.levelSmoothHalf, 0.0f);

    m_sizes = sizes;
    m_sizes.excitationDelay = m_excitation.GetDelay();
    m_ringSlots = m_sizes.GetRingSlots();
    SetupRings();

    m_filterbank.SetStagedAnalysis(true);
    m_filterbank.SetPackedAnalysis(true);
    m_filterbank.Init(static_cast<std::int32_t>(m_channels), static_cast<std::int32_t>(m_sampleRate), m_maxBlock);
    m_filterbank.Setup(static_cast<std::int32_t>(m_sizes.fftSize), static_cast<std::int32_t>(m_sizes.hop),
                       m_sizes.fftSize / m_sizes.hop < kOversampling ? DSP::OversampledFilterbank::kHannWindow
                                                                     : DSP::OversampledFilterbank::kBlackmanWindow,
                       DSP::OversampledFilterbank::kFullWindow);
    const auto channels = static_cast<std::int32_t>(m_channels);
    const auto maxBlock = static_cast<std::int32_t>(m_maxBlock);
    // The delay of a level that passes its input through: GetDelay + a block of samples per channel.
    m_delayLine.Configure(channels, 0, IsDetecting() ? 0 : static_cast<std::int32_t>(GetDelay()) + maxBlock, 0, true);
    SetupSums();
    m_gainSmoothing = static_cast<float>(
        1.0 - std::exp(-1.0 / (kGainTimeConstantSeconds * m_sampleRate / static_cast<double>(m_sizes.hop))));
    Reset();
}

// A level that passes its input through keeps only the spectrum of its newest frame, in a ring of one.
void Decrackle::SetupRings()
{
    const bool detecting = IsDetecting();
    const std::uint32_t slots = detecting ? m_ringSlots : 0;
    const std::uint32_t lanes = m_channels * m_sizes.bins;
    m_spectra.Configure(detecting ? slots : 1, m_channels, m_sizes.fftSize + 2);
    m_power.Configure(1, m_channels, m_sizes.bins);
    m_magnitude.Configure(slots, 1, lanes);
    m_magnitudeSums.Configure(slots, 1, m_channels);
    m_rootMagnitude.Configure(slots, 1, lanes);
    m_excitationSpread.Configure(slots, 1, lanes);
    m_periodicity.Configure(slots, 1, lanes);
    m_bandLevel.Configure(slots, 1, m_channels * m_sizes.bandCount);
    m_bandExcitation.Configure(slots, m_channels, m_sizes.bandCount);
    m_gainState.Configure(1, 1, lanes);
    const std::uint32_t excitation = m_sizes.excitationDelay;
    m_excitationBack = excitation;
    m_smoothBack = excitation + m_sizes.bandSmoothHalf;
    m_outputBack = m_smoothBack + m_sizes.contextSpan / 2;
}

void Decrackle::SetupSums()
{
    const std::uint32_t rows = m_sizes.rows;
    const std::uint32_t bins = m_sizes.bins;
    const std::uint32_t neighbours = m_sizes.neighbourFrames;
    const float fftSize = static_cast<float>(m_sizes.fftSize);
    constexpr float kFullScale = 2147483648.0f; // 2^31
    const float spreadScale = kFullScale / (static_cast<float>(neighbours) * fftSize);
    const float rootScale = kFullScale / (static_cast<float>(2 * neighbours) * std::sqrt(fftSize));
    // The oldest window a row reads ends ⌊L/2⌋ + ⌊W_last/2⌋ + 1 frames behind s2.
    const std::uint32_t depth = m_sizes.contextSpan / 2 + m_sizes.rowWidths[rows - 1] / 2 + 2;
    const std::uint32_t lanes = m_channels * bins;
    m_spreadSums.Setup(neighbours, depth, lanes, spreadScale, neighbours);
    m_rootSums.Setup(neighbours, depth, lanes, rootScale, 2 * neighbours);
    std::array<std::uint32_t, kMaxRows> halfWidths{};
    for (std::uint32_t j = 0; j < rows; ++j)
        halfWidths[j] = m_sizes.rowWidths[j] / 2;
    m_centreWindows.Setup(m_channels * bins, halfWidths.data(), rows);
    // The centre window's sum is scaled to its mean where it is read.
    for (std::uint32_t j = 0; j < rows; ++j)
        m_centreScale[j] = 1.0f / static_cast<float>(m_centreWindows.GetLength(j));
    for (DSP::RunningHannBank* smoother : {&m_bandMeanSmoother, &m_bandDeviationSmoother, &m_excitationSmoother})
        smoother->Setup(m_channels * m_sizes.bandCount, m_sizes.bandSmoothHalf, true);
    for (std::vector<float>* scratch : {&m_gainMin, &m_binWeight, &m_bandRatio})
        scratch->assign(lanes, 0.0f);
    for (std::vector<float>* scratch : {&m_ratio, &m_softMask, &m_smoothed})
        scratch->assign(static_cast<std::size_t>(rows) * lanes, 0.0f);
    for (std::vector<float>* scratch : {&m_bandValues, &m_bandMean, &m_bandDeviation, &m_bandSpread})
        scratch->assign(static_cast<std::size_t>(m_channels) * m_sizes.bandCount, 0.0f);
    m_bandSpreader.Setup(bins, m_sizes.bandWidth, m_sizes.bandWidth);
    // Only a detecting level measures bands (its kernels' set-up grows with the square of the bins).
    m_bandMeans.Setup(IsDetecting() ? bins : 0, m_sizes.bandWidth, m_sizes.bandWidth);
    m_uniformMaskKnown = DSP::HannSmoothConstant(0.0f, bins, m_sizes.bandWidth, &m_uniformMask[0]) &&
                         DSP::HannSmoothConstant(1.0f, bins, m_sizes.bandWidth, &m_uniformMask[1]);
    m_uniformGainKnown = DSP::HannSmoothConstant(1.0f, bins, GainSmoothHalfWidth(bins), &m_uniformGain);
    m_channelKept.assign(m_channels, 0);
    m_rowKinds.assign(static_cast<std::size_t>(m_channels) * Kernels::kMaxRows, 0);
}

void Decrackle::Reset()
{
    if (!IsSetUp())
        return;
    m_filterbank.Reset();
    m_delayLine.Fill(0.0f);
    for (DSP::FrameRing<float>* ring : {&m_spectra, &m_magnitude, &m_magnitudeSums, &m_rootMagnitude, &m_bandLevel,
                                        &m_bandExcitation, &m_excitationSpread, &m_periodicity}) {
        ring->Fill(0.0f);
        // The newest frame is the last slot (the spectra of a level that passes through: the only one).
        if (ring->GetCapacity() != 0)
            ring->SetNewest(ring->GetCapacity() - 1);
    }
    m_gainState.Fill(1.0f);
    m_levelSmoother.Reset();
    m_spreadSums.Reset();
    m_rootSums.Reset();
    for (DSP::RunningHannBank* bank : {&m_bandMeanSmoother, &m_bandDeviationSmoother, &m_excitationSmoother})
        bank->Reset();
    m_centreWindows.Reset();
    m_excitation.Reset();
    m_periodicityTracker.Reset();
}

// ---- processing ---------------------------------------------------------------------------------

void Decrackle::SetProbe(DSP::DecrackleProbe* probe)
{
    DeliverProbe();
    m_probe = probe;
    if (probe != nullptr && m_probeBuffer == nullptr)
        m_probeBuffer = std::make_unique<DSP::DecrackleProbeBuffer>();
}

void Decrackle::DeliverProbe()
{
    if (m_probe != nullptr)
        m_probeBuffer->Deliver(*m_probe);
}

void Decrackle::ProbeOnes(std::string_view stage, std::uint32_t channel, std::uint32_t index)
{
    if (m_probe == nullptr)
        return;
    m_probeOnes.assign(m_sizes.bins, 1.0f);
    Probe(stage, channel, index, m_probeOnes.data(), m_sizes.bins);
}

void Decrackle::Process(const float* const* in, std::uint32_t count, float* const* out, std::uint32_t inOffset,
                        std::uint32_t outOffset)
{
    if (!IsSetUp() || count == 0 || count % m_sizes.hop != 0 || count > m_maxBlock)
        return;
    // The block is staged in the filter bank first, so that in and out may be the same buffers.
    if (!m_filterbank.StageInput(in, static_cast<std::int32_t>(count), static_cast<std::int32_t>(inOffset)))
        return;
    if (!IsDetecting())
        PassThrough(out, count, outOffset);
    for (std::uint32_t start = 0; start < count; start += m_sizes.hop) {
        ProcessHop(out, start / m_sizes.hop, outOffset + start);
        AdvanceRings();
    }
    m_filterbank.ReleaseStaged(static_cast<std::int32_t>(count));
}

void Decrackle::ProcessHop(float* const* out, std::uint32_t frame, std::uint32_t outIndex)
{
    const std::uint32_t bins = m_sizes.bins;
    const auto hop = static_cast<std::int32_t>(m_sizes.hop);
    const bool detecting = IsDetecting();
    const DSP::FrameRing<float>::Rows spectra = m_spectra.Back(0);
    m_filterbank.AnalyzeStaged(static_cast<std::int32_t>(frame), spectra, 0);
    // The power spectrum only feeds the engine and the level: it stays in a row of its own, and a
    // detecting level takes the magnitudes and their roots into its rings in the same pass.
    const DSP::FrameRing<float>::Rows power = m_power.Frame(0);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const float* spectrum = spectra[c];
        if (detecting) {
            const std::uint32_t newest = m_magnitude.GetNewest();
            float* magnitude = BinRow(m_magnitude, newest, c);
            DSP::PowerAndRoots(bins, spectrum, power[c], magnitude, BinRow(m_rootMagnitude, newest, c));
            m_magnitudeSums.Row(newest)[c] = Util::Sum(bins, magnitude);
        } else {
            DSP::Powers(bins, spectrum, power[c]);
        }
        Probe(DSP::DecrackleProbe::kPower, c, 0, power[c], bins);
    }
    if (m_owner != nullptr)
        m_owner->StoreLevelPower(power, bins);
    if (!detecting)
        return;

    const HopSlots slots = GetHopSlots();
    const float level = SmoothedLevel(slots);
    MeasureBands(slots);
    MeasureExcitation(slots);
    MeasurePeriodicity(slots);
    const float threshold = Threshold(level);
    Probe(DSP::DecrackleProbe::kLevel, 0, 0, &level, 1);
    Probe(DSP::DecrackleProbe::kThreshold, 0, 0, &threshold, 1);
    CentreSums(slots);
    MeasureBandRatios(slots);
    DetectAndRepair(slots, threshold);
    m_filterbank.Synthesize(out, hop, m_spectra.Frame(slots.output), static_cast<std::int32_t>(outIndex), 0);
}

// The staged block enters the delay ring; the samples GetDelay older leave it (zeros for the
// residual: a level that does not detect removes nothing).
void Decrackle::PassThrough(float* const* out, std::uint32_t count, std::uint32_t outOffset)
{
    const auto frames = static_cast<std::int32_t>(count);
    m_delayLine.WriteCircular(m_filterbank.GetStagedRows(), frames, m_filterbank.GetHistoryLength());
    const std::int32_t size = m_delayLine.GetSize();
    const auto delay = static_cast<std::int32_t>(GetDelay());
    const std::int32_t start = ((m_delayLine.GetFill() - frames - delay) % size + size) % size;
    const std::int32_t first = std::min(frames, size - start);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* destination = out[c] + outOffset;
        if (m_residualOnly) {
            Util::ZeroFloat(count, destination);
            continue;
        }
        const float* ring = m_delayLine.GetChannelPointers()[c];
        Util::CopyFloat(static_cast<std::uint32_t>(first), ring + start, destination);
        Util::CopyFloat(static_cast<std::uint32_t>(frames - first), ring, destination + first);
    }
}

// The Hann-weighted level centred on the frame being repaired, from the frame A hops newer (the sums
// of its magnitudes, taken when they were stored; the power of the newest frame when A reaches it).
float Decrackle::SmoothedLevel(const HopSlots& slots)
{
    const std::uint32_t slot = m_magnitudeSums.SlotOf(std::int64_t{slots.output} + m_sizes.levelSmoothHalf);
    const bool newest = slot == slots.newest;
    const float* sums = m_magnitudeSums.Row(slot);
    float sum = 0.0f;
    for (std::uint32_t c = 0; c < m_channels; ++c)
        sum += newest ? Util::Sum(m_sizes.bins, m_power.Row(0, c)) : sums[c];
    const float level = std::sqrt(sum / (static_cast<float>(m_sizes.fftSize) * static_cast<float>(m_channels)));
    return m_levelSmoother.Process(level) * m_levelSmoother.GetScale();
}

// Band means of the smoothed root magnitudes of the newest frame: the series of the excitation and
// the periodicity measure. Every channel's roots and bands of a slot lie in one row.
void Decrackle::MeasureBands(const HopSlots& slots)
{
    const std::uint32_t bands = m_sizes.bandCount;
    const std::uint32_t newest = slots.newest;
    m_bandMeans.Process(m_rootMagnitude.Row(newest), m_bandLevel.Row(newest), m_channels);
    const DSP::FrameRing<float>::Rows excitations = m_bandExcitation.Frame(slots.excitation);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* level = BandRow(m_bandLevel, newest, c);
        float* excitation = excitations[c];
        for (std::uint32_t b = 0; b < bands; ++b) {
            m_bandInputs[c * bands + b] = level + b;
            m_bandOutputs[c * bands + b] = excitation + b;
        }
        Probe(DSP::DecrackleProbe::kBandLevel, c, 0, level, bands);
    }
}

void Decrackle::MeasureExcitation(const HopSlots& slots)
{
    m_excitation.Process(m_bandInputs.data(), 1, m_bandOutputs.data());
    const std::uint32_t slot = slots.excitation;
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const float* excitation = m_bandExcitation.Row(slot, c);
        Probe(DSP::DecrackleProbe::kExcitation, c, 0, excitation, m_sizes.bandCount);
        m_bandSpreader.Process(excitation, BinRow(m_excitationSpread, slot, c));
    }
}

// High quality only: without the measure the periodicity rows stay 0 from the reset.
void Decrackle::MeasurePeriodicity(const HopSlots& slots)
{
    if (m_quality < kQualityHigh)
        return;
    const std::uint32_t bands = m_sizes.bandCount;
    // The tracker's delay may exceed the ring.
    const std::uint32_t slot = m_periodicity.SlotOf(std::int64_t{slots.newest} - m_periodicityTracker.GetDelay());
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* row = BinRow(m_periodicity, slot, c);
        for (std::uint32_t b = 0; b < bands; ++b)
            m_bandOutputs[c * bands + b] = row + b;
    }
    m_periodicityTracker.Process(m_bandInputs.data(), 1, m_bandOutputs.data(), 0);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* row = BinRow(m_periodicity, slot, c);
        Kernels::NotBelowZero(bands, row, m_bandValues.data());
        m_bandSpreader.Process(m_bandValues.data(), row);
    }
}

// How far the excitation of each band stands out against its recent deviation, spread to the bins;
// then the excitation spread of frame s1 becomes the detection quantity. Every channel's bands in one
// pass (the band smoothers hold a filter per channel and band).
void Decrackle::MeasureBandRatios(const HopSlots& slots)
{
    const std::uint32_t bands = m_sizes.bandCount;
    const std::uint32_t bins = m_sizes.bins;
    const std::uint32_t count = m_channels * bands;
    const std::uint32_t smoothHalf = m_sizes.bandSmoothHalf;
    const float length = static_cast<float>(2 * smoothHalf + 1);
    const std::uint32_t lookahead =
        std::min(2 * smoothHalf, m_sizes.contextSpan / 2 + smoothHalf + m_sizes.excitationDelay);
    // Every channel's band levels of a slot lie in one row: read in place (ahead of the newest frame
    // where M exceeds E).
    const float* ahead = m_bandLevel.Row(m_bandLevel.SlotOf(std::int64_t{slots.smooth} + lookahead));
    const float* centre = m_bandLevel.Row(slots.excitation);
    float* spread = m_bandSpread.data();
    Kernels::WeighExcitation(m_channels, bands, m_bandExcitation.Frame(slots.excitation), spread);
    float* mean = m_bandMean.data();
    float* deviation = m_bandDeviation.data();
    m_bandMeanSmoother.Process(ahead, mean);
    Kernels::MeanDistances(count, length, centre, mean);
    m_bandDeviationSmoother.Process(mean, deviation);
    float* values = m_bandValues.data();
    m_excitationSmoother.Process(spread, values);
    Kernels::DeviationRatios(count, length, deviation, values);
    float* ratio = m_bandRatio.data();
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const float* channelValues = values + static_cast<std::size_t>(c) * bands;
        float* channelRatio = ratio + static_cast<std::size_t>(c) * bins;
        Probe(DSP::DecrackleProbe::kBandDeviation, c, 0, channelValues, bands);
        m_bandSpreader.Process(channelValues, channelRatio);
        Probe(DSP::DecrackleProbe::kBandRatio, c, 0, channelRatio, bins);
    }

    const std::uint32_t lanes = m_channels * bins;
    const float* root = m_rootMagnitude.Row(slots.excitation);
    float* detection = m_excitationSpread.Row(slots.excitation);
    Kernels::DetectionQuantity(lanes, root, ratio, detection);
    for (std::uint32_t c = 0; c < m_channels; ++c)
        Probe(DSP::DecrackleProbe::kDetection, c, 0, detection + static_cast<std::size_t>(c) * bins, bins);
}

float Decrackle::Threshold(float level) const
{
    const float windowFactor =
        m_windowSeconds > kThresholdWindow ? 1.0f + std::log(m_windowSeconds / kThresholdWindow) : 1.0f;
    const float loudness = Kernels::Ramp(level, kQuietLevel, kLoudLevel);
    const float threshold = (2.0f * m_skew * loudness + (1.0f - m_skew)) * (m_strength * kStrengthScale / windowFactor);
    // Every detection ratio is positive, so a negative threshold (a negative strength, or a skew beyond
    // ±1) keeps every bin exactly as 0 does; 0 keeps the ramps' bounds in order.
    return std::max(threshold, 0.0f);
}

void Decrackle::DetectAndRepair(const HopSlots& slots, float threshold)
{
    const std::uint32_t bins = m_sizes.bins;
    const std::uint32_t lanes = m_channels * bins;
    // Every channel's periodicity and band ratios lie one after another: one pass over all of them.
    Kernels::BinWeights(lanes, m_periodicity.Row(slots.output), m_bandRatio.data(), m_binWeight.data());
    for (std::uint32_t c = 0; c < m_channels; ++c)
        Probe(DSP::DecrackleProbe::kBinWeight, c, 0, m_binWeight.data() + static_cast<std::size_t>(c) * bins, bins);
    // Frame s2 is final (it was s1 M hops ago): its sums of K frames serve every row.
    m_spreadSums.Append(m_excitationSpread.Row(slots.smooth));
    m_rootSums.Append(m_rootMagnitude.Row(slots.smooth));
    DetectRows(slots, threshold);
    ApplyGains(slots);
}

// Every detection row: the frame s3 against the K frames on either side of each row's centre window.
// The window sums of both quantities end at s2; the K frames before the centre window end pastBack
// frames behind it, the K after it futureBack.
void Decrackle::DetectRows(const HopSlots& slots, float threshold)
{
    const std::uint32_t bins = m_sizes.bins;
    const std::uint32_t lanes = m_channels * bins;
    const std::uint32_t rows = m_sizes.rows;
    const std::uint32_t context = m_sizes.contextSpan / 2;
    const std::uint32_t neighbours = m_sizes.neighbourFrames;
    // Filled for the rows there are (the rest is never read).
    Kernels::DetectionInputs inputs;
    inputs.channels = m_channels;
    inputs.bins = bins;
    inputs.rows = rows;
    for (std::uint32_t j = 0; j < rows; ++j) {
        const std::uint32_t half = m_sizes.rowWidths[j] / 2;
        const std::uint32_t pastBack = half + context + 1;
        const std::uint32_t futureBack = context - half - neighbours;
        inputs.row[j] = Kernels::DetectionRow{
            .past = m_spreadSums.Sum(pastBack),
            .future = m_spreadSums.Sum(futureBack),
            .rootPast = m_rootSums.Sum(pastBack),
            .rootFuture = m_rootSums.Sum(futureBack),
            .centre = m_centreWindows.GetSums(j),
            .centreScale = m_centreScale[j],
        };
    }
    inputs.weight = m_binWeight.data();
    inputs.magnitude = m_magnitude.Row(slots.output);
    inputs.share = 1.0f / static_cast<float>(neighbours);
    inputs.threshold = threshold;
    inputs.rootInverseScale = m_rootSums.GetInverseScale();
    inputs.maskHalfWidth = m_sizes.bandWidth;
    inputs.uniformMask = m_uniformMaskKnown ? m_uniformMask.data() : nullptr;
    // Otherwise ApplyGains knows them from m_channelKept.
    inputs.keptGains = !m_uniformGainKnown;
    inputs.ratio = m_ratio.data();
    inputs.mask = m_softMask.data();
    inputs.smoothed = m_smoothed.data();
    inputs.rowKinds = m_probe != nullptr ? m_rowKinds.data() : nullptr;
    Kernels::DetectRows(inputs, m_gainMin.data(), m_channelKept.data());
    if (m_probe == nullptr)
        return;
    // What each row formed: a kept row no ratios and a mask and gains of 1; a row of a mask of 1 its
    // ratios and gains of 1; any other its ratios and mask, its gains only inside the minimum.
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const std::size_t first = static_cast<std::size_t>(c) * bins;
        for (std::uint32_t j = 0; j < rows; ++j) {
            const std::size_t at = static_cast<std::size_t>(j) * lanes + first;
            const auto kind = static_cast<Kernels::RowKind>(m_rowKinds[static_cast<std::size_t>(c) * rows + j]);
            if (kind == Kernels::RowKind::kKept) {
                Probe(DSP::DecrackleProbe::kRatio, c, j, nullptr, 0);
                ProbeOnes(DSP::DecrackleProbe::kSoftMask, c, j);
                ProbeOnes(DSP::DecrackleProbe::kRowGain, c, j);
                continue;
            }
            Probe(DSP::DecrackleProbe::kRatio, c, j, m_ratio.data() + at, bins);
            Probe(DSP::DecrackleProbe::kSoftMask, c, j, m_softMask.data() + at, bins);
            if (kind == Kernels::RowKind::kOnes)
                ProbeOnes(DSP::DecrackleProbe::kRowGain, c, j);
            else
                Probe(DSP::DecrackleProbe::kRowGain, c, j, nullptr, 0);
        }
    }
}

// The Hann-weighted sums of every row's centre window, for all channels in one step, centred
// ⌊L/2⌋ frames behind s1: every frame they read is final before any channel is measured (zeros after
// a reset, as the ring holds then).
void Decrackle::CentreSums(const HopSlots& slots)
{
    const std::uint32_t context = m_sizes.contextSpan / 2;
    m_centreWindows.Process(m_excitationSpread.GetRows(), m_excitationSpread.GetCapacity(),
                            m_excitationSpread.SlotOf(std::int64_t{slots.smooth} - context));
}

float* Decrackle::BinRow(const DSP::FrameRing<float>& ring, std::uint32_t slot, std::uint32_t channel) const
{
    return ring.Row(slot) + static_cast<std::size_t>(channel) * m_sizes.bins;
}

float* Decrackle::BandRow(const DSP::FrameRing<float>& ring, std::uint32_t slot, std::uint32_t channel) const
{
    return ring.Row(slot) + static_cast<std::size_t>(channel) * m_sizes.bandCount;
}

// Smooths the per-hop gains across bins, then in time in one pass with the scaling of the repaired
// frame (or, for the residual, by what the gain takes away: 1 - γ).
void Decrackle::ApplyGains(const HopSlots& slots)
{
    const std::uint32_t bins = m_sizes.bins;
    float* gains = m_gainMin.data();
    // A channel whose rows all kept every bin has gains of 1 (not written).
    if (m_probe != nullptr)
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            if (m_channelKept[c] != 0 && m_uniformGainKnown)
                ProbeOnes(DSP::DecrackleProbe::kGainMin, c, 0);
            else
                Probe(DSP::DecrackleProbe::kGainMin, c, 0, gains + static_cast<std::size_t>(c) * bins, bins);
        }
    const Kernels::GainSmoothing smoothing{
        .channels = m_channels,
        .bins = bins,
        .halfWidth = GainSmoothHalfWidth(bins),
        .smoothed = m_smoothed.data(),
        .kept = m_uniformGain,
        .keptKnown = m_uniformGainKnown,
        .smoothing = m_gainSmoothing,
        .flip = m_residualOnly ? 1.0f : 0.0f,
        .sign = m_residualOnly ? -1.0f : 1.0f,
    };
    Kernels::ScaleSpectra(smoothing, m_channelKept.data(), m_gainState.Row(0), gains, m_spectra.Frame(slots.output));
    if (m_probe != nullptr)
        for (std::uint32_t c = 0; c < m_channels; ++c)
            Probe(DSP::DecrackleProbe::kGain, c, 0, gains + static_cast<std::size_t>(c) * bins, bins);
}

Decrackle::HopSlots Decrackle::GetHopSlots() const
{
    return HopSlots{
        .newest = m_magnitude.GetNewest(),
        .excitation = m_magnitude.SlotBack(m_excitationBack),
        .smooth = m_magnitude.SlotBack(m_smoothBack),
        .output = m_magnitude.SlotBack(m_outputBack),
    };
}

// Every ring's next slot takes the next frame: the rings keep one newest slot.
void Decrackle::AdvanceRings()
{
    for (DSP::FrameRing<float>* ring : {&m_spectra, &m_magnitude, &m_magnitudeSums, &m_rootMagnitude, &m_bandLevel,
                                        &m_bandExcitation, &m_excitationSpread, &m_periodicity})
        ring->Advance();
    assert(!IsDetecting() || (m_spectra.GetNewest() == m_magnitude.GetNewest() &&
                              m_bandExcitation.GetNewest() == m_magnitude.GetNewest()));
}
