#include "decrackle/reference/Engine.h"

#include "qvbase/util/DenormalGuard.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Reference {

namespace {

constexpr float kKaiserBesselWindow = 5.0f;
constexpr double kRawWeightScale = 1e12;
constexpr double kSmallestWeight = 1e-20;
constexpr double kMagnitudeFloor = 1e-20;

// value scaled by 2^shift: shifted left for shift >= 0, right otherwise.
std::int64_t Scale(std::int64_t value, std::int64_t shift)
{
    return shift >= 0 ? value << shift : value >> -shift;
}

} // namespace

Engine::Engine(std::uint32_t quality, std::uint32_t channels, float sampleRate, std::uint32_t maxBlock)
    : m_channels(channels), m_sampleRate(sampleRate), m_maxBlock(maxBlock), m_baseWindow(quality == 0 ? 0.05f : 0.1f)
{
    const std::uint32_t count = quality == 0 ? 6 : 7;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float window = m_baseWindow / static_cast<float>(1u << i);
        m_levels.push_back(std::make_unique<Level>(quality, window, channels, sampleRate, maxBlock));
        m_levels.back()->SetPowerSink(
            [this](const float* const* rows, std::uint32_t bins) { StoreLevelPower(rows, bins); });
    }
    Setup();
}

void Engine::SetParameters(float strengthValue, float skewValue, bool residualOnly)
{
    for (const auto& level : m_levels) {
        level->SetStrength(strengthValue * 0.07f);
        level->SetSkew(skewValue * 0.1f);
        level->SetResidualOnly(residualOnly);
    }
}

void Engine::SetProbe(DSP::DecrackleProbe* probe)
{
    m_probe = probe;
    for (const auto& level : m_levels)
        level->SetProbe(probe);
}

std::uint32_t Engine::GetDelay() const
{
    const std::int64_t delay = m_history[0] + (static_cast<std::int64_t>(m_fftSize) - m_hop) + m_levels[0]->GetDelay();
    return static_cast<std::uint32_t>(delay);
}

float Engine::GetLevelBias(std::uint32_t group, std::uint32_t level) const
{
    return m_levelBias[static_cast<std::size_t>(group) * m_levels.size() + level];
}

