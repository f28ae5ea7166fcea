#pragma once

// The perf console command's parts: the profiler status, usage and list boxes, the copies of a profiler's
// or a group's log to the clipboard, and the tab-separated table they build. Every answer is a message
// box owned by the editor's window, which also owns the clipboard. UI thread.

#include "plugincore/dsp/BufferProfiler.h"
#include "plugincore/dsp/ProfilerRegistry.h"
#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ConsoleCommand {

using ProfilerLog = std::vector<DSP::BufferProfiler::Result>;

// One column of a log table.
struct PerfLogColumn
{
    enum class Kind : std::int32_t {
        Elapsed = 0,
        Samples = 1,
        BufferTime = 2,
        Cpu = 3,
        Separator = 4,
    };

    Kind kind = Kind::Separator;
    // Null for a separator.
    const DSP::BufferProfiler* profiler = nullptr;
    std::shared_ptr<const ProfilerLog> log;
};

// Key 0 for global profilers, group + 1 for the others; equal keys in registration order.
std::multimap<std::uint32_t, DSP::BufferProfiler*> BuildProfilerGroupMap(const DSP::ProfilerRegistry& registry);

// Runs a whole "perf" line against the registry.
void RunPerfCommand(std::uint64_t owner, const String& line, DSP::ProfilerRegistry& registry);
void PerfStatus(std::uint64_t owner, const DSP::ProfilerRegistry& registry);
void PerfUsage(std::uint64_t owner);
void PerfList(std::uint64_t owner, const DSP::ProfilerRegistry& registry);
void PerfCopyLog(std::uint64_t owner, const String& argument, const DSP::ProfilerRegistry& registry);
void PerfCopyGroupLog(std::uint64_t owner, std::uint32_t group, const DSP::ProfilerRegistry& registry);
void PerfCopyProfilerLog(std::uint64_t owner, const DSP::BufferProfiler& profiler,
                         const DSP::ProfilerRegistry& registry);

String FormatPerfLogTable(const std::vector<PerfLogColumn>& columns, bool withNamesRow,
                          checked_value<unsigned int> reference);
String FormatPerfLogCell(const PerfLogColumn& column, std::size_t row, const PerfLogColumn* reference);

} // namespace ConsoleCommand
