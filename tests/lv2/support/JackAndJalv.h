#pragma once

// The system's LV2 host jalv on a dummy JACK server of the test's own, without real-time scheduling:
// the programs get the tools' environment with a home inside the test's folder.

#include "ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Lv2Test {

ChildProcess::Environment HostEnvironment(const std::filesystem::path& home, const std::string& server);

class DummyJack
{
public:
    explicit DummyJack(const std::filesystem::path& home);
    bool IsRunning() { return m_server.IsRunning(); }
    const std::string& GetName() const { return m_name; }
    const std::string& GetOutput() const { return m_server.GetOutput(); }

private:
    std::string m_name;
    ChildProcess m_server;
};

// jalv started once the server takes clients (it gives up at once when none answers); null when it
// never found the server.
std::unique_ptr<ChildProcess> StartJalv(const std::string& program, const std::vector<std::string>& arguments,
                                        const std::filesystem::path& home, DummyJack& jack);

} // namespace Lv2Test
