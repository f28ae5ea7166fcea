#pragma once

// Shared pieces of the offline selection tests: a selection job over audio in memory that records
// what the element asks of it, a delay-and-gain test element with counters on the region hooks, and
// signal helpers.

#include "plugincore/dsp/ElementState.h"
#include "plugincore/dsp/MultichannelBuffer.h"
#include "plugincore/dsp/Region.h"
#include "plugincore/dsp/SelectionJob.h"

#include "dsp/RegionShapes.h"
#include "support/ParameterlessElement.h"
#include "support/TestElementHost.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace SelectionTest {

using Signal2D = std::vector<std::vector<float>>; // [channel][sample]

struct Span
{
    std::uint64_t position = 0;
    std::uint32_t count = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// The job's audio is edited in place by WriteAudio; the original stays in `original`.
class MemoryJob : public DSP::SelectionJob
{
public:
    MemoryJob(Signal2D signal, std::shared_ptr<DSP::Region> selection, std::uint64_t first, std::uint64_t count)
        : audio(signal),
          original(std::move(signal)),
          region(std::move(selection)),
          selectionFirst(first),
          selectionCount(count)
    {
    }

    std::uint64_t GetLength() const override { return audio.empty() ? 0 : audio[0].size(); }
    void GetSelection(std::uint64_t& first, std::uint64_t& count) const override
    {
        first = selectionFirst;
        count = selectionCount;
    }
    std::shared_ptr<DSP::Region> GetRegion() const override { return region; }
    void SetOptions(std::int32_t value, bool flag) override { options = {value, flag}; }

    bool ReadAudio(std::uint64_t position, std::uint32_t count, float* const* channels) override
    {
        reads.push_back({position, count});
        if (refuseReads || position + count > GetLength())
            return false;
        for (std::size_t c = 0; c < audio.size(); ++c)
            std::copy_n(original[c].begin() + static_cast<std::ptrdiff_t>(position), count, channels[c]);
        return true;
    }

    bool WriteAudio(std::uint64_t position, std::uint32_t count, const float* const* channels) override
    {
        writes.push_back({position, count});
        if (refuseWrites || position + count > GetLength())
            return false;
        for (std::size_t c = 0; c < audio.size(); ++c)
            std::copy_n(channels[c], count, audio[c].begin() + static_cast<std::ptrdiff_t>(position));
        return true;
    }

    bool IsCancelled() const override { return cancelAfter.has_value() && progress.size() > *cancelAfter; }
    void SetProgress(float fraction) override { progress.push_back(fraction); }
    void SetStatus(const String& text) override { statuses.push_back(text); }
    bool HasSideBuffer() const override { return sideValue.has_value(); }

    // Side data: every sample of the span is sideValue + its position.
    void GetSideBuffer(DSP::MultichannelBuffer<float>& buffer, std::uint64_t position, std::uint32_t count) override
    {
        sideRequests.push_back({position, count});
        buffer.SetChannelCount(1);
        buffer.Allocate(count);
        buffer.SetLength(count);
        for (std::uint32_t i = 0; i < count; ++i)
            buffer.GetChannel(0)[i] = *sideValue + static_cast<float>(position + i);
    }

    Signal2D audio;
    Signal2D original;
    std::shared_ptr<DSP::Region> region;
    std::uint64_t selectionFirst;
    std::uint64_t selectionCount;
    bool refuseReads = false;
    bool refuseWrites = false;
    // Cancelled once this many progress reports have arrived.
    std::optional<std::size_t> cancelAfter;
    std::optional<float> sideValue;

    std::pair<std::int32_t, bool> options{0, false};
    std::vector<Span> reads;
    std::vector<Span> writes;
    std::vector<Span> sideRequests;
    std::vector<float> progress;
    std::vector<String> statuses;
};

struct ElementOptions
{
    float gain = -1.0f;
    std::uint32_t delay = 0;     // samples of pure delay in the algorithm
    std::uint32_t blockSize = 0; // the adapter's fixed block (0: pass-through)
    bool deliver = true;
    bool resetBetweenRegions = true;
    bool fullBlocks = false;
    DSP::ChannelConfig configuration = DSP::ChannelConfigs::kStereo;
    float sampleRate = 44100.0f;
};

// What the element saw at one algorithm call.
struct ChunkRecord
{
    std::uint32_t frames = 0;
    DSP::SampleMark blockStart;
    DSP::SampleMark blockEnd;
    std::uint64_t renderPosition = 0;
    bool renderValid = false;
    // The side view handed over for the chunk: still linked, and its first sample.
    bool sideLinked = false;
    float sideFirst = 0.0f;
};

// y = gain x delayed by `delay` samples, per channel; reports delay + the adapter's latency.
class GainElement : public TestSupport::ParameterlessElement
{
public:
    GainElement(TestSupport::TestElementHost& host, const ElementOptions& options = {})
        : ParameterlessElement(&host, "Gain", options.sampleRate, options.configuration),
          m_options(options),
          m_rings(GetChannelCount(), std::vector<float>(options.delay, 0.0f))
    {
        SetProcessingBlockSize(options.blockSize);
    }

