#include "dsp/decrackle/OversampledFilterbank.h"

#include "dsp/decrackle/Lanes.h"

#include "qvbase/util/BesselI0.h"
#include "qvbase/util/KitFFT.h"
#include "qvbase/util/KitMemory.h"
#include "qvbase/util/KitVector.h"
#include "qvbase/util/WideKernel.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <numbers>

namespace DSP {

namespace {

constexpr float kPi = 3.1415927f;
constexpr std::int32_t kMinFFTSize = 2;
constexpr std::int32_t kMaxFFTSize = std::int32_t{1} << Util::FFT::kMaxOrder;

// SetupForDuration: the FFT size starts here and covers this share of the duration.
constexpr std::int32_t kDurationStartSize = 8;
constexpr float kDurationShare = 0.7f;

constexpr float kBlackman0 = 0.42f;
constexpr float kBlackman1 = 0.5f;
constexpr float kBlackman2 = 0.08f;

bool IsPowerOfTwo(std::int32_t n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

std::uint32_t Count(std::int32_t n)
{
    return static_cast<std::uint32_t>(std::max(n, 0));
}

// Sample i of a raised-cosine window sum c0 - c1 cos(2πx/L) + c2 cos(4πx/L), x = i + 0.5.
void BuildCosineWindow(float* window, std::int32_t length, float c0, float c1, float c2)
{
    const auto l = static_cast<float>(length);
    for (std::int32_t i = 0; i < length; ++i) {
        const float x = static_cast<float>(i) + 0.5f;
        window[i] = c0 - c1 * std::cos(2.0f * kPi * x / l) + c2 * std::cos(4.0f * kPi * x / l);
    }
}

// Samples i ... i + 7 of both signals of an interleaved pair, from two loads and two shuffles.
[[gnu::always_inline]] inline void LoadPair(const float* pair, std::uint32_t i, Float8& first, Float8& second)
{
    Float8 low;
    Float8 high;
    LoadTo(low, pair + 2 * i);
    LoadTo(high, pair + 2 * i + 8);
    first = __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14);
    second = __builtin_shufflevector(low, high, 1, 3, 5, 7, 9, 11, 13, 15);
}

// The windowed samples added to the carries, stored at first and second.
[[gnu::always_inline]] inline void StoreCarried(const Float8& a, const Float8& b, const float* window,
                                                const float* carryFirst, const float* carrySecond, float* first,
                                                float* second)
{
    Float8 w;
    Float8 x;
    Float8 y;
    LoadTo(w, window);
    LoadTo(x, carryFirst);
    LoadTo(y, carrySecond);
    x += a * w;
    y += b * w;
    StoreFrom(first, x);
    StoreFrom(second, y);
}

// first[i] += pair[2i] × window[i] and second[i] += pair[2i + 1] × window[i], eight samples at a
// time as wide as the processor has.
void AddWindowedPair(std::uint32_t count, const float* __restrict pair, const float* __restrict window,
                     float* __restrict first, float* __restrict second)
{
    return Util::RunWide(
        [&](std::uint32_t count, const float* __restrict pair, const float* __restrict window, float* __restrict first,
            float* __restrict second) QV_WIDE_BODY {
            std::uint32_t i = 0;
            for (; i + 8 <= count; i += 8) {
                Float8 a;
                Float8 b;
                LoadPair(pair, i, a, b);
                StoreCarried(a, b, window + i, first + i, second + i, first + i, second + i);
            }
            for (; i < count; ++i) {
                first[i] += pair[2 * i] * window[i];
                second[i] += pair[2 * i + 1] * window[i];
            }
        },
        count, pair, window, first, second);
}

// first[i] = carryFirst[i] + pair[2i] × window[i] and second[i] = carrySecond[i] + pair[2i + 1] ×
// window[i], likewise wide: what AddWindowedPair adds to copies of the carries.
void CarriedWindowedPair(std::uint32_t count, const float* __restrict pair, const float* __restrict window,
                         const float* __restrict carryFirst, const float* __restrict carrySecond,
                         float* __restrict first, float* __restrict second)
{
    return Util::RunWide(
        [&](std::uint32_t count, const float* __restrict pair, const float* __restrict window,
            const float* __restrict carryFirst, const float* __restrict carrySecond, float* __restrict first,
            float* __restrict second) QV_WIDE_BODY {
            std::uint32_t i = 0;
            for (; i + 8 <= count; i += 8) {
                Float8 a;
                Float8 b;
                LoadPair(pair, i, a, b);
                StoreCarried(a, b, window + i, carryFirst + i, carrySecond + i, first + i, second + i);
            }
            for (; i < count; ++i) {
                first[i] = carryFirst[i] + pair[2 * i] * window[i];
                second[i] = carrySecond[i] + pair[2 * i + 1] * window[i];
            }
        },
        count, pair, window, carryFirst, carrySecond, first, second);
}

} // namespace

void OversampledFilterbank::Init(std::int32_t channels, std::int32_t sampleRate, std::uint32_t maxBlock)
{
    m_channels = std::max(channels, 0);
    m_sampleRate = sampleRate;
    m_maxBlock = maxBlock;
    if (IsSetUp())
        BuildBinFrequencies();
    Reset();
}

void OversampledFilterbank::Reset()
{
    if (m_historyLength <= 0)
        return;
    m_analysisHistory.Clear();
    m_synthesisTail.Clear();
}

bool OversampledFilterbank::Setup(std::int32_t fftSize, std::int32_t hop, float windowParameter,
                                  std::int32_t windowLength)
{
    const std::int32_t length = windowLength == kFullWindow ? fftSize : windowLength;
    if (!IsPowerOfTwo(fftSize) || fftSize < kMinFFTSize || fftSize > kMaxFFTSize || hop < 1 || length < hop ||
        length > fftSize)
        return false;
    m_fftSize = fftSize;
    m_hop = hop;
    m_windowLength = length;
    m_historyLength = length - hop;
    m_fft.SetSize(static_cast<std::uint32_t>(fftSize));
    m_packedFFT.SetPackedSize(static_cast<std::uint32_t>(fftSize));
    m_frame.assign(Count(fftSize), 0.0f);
    m_pairFrame.assign(2 * Count(fftSize), 0.0f);
    m_zeros.assign(Count(hop), 0.0f);
    m_analysisWindow.assign(Count(length), 0.0f);
    m_synthesisWindow.assign(Count(length), 0.0f);
    if (m_channels != 0)
        BuildBinFrequencies();
    BuildWindows(windowParameter);
    ScaleWindows();
    m_delay = static_cast<std::uint32_t>(length - hop);
    return true;
}

bool OversampledFilterbank::SetupForDuration(float seconds, std::uint32_t oversampling, float windowParameter,
                                             std::int32_t windowLength)
{
    if (oversampling == 0)
        return false;
    const float needed = static_cast<float>(m_sampleRate) * (seconds * kDurationShare);
    std::int32_t n = kDurationStartSize;
    while (static_cast<float>(n) < needed && n < kMaxFFTSize)
        n *= 2;
    const auto hop = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) / oversampling);
    return Setup(n, hop, windowParameter, windowLength);
}

