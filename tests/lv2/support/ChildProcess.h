#pragma once

// A program of the system run beside the test (a JACK server, an LV2 host): its standard input is a
// pipe the test writes, its standard output and error are read as they come. Stopped with SIGTERM (then
// SIGKILL) when the object goes.

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace Lv2Test {

class ChildProcess
{
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments, const Environment& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool IsStarted() const { return m_pid > 0; }
    // Reads what the program printed until done holds for it, the program ends or the time is up.
    bool WaitFor(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout);
    bool WaitForText(const std::string& text, std::chrono::milliseconds timeout);
    // Whether the program is still running (reaps it when it ended).
    bool IsRunning();
    void Write(const std::string& text);
    const std::string& GetOutput() const { return m_output; }
    pid_t GetPid() const { return m_pid; }
    void Stop();

private:
    void ReadAvailable(int waitMs);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_outputFd = -1;
    bool m_reaped = false;
    std::string m_output;
};

} // namespace Lv2Test
