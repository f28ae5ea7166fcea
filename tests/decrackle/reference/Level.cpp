#include "decrackle/reference/Level.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace Reference {

namespace {

constexpr std::array<std::uint32_t, 5> kLowRowWidths = {3, 5, 7, 7, 7};
constexpr std::array<std::uint32_t, 5> kRowWidths = {5, 7, 13, 21, 35};

struct FrameSizes
{
    std::uint32_t fftSize;
    std::uint32_t hop;
};

// The smallest power of two from 8 up not below 0.7 x window x rate; a quarter (Low) or an eighth of it.
FrameSizes SizesFor(float sampleRate, float windowSeconds, std::uint32_t quality)
{
    std::uint32_t fftSize = 8;
    while (windowSeconds * 0.7f * sampleRate > static_cast<float>(fftSize))
        fftSize *= 2;
    return {fftSize, quality == 0 ? fftSize / 4 : fftSize / 8};
}

const std::array<std::uint32_t, 5>& RowTable(std::uint32_t quality)
{
    return quality == 0 ? kLowRowWidths : kRowWidths;
}

std::uint32_t ToCount(std::int64_t value)
{
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, value));
}

float Ramp(float x, float low, float high)
{
    if (x <= low)
        return 0.0f;
    if (x >= high)
        return 1.0f;
    return (x - low) / (high - low);
}

float BaseWindow(std::uint32_t quality)
{
    return quality == 0 ? 0.05f : 0.1f;
}

} // namespace

std::uint32_t HopSize(float sampleRate, std::uint32_t quality)
{
    const FrameSizes sizes = SizesFor(sampleRate, BaseWindow(quality), quality);
    return quality != 0 ? sizes.fftSize / 8 : sizes.fftSize / 4;
}

std::uint32_t AnalysisDelay(float sampleRate, float windowSeconds, std::uint32_t quality)
{
    const FrameSizes sizes = SizesFor(sampleRate, windowSeconds, quality);
    const auto& table = RowTable(quality);
    const float w = windowSeconds;
    const std::int64_t lastWidth = w < 0.01f ? table[4] : w < 0.02f ? table[2] : w < 0.03f ? table[1] : table[0];
    const std::int64_t span = lastWidth + (quality == 0 ? 6 : 8);
    const std::int64_t bandHalf = RoundHalfAway(4.0f * static_cast<float>(span) * std::sqrt(0.003f / w));
    const float rowRate = sampleRate / static_cast<float>(sizes.hop);
    std::int64_t excitation = std::max<std::int64_t>(8, RoundHalfAway(rowRate * 0.1f * std::pow(w / 0.003f, 0.25f)));
    excitation = std::max(excitation, RoundHalfAway(0.15f / w));
    const std::int64_t delay = (excitation + (bandHalf - 1) + span / 2) * static_cast<std::int64_t>(sizes.hop) +
                               static_cast<std::int64_t>(sizes.fftSize);
    return ToCount(delay);
}

std::uint32_t DelaySamples(float sampleRate, std::uint32_t quality)
{
    const float base = BaseWindow(quality);
    const std::int64_t delay0 = AnalysisDelay(sampleRate, base, quality);
    const FrameSizes first = SizesFor(sampleRate, base, quality);
    const FrameSizes last = SizesFor(sampleRate, quality != 0 ? base / 64.0f : base / 32.0f, quality);
    const std::int64_t smoothHops = std::max<std::int64_t>(
        1, RoundHalfAway(0.7f * static_cast<float>(first.fftSize) / static_cast<float>(first.hop)));
    const std::int64_t lookahead = RoundHalfAway(static_cast<float>(smoothHops) * 0.5f);
    const std::int64_t total =
        lookahead * first.hop + (static_cast<std::int64_t>(last.fftSize) - last.hop) + first.fftSize / 2 + delay0;
    return ToCount(total);
}

void Level::FrameRing::Configure(std::int64_t slots, std::int64_t channels, std::int64_t width)
{
    m_slots = slots;
    m_channels = channels;
    m_width = width;
    m_data.assign(static_cast<std::size_t>(slots * channels * width), 0.0f);
}

void Level::FrameRing::Zero()
{
    std::fill(m_data.begin(), m_data.end(), 0.0f);
}

