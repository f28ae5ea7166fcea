#pragma once

// HostServices: the host side of the module's host callback. Answers every host opcode the way an
// offline host can: no added latency, the host's name and version, activation granted, the time spent
// in processing and UI calls; notifications are taken and kept where the host uses them (the latency
// reports). The module reaches the object through the reference value handed over at creation. The
// module calls it from the host's processing thread and from its UI thread, so what it keeps is atomic.

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

namespace OfflineHost {

class HostServices
{
public:
    // The host-information text of the create and describe blocks, and the host's answers to the host
    // query. The language stays English: the host finds parameters and their values by English name.
    static constexpr const char* kHostInfo = "Host:vendaro_host|Version:1.0|Lang:en";
    static constexpr const char* kHostName = "vendaro_host";
    static constexpr float kHostVersion = 1.0f;

    // The function handed to the module; reference is the value of GetReference.
    static std::int32_t Callback(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                 std::int64_t reference, void* block);

    std::int64_t GetReference() { return reinterpret_cast<std::intptr_t>(this); }

    // Time spent inside the module's calls, by calling context; the time queries answer it.
    void AddCallTime(std::int32_t context, double seconds);

    // The latency the module last reported for a context (0 processing, 1 UI), if it did.
    std::optional<std::int32_t> GetReportedLatency(std::int32_t context) const;
    std::uint32_t GetParamChangeCount() const { return m_paramChanges.load(); }

private:
    // A latency slot that no report has filled yet.
    static constexpr std::int64_t kNoLatency = std::numeric_limits<std::int64_t>::min();

    std::int32_t Answer(std::int32_t hostOpcode, std::int32_t context, void* block);

    std::atomic<std::int64_t> m_processingNanoseconds{0};
    std::atomic<std::int64_t> m_uiNanoseconds{0};
    std::atomic<std::int64_t> m_processingLatency{kNoLatency};
    std::atomic<std::int64_t> m_uiLatency{kNoLatency};
    std::atomic<std::uint32_t> m_paramChanges{0};
};

} // namespace OfflineHost
