#include "console/Manager.h"
#include "console/PerfLogTable.h"

#include "qvbase/util/Clipboard.h"
#include "qvbase/util/MessageBox.h"

#include <algorithm>

namespace ConsoleCommand {

namespace {

constexpr const char* kCommandWord = "perf";
constexpr const char* kStatusWord = "status";
constexpr const char* kLogWord = "log";
constexpr const char* kPauseWord = "pause";
constexpr const char* kClearLogWord = "clearlog";
constexpr const char* kThresholdWord = "threshold";
constexpr const char* kShowAlertsWord = "showalerts";
constexpr const char* kListWord = "list";
constexpr const char* kCopyLogWord = "copylog";

constexpr const char* kNoProfilersTitle = "No Profilers Available";
constexpr const char* kNoProfilersText =
    "There are no profilers registered at this time. You must instrument at least one function with a "
    "BufferProfiler in order to use the inline profiling tools.";
constexpr const char* kReinstantiateTitle = "Reinstantiation Required";
constexpr const char* kReinstantiateText = "You must reinstantiate for logging enable/disable to take effect.";
constexpr const char* kClearedTitle = "Logs Cleared";
constexpr const char* kClearedText = "Logged data has been cleared.";
constexpr const char* kUsageTitle = "Perf Usage";
constexpr const char* kStatusText = "Performance logging: %1\nDropout threshold: %2%\nDropout alerts: %3";
constexpr const char* kUsageIntro = "Vendaro inline profiler supported commands\n\n";
constexpr const char* kListTitle = "Profiler List";
constexpr const char* kListIntro = "These are all of the registered profilers.\n";
constexpr const char* kListGlobal = "\nGlobal: %1";
constexpr const char* kListGroup = "\nGroup %1%2: %3";
constexpr const char* kListParent = " (parent %1)";
constexpr const char* kListMember = ", %1%2";
constexpr const char* kListInconsistent = " warning! inconsistent parent within group!";
constexpr const char* kNoProfilerGivenTitle = "No Profiler Given";
constexpr const char* kNoProfilerGivenText = "You must give a profiler name or index to copy results";
constexpr const char* kNotFoundTitle = "Profiler Not Found";
constexpr const char* kNotFoundText = "'%1' is not a valid profiler name or group index.";
constexpr const char* kNoEventsTitle = "No Events";
constexpr const char* kLoggedTitle = "Performance Logged";
constexpr const char* kProfilerPausedText =
    "Profiler %1 has no results to report. Logging is enabled but paused. You must unpause logging with '%2 %3 0'.";
constexpr const char* kProfilerIdleText =
    "Profiler %1 has no results to report. Logging is enabled, so the DSP must not have processed any buffers yet.";
constexpr const char* kProfilerOffText =
    "Profiler %1 has no results to report. You must enable logging with '%2 %3 1' and reinstantiate.";
constexpr const char* kProfilerHeader = "Profiler %1\n";
constexpr const char* kRateHeader = "Sampling rate %2 Hz\n";
constexpr const char* kProfilerCopiedText = "Profiler %1 results are on the clipboard.";
constexpr const char* kParentNotFoundTitle = "Parent Not Found";
constexpr const char* kParentNotFoundText = "Profiler '%1' gave '%2' as a parent, but '%3' cannot be found.";
constexpr const char* kMultiRateTitle = "Multi-rate profiling";
constexpr const char* kMultiRateText =
    "The profilers in the group (including the parent, if any) don't have a consistent sampling rate. This is "
    "currently unsupported.";
constexpr const char* kGroupOffText =
    "None of the profilers in group %1 (or its parent, if any) have results to report. You must enable logging "
    "with '%2 %3 1' and reinstantiate.";
constexpr const char* kGroupPausedText =
    "None of the profilers in group %1 (or its parent, if any) have results to report. Logging is enabled but "
    "paused. You must unpause logging with '%2 %3 0'.";
constexpr const char* kGroupIdleText =
    "None of the profilers in group %1 (or its parent, if any) have results to report. Logging is enabled, so the "
    "DSP must not have processed any buffers yet.";
constexpr const char* kGroupHeader = "Profiler group %1: ";
constexpr const char* kGroupName = "%1%2";
constexpr const char* kParentHeader = "Parent profiler: %1\n";
constexpr const char* kGroupCopiedText = "Profiler group %1 results are on the clipboard.";
constexpr const char* kOverflowTitle = "Overflow warning";
constexpr const char* kOverflowText = "Warning! Overflow has occurred, so these results are not the most recent. "
                                      "You can use %1 %2 to manually clear the log just before events of interest.";

constexpr double kMsPerSecond = 1000.0;
constexpr float kPercent = 100.0f;

// The usage lines: a template and its sub-command word.
struct UsageLine
{
    const char* text;
    const char* word;
};
constexpr UsageLine kUsageLines[] = {
    {"%1 %2 | Shows inline profiler status", kStatusWord},
    {"\n%1 %2 <0 or 1>| Enables or disables full data dumps to the clipboard (requires reinstantiation)", kLogWord},
    {"\n%1 %2 <0 or 1>| Pauses or unpauses profiler logging", kPauseWord},
    {"\n%1 %2 | Clears logged data from memory", kClearLogWord},
    {"\n%1 %2 <new threshold percent> | Sets dropout threshold", kThresholdWord},
    {"\n%1 %2 <0 or 1>| Enables or disables dropout alerts", kShowAlertsWord},
    {"\n%1 %2 | Shows a list of all registered profilers", kListWord},
    {"\n%1 %2 <profiler name or group index>| Copies the full data log for a profiler or profiler group to the "
     "clipboard",
     kCopyLogWord},
};

void Box(std::uint64_t owner, const char* title, const String& text, UI::MessageBoxIcon icon)
{
    UI::ShowMessageBox(owner, String(title), text, false, static_cast<std::uint32_t>(icon));
}

void Information(std::uint64_t owner, const char* title, const String& text)
{
    Box(owner, title, text, UI::MessageBoxIcon::Information);
}

void Error(std::uint64_t owner, const char* title, const String& text)
{
    Box(owner, title, text, UI::MessageBoxIcon::Error);
}

// The text after a sub-command's word.
String Argument(const String& subCommand, const char* word)
{
    return subCommand.Mid(String(word).Length());
}

void OverflowWarning(std::uint64_t owner)
{
    Box(owner, kOverflowTitle, String(kOverflowText).Arg(kCommandWord).Arg(kClearLogWord), UI::MessageBoxIcon::Warning);
}

// The texts of a copy that found nothing, by the state of logging; each names its subject as %1.
struct NoResultsTexts
{
    const char* loggingOff;
    const char* paused;
    const char* idle;
};

void NoResultsWarning(std::uint64_t owner, const DSP::ProfilerRegistry& registry, const NoResultsTexts& texts,
                      const String& subject)
{
    const UI::MessageBoxIcon warning = UI::MessageBoxIcon::Warning;
    if (!registry.IsLoggingEnabled())
        Box(owner, kLoggedTitle, String(texts.loggingOff).Arg(subject).Arg(kCommandWord).Arg(kLogWord), warning);
    else if (registry.IsPaused())
        Box(owner, kNoEventsTitle, String(texts.paused).Arg(subject).Arg(kCommandWord).Arg(kPauseWord), warning);
    else
        Box(owner, kNoEventsTitle, String(texts.idle).Arg(subject), warning);
}

std::shared_ptr<const ProfilerLog> CopyOf(const DSP::BufferProfiler& profiler, bool& full)
{
    auto log = std::make_shared<ProfilerLog>();
    full = !profiler.CopyLog(*log) || full;
    return log;
}

bool SameParent(const checked_value<String>& a, const checked_value<String>& b)
{
    return a.IsPresent() == b.IsPresent() && (!a.IsPresent() || a->View() == b->View());
}

bool SameRate(const DSP::BufferProfiler& a, const DSP::BufferProfiler& b)
{
    return a.GetSampleRate().IsPresent() == b.GetSampleRate().IsPresent() &&
           (!a.GetSampleRate() || *a.GetSampleRate() == *b.GetSampleRate());
}

String RateHeader(const DSP::BufferProfiler& profiler)
{
    return String(kRateHeader).Arg(String::Number(static_cast<double>(*profiler.GetSampleRate()), 0));
}

const char* ColumnTitle(PerfLogColumn::Kind kind)
{
    switch (kind) {
    case PerfLogColumn::Kind::Elapsed:
        return "Elapsed (ms)";
    case PerfLogColumn::Kind::Samples:
        return "Samples";
    case PerfLogColumn::Kind::BufferTime:
        return "Buffer Time (ms)";
    case PerfLogColumn::Kind::Cpu:
        return "% CPU";
    case PerfLogColumn::Kind::Separator:
        break;
    }
    return "";
}

std::size_t LogLength(const PerfLogColumn& column)
{
    return column.log ? column.log->size() : 0;
}

} // namespace

void Manager::PerfCommand(std::uint64_t ownerWindow, const String& line)
{
    RunPerfCommand(ownerWindow, line, DSP::ProfilerRegistry::Instance());
}

std::multimap<std::uint32_t, DSP::BufferProfiler*> BuildProfilerGroupMap(const DSP::ProfilerRegistry& registry)
{
    std::multimap<std::uint32_t, DSP::BufferProfiler*> map;
    const std::uint32_t count = registry.GetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        DSP::BufferProfiler* profiler = registry.GetProfiler(i);
        if (!profiler)
            continue;
        const checked_value<unsigned int> group = profiler->GetGroup();
        map.emplace(group ? *group + 1 : 0u, profiler);
    }
    return map;
}