float* Level::FrameRing::Row(std::int64_t slot, std::int64_t channel)
{
    const std::int64_t row = Wrap(slot, m_slots) * m_channels + channel;
    return m_data.data() + row * m_width;
}

Level::Level(std::uint32_t quality, float windowSeconds, std::uint32_t channels, float sampleRate,
             std::uint32_t maxBlock)
    : m_quality(quality), m_window(windowSeconds), m_channels(channels), m_sampleRate(sampleRate), m_maxBlock(maxBlock)
{
    Setup();
}

std::uint32_t Level::GetDelay() const
{
    const std::int64_t frames = m_contextSpan / 2 + static_cast<std::int64_t>(m_bandSmoothHalf) + m_excitationDelay;
    return ToCount(frames * m_hop + static_cast<std::int64_t>(m_filterbank.GetDelay()));
}

void Level::Setup()
{
    if (m_channels == 0 || m_window == 0.0f)
        return;
    const float w = m_window;
    const float rate = m_sampleRate;
    const std::int64_t channels = m_channels;

    const FrameSizes sizes = SizesFor(rate, w, m_quality);
    m_fftSize = sizes.fftSize;
    m_hop = sizes.hop;
    m_bins = m_fftSize / 2 + 1;
    const auto hop = static_cast<float>(m_hop);

    m_bandWidth = ToCount(RoundHalfAway(8.0f * std::sqrt(static_cast<float>(m_fftSize) / rate / 0.003f)));
    if (m_bandWidth == 0)
        throw std::logic_error("band width 0");
    m_bandCount = std::max<std::uint32_t>(1, (m_bins + m_bandWidth - 1) / m_bandWidth);
    const std::int64_t series = channels * m_bandCount;

    const float q4 = std::pow(w / 0.003f, 0.25f);
    m_excitation.Configure(static_cast<std::uint32_t>(series), rate / hop, 1);
    m_excitation.Setup(0.1f * q4, ToCount(RoundHalfAway(0.15f / w)), 0.01f * q4);
    m_bandInputs.assign(static_cast<std::size_t>(series), nullptr);
    m_bandOutputs.assign(static_cast<std::size_t>(series), nullptr);

    const std::int64_t p1 = std::max<std::int64_t>(1, RoundHalfAway(rate * 0.07f / hop * std::sqrt(w / 0.0015f)));
    const std::int64_t p2 =
        std::max<std::int64_t>(3, RoundHalfAway(rate / (hop * 600.0f) * std::pow(w / 0.0015f, 0.25f)));
    const std::int64_t p3 = std::max<std::int64_t>(4, p1 / 3);
    m_periodicityTracker.Configure(static_cast<std::uint32_t>(series), 1, ToCount(p1), ToCount(p2), ToCount(p3), 5);

    m_rows = m_quality == 0 ? 3 : 5;
    const auto& table = RowTable(m_quality);
    m_rowWidths.assign(m_rows, 0);
    m_rowWidths[0] = table[0];
    m_rowWidths[1] = w < 0.03f ? table[1] : m_rowWidths[0];
    m_rowWidths[2] = w < 0.02f ? table[2] : m_rowWidths[1];
    if (m_rows == 5) {
        m_rowWidths[3] = w < 0.01f ? table[3] : m_rowWidths[2];
        m_rowWidths[4] = w < 0.01f ? table[4] : m_rowWidths[3];
    }

    m_neighbourFrames = m_quality == 0 ? 3 : 4;
    m_contextSpan = m_rowWidths.back() + 2 * m_neighbourFrames;
    m_bandSmoothHalf = ToCount(RoundHalfAway(4.0f * static_cast<float>(m_contextSpan) * std::sqrt(0.003f / w)));
    m_levelSmoothHalf = ToCount(RoundHalfAway(rate * 0.05f / hop));
    m_levelSmoother.Setup(m_levelSmoothHalf, 0.0f, kFloatHannZeroWeight);
    m_excitationDelay = m_excitation.GetDelay();
    m_ringSlots = m_contextSpan + m_bandSmoothHalf + m_excitationDelay;

    const std::int64_t slots = m_ringSlots;
    const std::int64_t bins = m_bins;
    m_spectra.Configure(slots, channels, static_cast<std::int64_t>(m_fftSize) + 2);
    m_magnitude.Configure(slots, channels, bins);
    m_rootMagnitude.Configure(slots, channels, bins);
    m_excitationSpread.Configure(slots, channels, bins);
    m_periodicity.Configure(slots, channels, bins);
    m_bandLevel.Configure(slots, channels, m_bandCount);
    m_bandExcitation.Configure(slots, channels, m_bandCount);
    m_gainState.assign(m_channels, std::vector<float>(m_bins, 1.0f));
    m_bandRatio.assign(m_channels, std::vector<float>(m_bins, 0.0f));
    m_binWeight.assign(m_channels, std::vector<float>(m_bins, 0.0f));

    m_filterbank.Init(static_cast<std::int32_t>(m_channels), static_cast<std::int32_t>(rate), m_maxBlock);
    const float window =
        m_fftSize / m_hop < 8 ? DSP::OversampledFilterbank::kHannWindow : DSP::OversampledFilterbank::kBlackmanWindow;
    if (!m_filterbank.Setup(static_cast<std::int32_t>(m_fftSize), static_cast<std::int32_t>(m_hop), window,
                            DSP::OversampledFilterbank::kFullWindow))
        throw std::logic_error("filter bank refused its sizes");

    m_inputTail.assign(m_channels, std::vector<float>(static_cast<std::size_t>(GetDelay()) + m_maxBlock, 0.0f));

    const std::uint32_t k = m_neighbourFrames;
    const float sumScale = 2147483648.0f / static_cast<float>(k * m_fftSize);
    const float rootScale = 2147483648.0f / (static_cast<float>(2 * k) * std::sqrt(static_cast<float>(m_fftSize)));
    const auto perBin = static_cast<std::size_t>(channels * bins);
    m_pastSums.assign(m_rows, std::vector<QuantisedSum>(perBin));
    m_futureSums.assign(m_rows, std::vector<QuantisedSum>(perBin));
    m_rootSums.assign(m_rows, std::vector<QuantisedSum>(perBin));
    m_centreSmoothers.assign(m_rows, std::vector<FloatHann>(perBin));
    for (std::uint32_t j = 0; j < m_rows; ++j)
        for (std::size_t i = 0; i < perBin; ++i) {
            m_pastSums[j][i].Setup(k, 0.0f, sumScale);
            m_futureSums[j][i].Setup(k, 0.0f, sumScale);
            m_rootSums[j][i].Setup(2 * k, 0.0f, rootScale);
            m_centreSmoothers[j][i].Setup(m_rowWidths[j] / 2, 0.0f, kFloatHannZeroWeight);
        }
    for (auto* bank : {&m_bandMeanSmoothers, &m_bandDeviationSmoothers, &m_excitationSmoothers}) {
        bank->assign(static_cast<std::size_t>(series), FloatHann());
        for (FloatHann& smoother : *bank)
            smoother.Setup(m_bandSmoothHalf, 0.0f, kFloatHannZeroWeight);
    }
    for (auto* scratch : {&m_ratio, &m_softMask, &m_smoothed, &m_gainMin, &m_spread, &m_rowGain, &m_gain})
        scratch->assign(m_bins, 0.0f);
    m_bandValues.assign(m_bandCount, 0.0f);

    const std::int64_t s1 = std::max<std::int64_t>(1, RoundHalfAway(0.006f / w));
    const std::int64_t s2 = 3 * (static_cast<std::int64_t>(m_rowWidths[1]) + 2) / 8;
    const std::int64_t s3 = std::max<std::int64_t>(1, (static_cast<std::int64_t>(m_rowWidths[1]) + 2) / 4);
    m_periodicityTracker.Configure(ToCount(s1), 8, 0.6f, ToCount(s2), ToCount(s3));

    m_gainSmoothing =
        static_cast<float>(1.0 - std::exp(-1.0 / (0.1 * static_cast<double>(rate) / static_cast<double>(m_hop))));

    m_tailPointers.assign(m_channels, nullptr);
    m_spectrumPointers.assign(m_channels, nullptr);
    m_powerRows.assign(m_channels, nullptr);
    m_outPointers.assign(m_channels, nullptr);
    Reset();
}

