#include "dsp/decrackle/Crossover.h"

#include "dsp/decrackle/ClampedCount.h"
#include "dsp/decrackle/RoundHalfAway.h"
#include "plugincore/dsp/AlignedVector.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

using DSP::ClampedCount;
using DSP::ClampedSize;

namespace {

constexpr float kTinyLog2Argument = 1e-36f; // log2 of anything closer to 0 counts as kLog2OfZero
constexpr float kLog2OfZero = -1e35f;

bool IsFilterLength(std::int32_t length)
{
    return length >= 2 && std::has_single_bit(static_cast<std::uint32_t>(length));
}

float LogMid(float a, float b)
{
    return (std::log(a) + std::log(b)) / 2.0f;
}

// Raised-cosine magnitude on the log-frequency axis: 1 in [lo1, hi0], 0 at or outside lo0 and hi1.
float Magnitude(float M, float lo0, float lo1, float hi0, float hi1)
{
    constexpr float pi = std::numbers::pi_v<float>;
    if (lo1 <= M && M <= hi0)
        return 1.0f;
    if (M <= lo0 || M >= hi1)
        return 0.0f;
    if (lo0 < M && M < lo1)
        return 0.5f - 0.5f * std::cos(pi * (M - lo0) / (lo1 - lo0));
    return 0.5f + 0.5f * std::cos(pi * (M - hi0) / (hi1 - hi0));
}

} // namespace

Crossover::Crossover(EngineKind kind)
    : m_engineKind(kind),
      m_designer(std::make_shared<Fir>(std::vector<std::int32_t>{kDesignerFFTSize}, std::vector<std::int32_t>{}))
{
    ResizeBandTables();
}

Crossover::~Crossover() = default;

void Crossover::Init(std::int32_t channels, std::int32_t sampleRate, std::int32_t maxBlock)
{
    channels = std::max(channels, 0);
    maxBlock = std::max(maxBlock, 0);
    const bool channelsChanged = channels != m_channels;
    AudioProcessor::Init(channels, sampleRate, maxBlock);
    m_inputCopy.Configure(channels, sampleRate, maxBlock, 0, true);
    ResizeScratch();
    if (m_bandCount < 2 || m_filterLength == 0)
        return;
    // The convolvers and the delay line hold one buffer per channel: a new count starts them afresh.
    if (channelsChanged) {
        InstallBandFilters(static_cast<float>(m_sampleRate), true);
        ConfigureDelayedInput(true);
        return;
    }
    if (m_delayedInput.GetLength() != maxBlock)
        m_delayedInput.SetLength(maxBlock);
}

void Crossover::ResizeBandTables()
{
    const std::size_t bands = ClampedSize(m_bandCount);
    m_noLockConvolvers.resize(bands);
    m_partConvolvers.resize(bands);
    m_bandFilters.resize(bands);
    m_noLockConvolvers.back().reset();
    m_partConvolvers.back().reset();
    m_bandFilters.back().clear();
    ResizeScratch();
}

void Crossover::ResizeScratch()
{
    const std::size_t channels = ClampedSize(m_channels);
    m_channelPointers.assign(ClampedSize(m_bandCount) * channels, nullptr);
    m_bandPointers.resize(ClampedSize(m_bandCount));
    for (std::size_t b = 0; b < m_bandPointers.size(); ++b)
        m_bandPointers[b] = m_channelPointers.data() + b * channels;
}

void Crossover::Setup(std::int32_t bands, std::int32_t length, const float* edges, float sampleRate, float sharpness,
                      float windowParam, bool reset)
{
    if (length > kMaxFilterLength)
        return;
    bands = std::max(bands, 1);
    if (bands >= 2 && (!IsFilterLength(length) || edges == nullptr))
        return;
    if (bands != m_bandCount) {
        m_bandCount = bands;
        ResizeBandTables();
    }
    const float softness = 1.0f - std::min(1.0f, sharpness);
    if (bands <= 1) {
        m_filterLength = 0;
        m_latency = 0;
        return;
    }

    std::vector<float> raised(edges, edges + (bands - 1));
    for (float& edge : raised)
        edge = std::max(edge, kMinEdge);
    DSP::AlignedVector magnitudes(ClampedSize(length / 2 + 1));
    DSP::AlignedVector taps(ClampedSize(length));
    m_designer->Prepare(length);
    for (std::int32_t u = 0; u < bands - 1; ++u) {
        DesignMagnitudes(raised.data(), bands, u, length, sampleRate, softness, magnitudes.data());
        std::fill(taps.begin(), taps.end(), 0.0f);
        m_designer->Design(magnitudes.data(), length, windowParam, taps.data(), nullptr, 0);
        m_bandFilters[u].assign(taps.begin(), taps.end());
    }
    m_filterLength = length;
    InstallBandFilters(sampleRate, reset);
    ConfigureDelayedInput(false);
    m_latency = length / 2 - 1;
}