void Engine::Setup()
{
    const Level& first = *m_levels.front();
    const Level& last = *m_levels.back();
    const auto levelCount = static_cast<std::int64_t>(m_levels.size());
    m_hop0 = first.GetHop();

    // The provisional common size; the band-weighting mode replaces it right away.
    const auto base = static_cast<std::uint32_t>(std::trunc(m_sampleRate * 0.01f + 0.5f));
    m_fftSize = 8;
    while (static_cast<float>(m_fftSize) < 1.5f * static_cast<float>(base))
        m_fftSize *= 2;
    m_fftSize = std::min(m_fftSize, 2 * m_hop0);
    m_hop = m_fftSize / 2;

    m_wide = levelCount >= 6 ? 1 : 0;
    m_fftSize = last.GetFFTSize() << m_wide;
    m_hop = last.GetHop() << m_wide;
    m_bins = m_fftSize / 2 + 1;

    if (m_fftSize < 4 * m_hop)
        m_windowParameter = kKaiserBesselWindow;
    else if (m_fftSize < 8 * m_hop)
        m_windowParameter = DSP::OversampledFilterbank::kHannWindow;
    else
        m_windowParameter = DSP::OversampledFilterbank::kBlackmanWindow;
    m_filterBanks.assign(m_levels.size(), DSP::OversampledFilterbank());
    for (DSP::OversampledFilterbank& bank : m_filterBanks) {
        bank.Init(static_cast<std::int32_t>(m_channels), static_cast<std::int32_t>(m_sampleRate), m_maxBlock);
        if (!bank.Setup(static_cast<std::int32_t>(m_fftSize), static_cast<std::int32_t>(m_hop), m_windowParameter,
                        static_cast<std::int32_t>(m_fftSize)))
            throw std::logic_error("filter bank refused its sizes");
    }
    const std::vector<float> spectrum(2 * static_cast<std::size_t>(m_bins), 0.0f);
    m_levelSpectra.assign(m_levels.size(), std::vector<std::vector<float>>(m_channels, spectrum));
    m_mixSpectrum.assign(m_channels, spectrum);
    m_mixSum.assign(spectrum.size(), 0.0);

    const std::int64_t fft0 = first.GetFFTSize();
    const std::int64_t sh0 = first.GetHop();
    const std::int64_t delay0 = first.GetDelay();
    m_smoothBase = static_cast<std::uint32_t>(
        std::max<std::int64_t>(1, RoundHalfAway(0.7f * static_cast<float>(fft0) / static_cast<float>(sh0))));
    m_groupWidth = levelCount <= 4 ? 7 : levelCount <= 6 ? 5 : 3;

    m_rings.assign(m_levels.size(), PowerRing());
    m_halfLength.assign(m_levels.size(), 0);
    m_ringOffset.assign(m_levels.size(), 0);
    for (std::int64_t k = 0; k < levelCount; ++k) {
        const Level& level = *m_levels[static_cast<std::size_t>(k)];
        const std::int64_t shk = level.GetHop();
        PowerRing& ring = m_rings[static_cast<std::size_t>(k)];
        ring.bins = level.GetFFTSize() / 2 + 1;
        const std::int64_t frames =
            (fft0 + sh0) / shk + delay0 / shk + (static_cast<std::int64_t>(m_smoothBase) << k) + 1;
        ring.frames = static_cast<std::uint32_t>(frames);
        ring.data.assign(m_channels, std::vector<float>(static_cast<std::size_t>(frames) * ring.bins, 0.0f));
        ring.fill = 0;
        m_halfLength[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(
            RoundHalfAway(static_cast<float>(m_smoothBase) * 0.5f * std::pow(2.0f, 0.8f * static_cast<float>(k))));
    }

    m_groupStep = m_groupWidth / 2;
    m_groupCount = static_cast<std::uint32_t>(
        std::max<std::int64_t>(1, (static_cast<std::int64_t>(m_bins) - m_groupWidth) / m_groupStep));

    const std::size_t banks = static_cast<std::size_t>(m_channels) * m_levels.size();
    m_hannMag.assign(banks, std::vector<DoubleHann>(m_groupCount));
    m_hannPow.assign(banks, std::vector<DoubleHann>(m_groupCount));
    for (std::size_t bank = 0; bank < banks; ++bank)
        for (std::uint32_t a = 0; a < m_groupCount; ++a) {
            const std::uint32_t half = m_halfLength[bank % m_levels.size()];
            m_hannMag[bank][a].Setup(half, 0.0, kDoubleHannZeroWeight);
            m_hannPow[bank][a].Setup(half, 0.0, kDoubleHannZeroWeight);
        }
    m_smoothMag.assign(banks, std::vector<double>(m_groupCount, 0.0));
    m_smoothPow.assign(banks, std::vector<double>(m_groupCount, 0.0));
    m_rawWeights.assign(m_channels,
                        std::vector<std::vector<double>>(m_levels.size(), std::vector<double>(m_groupCount, 0.0)));
    m_levelWeights.assign(m_levels.size(), std::vector<double>(m_groupCount, 0.0));

    const std::int64_t f0 = m_halfLength[0];
    for (std::int64_t k = 0; k < levelCount; ++k) {
        const Level& level = *m_levels[static_cast<std::size_t>(k)];
        const std::int64_t shk = level.GetHop();
        const std::int64_t delayFrames = RoundHalfAway(static_cast<float>(delay0) / static_cast<float>(shk));
        m_ringOffset[static_cast<std::size_t>(k)] =
            static_cast<std::int64_t>(m_halfLength[static_cast<std::size_t>(k)]) - delayFrames - (f0 << k) -
            ((fft0 - static_cast<std::int64_t>(level.GetFFTSize())) / shk) / 2 - (std::int64_t{1} << k);

        // Every group's statistics must lie inside the level's frames.
        const std::int64_t d = levelCount - m_wide - k - 1;
        const std::int64_t lastStart = Scale(static_cast<std::int64_t>(m_groupStep) * (m_groupCount - 1), d);
        const std::int64_t width = std::max<std::int64_t>(1, Scale(m_groupWidth, d));
        if (lastStart + width > m_rings[static_cast<std::size_t>(k)].bins)
            throw std::logic_error("bin group beyond a level's bins");
    }
    BuildLevelBias();

    m_shift = f0 * sh0 + fft0 / 2 - (static_cast<std::int64_t>(m_fftSize) - m_hop) / 2;
    m_history.assign(m_levels.size(), 0);
    m_levelOut.assign(m_levels.size(), {});
    for (std::size_t k = 0; k < m_levels.size(); ++k) {
        m_history[k] = m_shift + delay0 - static_cast<std::int64_t>(m_levels[k]->GetDelay());
        if (m_history[k] < 0)
            throw std::logic_error("negative level output history");
        m_levelOut[k].assign(m_channels, std::vector<float>(static_cast<std::size_t>(m_history[k]) + m_hop0, 0.0f));
    }

    for (auto* pointers : {&m_inPointers, &m_readPointers, &m_mixPointers})
        pointers->assign(m_channels, nullptr);
    for (auto* pointers : {&m_outPointers, &m_spectrumPointers})
        pointers->assign(m_channels, nullptr);
}

void Engine::BuildLevelBias()
{
    const auto groups = static_cast<float>(m_groupCount);
    const auto levels = static_cast<float>(m_levels.size());
    m_levelBias.assign(static_cast<std::size_t>(m_groupCount) * m_levels.size(), 1.0f);
    for (std::uint32_t g = 0; g < m_groupCount; ++g)
        for (std::size_t l = 0; l < m_levels.size(); ++l) {
            const float rest = groups - static_cast<float>(g);
            const float exponent = static_cast<float>(l) *
                                   (rest * rest * (kBiasB - kBiasA) - groups * groups * kBiasB) /
                                   (levels * groups * groups);
            m_levelBias[g * m_levels.size() + l] = std::exp(exponent);
        }
}

void Engine::Reset()
{
    for (const auto& level : m_levels)
        level->Reset();
    for (DSP::OversampledFilterbank& bank : m_filterBanks)
        bank.Reset();
    const auto zero = [](std::vector<std::vector<float>>& rows) {
        for (std::vector<float>& row : rows)
            std::fill(row.begin(), row.end(), 0.0f);
    };
    for (auto& spectra : m_levelSpectra)
        zero(spectra);
    for (auto& out : m_levelOut)
        zero(out);
    zero(m_mixSpectrum);
    for (PowerRing& ring : m_rings) {
        zero(ring.data);
        ring.fill = 0;
    }
    for (auto* banks : {&m_hannMag, &m_hannPow})
        for (auto& bank : *banks)
            for (DoubleHann& sum : bank)
                sum.Reset();
    for (auto* rows : {&m_smoothMag, &m_smoothPow, &m_levelWeights})
        for (auto& row : *rows)
            std::fill(row.begin(), row.end(), 0.0);
    for (auto& channel : m_rawWeights)
        for (auto& row : channel)
            std::fill(row.begin(), row.end(), 0.0);
}

void Engine::StoreLevelPower(const float* const* rows, std::uint32_t binCount)
{
    PowerRing* target = nullptr;
    for (PowerRing& ring : m_rings)
        if (ring.bins == binCount)
            target = &ring;
    if (target == nullptr)
        return;
    const std::int64_t size = static_cast<std::int64_t>(target->frames) * target->bins;
    const std::int64_t count = binCount;
    const std::int64_t fill = target->fill;
    for (std::uint32_t c = 0; c < m_channels; ++c) {
        float* data = target->data[c].data();
        if (fill + count <= size) {
            std::copy(rows[c], rows[c] + count, data + fill);
        } else {
            const std::int64_t atEnd = size - fill;
            std::copy(rows[c], rows[c] + atEnd, data + fill);
            std::copy(rows[c] + atEnd, rows[c] + count, data);
        }
    }
    target->fill = fill + count <= size ? fill + count : count - (size - fill);
}

void Engine::Process(const float* const* in, std::uint32_t count, float* const* out)
{
    if (count == 0 || count % m_hop0 != 0 || count > m_maxBlock)
        return;
    const std::int64_t chunks = count / m_hop0;
    for (std::int64_t j = 0; j < chunks; ++j)
        ProcessChunk(in, j * m_hop0, out);
}

void Engine::ProcessChunk(const float* const* in, std::int64_t chunkStart, float* const* out)
{
    for (std::size_t k = 0; k < m_levels.size(); ++k) {
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            m_inPointers[c] = in[c] + chunkStart;
            m_outPointers[c] = m_levelOut[k][c].data() + m_history[k];
        }
        Util::DenormalGuard guard;
        m_levels[k]->Process(m_inPointers.data(), m_hop0, m_outPointers.data());
    }

    const std::int64_t subChunks = m_hop0 / m_hop;
    for (std::int64_t i = 0; i < subChunks; ++i) {
        for (std::size_t k = 0; k < m_levels.size(); ++k) {
            for (std::uint32_t c = 0; c < m_channels; ++c) {
                m_readPointers[c] = m_levelOut[k][c].data();
                m_spectrumPointers[c] = m_levelSpectra[k][c].data();
            }
            m_filterBanks[k].Analyze(m_readPointers.data(), static_cast<std::int32_t>(m_hop), m_spectrumPointers.data(),
                                     static_cast<std::int32_t>(i * m_hop), 0);
        }
        for (std::uint32_t c = 0; c < m_channels; ++c) {
            MixChannel(c, i);
            m_mixPointers[c] = m_mixSpectrum[c].data();
        }
        m_filterBanks[0].Synthesize(out, static_cast<std::int32_t>(m_hop), m_mixPointers.data(),
                                    static_cast<std::int32_t>(chunkStart + i * m_hop), 0);
    }

    for (std::size_t k = 0; k < m_levels.size(); ++k)
        for (std::vector<float>& line : m_levelOut[k])
            std::copy(line.begin() + m_hop0, line.begin() + m_hop0 + m_history[k], line.begin());
}