void RunPerfCommand(std::uint64_t owner, const String& line, DSP::ProfilerRegistry& registry)
{
    const String lower = line.ToLower();
    if (!lower.StartsWith(String(kCommandWord)))
        return;
    if (registry.GetCount() == 0) {
        Error(owner, kNoProfilersTitle, String(kNoProfilersText));
        return;
    }
    const String s = lower.Mid(String(kCommandWord).Length()).Trim().ToLower();
    const auto startsWith = [&s](const char* word) { return s.StartsWith(String(word)); };
    if (s == kStatusWord) {
        PerfStatus(owner, registry);
    } else if (startsWith(kLogWord)) {
        if (const checked_value<unsigned> on = Argument(s, kLogWord).ToUnsigned())
            registry.StoreLoggingEnabled(*on != 0);
        Information(owner, kReinstantiateTitle, String(kReinstantiateText));
    } else if (startsWith(kPauseWord)) {
        if (const checked_value<unsigned> on = Argument(s, kPauseWord).ToUnsigned())
            registry.SetPaused(*on != 0);
        PerfStatus(owner, registry);
    } else if (s == kClearLogWord) {
        registry.ClearAllLogs();
        Information(owner, kClearedTitle, String(kClearedText));
    } else if (startsWith(kThresholdWord)) {
        if (const checked_value<float> threshold = Argument(s, kThresholdWord).ToFloat())
            registry.SetDropoutThreshold(*threshold);
        PerfStatus(owner, registry);
    } else if (startsWith(kShowAlertsWord)) {
        if (const checked_value<unsigned> on = Argument(s, kShowAlertsWord).ToUnsigned())
            registry.SetDropoutAlerts(*on != 0);
        PerfStatus(owner, registry);
    } else if (s == kListWord) {
        PerfList(owner, registry);
    } else if (startsWith(kCopyLogWord)) {
        PerfCopyLog(owner, Argument(s, kCopyLogWord), registry);
    } else {
        PerfUsage(owner);
    }
}

