#include "plugincore/Plugin.h"

#include "plugincore/ParamDescriptionRecord.h"
#include "plugincore/ProcessRecord.h"

#include <cstring>

namespace {

std::int32_t CountEmptyList(std::uint32_t& count)
{
    count = 0;
    return PluginCoreResults::kDone;
}

} // namespace

// --- Diagnostics and debug options: an empty trace, no elements ------------------------------------------

// A buffer takes the entries; the trace's storage is then released and its counter reset.
void Plugin::GetDiagnosticTrace(std::uint32_t* counter, std::uint32_t* capacity, std::uint32_t* entryCount,
                                void* entries, std::uint64_t& creationCodeAddress, std::uint64_t& editorOpenCodeAddress)
{
    if (counter)
        *counter = m_trace.counter;
    if (capacity)
        *capacity = kDiagnosticTraceCapacity;
    if (entryCount)
        *entryCount = static_cast<std::uint32_t>(m_trace.entries.size());
    creationCodeAddress = m_trace.creationCodeAddress;
    editorOpenCodeAddress = m_trace.editorOpenCodeAddress;
    if (!entries)
        return;
    if (!m_trace.entries.empty())
        std::memcpy(entries, m_trace.entries.data(), m_trace.entries.size() * sizeof(m_trace.entries[0]));
    m_trace.entries = {};
    m_trace.counter = 0;
}

namespace {

constexpr std::uint32_t kDebugElementCount = 0;
constexpr std::uint32_t kDebugElementName = 1;
constexpr std::uint32_t kDebugLastOption = 5;

} // namespace

std::int32_t Plugin::SetDebugOptions(DebugOptionsBlock& options)
{
    switch (options.subOpcode) {
    case kDebugElementCount:
        options.elementCount = 0;
        return PluginCoreResults::kDone;
    case kDebugElementName:
        return PluginCoreResults::kUnsupported; // no element has the index
    default:
        // The settle wrapper and the repaint options are accepted and have nothing to act on.
        return options.subOpcode <= kDebugLastOption ? PluginCoreResults::kDone : PluginCoreResults::kUnsupported;
    }
}

// --- Requests without effect -----------------------------------------------------------------------------

std::int32_t Plugin::GetAuxiliaryCount(std::uint32_t& count)
{
    return CountEmptyList(count);
}

std::int32_t Plugin::UnsupportedRequestA(void*)
{
    return PluginCoreResults::kUnsupported;
}

std::int32_t Plugin::UnsupportedRequestB(void*)
{
    return PluginCoreResults::kUnsupported;
}
