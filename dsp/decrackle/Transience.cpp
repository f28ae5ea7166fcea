#include "dsp/decrackle/Transience.h"

#include "dsp/decrackle/RoundHalfAway.h"

#include "plugincore/dsp/SampleUtils.h"
#include "qvbase/util/KitVector.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace DSP {

namespace {

// Zwicker's critical bands in Hz, then the top of the last band.
constexpr std::uint32_t kTableBands = 25;
constexpr std::array<float, kTableBands + 1> kBandTable = {
    0.0f,    100.0f,  200.0f,  300.0f,  400.0f,  510.0f,   630.0f,   770.0f,     920.0f,
    1080.0f, 1270.0f, 1480.0f, 1720.0f, 2000.0f, 2320.0f,  2700.0f,  3150.0f,    3700.0f,
    4400.0f, 5300.0f, 6400.0f, 7700.0f, 9500.0f, 12000.0f, 15500.0f, 1000000.0f,
};
// Bands starting from here have their centre on the geometric mean of their edges.
constexpr float kGeometricCentreFrom = 500.0f;

constexpr std::uint32_t kMinFFTSize = 8;
// The transform grows until this share of it covers the window.
constexpr float kWindowShare = 0.7f;

// Bin-wise onsets: power ratios of the frames after and before, from 1 (nothing) to 8 (full).
constexpr float kPowerOffset = 1e-9f;
constexpr float kFullRatio = 8.0f;

float RatioOnset(float ratio)
{
    if (ratio <= 1.0f)
        return 0.0f;
    if (ratio >= kFullRatio)
        return 1.0f;
    return (ratio - 1.0f) / (kFullRatio - 1.0f);
}

float BinOnset(float before, float after)
{
    if (after < before)
        return Transience::kDecayWeight * RatioOnset((before + kPowerOffset) / (after + kPowerOffset));
    return RatioOnset((after + kPowerOffset) / (before + kPowerOffset));
}

// Rounded and kept within 0 ... limit.
std::uint32_t RoundedIndex(float x, std::uint32_t limit)
{
    const std::int32_t rounded = RoundHalfAway(x);
    if (rounded <= 0)
        return 0;
    return std::min(static_cast<std::uint32_t>(rounded), limit);
}

std::uint32_t FFTSizeForWindow(float sampleRate, float windowSeconds)
{
    const std::uint32_t window = RoundedIndex(sampleRate * windowSeconds, Transience::kMaxFFTSize);
    std::uint32_t fftSize = kMinFFTSize;
    while (static_cast<float>(window) * kWindowShare > static_cast<float>(fftSize) && fftSize < Transience::kMaxFFTSize)
        fftSize *= 2;
    return fftSize;
}

std::vector<float> LinearWeights(float f, float lower, float upper)
{
    return {(upper - f) / (upper - lower), (f - lower) / (upper - lower)};
}

// The Lagrange weights of the four points c[0 ... 3] at f.
std::vector<float> CubicWeights(float f, const float* c)
{
    std::vector<float> weights(4, 1.0f);
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t m = 0; m < 4; ++m) {
            if (m != k)
                weights[k] *= (f - c[m]) / (c[k] - c[m]);
        }
    }
    return weights;
}

} // namespace

Transience::Transience() = default;

void Transience::Setup(std::uint32_t channels, float sampleRate, std::uint32_t maxBlock, float windowSeconds,
                       float releaseSeconds, std::uint32_t oversampling, std::uint32_t perChannel)
{
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_perChannel = perChannel;
    m_fftSize = FFTSizeForWindow(sampleRate, windowSeconds);
    m_bins = m_fftSize / 2 + 1;
    m_hop = m_fftSize / std::clamp(oversampling, 1u, m_fftSize);

    const auto bins = static_cast<std::int32_t>(m_bins);
    m_filterBank.Init(static_cast<std::int32_t>(AnalysedChannels()), RoundHalfAway(sampleRate), maxBlock);
    if (!m_filterBank.Setup(static_cast<std::int32_t>(m_fftSize), static_cast<std::int32_t>(m_hop),
                            OversampledFilterbank::kHannWindow)) {
        m_fftSize = 0;
        return;
    }
    m_frame.Configure(static_cast<std::int32_t>(AnalysedChannels()), 0, 2 * bins, 0, true);
    m_binHistory.Configure(m_perChannel != 0 ? kHistoryFrames : 0, m_channels, m_bins);
    m_power.assign(m_bins, 0.0f);

    BuildBands();
    m_bandHistory.Configure(kHistoryFrames, 1, m_bandCount);

    const bool holds = releaseSeconds > 0.0f && sampleRate > 0.0f;
    m_release = holds ? TimeConstantToCoefficient(releaseSeconds, sampleRate / static_cast<float>(m_hop)) : 1.0f;
    m_globalOnset = 0.0f;
    m_hold.assign(std::max<std::size_t>(m_hold.size(), m_bandCount), 0.0f);
}

