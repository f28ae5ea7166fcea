#pragma once

// HostReport: what the host tells the user: report lines on standard output, warnings on standard
// error; only errors (printed by main) when quiet. Standard output is line-buffered from the start of
// main, so a report cut short by a signal keeps every line printed before it.

#include <cstdarg>
#include <cstdio>
#include <string>

namespace OfflineHost {

inline constexpr const char* kProgramName = "vendaro_host";

class HostReport
{
public:
    explicit HostReport(bool quiet) : m_quiet(quiet) {}

    bool IsQuiet() const { return m_quiet; }

    __attribute__((format(printf, 2, 3))) void Line(const char* format, ...) const
    {
        if (m_quiet)
            return;
        va_list arguments;
        va_start(arguments, format);
        std::vprintf(format, arguments);
        va_end(arguments);
    }

    void Warning(const std::string& text) const
    {
        if (m_quiet)
            return;
        std::fflush(stdout);
        std::fprintf(stderr, "%s: warning: %s\n", kProgramName, text.c_str());
    }

private:
    bool m_quiet;
};

} // namespace OfflineHost
