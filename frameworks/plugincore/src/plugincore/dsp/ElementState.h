#pragma once

// DSP::ElementState: everything an ElementImpl carries besides its tables: format, buses, block
// adapters, the pointer arrays prepared for processing, block marks, the command queues and the
// bypass crossfade with its dry delay lines. Owned by the element; touched on the processing thread
// under the host's processing lock, or on the UI thread while no processing runs.

#include "plugincore/dsp/ChannelConfig.h"
#include "plugincore/dsp/CommandQueues.h"
#include "plugincore/dsp/ElementBlockAdapter.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace DSP {

class BypassCrossfade;
class DryDelayLine;
class Element;
class ElementHost;
class ElementImpl;

// What a derived element chooses beyond its format.
struct ElementConfig
{
    static constexpr float kDefaultCrossfadeSeconds = 0.01f;

    float crossfadeTime = kDefaultCrossfadeSeconds;
    std::uint32_t extraInputs = 0;
    std::uint32_t extraOutputs = 0;
    std::uint32_t indexCount = 1;
};

// Where offline processing stands; advanced by the processed frames of every chunk while valid and
// the sample position is present.
struct RenderPosition
{
    checked_value<std::int32_t> kind;
    checked_value<std::uint64_t> samplePosition;
    checked_value<float> value;
};

struct ElementState
{
    // owner is the element reported with each command to the host.
    ElementState(ElementHost* host, const String& name, float sampleRate, ChannelConfig configuration,
                 const ElementConfig& config, Element* owner);
    ~ElementState();

    ElementState(const ElementState&) = delete;
    ElementState& operator=(const ElementState&) = delete;

    // (extra + 1) x channels: the size of the pointer arrays and of the adapters' channel groups.
    std::uint32_t GetInputSlots() const { return (extraInputs + 1) * channelCount; }
    std::uint32_t GetOutputSlots() const { return (extraOutputs + 1) * channelCount; }
    void SizePointerArrays();

    ElementHost* host;
    String name;
    std::optional<String> displayName;
    float sampleRate;
    ChannelConfig channelConfig;
    std::uint32_t channelCount;
    std::uint32_t extraInputs;
    std::uint32_t extraOutputs;
    std::uint32_t indexCount;
    std::vector<std::unique_ptr<ElementBlockAdapter>> adapters; // one per index
    std::vector<float*> chunkInputs;
    std::vector<float*> chunkOutputs;
    std::vector<float*> gatheredInputs;
    std::vector<float*> gatheredOutputs;
    // Set only while the algorithm runs for a chunk.
    float** currentInputs = nullptr;
    float** currentOutputs = nullptr;
    // Frames of the adapter's current chunk already handed to the algorithm.
    std::uint32_t chunkOffset = 0;
    std::int32_t updateDepth = 0;
    bool isReset = false;
    std::int32_t tag = 0;
    SampleMark blockStartMark;
    SampleMark blockEndMark;
    SampleMark chunkStartMark;
    SampleMark chunkEndMark;
    RenderPosition renderPosition;
    bool renderPositionValid = false;
    std::vector<ElementImpl*> subElements; // not owned
    CommandQueues commands;                // "%1 Process FIFO" and "%1 UI FIFO"
    bool crossfadeEnabled = false;
    std::vector<std::vector<std::unique_ptr<DryDelayLine>>> dryDelayLines; // per index, per channel
    std::unique_ptr<BypassCrossfade> crossfade;
    float crossfadeTime;
    bool active = true;
};

} // namespace DSP
