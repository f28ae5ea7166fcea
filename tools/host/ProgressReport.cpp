#include "ProgressReport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace OfflineHost {

namespace {

constexpr int kPercent = 100;
constexpr int kPlainSteps = 10;
constexpr int kSecondsPerMinute = 60;

// "1:05"
std::string FormatDuration(double seconds)
{
    const long whole = std::lround(std::max(seconds, 0.0));
    char text[32];
    std::snprintf(text, sizeof(text), "%ld:%02ld", whole / kSecondsPerMinute, whole % kSecondsPerMinute);
    return text;
}

} // namespace

ProgressReport::ProgressReport(sf_count_t totalFrames, int sampleRate, bool enabled)
    : m_totalFrames(totalFrames),
      m_sampleRate(sampleRate),
      m_enabled(enabled && totalFrames > 0),
      m_inPlace(isatty(STDERR_FILENO) != 0),
      m_start(std::chrono::steady_clock::now())
{
    m_reported = m_inPlace ? -1 : 0; // plain lines start at the first tenth
}

void ProgressReport::Update(sf_count_t framesDone)
{
    if (!m_enabled || framesDone <= 0)
        return;
    const sf_count_t done = std::min(framesDone, m_totalFrames);
    const int percent = int(done * kPercent / m_totalFrames);
    const int step = m_inPlace ? percent : int(done * kPlainSteps / m_totalFrames);
    if (step <= m_reported)
        return;
    m_reported = step;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double remaining = elapsed * double(m_totalFrames - done) / double(done);
    if (m_inPlace) {
        // "\033[K" clears what a longer earlier line left.
        std::fprintf(stderr, "\rprogress: %3d%%, %s elapsed, %s left\033[K", percent, FormatDuration(elapsed).c_str(),
                     FormatDuration(remaining).c_str());
        m_lineOpen = true;
    } else {
        std::fprintf(stderr, "progress: %3d%%, %.1f s of %.1f s, %s elapsed, %s left\n", step * kPercent / kPlainSteps,
                     double(done) / m_sampleRate, double(m_totalFrames) / m_sampleRate, FormatDuration(elapsed).c_str(),
                     FormatDuration(remaining).c_str());
    }
    std::fflush(stderr);
}

void ProgressReport::Finish()
{
    if (m_lineOpen)
        std::fputc('\n', stderr);
    m_lineOpen = false;
}

} // namespace OfflineHost