void OversampledFilterbank::BuildBinFrequencies()
{
    m_analysisHistory.Configure(Count(m_channels), Count(m_historyLength) + (m_stagedAnalysis ? m_maxBlock : 0));
    m_synthesisTail.Configure(Count(m_channels), Count(m_historyLength + m_hop));
    const std::int32_t bins = GetBinCount();
    const auto rate = static_cast<float>(m_sampleRate);
    const auto n = static_cast<float>(m_fftSize);
    m_lowerEdges.resize(Count(bins));
    m_upperEdges.resize(Count(bins));
    for (std::int32_t i = 0; i < bins; ++i) {
        m_lowerEdges[Count(i)] = (static_cast<float>(i) - 0.5f) * rate / n;
        m_upperEdges[Count(i)] = (static_cast<float>(i) + 0.5f) * rate / n;
    }
    m_lowerEdges.front() = 0.0f;
    m_upperEdges.back() = rate * 0.5f;
}

void OversampledFilterbank::BuildWindows(float windowParameter)
{
    float* window = m_analysisWindow.data();
    if (windowParameter >= 0.0f)
        BuildKBDWindow(window, m_windowLength, windowParameter);
    else if (windowParameter == kBlackmanWindow)
        BuildCosineWindow(window, m_windowLength, kBlackman0, kBlackman1, kBlackman2);
    else
        BuildCosineWindow(window, m_windowLength, 0.5f, 0.5f, 0.0f);
    Util::CopyFloat(Count(m_windowLength), window, m_synthesisWindow.data());
}

