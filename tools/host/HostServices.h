#pragma once

// HostServices: the offline host's side of the module's host callback: the client's answers (no added
// latency, the host's name and version, activation granted, the time spent in processing and UI calls),
// and the notifications the host uses kept: the latency reports and the count of parameter changes. The
// module calls it from the host's processing thread and from its UI thread, so what it keeps is atomic.

#include "tools/client/HostAnswers.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

namespace OfflineHost {

class HostServices : public PluginClient::HostAnswers
{
public:
    // The host-information text of the create and describe blocks, and the host's answers to the host
    // query. The language stays English: the host finds parameters and their values by English name.
    static constexpr const char* kHostInfo = "Host:vendaro_host|Version:1.0|Lang:en";
    static constexpr const char* kHostName = "vendaro_host";
    static constexpr float kHostVersion = 1.0f;

    HostServices() : HostAnswers(kHostName, kHostVersion) {}

    // The latency the module last reported for a context (0 processing, 1 UI), if it did.
    std::optional<std::int32_t> GetReportedLatency(std::int32_t context) const;
    std::uint32_t GetParamChangeCount() const { return m_paramChanges.load(); }

protected:
    std::int32_t Answer(std::int32_t hostOpcode, std::int32_t context, void* block) override;

private:
    // A latency slot that no report has filled yet.
    static constexpr std::int64_t kNoLatency = std::numeric_limits<std::int64_t>::min();

    std::atomic<std::int64_t> m_processingLatency{kNoLatency};
    std::atomic<std::int64_t> m_uiLatency{kNoLatency};
    std::atomic<std::uint32_t> m_paramChanges{0};
};

} // namespace OfflineHost