void Crossover::DesignMagnitudes(const float* E, std::int32_t bands, std::int32_t u, std::int32_t length,
                                 float sampleRate, float softness, float* magnitudes)
{
    const float nyquist = sampleRate / 2.0f;
    const float firstHalf = std::log(E[0] / 2.0f);

    const float C = u >= 1 ? std::log(E[u - 1]) : kBottomLogFrequency;
    const float A = u == 0 ? kBottomLogFrequency : u == 1 ? firstHalf : LogMid(E[u - 2], E[u - 1]);
    const float B = u == 0 ? firstHalf : LogMid(E[u - 1], E[u]);
    const float h = softness * std::min(C - A, B - C);
    float lo0 = C - h;
    float lo1 = C + h;

    const float C2 = std::log(E[u]);
    const float A2 = u == 0 ? firstHalf : LogMid(E[u - 1], E[u]);
    const float B2 = u < bands - 2 ? LogMid(E[u], E[u + 1]) : LogMid(E[u], nyquist);
    const float h2 = softness * std::min(C2 - A2, B2 - C2);
    float hi0 = C2 - h2;
    float hi1 = C2 + h2;

    if (E[u] <= kMinEdge)
        hi0 = hi1 = kEmptyLogFrequency;
    if (u >= 1 && E[u - 1] <= kMinEdge)
        lo0 = lo1 = kEmptyLogFrequency;
    if (E[u] >= nyquist)
        hi0 = hi1 = std::log(sampleRate);
    if (u >= 1 && E[u - 1] >= nyquist)
        lo0 = lo1 = std::log(sampleRate);

    const std::int32_t half = length / 2;
    for (std::int32_t j = 0; j <= half; ++j) {
        const float M =
            j == 0 ? kBottomLogFrequency : std::log(static_cast<float>(j) * sampleRate / static_cast<float>(length));
        magnitudes[j] = Magnitude(M, lo0, lo1, hi0, hi1);
    }
}

void Crossover::InstallBandFilters(float sampleRate, bool reset)
{
    if (m_engineKind == kConvEngine && (reset || m_conv.GetChannels() != m_channels))
        m_conv.Reset(m_channels);
    for (std::int32_t u = 0; u < m_bandCount - 1; ++u) {
        if (reset)
            ResetBand(u);
        switch (m_engineKind) {
        case kPartConvNoLockEngine:
            InstallPartConvNoLock(u, sampleRate, reset);
            break;
        case kPartConvEngine:
            InstallPartConv(u, sampleRate, reset);
            break;
        case kConvEngine:
            m_conv.Setup(u, m_bandFilters[u].data(), m_bandCount - 1, m_filterLength, reset);
            break;
        }
    }
}

void Crossover::ResetBand(std::int32_t band)
{
    if (m_engineKind == kPartConvNoLockEngine && m_noLockConvolvers[band])
        m_noLockConvolvers[band]->Reset();
    if (m_engineKind == kPartConvEngine && m_partConvolvers[band])
        m_partConvolvers[band]->Reset();
}

// All partitions have the size of the maximum block, rounded to a power of two.
std::int32_t Crossover::PartitionOrder() const
{
    const float block = static_cast<float>(m_maxBlock);
    const float order = std::fabs(block) <= kTinyLog2Argument ? kLog2OfZero : std::log2(block);
    return std::clamp(DSP::RoundHalfAway(order), 0, DSP::PartConvNoLock::kMaxPartitionOrder);
}

void Crossover::InstallPartConvNoLock(std::int32_t band, float sampleRate, bool reset)
{
    const std::int32_t order = PartitionOrder();
    std::shared_ptr<DSP::PartConvNoLock>& convolver = m_noLockConvolvers[band];
    const bool matches = convolver && (m_channels == 0 || (convolver->GetChannels() == ClampedCount(m_channels) &&
                                                           DSP::RoundHalfAway(sampleRate) == m_sampleRate &&
                                                           convolver->GetLargestOrder() == order));
    if (reset || !matches)
        convolver = std::make_shared<DSP::PartConvNoLock>(m_filterLength, ClampedCount(m_channels), 1, order, order);
    if (m_channels == 0)
        return;
    const float* taps = m_bandFilters[band].data();
    convolver->SetFilter(m_filterLength, &taps, !reset, false);
}

// Band 0's convolver keeps its input spectra; the others read them instead of transforming the same
// input again.
void Crossover::InstallPartConv(std::int32_t band, float sampleRate, bool reset)
{
    const std::int32_t rate = DSP::RoundHalfAway(sampleRate);
    std::shared_ptr<PartConv>& convolver = m_partConvolvers[band];
    const bool matches = convolver && (m_channels == 0 ||
                                       (convolver->GetChannels() == m_channels && convolver->GetSampleRate() == rate &&
                                        convolver->GetMaxBlockSize() == m_maxBlock));
    if (reset || !matches) {
        convolver = std::make_shared<PartConv>();
        convolver->Init(m_channels, rate, m_maxBlock);
    }
    if (m_channels != 0) {
        const float* taps = m_bandFilters[band].data();
        convolver->SetFilter(&taps, m_filterLength, 1);
    }
    if (band == 0)
        convolver->SetShareInputSpectra(true);
    else
        convolver->SetSharedInputSource(m_partConvolvers[0].get());
}