void Level::Reset()
{
    if (m_fftSize == 0)
        return;
    m_filterbank.Reset();
    for (std::vector<float>& tail : m_inputTail)
        std::fill(tail.begin(), tail.end(), 0.0f);
    for (FrameRing* ring : {&m_spectra, &m_magnitude, &m_rootMagnitude, &m_bandLevel, &m_bandExcitation,
                            &m_excitationSpread, &m_periodicity})
        ring->Zero();
    for (std::vector<float>& row : m_gainState)
        std::fill(row.begin(), row.end(), 1.0f);
    m_s0 = static_cast<std::int64_t>(m_ringSlots) - 1;
    m_s1 = static_cast<std::int64_t>(m_contextSpan) + m_bandSmoothHalf - 1;
    m_s2 = static_cast<std::int64_t>(m_contextSpan) - 1;
    m_s3 = m_contextSpan / 2;
    m_levelSmoother.Reset();
    for (auto* bank : {&m_pastSums, &m_futureSums, &m_rootSums})
        for (auto& row : *bank)
            for (QuantisedSum& sum : row)
                sum.Reset();
    for (auto& row : m_centreSmoothers)
        for (FloatHann& smoother : row)
            smoother.Reset();
    for (auto* bank : {&m_bandMeanSmoothers, &m_bandDeviationSmoothers, &m_excitationSmoothers})
        for (FloatHann& smoother : *bank)
            smoother.Reset();
    m_excitation.Reset();
    m_periodicityTracker.Reset();
}

