#pragma once

// PluginClient::HostAnswers: the host side of the module's host callback, with the answers every host
// of this system gives: no added latency, the host's name and version, activation granted, the time
// spent inside the module's calls; notifications (parameter changes, latency reports, UI code brackets,
// requests, control events, flags) are taken without effect. A host that uses a notification or answers
// otherwise overrides Answer and leaves the rest to it. The module reaches the object through the
// reference value handed over at creation, from the host's processing thread and from its UI thread, so
// what it keeps is atomic.

#include "plugincore/HostCallbackBlocks.h"
#include "plugincore/PluginCoreBlocks.h"

#include <atomic>
#include <cstdint>

namespace PluginClient {

class HostAnswers
{
public:
    // name: not copied, it must outlive the object (a literal).
    HostAnswers(const char* name, float version) : m_name(name), m_version(version) {}
    virtual ~HostAnswers() = default;
    HostAnswers(const HostAnswers&) = delete;
    HostAnswers& operator=(const HostAnswers&) = delete;

    // The function handed to the module; reference is the value of GetReference. Checks the magic
    // number, the reference and the presence of the opcode's block before Answer sees the call.
    static std::int32_t Callback(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                 std::int64_t reference, void* block);
    PluginCoreHostCallbackFunction GetFunction() const { return &Callback; }
    std::int64_t GetReference() { return reinterpret_cast<std::intptr_t>(this); }
    // The answer to a host opcode for a host with a callback of its own: the block's presence checked,
    // then Answer.
    std::int32_t Query(std::int32_t hostOpcode, std::int32_t context, void* block);

    // Time spent inside the module's calls, by calling context; the two time queries answer it.
    void AddCallTime(std::int32_t context, double seconds);
    double GetCallTime(std::int32_t context) const;

protected:
    // block is present whenever the opcode has one.
    virtual std::int32_t Answer(std::int32_t hostOpcode, std::int32_t context, void* block);

private:
    const char* m_name;
    float m_version;
    std::atomic<std::int64_t> m_processingNanoseconds{0};
    std::atomic<std::int64_t> m_uiNanoseconds{0};
};

} // namespace PluginClient