void PerfStatus(std::uint64_t owner, const DSP::ProfilerRegistry& registry)
{
    const char* logging = !registry.IsLoggingEnabled() ? "off" : registry.IsPaused() ? "paused" : "on";
    Information(owner, kUsageTitle,
                String(kStatusText)
                    .Arg(logging)
                    .Arg(String::Number(static_cast<double>(registry.GetThreshold()), 0))
                    .Arg(registry.AreAlertsOn() ? "on" : "off"));
}

void PerfUsage(std::uint64_t owner)
{
    String text(kUsageIntro);
    for (const UsageLine& usage : kUsageLines)
        text += String(usage.text).Arg(kCommandWord).Arg(usage.word);
    Information(owner, kUsageTitle, text);
}

void PerfList(std::uint64_t owner, const DSP::ProfilerRegistry& registry)
{
    String text(kListIntro);
    const auto map = BuildProfilerGroupMap(registry);
    for (auto first = map.begin(); first != map.end();) {
        const auto last = map.upper_bound(first->first);
        const DSP::BufferProfiler& head = *first->second;
        const checked_value<String> parent = head.GetParent();
        if (first->first == 0)
            text += String(kListGlobal).Arg(head.GetName());
        else
            text += String(kListGroup)
                        .Arg(first->first - 1)
                        .Arg(parent ? String(kListParent).Arg(*parent) : String(""))
                        .Arg(head.GetName());
        for (auto member = std::next(first); member != last; ++member)
            text += String(kListMember)
                        .Arg(member->second->GetName())
                        .Arg(SameParent(member->second->GetParent(), parent) ? "" : kListInconsistent);
        first = last;
    }
    Information(owner, kListTitle, text);
}