void Level::Report(std::string_view stage, std::uint32_t channel, std::uint32_t index, const float* values,
                   std::int64_t count) const
{
    if (m_probe != nullptr)
        m_probe->Stage(stage, channel, index, values, static_cast<std::uint32_t>(count));
}

void Level::Process(const float* const* in, std::uint32_t count, float* const* out)
{
    if (m_fftSize == 0 || count == 0 || count % m_hop != 0 || count > m_maxBlock)
        return;
    const std::int64_t delay = GetDelay();
    for (std::uint32_t c = 0; c < m_channels; ++c)
        std::copy(in[c], in[c] + count, m_inputTail[c].begin() + delay);
    const std::int64_t hops = count / m_hop;
    for (std::int64_t g = 0; g < hops; ++g)
        ProcessHop(g, out);
    for (std::vector<float>& tail : m_inputTail)
        std::copy(tail.begin() + count, tail.begin() + count + delay, tail.begin());
}

void Level::ProcessHop(std::int64_t hopIndex, float* const* out)
{
    const std::int64_t hop = m_hop;
    const std::int64_t bins = m_bins;
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        m_tailPointers[c] = m_inputTail[c].data();
        m_spectrumPointers[c] = m_spectra.Row(m_s0, c);
    }
    const std::int64_t readAt = static_cast<std::int64_t>(GetDelay()) + hopIndex * hop;
    m_filterbank.Analyze(m_tailPointers.data(), static_cast<std::int32_t>(hop), m_spectrumPointers.data(),
                         static_cast<std::int32_t>(readAt), 0);

    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const float* spectrum = m_spectra.Row(m_s0, c);
        float* power = m_magnitude.Row(m_s0, c);
        for (std::int64_t k = 0; k < bins; ++k)
            power[k] = spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];
        Report(DSP::DecrackleProbe::kPower, c, 0, power, bins);
        m_powerRows[c] = power;
    }
    if (m_sink)
        m_sink(m_powerRows.data(), m_bins);

    if (IsDetecting())
        Detect(hopIndex, out);
    else
        PassThrough(hopIndex, out);

    const std::int64_t slots = m_ringSlots;
    for (std::int64_t* slot : {&m_s0, &m_s1, &m_s2, &m_s3})
        *slot = Wrap(*slot + 1, slots);
}

void Level::PassThrough(std::int64_t hopIndex, float* const* out)
{
    const std::int64_t at = hopIndex * m_hop;
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* destination = out[c] + at;
        if (m_residualOnly)
            std::fill(destination, destination + m_hop, 0.0f);
        else
            std::copy(m_inputTail[c].begin() + at, m_inputTail[c].begin() + at + m_hop, destination);
    }
}

