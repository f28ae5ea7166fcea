// A stand-in for the test-automation library: a server that really listens on the address and port it is
// started on (so that busy ports are refused as a real one would), records every report, and runs the
// request that a test queued at the next Poll. FAKE_AUTOMATION_VERSION sets the version it reports. Besides
// the two functions the plug-in looks up it exports FakeAutomation_* functions for the tests.

#include "Canvas/UI/TestAutomationApi.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#ifndef FAKE_AUTOMATION_VERSION
#define FAKE_AUTOMATION_VERSION 4
#endif

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Registered
{
    std::string name;
    QvRPCHandler handler;
    void* context;
};

struct Fake
{
    std::uint32_t created = 0;
    std::string identity;
    std::string address;
    std::uint32_t port = 0;
    int socket = -1;
    std::uint32_t polls = 0;
    std::vector<Registered> requests;
    std::vector<std::string> log;
    std::string queuedName;
    std::map<std::string, std::string> queuedParameters;
    bool queued = false;
    std::string answer;
    bool answerHasError = false;
};

Fake& State()
{
    static Fake fake;
    return fake;
}

std::string Text(const char* text)
{
    return text ? text : "(null)";
}

int32_t Start(void*, const char* identity, const char* address, uint32_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd < 0 || ::inet_pton(AF_INET, address, &where.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(fd, 1) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    Fake& fake = State();
    fake.socket = fd;
    fake.identity = Text(identity);
    fake.address = Text(address);
    fake.port = port;
    return 0;
}

std::string& Parameter(const char* name)
{
    return State().queuedParameters[Text(name)];
}

int32_t GetBool(void*, const char* name)
{
    return Parameter(name) == "1" ? 1 : 0;
}
float GetFloat(void*, const char* name)
{
    return std::strtof(Parameter(name).c_str(), nullptr);
}
const char* GetString(void*, const char* name)
{
    return Parameter(name).c_str();
}

void Add(const std::string& name, const std::string& value)
{
    State().answer += name + "=" + value + "\n";
}
void SetBool(void*, int32_t value, const char* name)
{
    Add(Text(name), value ? "true" : "false");
}
void SetInt(void*, int32_t value, const char* name)
{
    Add(Text(name), std::to_string(value));
}
void SetUInt(void*, uint32_t value, const char* name)
{
    Add(Text(name), std::to_string(value));
}
void SetFloat(void*, float value, const char* name)
{
    Add(Text(name), std::to_string(value));
}
void SetString(void*, const char* value, const char* name)
{
    Add(Text(name), Text(value));
}
void SetError(void*, const char* text)
{
    Add("error", Text(text));
    State().answerHasError = true;
}
int32_t HasError(void*)
{
    return State().answerHasError ? 1 : 0;
}

void Poll(void*)
{
    Fake& fake = State();
    ++fake.polls;
    if (!fake.queued)
        return;
    fake.queued = false;
    fake.answer.clear();
    fake.answerHasError = false;
    const QvRPCRequest request{nullptr, &GetBool, &GetFloat, &GetString};
    const QvRPCAnswer answer{nullptr, &SetBool, &SetInt, &SetUInt, &SetFloat, &SetString, &SetError, &HasError};
    for (const Registered& registered : fake.requests)
        if (registered.name == fake.queuedName)
            registered.handler(registered.context, &request, &answer);
}

void RegisterRequest(void*, const char* name, QvRPCHandler handler, void* context)
{
    State().requests.push_back({Text(name), handler, context});
}

void LogMessageBox(void*, const char* title, const char* text, const char* buttons)
{
    State().log.push_back("box|" + Text(title) + "|" + Text(text) + "|" + Text(buttons));
}

const char* LogEvent(void*, const char* name, const char* text, int32_t value)
{
    State().log.push_back("event|" + Text(name) + "|" + Text(text) + "|" + std::to_string(value));
    return "logged";
}

const char* ReportWindowText(void*, const char* windowName, const char* windowText, const char* action)
{
    State().log.push_back("window|" + Text(action) + "|" + Text(windowName) + "|" + Text(windowText));
    return "reported";
}

QvRPCServer g_server{nullptr, &Start, &Poll, &RegisterRequest, &LogMessageBox, &LogEvent, &ReportWindowText};

} // namespace

EXPORT uint32_t RPCServer_Version(void)
{
    return FAKE_AUTOMATION_VERSION;
}

EXPORT QvRPCServer* RPCServer_Create(void)
{
    ++State().created;
    return &g_server;
}

EXPORT std::uint32_t FakeAutomation_Port()
{
    return State().port;
}
EXPORT std::uint32_t FakeAutomation_Created()
{
    return State().created;
}
EXPORT std::uint32_t FakeAutomation_Polls()
{
    return State().polls;
}
EXPORT const char* FakeAutomation_Identity()
{
    return State().identity.c_str();
}
EXPORT const char* FakeAutomation_Address()
{
    return State().address.c_str();
}
EXPORT std::size_t FakeAutomation_RequestCount()
{
    return State().requests.size();
}
EXPORT const char* FakeAutomation_RequestName(std::size_t index)
{
    return State().requests[index].name.c_str();
}
EXPORT std::size_t FakeAutomation_LogCount()
{
    return State().log.size();
}
EXPORT const char* FakeAutomation_LogLine(std::size_t index)
{
    return State().log[index].c_str();
}
EXPORT const char* FakeAutomation_LastAnswer()
{
    return State().answer.c_str();
}

EXPORT void FakeAutomation_Queue(const char* request, const char* parameters)
{
    Fake& fake = State();
    fake.queuedName = Text(request);
    fake.queuedParameters.clear();
    std::string lines = parameters ? parameters : "";
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            fake.queuedParameters[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    fake.queued = true;
}

// Closes the listening socket and forgets everything, as a fresh load would.
EXPORT void FakeAutomation_Reset()
{
    Fake& fake = State();
    if (fake.socket >= 0)
        ::close(fake.socket);
    fake = Fake();
}
