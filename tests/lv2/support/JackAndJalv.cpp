#include "JackAndJalv.h"

#include "ToolSupport.h"

#include <unistd.h>

#include <chrono>
#include <thread>

namespace Lv2Test {

using namespace std::chrono_literals;

ChildProcess::Environment HostEnvironment(const std::filesystem::path& home, const std::string& server)
{
    ChildProcess::Environment environment = ToolEnvironment(home);
    environment.insert(environment.end(),
                       {{"JACK_DEFAULT_SERVER", server}, {"JACK_NO_START_SERVER", "1"}, {"NO_AT_BRIDGE", "1"}});
    return environment;
}

DummyJack::DummyJack(const std::filesystem::path& home)
    : m_name("vendaro-lv2-" + std::to_string(getpid())),
      m_server("/usr/bin/jackd", {"--no-realtime", "-n", m_name, "-d", "dummy", "-r", "48000", "-p", "1024"},
               HostEnvironment(home, m_name))
{
}

std::unique_ptr<ChildProcess> StartJalv(const std::string& program, const std::vector<std::string>& arguments,
                                        const std::filesystem::path& home, DummyJack& jack)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto jalv = std::make_unique<ChildProcess>(program, arguments, HostEnvironment(home, jack.GetName()));
        if (!jalv->IsStarted())
            return jalv;
        if (jalv->WaitFor([](const std::string& output) { return output.find("Update rate") != std::string::npos; },
                          2s))
            return jalv;
        if (jalv->IsRunning() || !jack.IsRunning())
            return jalv;
        std::this_thread::sleep_for(100ms);
    }
    return nullptr;
}

} // namespace Lv2Test
