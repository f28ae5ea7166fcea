#pragma once

// MRDecrackle: the de-crackle engine. A multi-resolution engine whose levels are Decrackle objects:
// six for Low (windows 50 ms down to 1.5625 ms), seven for Medium and High (100 ms down to
// 1.5625 ms); the levels below 8 ms detect and repair, High adds the periodicity measure in each
// level. Owned by the de-crackle element; Configure and the level settings run between blocks,
// Process and Reset on the processing thread. The task queue outlives the engine.

#include "dsp/decrackle/Decrackle.h"
#include "dsp/decrackle/ProcessMR.h"

#include "qvbase/util/TaskQueue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class MRDecrackle : public DSP::ProcessMR
{
public:
    // Level bias of the engine's mix: shorter windows favoured toward the highest bin groups.
    static constexpr float kLevelBiasA = 0.0f;
    static constexpr float kLevelBiasB = -0.5f;

    // Configured for Low; not initialised until Init.
    explicit MRDecrackle(Util::TaskQueue* taskQueue);
    ~MRDecrackle() override;

    // Rebuilds the levels for a quality index (nothing when it is the configured one). New levels
    // start with strength 1, skew 0 and no residual output: write the settings again afterwards.
    void Configure(std::uint32_t quality);
    Util::TaskQueue* GetTaskQueue() override { return m_taskQueue; }

    // Writes the element's settings into every level: strength = strengthValue × 0.07,
    // skew = skewValue × 0.1.
    void SetLevelSettings(bool residualOnly, float strengthValue, float skewValue);

    std::optional<std::uint32_t> GetConfiguredQuality() const { return m_configuredQuality; }
    // A caller that changes the levels while the engine runs completes the chunk first.
    const std::vector<std::shared_ptr<Decrackle>>& GetLevels() const { return m_levels; }

private:
    std::vector<std::shared_ptr<Decrackle>> m_levels;
    std::vector<DSP::ProcessSR*> m_levelPointers;
    std::optional<std::uint32_t> m_configuredQuality;
    Util::TaskQueue* m_taskQueue;
};