// Afterwards the products of the two windows sum to the hop.
void OversampledFilterbank::ScaleWindows()
{
    const std::uint32_t length = Count(m_windowLength);
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < length; ++i)
        sum += m_analysisWindow[i] * m_synthesisWindow[i];
    const float half = static_cast<float>(m_windowLength) * 0.5f;
    const float analysisScale = sum > 0.0f ? half / sum : 0.0f;
    const float synthesisScale = static_cast<float>(m_hop) / half;
    for (std::uint32_t i = 0; i < length; ++i) {
        m_analysisWindow[i] *= analysisScale;
        m_synthesisWindow[i] *= synthesisScale;
    }
    const float inverseScale = 1.0f / static_cast<float>(m_fftSize);
    m_synthesisKernel.assign(length, 0.0f);
    for (std::uint32_t i = 0; i < length; ++i)
        m_synthesisKernel[i] = m_synthesisWindow[i] * inverseScale;
}

void OversampledFilterbank::BuildKBDWindow(float* window, std::int32_t length, double alpha)
{
    if (window == nullptr || length <= 0)
        return;
    const std::int32_t half = length / 2;
    const double scale = std::numbers::pi * alpha;
    const auto v = [&](std::int32_t j) {
        const double t = 4.0 * j / length - 1.0;
        return Util::BesselI0(scale * std::sqrt(std::max(0.0, 1.0 - t * t)));
    };
    double total = 0.0;
    for (std::int32_t j = 0; j <= half; ++j)
        total += v(j);
    double running = 0.0;
    for (std::int32_t i = 0; i < half; ++i) {
        running += v(i);
        const auto w = static_cast<float>(std::sqrt(running / total));
        window[i] = w;
        window[length - 1 - i] = w;
    }
    if (length % 2 != 0)
        window[half] = 1.0f;
}

void OversampledFilterbank::Analyze(const float* const* in, std::int32_t count, float* const* spectra,
                                    std::int32_t inOffset, std::int32_t spectrumOffset)
{
    if (count <= 0 || !IsSetUp())
        return;
    const std::int32_t frames = count / m_hop;
    for (std::int32_t c = 0; c < m_channels; ++c) {
        const float* history = m_analysisHistory.GetRow(Count(c));
        const float* input = in[c] + inOffset;
        float* spectrum = spectra[c] + spectrumOffset;
        for (std::int32_t j = 0; j < frames; ++j)
            AnalyzeFrame(history, input, j, spectrum + static_cast<std::ptrdiff_t>(j) * GetFrameFloats());
    }
    KeepHistory(in, inOffset, count);
}

void OversampledFilterbank::SkipAnalysis(const float* const* in, std::int32_t count, std::int32_t inOffset)
{
    if (count > 0 && IsSetUp())
        KeepHistory(in, inOffset, count);
}

// Frame j covers input positions d ... d + L - 1, d = (j + 1) H - L; the first m = max(0, -d) of them
// lie before the block and come from the history.
void OversampledFilterbank::AnalyzeFrame(const float* history, const float* in, std::int32_t frameIndex,
                                         float* spectrum)
{
    const std::int32_t d = (frameIndex + 1) * m_hop - m_windowLength;
    const std::int32_t m = std::max(0, -d);
    const float* window = m_analysisWindow.data();
    float* frame = m_frame.data();
    if (m > 0)
        Util::Multiply(Count(m), history + (m_historyLength - m), window, frame);
    Util::Multiply(Count(m_windowLength - m), in + d + m, window + m, frame + m);
    TransformFrame(spectrum);
}

