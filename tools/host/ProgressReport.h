#pragma once

// ProgressReport: how far a long render has come, on standard error. On a terminal one line is rewritten
// in place (percentage, elapsed and remaining time); otherwise a plain line is printed at every tenth.

#include <sndfile.h>

#include <chrono>

namespace OfflineHost {

class ProgressReport
{
public:
    // Disabled, it prints nothing.
    ProgressReport(sf_count_t totalFrames, int sampleRate, bool enabled);

    void Update(sf_count_t framesDone);
    // Ends the line rewritten in place.
    void Finish();

private:
    sf_count_t m_totalFrames;
    int m_sampleRate;
    bool m_enabled;
    bool m_inPlace;
    int m_reported; // the last percentage (in place) or tenth (plain lines) printed
    bool m_lineOpen = false;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace OfflineHost
