#pragma once

// PluginLatency: the latency an instance reports per context (0 processing, 1 UI) and the settings
// that decide it: delay compensation (off reports 0) and a frozen system delay (reported whatever
// the elements say). It also carries the two recompute requests that one side raises for the other:
// processing-latency-stale (raised by the UI side, handled by the next process call) and
// UI-latency-stale (raised by the processing side). Those two words change only by atomic exchange
// and compare-exchange; the rest is written under the lock of the context it belongs to.

#include "qvbase/util/CheckedValue.h"

#include <atomic>
#include <cstdint>

class PluginLatency
{
public:
    static constexpr std::int32_t kProcessingContext = 0;
    static constexpr std::int32_t kUIContext = 1;
    // The persisted form of "not frozen".
    static constexpr std::uint32_t kNotFrozen = 0xFFFFFFFF;
    // The names of the two latency settings in the plug-in's settings store.
    static constexpr const char* kDelayCompensationSetting = "DelayCompensationEnable";
    static constexpr const char* kFrozenSystemDelaySetting = "FrozenSystemDelay";

    // The reported value of the context changed by an update.
    struct Change
    {
        bool changed = false;
        std::int32_t reported = 0;
    };

    // Stores computed for the context and the value to report from it; other contexts are ignored.
    Change Update(std::int32_t context, std::uint32_t computed);
    // The reported latency of context 0 or 1; 0 for any other context.
    std::int32_t GetReported(std::int32_t context) const;
    std::int32_t GetComputed(std::int32_t context) const;

    bool IsDelayCompensationEnabled() const { return m_compensation; }
    const checked_value<std::int32_t>& GetFrozenSystemDelay() const { return m_frozen; }
    // Each false when the value is unchanged.
    bool SetDelayCompensationEnabled(bool enabled);
    bool SetFrozenSystemDelay(const checked_value<std::int32_t>& delay);

    static std::uint32_t EncodeFrozen(const checked_value<std::int32_t>& delay);
    static checked_value<std::int32_t> DecodeFrozen(std::uint32_t stored);

    void RaiseProcessingStale() { m_processingStale.exchange(1); }
    void RaiseUIStale() { m_uiStale.exchange(1); }
    // True when the request was raised; it is cleared in the same step.
    bool TakeProcessingStale() { return TakeRequest(m_processingStale); }
    bool TakeUIStale() { return TakeRequest(m_uiStale); }
    bool IsProcessingStale() const { return m_processingStale.load() != 0; }

private:
    static bool TakeRequest(std::atomic<std::uint32_t>& request);
    std::int32_t Select(std::uint32_t computed) const;

    bool m_compensation = true;
    checked_value<std::int32_t> m_frozen;
    std::int32_t m_reported[2] = {};
    std::int32_t m_computed[2] = {};
    std::atomic<std::uint32_t> m_uiStale{0};
    std::atomic<std::uint32_t> m_processingStale{0};
};