// The windowed frame, zero-padded to the FFT size, into the spectrum.
void OversampledFilterbank::TransformFrame(float* spectrum)
{
    float* frame = m_frame.data();
    if (m_windowLength < m_fftSize)
        Util::ZeroFloat(Count(m_fftSize - m_windowLength), frame + m_windowLength);
    (m_packedAnalysis ? m_packedFFT : m_fft).Forward(frame, spectrum);
}

// Whether the history's view has room for a block of count frames after the history (it has when
// staged analysis was on at the last Setup).
bool OversampledFilterbank::HasStagingRoom(std::int32_t count) const
{
    return count > 0 && Count(m_historyLength) + Count(count) <= m_analysisHistory.GetView();
}

bool OversampledFilterbank::StageInput(const float* const* in, std::int32_t count, std::int32_t inOffset)
{
    if (!IsSetUp() || !HasStagingRoom(count) || count % m_hop != 0)
        return false;
    for (std::int32_t c = 0; c < m_channels; ++c)
        Util::CopyFloat(Count(count), in[c] + inOffset, m_analysisHistory.GetRow(Count(c)) + m_historyLength);
    return true;
}

// Frame j covers the window's length of history and block from j hops in: one run of samples.
void OversampledFilterbank::AnalyzeStaged(std::int32_t frameIndex, float* const* spectra, std::int32_t spectrumOffset)
{
    const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(frameIndex) * m_hop;
    for (std::int32_t c = 0; c < m_channels; ++c) {
        Util::Multiply(Count(m_windowLength), m_analysisHistory.GetRow(Count(c)) + first, m_analysisWindow.data(),
                       m_frame.data());
        TransformFrame(spectra[c] + spectrumOffset);
    }
}

void OversampledFilterbank::ReleaseStaged(std::int32_t count)
{
    if (IsSetUp() && HasStagingRoom(count))
        m_analysisHistory.Slide(Count(count), Count(m_historyLength));
}

// Every channel's history becomes the last historyLength samples of its history followed by the block.
void OversampledFilterbank::KeepHistory(const float* const* in, std::int32_t inOffset, std::int32_t count)
{
    const std::int32_t keep = m_historyLength;
    if (count < keep)
        m_analysisHistory.Slide(Count(count));
    const std::int32_t copied = std::min(count, keep);
    for (std::int32_t c = 0; c < m_channels; ++c)
        Util::CopyFloat(Count(copied), in[c] + inOffset + (count - copied),
                        m_analysisHistory.GetRow(Count(c)) + (keep - copied));
}

void OversampledFilterbank::Synthesize(float* const* out, std::int32_t count, const float* const* spectra,
                                       std::int32_t outOffset, std::int32_t spectrumOffset)
{
    if (count <= 0 || !IsSetUp())
        return;
    if (count == m_hop && SynthesizeHop(out, spectra, outOffset, spectrumOffset))
        return;
    const std::int32_t frames = count / m_hop;
    EmitCarry(out, outOffset, count);
    std::int32_t c = 0;
    for (; c + 1 < m_channels; c += 2) {
        float* const pairOut[2] = {out[c] + outOffset, out[c + 1] + outOffset};
        const float* const pairSpectra[2] = {spectra[c] + spectrumOffset, spectra[c + 1] + spectrumOffset};
        if (!SynthesizePair(pairOut, count, pairSpectra, c))
            break;
    }
    for (; c < m_channels; ++c) {
        float* tail = m_synthesisTail.GetRow(Count(c));
        float* output = out[c] + outOffset;
        const float* spectrum = spectra[c] + spectrumOffset;
        for (std::int32_t j = 0; j < frames; ++j) {
            m_packedFFT.InverseUnscaled(spectrum + static_cast<std::ptrdiff_t>(j) * GetFrameFloats(), m_frame.data());
            AddFrame(output + j * m_hop, tail, std::min(m_windowLength, count - j * m_hop));
        }
    }
}