void PerfCopyLog(std::uint64_t owner, const String& argument, const DSP::ProfilerRegistry& registry)
{
    const String name = argument.Trim();
    if (name.IsEmpty()) {
        Error(owner, kNoProfilerGivenTitle, String(kNoProfilerGivenText));
        return;
    }
    if (const checked_value<unsigned> group = name.ToUnsigned()) {
        const auto map = BuildProfilerGroupMap(registry);
        if (map.count(*group + 1) != 0) {
            PerfCopyGroupLog(owner, *group, registry);
            return;
        }
    }
    if (const DSP::BufferProfiler* profiler = registry.FindByName(name)) {
        PerfCopyProfilerLog(owner, *profiler, registry);
        return;
    }
    Error(owner, kNotFoundTitle, String(kNotFoundText).Arg(name));
}

void PerfCopyProfilerLog(std::uint64_t owner, const DSP::BufferProfiler& profiler,
                         const DSP::ProfilerRegistry& registry)
{
    bool full = false;
    const std::shared_ptr<const ProfilerLog> log = CopyOf(profiler, full);
    if (log->empty()) {
        NoResultsWarning(owner, registry, {kProfilerOffText, kProfilerPausedText, kProfilerIdleText},
                         profiler.GetName());
        return;
    }
    if (full)
        OverflowWarning(owner);
    std::vector<PerfLogColumn> columns{{PerfLogColumn::Kind::Samples, &profiler, log},
                                       {PerfLogColumn::Kind::Elapsed, &profiler, log}};
    if (profiler.GetSampleRate()) {
        columns.push_back({PerfLogColumn::Kind::BufferTime, &profiler, log});
        columns.push_back({PerfLogColumn::Kind::Cpu, &profiler, log});
    }
    String header = String(kProfilerHeader).Arg(profiler.GetName());
    if (profiler.GetSampleRate())
        header += RateHeader(profiler);
    header += String("\n");
    Util::SetClipboardText(owner, header + FormatPerfLogTable(columns, false, {}));
    Information(owner, kLoggedTitle, String(kProfilerCopiedText).Arg(profiler.GetName()));
}

void PerfCopyGroupLog(std::uint64_t owner, std::uint32_t group, const DSP::ProfilerRegistry& registry)
{
    const auto map = BuildProfilerGroupMap(registry);
    const auto [begin, end] = map.equal_range(group + 1);
    if (begin == end)
        return;
    bool full = false;
    std::vector<std::pair<const DSP::BufferProfiler*, std::shared_ptr<const ProfilerLog>>> members;
    for (auto it = begin; it != end; ++it)
        members.emplace_back(it->second, CopyOf(*it->second, full));
    const DSP::BufferProfiler& first = *members.front().first;

    const DSP::BufferProfiler* parent = nullptr;
    std::shared_ptr<const ProfilerLog> parentLog;
    if (const checked_value<String> parentName = first.GetParent()) {
        parent = registry.FindByName(*parentName);
        if (!parent) {
            Error(owner, kParentNotFoundTitle,
                  String(kParentNotFoundText).Arg(first.GetName()).Arg(*parentName).Arg(*parentName));
            return;
        }
        parentLog = CopyOf(*parent, full);
    }

    const bool consistent = std::all_of(members.begin(), members.end(),
                                        [&](const auto& member) { return SameRate(*member.first, first); }) &&
                            (!parent || SameRate(*parent, first));
    if (!consistent) {
        Error(owner, kMultiRateTitle, String(kMultiRateText));
        return;
    }

    std::size_t rows = parentLog ? parentLog->size() : 0;
    for (const auto& member : members)
        rows = std::max(rows, member.second->size());
    if (rows == 0) {
        NoResultsWarning(owner, registry, {kGroupOffText, kGroupPausedText, kGroupIdleText}, String::Number(group));
        return;
    }
    if (full)
        OverflowWarning(owner);

    std::vector<PerfLogColumn> columns;
    checked_value<unsigned int> reference;
    if (parent) {
        const bool rate = parent->GetSampleRate().IsPresent();
        columns.push_back({PerfLogColumn::Kind::Samples, parent, parentLog});
        if (rate)
            columns.push_back({PerfLogColumn::Kind::BufferTime, parent, parentLog});
        reference = static_cast<unsigned int>(columns.size());
        columns.push_back({PerfLogColumn::Kind::Elapsed, parent, parentLog});
        if (rate)
            columns.push_back({PerfLogColumn::Kind::Cpu, parent, parentLog});
        columns.push_back({});
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i != 0)
            columns.push_back({});
        columns.push_back({PerfLogColumn::Kind::Elapsed, members[i].first, members[i].second});
        if (members[i].first->GetSampleRate())
            columns.push_back({PerfLogColumn::Kind::Cpu, members[i].first, members[i].second});
    }

    String header = String(kGroupHeader).Arg(group);
    for (std::size_t i = 0; i < members.size(); ++i)
        header += String(kGroupName).Arg(i == 0 ? "" : ", ").Arg(members[i].first->GetName());
    header += String("\n");
    if (parent)
        header += String(kParentHeader).Arg(parent->GetName());
    if (first.GetSampleRate())
        header += RateHeader(first);
    header += String("\n");
    Util::SetClipboardText(owner, header + FormatPerfLogTable(columns, true, reference));
    Information(owner, kLoggedTitle, String(kGroupCopiedText).Arg(group));
}