void Level::Detect(std::int64_t hopIndex, float* const* out)
{
    const std::int64_t bins = m_bins;
    const float level = SmoothedLevel();
    Report(DSP::DecrackleProbe::kLevel, 0, 0, &level, 1);

    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* magnitude = m_magnitude.Row(m_s0, c);
        float* root = m_rootMagnitude.Row(m_s0, c);
        for (std::int64_t k = 0; k < bins; ++k) {
            magnitude[k] = std::sqrt(magnitude[k]);
            root[k] = std::sqrt(magnitude[k]);
        }
    }
    BandMeans();
    m_excitation.Process(m_bandInputs.data(), 1, m_bandOutputs.data());
    for (std::uint32_t c = 0; c < m_channels; ++c)
        Report(DSP::DecrackleProbe::kExcitation, c, 0, m_bandExcitation.Row(m_s1, c), m_bandCount);
    SpreadExcitation();
    UpdatePeriodicity();
    BandRatios();

    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const float* periodicity = m_periodicity.Row(m_s3, c);
        for (std::int64_t k = 0; k < bins; ++k) {
            const float p = periodicity[k];
            m_binWeight[c][static_cast<std::size_t>(k)] =
                (p * p * 20.0f + 0.7f) * (2.0f * m_bandRatio[c][static_cast<std::size_t>(k)] + 0.4f);
        }
        Report(DSP::DecrackleProbe::kBinWeight, c, 0, m_binWeight[c].data(), bins);
    }

    const float u = Threshold(level);
    Report(DSP::DecrackleProbe::kThreshold, 0, 0, &u, 1);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        DetectAndRepair(c, u);
        ApplyGain(c);
    }

    for (std::uint32_t c = 0; c < m_channels; ++c) {
        m_spectrumPointers[c] = m_spectra.Row(m_s3, c);
        m_outPointers[c] = out[c];
    }
    m_filterbank.Synthesize(m_outPointers.data(), static_cast<std::int32_t>(m_hop), m_spectrumPointers.data(),
                            static_cast<std::int32_t>(hopIndex * m_hop), 0);
}

float Level::SmoothedLevel()
{
    const std::int64_t slot = m_s3 + m_levelSmoothHalf;
    double sum = 0.0;
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        const float* magnitude = m_magnitude.Row(slot, c);
        for (std::uint32_t k = 0; k < m_bins; ++k)
            sum += magnitude[k];
    }
    const auto level =
        static_cast<float>(std::sqrt(sum / (static_cast<double>(m_fftSize) * static_cast<double>(m_channels))));
    const float inverseLength = 1.0f / static_cast<float>(2 * m_levelSmoothHalf + 1);
    return m_levelSmoother.Process(level) * inverseLength;
}

void Level::BandMeans()
{
    const std::int64_t bins = m_bins;
    const std::int64_t width = m_bandWidth;
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        HannSmooth(m_rootMagnitude.Row(m_s0, c), m_spread.data(), m_bins, m_bandWidth);
        float* bandLevel = m_bandLevel.Row(m_s0, c);
        float* bandExcitation = m_bandExcitation.Row(m_s1, c);
        for (std::int64_t b = 0; b < m_bandCount; ++b) {
            const std::int64_t first = b * width;
            const std::int64_t end = std::min(bins, (b + 1) * width);
            double sum = 0.0;
            for (std::int64_t k = first; k < end; ++k)
                sum += m_spread[static_cast<std::size_t>(k)];
            bandLevel[b] = static_cast<float>(sum / static_cast<double>(end - first));
            const auto series = static_cast<std::size_t>(c * m_bandCount + b);
            m_bandInputs[series] = bandLevel + b;
            m_bandOutputs[series] = bandExcitation + b;
        }
        Report(DSP::DecrackleProbe::kBandLevel, c, 0, bandLevel, m_bandCount);
    }
}

void Level::SpreadBands(const float* bandValues, bool clampAtZero)
{
    for (std::int64_t k = 0; k < m_bins; ++k) {
        const float value = bandValues[BandOf(k)];
        m_spread[static_cast<std::size_t>(k)] = clampAtZero ? std::max(0.0f, value) : value;
    }
}