void Engine::Report(std::string_view stage, std::uint32_t channel, std::uint32_t index, const double* values) const
{
    if (m_probe != nullptr)
        m_probe->Stage(stage, channel, index, values, m_groupCount);
}

void Engine::UpdateLevel(std::uint32_t c, std::uint32_t l, std::int64_t subChunk)
{
    const auto levelCount = static_cast<std::int64_t>(m_levels.size());
    const std::int64_t i = subChunk;
    const std::int64_t d = levelCount - m_wide - l - 1;
    const std::int64_t coarse = std::max<std::int64_t>(0, d);
    const std::int64_t fine = std::max<std::int64_t>(0, -d);
    const std::int64_t e = d >= 0 ? i >> d : i << -d;
    if ((i << fine) - (e << coarse) != (std::int64_t{1} << coarse) >> 1)
        return;

    const PowerRing& ring = m_rings[l];
    const std::int64_t ringFrames = ring.frames;
    const std::int64_t frames = std::int64_t{1} << fine;
    const std::int64_t width = std::max<std::int64_t>(1, Scale(m_groupWidth, d));
    std::int64_t r = ring.fill / ring.bins + m_ringOffset[l] + e;
    if (r < 0)
        r += ringFrames;
    if (r < 0 || r >= ringFrames)
        throw std::logic_error("ring frame out of range");

    const std::size_t bank = static_cast<std::size_t>(c) * m_levels.size() + l;
    const double length = 2.0 * m_halfLength[l] + 1.0;
    std::vector<double>& raw = m_rawWeights[c][l];
    for (std::int64_t f = 0; f < frames; ++f) {
        const float* frame = ring.data[c].data() + r * ring.bins;
        for (std::uint32_t a = 0; a < m_groupCount; ++a) {
            const std::int64_t start = Scale(static_cast<std::int64_t>(m_groupStep) * a, d);
            double magnitudeSum = 0.0;
            double powerSum = 0.0;
            for (std::int64_t n = start; n < start + width; ++n) {
                magnitudeSum += std::sqrt(frame[n]);
                powerSum += frame[n];
            }
            const double m = std::max(0.0, m_hannMag[bank][a].Process(magnitudeSum));
            const double q = std::max(0.0, m_hannPow[bank][a].Process(powerSum));
            m_smoothMag[bank][a] = m;
            m_smoothPow[bank][a] = q;
            const double ratio = static_cast<double>(width) * length * q / (m * m + kMagnitudeFloor);
            double v = static_cast<double>(GetLevelBias(a, l)) * ratio * ratio;
            v = v * v;
            v = v * v * v * v;
            raw[a] = v * kRawWeightScale;
        }
        Report(DSP::DecrackleProbe::kSmoothMag, c, l, m_smoothMag[bank].data());
        Report(DSP::DecrackleProbe::kSmoothPow, c, l, m_smoothPow[bank].data());
        Report(DSP::DecrackleProbe::kRawWeight, c, l, raw.data());
        r = r + 1 == ringFrames ? 0 : r + 1;
    }
}