void Crossover::ConfigureDelayedInput(bool force)
{
    const std::int32_t history = (m_filterLength - 1) / 2;
    if (force || m_delayedInput.GetLength() != m_maxBlock || m_delayedInput.GetHistory() != history ||
        m_delayedInput.GetChannels() != m_channels)
        m_delayedInput.Configure(m_channels, m_sampleRate, m_maxBlock, history, true);
}

void Crossover::Process(float* const* input, std::int32_t frames, float* const* output)
{
    if (input == nullptr || frames <= 0)
        return;
    float* const* bands = output != nullptr ? output : input;
    if (m_bandCount <= 1) {
        if (bands != input)
            for (std::int32_t c = 0; c < m_channels; ++c)
                Util::CopyFloat(ClampedCount(frames), input[c], bands[c]);
        return;
    }
    AudioProcessor::Process(input, frames, output);
    const bool inPlace = bands == input;
    float* const* source = input;
    if (inPlace) {
        m_inputCopy.Write(input, frames, 0);
        source = m_inputCopy.GetChannelPointers();
    }
    m_delayedInput.Write(input, frames, 0);
    const std::size_t channels = ClampedSize(m_channels);
    for (std::int32_t b = 0; b < m_bandCount; ++b)
        for (std::size_t c = 0; c < channels; ++c)
            m_bandPointers[b][c] = bands[c] + static_cast<std::ptrdiff_t>(b) * frames;
    Split(source, frames);
    if (inPlace)
        m_inputCopy.Advance(frames);
    m_delayedInput.Advance(frames);
}

void Crossover::ProcessBands(float* const* input, std::int32_t frames, DSP::DataTail* bandTails, std::int32_t offset)
{
    if (input == nullptr || frames <= 0 || bandTails == nullptr)
        return;
    for (std::int32_t b = 0; b < m_bandCount; ++b)
        if (bandTails[b].GetChannels() < m_channels || bandTails[b].GetSize() < offset + frames)
            return;
    if (m_bandCount <= 1) {
        for (std::int32_t c = 0; c < m_channels; ++c)
            Util::CopyFloat(ClampedCount(frames), input[c], bandTails[0].GetChannel(c) + offset);
        return;
    }
    AudioProcessor::Process(input, frames, nullptr);
    m_delayedInput.Write(input, frames, 0);
    for (std::int32_t b = 0; b < m_bandCount; ++b)
        for (std::int32_t c = 0; c < m_channels; ++c)
            m_bandPointers[b][c] = bandTails[b].GetChannel(c) + offset;
    Split(input, frames);
    m_delayedInput.Advance(frames);
}

void Crossover::Split(float* const* source, std::int32_t frames)
{
    const std::int32_t last = m_bandCount - 1;
    switch (m_engineKind) {
    case kPartConvNoLockEngine:
        for (std::int32_t b = 0; b < last; ++b)
            if (m_noLockConvolvers[b])
                m_noLockConvolvers[b]->ProcessBlock(frames, source, m_bandPointers[b]);
        break;
    case kPartConvEngine:
        for (std::int32_t b = 0; b < last; ++b)
            if (m_partConvolvers[b])
                m_partConvolvers[b]->Process(source, frames, m_bandPointers[b]);
        break;
    case kConvEngine:
        m_conv.Process(source, frames, m_bandPointers.data(), 0, 0);
        break;
    }
    // The last band: the input delayed by the latency minus the sum of the others.
    for (std::int32_t c = 0; c < m_channels; ++c) {
        float* rest = m_bandPointers[last][c];
        const float* delayed = m_delayedInput.GetChannel(c);
        Util::CopyFloat(ClampedCount(frames), m_bandPointers[0][c], rest);
        for (std::int32_t b = 1; b < last; ++b)
            Util::AddInPlace(ClampedCount(frames), m_bandPointers[b][c], rest);
        for (std::int32_t k = 0; k < frames; ++k)
            rest[k] = delayed[k] - rest[k];
    }
}

void Crossover::Reset()
{
    if (m_engineKind == kPartConvNoLockEngine)
        for (const auto& convolver : m_noLockConvolvers)
            if (convolver)
                convolver->Reset();
    if (m_engineKind == kPartConvEngine)
        for (const auto& convolver : m_partConvolvers)
            if (convolver)
                convolver->Reset();
    if (m_engineKind == kConvEngine)
        m_conv.Reset(m_channels);
    m_delayedInput.Fill(0.0f);
}

const std::vector<float>& Crossover::GetBandFilter(std::int32_t band) const
{
    static const std::vector<float> none;
    return band >= 0 && band < m_bandCount ? m_bandFilters[band] : none;
}

std::shared_ptr<DSP::PartConvNoLock> Crossover::GetPartConvNoLock(std::int32_t band) const
{
    return band >= 0 && band < m_bandCount ? m_noLockConvolvers[band] : nullptr;
}

std::shared_ptr<PartConv> Crossover::GetPartConv(std::int32_t band) const
{
    return band >= 0 && band < m_bandCount ? m_partConvolvers[band] : nullptr;
}