void Level::SpreadExcitation()
{
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        SpreadBands(m_bandExcitation.Row(m_s1, c), false);
        HannSmooth(m_spread.data(), m_excitationSpread.Row(m_s1, c), m_bins, m_bandWidth);
    }
}

void Level::UpdatePeriodicity()
{
    const std::int64_t p = m_s0 - static_cast<std::int64_t>(m_periodicityTracker.GetDelay());
    if (m_quality >= 2) {
        for (std::uint32_t c = 0; c < m_channels; ++c)
            for (std::uint32_t b = 0; b < m_bandCount; ++b)
                m_bandOutputs[c * m_bandCount + b] = m_periodicity.Row(p, c) + b;
        m_periodicityTracker.Process(m_bandInputs.data(), 1, m_bandOutputs.data(), 0);
    } else {
        for (std::uint32_t c = 0; c < m_channels; ++c)
            std::fill(m_periodicity.Row(p, c), m_periodicity.Row(p, c) + m_bandCount, 0.0f);
    }
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        SpreadBands(m_periodicity.Row(p, c), true);
        HannSmooth(m_spread.data(), m_periodicity.Row(p, c), m_bins, m_bandWidth);
    }
}

void Level::BandRatios()
{
    const std::int64_t span = m_contextSpan;
    const std::int64_t half = m_bandSmoothHalf;
    const std::int64_t i1 = m_s2 + std::min(2 * half, span / 2 + half + m_excitationDelay);
    const std::int64_t i2 = m_s2 + half;
    const auto length = static_cast<float>(2 * half + 1);
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* excitation = m_bandExcitation.Row(m_s1, c);
        const float* futureLevel = m_bandLevel.Row(i1, c);
        const float* centreLevel = m_bandLevel.Row(i2, c);
        for (std::uint32_t b = 0; b < m_bandCount; ++b) {
            const std::size_t series = c * m_bandCount + b;
            excitation[b] = 6.0f * std::fabs(excitation[b]);
            const float mean = m_bandMeanSmoothers[series].Process(futureLevel[b]) / length;
            const float deviation = m_bandDeviationSmoothers[series].Process(std::fabs(mean - centreLevel[b])) / length;
            const float spread = m_excitationSmoothers[series].Process(std::fabs(excitation[b])) / length;
            float ratio = (deviation + 1e-9f) / (spread + 2e-9f);
            if (ratio <= 0.0f)
                ratio = 0.0f;
            else if (ratio >= 3.5f)
                ratio = 1.0f;
            else
                ratio = ratio / 3.5f;
            m_bandValues[b] = ratio;
        }
        Report(DSP::DecrackleProbe::kBandDeviation, c, 0, m_bandValues.data(), m_bandCount);
        SpreadBands(m_bandValues.data(), false);
        HannSmooth(m_spread.data(), m_bandRatio[c].data(), m_bins, m_bandWidth);
        Report(DSP::DecrackleProbe::kBandRatio, c, 0, m_bandRatio[c].data(), m_bins);

        const float* root = m_rootMagnitude.Row(m_s1, c);
        float* detection = m_excitationSpread.Row(m_s1, c);
        for (std::uint32_t k = 0; k < m_bins; ++k) {
            const float r = root[k];
            const float e = detection[k];
            const float value = r + (6.0f * std::fabs(e) - r) * (0.5f * m_bandRatio[c][k] + 0.4f);
            detection[k] = value * value;
        }
        Report(DSP::DecrackleProbe::kDetection, c, 0, detection, m_bins);
    }
}

float Level::Threshold(float level) const
{
    const float w = m_window;
    const float widthFactor = w > 0.004f ? 1.0f + std::log(w / 0.004f) : 1.0f;
    const float loudness = Ramp(level, 0.1f, 0.4f);
    return (2.0f * m_skew * loudness + (1.0f - m_skew)) * (m_strength * 0.65f / widthFactor);
}