String FormatPerfLogTable(const std::vector<PerfLogColumn>& columns, bool withNamesRow,
                          checked_value<unsigned int> reference)
{
    String names("");
    String titles("");
    std::size_t rows = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const PerfLogColumn& column = columns[i];
        if (column.profiler && (i == 0 || column.profiler != columns[i - 1].profiler))
            names += column.profiler->GetName();
        titles += String(ColumnTitle(column.kind));
        if (i + 1 != columns.size()) {
            names += String("\t");
            titles += String("\t");
        }
        rows = std::max(rows, LogLength(column));
    }
    String text = withNamesRow ? names + String("\n") + titles : titles;
    text += String("\n");
    const PerfLogColumn* referenceColumn = reference && *reference < columns.size() ? &columns[*reference] : nullptr;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i != 0)
                text += String("\t");
            text += FormatPerfLogCell(columns[i], row, referenceColumn);
        }
        text += String("\n");
    }
    return text;
}

String FormatPerfLogCell(const PerfLogColumn& column, std::size_t row, const PerfLogColumn* reference)
{
    if (!column.log || row >= column.log->size() || !column.profiler)
        return String("");
    const DSP::BufferProfiler::Result& entry = (*column.log)[row];
    const float elapsedMs = entry.elapsed * static_cast<float>(kMsPerSecond);
    const float frames = static_cast<float>(entry.frames);
    float bufferMs = 0.0f;
    float cpu = 0.0f;
    if (column.profiler->IsReciprocalValid()) {
        if (reference) {
            if (!reference->log || row >= reference->log->size() || !reference->profiler ||
                !reference->profiler->IsReciprocalValid())
                return String("");
            bufferMs = static_cast<float>((*reference->log)[row].frames) * reference->profiler->GetReciprocal() *
                       static_cast<float>(kMsPerSecond);
        } else {
            bufferMs = frames * column.profiler->GetReciprocal() * static_cast<float>(kMsPerSecond);
        }
        cpu = elapsedMs / bufferMs * kPercent;
    }
    if (elapsedMs < 0.0f)
        return String("");
    switch (column.kind) {
    case PerfLogColumn::Kind::Elapsed:
        return String::Number(static_cast<double>(elapsedMs), 2);
    case PerfLogColumn::Kind::Samples:
        return String::Number(entry.frames);
    case PerfLogColumn::Kind::BufferTime:
        return String::Number(static_cast<double>(bufferMs), 2);
    case PerfLogColumn::Kind::Cpu:
        return String::Number(static_cast<double>(cpu), 1);
    case PerfLogColumn::Kind::Separator:
        break;
    }
    return String("");
}

} // namespace ConsoleCommand