// Channels c and c + 1 through one transform per frame; false, before any output, where the plan
// cannot.
bool OversampledFilterbank::SynthesizePair(float* const* out, std::int32_t count, const float* const* spectra,
                                           std::int32_t c)
{
    float* const tails[2] = {m_synthesisTail.GetRow(Count(c)), m_synthesisTail.GetRow(Count(c + 1))};
    const float* window = m_synthesisKernel.data();
    const float* frame = m_pairFrame.data();
    for (std::int32_t j = 0; j < count / m_hop; ++j) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(j) * GetFrameFloats();
        if (!m_packedFFT.InversePairUnscaled(spectra[0] + at, spectra[1] + at, m_pairFrame.data()))
            return false;
        const std::int32_t available = std::min(m_windowLength, count - j * m_hop);
        AddWindowedPair(Count(available), frame, window, out[0] + j * m_hop, out[1] + j * m_hop);
        AddWindowedPair(Count(m_windowLength - available), frame + 2 * available, window + available, tails[0],
                        tails[1]);
    }
    return true;
}

// One frame per channel, channels in pairs, with a carry of at least a hop: each pair's frame is
// added to its carry in the tail's current view, and the hop after the carry (room beyond the carry)
// takes the frame's last hop on zeros, before the view moves on by the hop. The same sums as the
// general path; false, before any output, where it cannot run.
bool OversampledFilterbank::SynthesizeHop(float* const* out, const float* const* spectra, std::int32_t outOffset,
                                          std::int32_t spectrumOffset)
{
    if (m_channels % 2 != 0 || m_historyLength < m_hop)
        return false;
    const std::uint32_t hop = Count(m_hop);
    const std::uint32_t middle = Count(m_historyLength - m_hop);
    const std::uint32_t last = Count(m_historyLength);
    const float* window = m_synthesisKernel.data();
    const float* frame = m_pairFrame.data();
    const float* zeros = m_zeros.data();
    for (std::int32_t c = 0; c < m_channels; c += 2) {
        // Every pair runs the same plan: only the first can fail.
        if (!m_packedFFT.InversePairUnscaled(spectra[c] + spectrumOffset, spectra[c + 1] + spectrumOffset,
                                             m_pairFrame.data()))
            return false;
        float* first = m_synthesisTail.GetRow(Count(c));
        float* second = m_synthesisTail.GetRow(Count(c + 1));
        CarriedWindowedPair(hop, frame, window, first, second, out[c] + outOffset, out[c + 1] + outOffset);
        AddWindowedPair(middle, frame + 2 * hop, window + hop, first + hop, second + hop);
        CarriedWindowedPair(hop, frame + 2 * last, window + last, zeros, zeros, first + last, second + last);
    }
    m_synthesisTail.Slide(hop);
    return true;
}

// Every channel's block starts with its carried samples (zeros beyond them); the rest of the carry
// becomes the front of the tail.
void OversampledFilterbank::EmitCarry(float* const* out, std::int32_t outOffset, std::int32_t count)
{
    const std::int32_t k = std::min(count, m_historyLength);
    for (std::int32_t c = 0; c < m_channels; ++c) {
        float* output = out[c] + outOffset;
        Util::CopyFloat(Count(k), m_synthesisTail.GetRow(Count(c)), output);
        Util::ZeroFloat(Count(count - m_historyLength), output + k);
    }
    m_synthesisTail.Slide(Count(k));
    for (std::int32_t c = 0; c < m_channels; ++c)
        Util::ZeroFloat(Count(k), m_synthesisTail.GetRow(Count(c)) + (m_historyLength - k));
}

// The windowed frame: its first `available` samples go to the block, the rest to the tail.
void OversampledFilterbank::AddFrame(float* out, float* tail, std::int32_t available)
{
    const float* window = m_synthesisKernel.data();
    const float* frame = m_frame.data();
    Util::AddProduct(Count(available), frame, window, out);
    Util::AddProduct(Count(m_windowLength - available), frame + available, window + available, tail);
}

} // namespace DSP