    std::uint32_t GetDelaySamples(std::uint32_t) const override
    {
        return m_options.delay + (m_options.blockSize > 0 ? m_options.blockSize - 1 : 0);
    }
    bool ShouldDeliverOutput() const override { return m_options.deliver; }
    bool ResetBetweenRegions() const override { return m_options.resetBetweenRegions; }
    bool ComputeNeedsFullBlocks() const override { return m_options.fullBlocks; }
    void OnReset() override
    {
        ++resets;
        ClearRings();
    }
    void OnFlush() override
    {
        ++flushes;
        ClearRings();
    }
    void AcceptSideView(DSP::MultichannelBufferView<float>& view) override
    {
        m_side = std::make_unique<DSP::MultichannelBufferView<float>>(view);
    }

    void ProcessAudio(std::uint32_t frames, float** inputs, float**) override
    {
        Record(frames);
        for (std::uint32_t c = 0; c < GetChannelCount(); ++c) {
            float* x = inputs[c];
            std::vector<float>& ring = m_rings[c];
            for (std::uint32_t i = 0; i < frames; ++i) {
                float y = x[i];
                if (!ring.empty()) {
                    std::swap(y, ring[m_position[c]]);
                    m_position[c] = (m_position[c] + 1) % ring.size();
                }
                x[i] = m_options.gain * y;
            }
        }
    }

    void SetDisplayName(const String& name) { GetState().displayName = name; }

    std::vector<ChunkRecord> chunks;
    int resets = 0;
    int flushes = 0;

private:
    void Record(std::uint32_t frames)
    {
        const DSP::ElementState& s = GetState();
        ChunkRecord record{frames, s.blockStartMark, s.blockEndMark, s.renderPosition.samplePosition.Value(),
                           s.renderPositionValid};
        if (m_side) {
            record.sideLinked = m_side->IsLinked();
            record.sideFirst = m_side->GetChannel(0) ? m_side->GetChannel(0)[0] : 0.0f;
        }
        chunks.push_back(record);
    }

    void ClearRings()
    {
        for (std::vector<float>& ring : m_rings)
            std::fill(ring.begin(), ring.end(), 0.0f);
        m_position.assign(m_rings.size(), 0);
    }

    ElementOptions m_options;
    std::vector<std::vector<float>> m_rings;
    std::vector<std::size_t> m_position = std::vector<std::size_t>(m_rings.size(), 0);
    std::unique_ptr<DSP::MultichannelBufferView<float>> m_side;
};

// Channels of a deterministic, non-repeating signal (so that a shifted copy never matches).
inline Signal2D Noise(std::size_t length, std::size_t channels = 2)
{
    Signal2D signal(channels, std::vector<float>(length));
    std::uint32_t state = 12345u;
    for (auto& channel : signal) {
        for (float& sample : channel) {
            state = state * 1664525u + 1013904223u;
            sample = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
        }
    }
    return signal;
}

// Two channels, each the sum of sines of the given frequencies (Hz) and amplitude 0.25.
inline Signal2D Tones(std::size_t length, float sampleRate, const std::vector<float>& frequencies)
{
    Signal2D signal(2, std::vector<float>(length, 0.0f));
    for (auto& channel : signal)
        for (std::size_t t = 0; t < length; ++t)
            for (float f : frequencies)
                channel[t] += 0.25f * static_cast<float>(std::sin(2.0 * std::numbers::pi * f * double(t) / sampleRate));
    return signal;
}

// The amplitude of the sine component of frequency f in x[first, first + count), relative to the
// amplitude of the same component in the reference.
inline double RelativeAmplitude(const std::vector<float>& x, const std::vector<float>& reference, std::size_t first,
                                std::size_t count, float f, float sampleRate)
{
    auto project = [&](const std::vector<float>& s) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t t = first; t < first + count; ++t) {
            const double phase = 2.0 * std::numbers::pi * f * double(t) / sampleRate;
            re += s[t] * std::cos(phase);
            im += s[t] * std::sin(phase);
        }
        return std::pair{re, im};
    };
    const auto [xr, xi] = project(x);
    const auto [rr, ri] = project(reference);
    // The signed ratio along the reference's phase: -1 for a polarity flip.
    return (xr * rr + xi * ri) / (rr * rr + ri * ri);
}

// Samples outside [first, last] that differ from the original, over every channel.
inline std::size_t ChangedOutside(const MemoryJob& job, std::uint64_t first, std::uint64_t last)
{
    std::size_t changed = 0;
    for (std::size_t c = 0; c < job.audio.size(); ++c)
        for (std::uint64_t t = 0; t < job.GetLength(); ++t)
            if ((t < first || t > last) && job.audio[c][t] != job.original[c][t])
                ++changed;
    return changed;
}

// Samples in [first, last] that are not exactly factor x the original, over every channel.
inline std::size_t NotScaledInside(const MemoryJob& job, std::uint64_t first, std::uint64_t last, float factor)
{
    std::size_t wrong = 0;
    for (std::size_t c = 0; c < job.audio.size(); ++c)
        for (std::uint64_t t = first; t <= last; ++t)
            if (job.audio[c][t] != factor * job.original[c][t])
                ++wrong;
    return wrong;
}

// One rectangle from sample x0 to x1 and y0 to y1 Hz.
inline std::shared_ptr<DSP::Region> Rectangle(double x0, double x1, double y0, double y1, float featherMs = 0.0f)
{
    return RegionShapes::Polygons({RegionShapes::Rectangle(x0, x1, y0, y1)}, featherMs);
}

} // namespace SelectionTest