void Level::DetectAndRepair(std::int64_t c, float u)
{
    const std::int64_t bins = m_bins;
    const std::int64_t k = m_neighbourFrames;
    const float v = 1.0f / static_cast<float>(k);
    const std::int64_t l = m_contextSpan / 2;
    const auto channel = static_cast<std::uint32_t>(c);
    std::fill(m_gainMin.begin(), m_gainMin.end(), 1.0f);
    const std::vector<float>& binWeight = m_binWeight[static_cast<std::size_t>(c)];
    for (std::uint32_t j = 0; j < m_rows; ++j) {
        const std::int64_t x = m_rowWidths[j] / 2;
        const std::int64_t past = m_s2 - x - l - 1;
        const std::int64_t centre = m_s2 + x - l;
        const std::int64_t future = m_s2 + x - l + k;
        const float* pastDetection = m_excitationSpread.Row(past, c);
        const float* futureDetection = m_excitationSpread.Row(future, c);
        const float* centreDetection = m_excitationSpread.Row(centre, c);
        const auto centreLength = static_cast<float>(2 * x + 1);
        for (std::int64_t bin = 0; bin < bins; ++bin) {
            const auto i = static_cast<std::size_t>(c * bins + bin);
            const auto b = static_cast<std::size_t>(bin);
            const float p = m_pastSums[j][i].Push(pastDetection[bin]);
            const float q = m_futureSums[j][i].Push(futureDetection[bin]);
            const float centreMean = m_centreSmoothers[j][i].Process(centreDetection[bin]) / centreLength;
            m_ratio[b] = (q * v + p * v + 1e-9f) * binWeight[b] / (centreMean + 1e-9f);
            m_softMask[b] = Ramp(m_ratio[b], u, 1.5f * u);
        }
        Report(DSP::DecrackleProbe::kRatio, channel, j, m_ratio.data(), bins);
        Report(DSP::DecrackleProbe::kSoftMask, channel, j, m_softMask.data(), bins);
        HannSmooth(m_softMask.data(), m_smoothed.data(), m_bins, m_bandWidth);

        const float* pastRoot = m_rootMagnitude.Row(past, c);
        const float* futureRoot = m_rootMagnitude.Row(future, c);
        const float* magnitude = m_magnitude.Row(m_s3, c);
        for (std::int64_t bin = 0; bin < bins; ++bin) {
            const auto i = static_cast<std::size_t>(c * bins + bin);
            const auto b = static_cast<std::size_t>(bin);
            m_rootSums[j][i].Push(pastRoot[bin]);
            const float dv = m_ratio[b] - 0.5f + m_smoothed[b];
            const float d = Ramp(dv, 1.15f * u, 1.35f * u);
            const float em = magnitude[bin];
            const float g = m_rootSums[j][i].Push(futureRoot[bin]);
            const float hm = g * 0.5f * v;
            const float estimate = hm * hm;
            const float gamma = ((em - estimate) * d + estimate + 1e-15f) / (em + 1e-15f);
            m_rowGain[b] = gamma;
            m_gainMin[b] = std::min(m_gainMin[b], gamma);
        }
        Report(DSP::DecrackleProbe::kRowGain, channel, j, m_rowGain.data(), bins);
    }
    Report(DSP::DecrackleProbe::kGainMin, channel, 0, m_gainMin.data(), bins);
}

void Level::ApplyGain(std::int64_t c)
{
    const std::int64_t bins = m_bins;
    HannSmooth(m_gainMin.data(), m_smoothed.data(), m_bins, std::max<std::uint32_t>(1, m_bins / 16));
    std::vector<float>& state = m_gainState[static_cast<std::size_t>(c)];
    float* spectrum = m_spectra.Row(m_s3, c);
    for (std::int64_t bin = 0; bin < bins; ++bin) {
        const auto b = static_cast<std::size_t>(bin);
        state[b] += (m_smoothed[b] - state[b]) * m_gainSmoothing;
        const float squared = state[b] * state[b];
        float gamma = squared * squared * m_gainMin[b];
        if (m_residualOnly)
            gamma = 1.0f - gamma;
        spectrum[2 * bin] *= gamma;
        spectrum[2 * bin + 1] *= gamma;
        m_gain[b] = gamma;
    }
    Report(DSP::DecrackleProbe::kGain, static_cast<std::uint32_t>(c), 0, m_gain.data(), bins);
}

} // namespace Reference