void Transience::BuildBands()
{
    const std::uint32_t s = m_bandStep;
    m_bandCount = (kTableBands + s - 1) / s;
    m_bandEdges.resize(m_bandCount + 1);
    m_bandCentres.resize(m_bandCount);
    m_edgeBins.resize(m_bandCount + 1);
    for (std::uint32_t i = 0; i <= m_bandCount; ++i)
        m_bandEdges[i] = kBandTable[std::min(i * s, kTableBands)];
    for (std::uint32_t i = 0; i < m_bandCount; ++i) {
        const float lower = m_bandEdges[i];
        const float upper = m_bandEdges[i + 1];
        const bool geometric = kBandTable[std::min(i, kTableBands)] >= kGeometricCentreFrom;
        m_bandCentres[i] = geometric ? std::sqrt(lower * upper) : (lower + upper) / 2.0f;
    }
    for (std::uint32_t i = 0; i <= m_bandCount; ++i)
        m_edgeBins[i] = RoundedIndex(static_cast<float>(m_fftSize) * m_bandEdges[i] / m_sampleRate, m_bins);
}

void Transience::SetBinMap(std::uint32_t targetFFTSize)
{
    const std::uint32_t bins = targetFFTSize / 2 + 1;
    m_bandOfBin.assign(bins, 0);
    m_binWeights.assign(bins, {});
    for (std::uint32_t j = 0; j < bins; ++j) {
        const float f =
            targetFFTSize != 0 ? static_cast<float>(j) * m_sampleRate / static_cast<float>(targetFFTSize) : 0.0f;
        BuildBinWeights(f, j);
    }
    m_hold.assign(std::max(bins, m_bandCount), 0.0f);
}

void Transience::BuildBinWeights(float f, std::uint32_t bin)
{
    const std::uint32_t n = m_bandCount;
    const float* c = m_bandCentres.data();
    if (n == 0)
        return;
    if (n == 1) {
        m_binWeights[bin] = {1.0f};
        return;
    }
    std::uint32_t i = 0;
    while (i + 3 <= n && c[i + 1] <= f)
        ++i;
    if (i == 0) {
        m_binWeights[bin] = f < c[0] ? std::vector<float>{1.0f} : LinearWeights(f, c[0], c[1]);
    } else if (i == n - 2) {
        const bool top = f >= c[n - 1];
        m_bandOfBin[bin] = top ? n - 1 : i;
        m_binWeights[bin] = top ? std::vector<float>{1.0f} : LinearWeights(f, c[i], c[i + 1]);
    } else {
        m_bandOfBin[bin] = i - 1;
        m_binWeights[bin] = CubicWeights(f, c + i - 1);
    }
}

void Transience::BandsToBins(const float* const* bandRows, float* const* binRows, std::uint32_t frameCount) const
{
    for (std::uint32_t r = 0; r < frameCount; ++r) {
        const float* bands = bandRows[r];
        float* out = binRows[r];
        for (std::size_t j = 0; j < m_bandOfBin.size(); ++j) {
            const float* values = bands + m_bandOfBin[j];
            const std::vector<float>& weights = m_binWeights[j];
            float sum = 0.0f;
            for (std::size_t k = 0; k < weights.size(); ++k)
                sum += weights[k] * values[k];
            out[j] = sum;
        }
    }
}

void Transience::Measure(const float* const* in, std::uint32_t count, std::uint32_t inOffset, float* globalOut,
                         float* const* bandOut)
{
    if (m_fftSize == 0 || in == nullptr)
        return;
    const std::uint32_t frames = count / m_hop;
    for (std::uint32_t m = 0; m < frames; ++m) {
        m_filterBank.Analyze(in, static_cast<std::int32_t>(m_hop), m_frame.GetChannelPointers(),
                             static_cast<std::int32_t>(inOffset + m * m_hop), 0);
        MeasureFrame(m, globalOut, bandOut);
    }
}

