#pragma once

// DSP::RegionProcessor: the offline processing of one region of a selection by an element. It reads
// the region's padded range from the job chunk by chunk, runs the element over it, keeps the processed
// output only inside the region (plain mode: the whole band with faded time edges; band mode: the
// region's frequency band; spectral mode: the region's shape, through a smoothed spectral mask) and
// writes the result back, shifted by the latencies so that it lines up with the input. Made for one
// ElementImpl::ProcessRegion call on the caller's thread, under the host's processing lock.

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace DSP {

class ElementImpl;
class ReadaheadCache;
class Region;
class RegionFeather;
class RegionMix;
class SelectionJob;
struct ElementState;
template <typename T>
class DataTailT;

class RegionProcessor
{
public:
    enum class Mode {
        Plain,
        Band,
        Spectral,
    };

    static constexpr const char* kInitializingText = "Initializing crossover";
    static constexpr const char* kRunningText = "Running %1%2";
    static constexpr std::int32_t kRenderPositionKind = 1;

    RegionProcessor(ElementImpl& element, ElementState& state, SelectionJob& job, std::shared_ptr<Region> region);
    ~RegionProcessor();

    RegionProcessor(const RegionProcessor&) = delete;
    RegionProcessor& operator=(const RegionProcessor&) = delete;

    // False when cancelled, or a set-up, read, write or frequency computation failed.
    bool Run(std::pair<float, float> progressRange, const String& label);

    // Spectral for a shape other than one rectangle, band for a rectangle short of the whole band,
    // else plain; always plain when the element delivers no output.
    static Mode ChooseMode(const Region& region, bool deliver, float sampleRate);

private:
    bool SetUpMix(Mode mode, std::uint32_t feather);
    bool RunChunks(std::pair<float, float> progressRange, const String& label);
    bool RunChunk(std::uint64_t index);
    std::uint32_t FramesToProcess(std::uint32_t dataFrames) const;
    void ProcessChunk(std::uint64_t position, std::uint32_t dataFrames, std::uint32_t frames);
    bool Deliver(std::uint32_t frames, std::uint64_t newFrames);
    String GetStatusName() const;

    ElementImpl& m_element;
    ElementState& m_state;
    SelectionJob& m_job;
    std::shared_ptr<Region> m_region;
    bool m_deliver = false;
    std::uint32_t m_channels = 0;
    std::uint32_t m_latency = 0;
    std::uint32_t m_chunkFrames = 0;
    // The processing range [start, start + length).
    std::uint64_t m_start = 0;
    std::uint64_t m_length = 0;
    // The mix's latency plus the element's.
    std::uint64_t m_totalLatency = 0;
    // Samples handed to the element, and output samples (processed minus the total latency) so far.
    std::uint64_t m_processed = 0;
    std::uint64_t m_output = 0;
    std::unique_ptr<RegionMix> m_mix;
    std::unique_ptr<RegionFeather> m_feather;
    std::unique_ptr<ReadaheadCache> m_cache;
    std::unique_ptr<DataTailT<float>> m_chunk;
    float** m_chunkPointers = nullptr;
    std::vector<float*> m_outputPointers;
};

} // namespace DSP