void Engine::MixChannel(std::uint32_t c, std::int64_t subChunk)
{
    const auto levelCount = static_cast<std::uint32_t>(m_levels.size());
    for (std::uint32_t l = 0; l < levelCount; ++l)
        UpdateLevel(c, l, subChunk);

    for (std::uint32_t a = 0; a < m_groupCount; ++a) {
        double total = 0.0;
        for (std::uint32_t l = 0; l < levelCount; ++l)
            total += m_rawWeights[c][l][a];
        for (std::uint32_t l = 0; l < levelCount; ++l) {
            double w = total == 0.0 ? 0.0 : m_rawWeights[c][l][a] / total;
            if (w < kSmallestWeight)
                w = 0.0;
            m_levelWeights[l][a] = std::clamp(w, 0.0, 1.0);
        }
    }
    for (std::uint32_t l = 0; l < levelCount; ++l)
        Report(DSP::DecrackleProbe::kWeight, c, l, m_levelWeights[l].data());

    std::fill(m_mixSum.begin(), m_mixSum.end(), 0.0);
    const std::int64_t step = m_groupStep;
    for (std::int64_t a = 0; a < m_groupCount; ++a) {
        // Group a outputs the groupStep bins in the middle of its statistics; group 0 reaches down to bin
        // 0 and the last group up to the top bin, so the groups partition the bins.
        const std::int64_t nominalFirst = a * step + (static_cast<std::int64_t>(m_groupWidth) - step) / 2;
        const std::int64_t firstBin = a == 0 ? 0 : nominalFirst;
        const std::int64_t lastBin =
            a == m_groupCount - 1 ? static_cast<std::int64_t>(m_bins) - 1 : nominalFirst + step - 1;
        for (std::uint32_t l = 0; l < levelCount; ++l) {
            const double w = m_levelWeights[l][static_cast<std::size_t>(a)];
            const std::vector<float>& spectrum = m_levelSpectra[l][c];
            for (std::int64_t n = 2 * firstBin; n <= 2 * lastBin + 1; ++n)
                m_mixSum[static_cast<std::size_t>(n)] += static_cast<double>(spectrum[static_cast<std::size_t>(n)]) * w;
        }
    }
    std::vector<float>& mix = m_mixSpectrum[c];
    for (std::size_t n = 0; n < mix.size(); ++n)
        mix[n] = static_cast<float>(m_mixSum[n]);
    if (m_probe != nullptr)
        m_probe->Stage(DSP::DecrackleProbe::kMix, c, 0, mix.data(), static_cast<std::uint32_t>(mix.size()));
}

} // namespace Reference