void Transience::MeasureFrame(std::uint32_t frameIndex, float* globalOut, float* const* bandOut)
{
    if (m_perChannel != 0)
        StoreBinPowers();
    else
        StoreBandLevels();

    float sum = 0.0f;
    for (std::uint32_t b = 0; b < m_bandCount; ++b) {
        float d = m_perChannel != 0 ? BinDifference(b) : BandDifference(b);
        if (b >= kFirstGlobalBand)
            sum += d;
        d = Release(m_hold[b], d);
        m_hold[b] = d;
        if (bandOut != nullptr)
            bandOut[frameIndex][b] = d;
    }
    m_globalOnset = Release(m_globalOnset, std::sqrt(sum / static_cast<float>(m_bandCount)));
    if (globalOut != nullptr)
        globalOut[frameIndex] = m_globalOnset;
    m_bandHistory.Advance();
    m_binHistory.Advance();
}

// Band level = band power ^ (1/8), into the newest row.
void Transience::StoreBandLevels()
{
    float* power = m_power.data();
    Util::PowerSpectrum(m_bins, m_frame.GetChannel(0), power);
    float* levels = m_bandHistory.Row(m_bandHistory.GetNewest());
    for (std::uint32_t b = 0; b < m_bandCount; ++b) {
        const std::uint32_t lower = m_edgeBins[b];
        const std::uint32_t upper = std::max(m_edgeBins[b + 1], lower);
        const float energy = Util::Sum(upper - lower, power + lower);
        levels[b] = std::sqrt(std::sqrt(std::sqrt(energy)));
    }
}

void Transience::StoreBinPowers()
{
    const FrameRing<float>::Rows newest = m_binHistory.Frame(m_binHistory.GetNewest());
    for (std::uint32_t c = 0; c < m_channels; ++c)
        Util::PowerSpectrum(m_bins, m_frame.GetChannel(static_cast<std::int32_t>(c)), newest[c]);
}

// The three levels after the centre frame minus the three before it; falls count 0.7-fold.
float Transience::BandDifference(std::uint32_t band) const
{
    // By frames back from the newest: 2, 1, 0 are the frames 1, 2, 3 after the centre, 6, 5, 4 the
    // frames 3, 2, 1 before it.
    const auto level = [this, band](std::uint32_t back) { return m_bandHistory.BackRow(back)[band]; };
    const float d = level(2) + level(1) + level(0) - level(6) - level(5) - level(4);
    return d < 0.0f ? -kDecayWeight * d : d;
}

// The mean over the band's bins and the channels of the bin-wise power-ratio onsets.
float Transience::BinDifference(std::uint32_t band) const
{
    const std::uint32_t lower = m_edgeBins[band];
    const std::uint32_t upper = std::max(m_edgeBins[band + 1], lower);
    const std::uint32_t values = (upper - lower) * m_channels;
    if (values == 0)
        return 0.0f;
    float total = 0.0f;
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const auto power = [&](std::uint32_t back) { return m_binHistory.BackRow(back, c); };
        const float *b3 = power(6), *b2 = power(5), *b1 = power(4);
        const float *a1 = power(2), *a2 = power(1), *a3 = power(0);
        for (std::uint32_t k = lower; k < upper; ++k)
            total += BinOnset(b3[k] + b2[k] + b1[k], a1[k] + a2[k] + a3[k]);
    }
    return total / static_cast<float>(values);
}

// Peak hold: a value below the held one approaches it at the release rate.
float Transience::Release(float held, float value) const
{
    return value < held ? held - (held - value) * m_release : value;
}

void Transience::Reset()
{
    m_filterBank.Reset();
    // The first frame measured is the newest.
    for (FrameRing<float>* history : {&m_bandHistory, &m_binHistory}) {
        history->Fill(0.0f);
        if (history->GetCapacity() != 0)
            history->SetNewest(0);
    }
    m_globalOnset = 0.0f;
    std::fill(m_hold.begin(), m_hold.end(), 0.0f);
}

} // namespace DSP
