// The ReWire device over a scripted ReWire library: opening the connection, its states, the
// transport report, panel requests turned into output events, the quit exchange, idle-time
// messaging and event handlers.
#include "plugincore/ReWireDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

using ReWire::Library;
using ReWire::ReWireDevice;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSampleRate = 44100;
constexpr std::uint32_t kTempo = 120000; // two beats a second
constexpr std::uint32_t kBeat = 15360;

void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

std::uint32_t GetU32(const std::uint8_t* bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

Bytes Message(std::uint32_t type, std::uint32_t v4 = 0, std::uint32_t v8 = 0, std::uint32_t v12 = 0,
              std::uint32_t v16 = 0, std::uint8_t b20 = 0, std::uint8_t b21 = 0)
{
    Bytes message(24);
    for (auto [offset, value] : {std::pair{0, type}, {4, v4}, {8, v8}, {12, v12}, {16, v16}})
        PutU32(message, offset, value);
    message[20] = b20;
    message[21] = b21;
    return message;
}

// What the scripted library answers and what it was handed.
struct Panel
{
    std::int32_t createResult = Library::kSuccess;
    std::int32_t checkResult = Library::kConnected;
    std::int32_t fitResult = Library::kSuccess;
    std::deque<Bytes> incoming;
    std::vector<Bytes> sent;
    std::string signature;
    std::vector<std::array<std::uint32_t, 3>> ports;
    bool destroyed = false;
    bool closed = false;
};

class ScriptedLibrary : public Library
{
public:
    explicit ScriptedLibrary(std::shared_ptr<Panel> panel) : m_panel(std::move(panel)) {}
    ~ScriptedLibrary() override { m_panel->closed = true; }

    std::int32_t CreateConnection(const char* signature, std::uint32_t portCount, const PortRecord* ports,
                                  Handle* handle) override
    {
        m_panel->signature = signature;
        for (std::uint32_t i = 0; i < portCount; ++i)
            m_panel->ports.push_back({ports[i].fields[0], ports[i].fields[1], ports[i].fields[2]});
        *handle = m_panel.get();
        return m_panel->createResult;
    }
    std::int32_t CheckConnection(Handle) override { return m_panel->checkResult; }
    void DestroyConnection(Handle) override { m_panel->destroyed = true; }
    std::int32_t DoesMessageFit(Handle, std::uint32_t port, std::uint32_t size) override
    {
        EXPECT_EQ(port, 0u);
        EXPECT_EQ(size, 24u);
        return m_panel->fitResult;
    }
    std::int32_t Send(Handle, std::uint32_t, std::uint32_t size, const void* message) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(message);
        m_panel->sent.emplace_back(bytes, bytes + size);
        return kSuccess;
    }
    std::int32_t Read(Handle, std::uint32_t port, std::uint32_t* size, void* message) override
    {
        EXPECT_EQ(port, 1u);
        const Bytes next = m_panel->incoming.front();
        m_panel->incoming.pop_front();
        *size = static_cast<std::uint32_t>(next.size());
        std::memcpy(message, next.data(), next.size());
        return kSuccess;
    }
    std::int32_t BytesAvailable(Handle, std::uint32_t port, std::uint32_t* count) override
    {
        EXPECT_EQ(port, 1u);
        *count = m_panel->incoming.empty() ? 0 : static_cast<std::uint32_t>(m_panel->incoming.front().size());
        return kSuccess;
    }

private:
    std::shared_ptr<Panel> m_panel;
};

struct Event
{
    std::uint16_t type = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint8_t flag = 0;
    friend bool operator==(const Event&, const Event&) = default;
};

void PrintTo(const Event& event, std::ostream* out)
{
    *out << "{" << event.type << ", " << event.first << ", " << event.second << ", " << int(event.flag) << "}";
}

// The host's records of one block. The output record already holds kHostEvents events.
struct Block
{
    static constexpr std::uint32_t kHostEvents = 2;

    Bytes input = Bytes(0x870);
    Bytes output = Bytes(0x20);
    Bytes outputEvents = Bytes(24 * 16, 0xEE);

    Block(std::uint32_t tempo, std::uint32_t advance)
    {
        PutU32(input, ReWireDevice::kDriveTempo, tempo);
        PutU32(input, ReWireDevice::kDriveAdvance, advance);
        PutU32(output, ReWireDevice::kEventCount, kHostEvents);
        std::uint8_t* events = outputEvents.data();
        std::memcpy(output.data() + ReWireDevice::kEvents, &events, sizeof events);
    }

    std::vector<Event> Appended() const
    {
        std::vector<Event> events;
        for (std::uint32_t i = kHostEvents; i < GetU32(output.data(), ReWireDevice::kEventCount); ++i) {
            const std::uint8_t* slot = outputEvents.data() + i * 24;
            Event event;
            std::memcpy(&event.type, slot, 2);
            event.first = GetU32(slot, 4);
            event.second = GetU32(slot, 8);
            event.flag = slot[12];
            events.push_back(event);
            for (std::size_t rest = 13; rest < 24; ++rest)
                EXPECT_EQ(slot[rest], 0) << rest;
        }
        return events;
    }
};

class ReWireDeviceTest : public ::testing::Test
{
protected:
    ReWireDeviceTest() : m_device([this] { return m_now; }) {}

    std::int32_t Open(std::uint32_t sampleRate = kSampleRate)
    {
        Bytes record(16);
        PutU32(record, ReWireDevice::kOpenSampleRate, sampleRate);
        return m_device.Open(record.data(), std::make_unique<ScriptedLibrary>(m_panel), "SIG");
    }
    // Open with the panel connected.
    void Connect(std::uint32_t sampleRate = kSampleRate)
    {
        ASSERT_EQ(Open(sampleRate), Library::kSuccess);
        m_device.Idle();
        ASSERT_EQ(m_device.GetConnectionState(), ReWireDevice::kStateConnected);
    }
    Block Drive(std::uint32_t tempo = kTempo, std::uint32_t advance = kBeat)
    {
        Block block(tempo, advance);
        m_device.DriveAudio(block.input.data(), block.output.data());
        return block;
    }
    std::vector<std::uint32_t> SentTypes() const
    {
        std::vector<std::uint32_t> types;
        for (const Bytes& message : m_panel->sent)
            types.push_back(GetU32(message.data(), 0));
        return types;
    }

    std::uint32_t m_now = 0;
    std::shared_ptr<Panel> m_panel = std::make_shared<Panel>();
    ReWireDevice m_device;
};

TEST_F(ReWireDeviceTest, OpensTwoPortsWithTheSignature)
{
    EXPECT_EQ(Open(), Library::kSuccess);
    EXPECT_TRUE(m_device.HasConnection());
    EXPECT_EQ(m_panel->signature, "SIG");
    using Port = std::array<std::uint32_t, 3>;
    EXPECT_EQ(m_panel->ports, (std::vector<Port>{{12, 8192, 8192}, {12, 8192, 8192}}));
    EXPECT_EQ(m_device.GetConnectionState(), ReWireDevice::kStateNotConnected);

    m_device.Close();
    EXPECT_TRUE(m_panel->destroyed);
    EXPECT_TRUE(m_panel->closed);
    EXPECT_FALSE(m_device.HasConnection());
}

TEST_F(ReWireDeviceTest, AFailedConnectionClosesTheLibraryAndAnswersItsCode)
{
    m_panel->createResult = 7;
    EXPECT_EQ(Open(), 7);
    EXPECT_FALSE(m_device.HasConnection());
    EXPECT_TRUE(m_panel->closed);
    EXPECT_TRUE(m_device.IsCloseOK());
    EXPECT_FALSE(m_device.IsPanelConnected());

    EXPECT_EQ(m_device.Open(nullptr, nullptr, "SIG"), ReWireDevice::kNoLibrary);
}

TEST_F(ReWireDeviceTest, ConnectionChecksDriveTheState)
{
    struct Step
    {
        std::int32_t check;
        std::uint32_t state;
    };
    ASSERT_EQ(Open(), Library::kSuccess);
    const Step steps[] = {
        {Library::kNotConnected, ReWireDevice::kStateNotConnected},
        {Library::kConnected, ReWireDevice::kStateConnected},
        {42, ReWireDevice::kStateConnected}, // other answers change nothing
        {Library::kNotConnected, ReWireDevice::kStateNotConnected},
        {Library::kConnected, ReWireDevice::kStateConnected},
    };
    for (const Step& step : steps) {
        m_panel->checkResult = step.check;
        m_device.Idle();
        EXPECT_EQ(m_device.GetConnectionState(), step.state) << step.check;
        EXPECT_EQ(m_device.IsPanelConnected(), step.check == Library::kConnected);
        EXPECT_EQ(m_device.IsCloseOK(), step.check != Library::kConnected);
    }
}

TEST_F(ReWireDeviceTest, EachBlockReportsItsAdvanceInSamples)
{
    struct Row
    {
        std::uint32_t tempo;
        std::uint32_t advance;
        std::uint32_t samples;
    };
    const Row rows[] = {
        {kTempo, kBeat, 22050},
        {kTempo, kBeat / 2, 11025},
        {60000, kBeat, 44100},
        {0, kBeat, 0}, // no tempo: nothing to report
        {0, 0, 0},
    };
    Connect();
    for (const Row& row : rows) {
        m_panel->sent.clear();
        Drive(row.tempo, row.advance);
        ASSERT_EQ(m_panel->sent.size(), 1u);
        EXPECT_EQ(m_panel->sent[0], Message(ReWireDevice::kSamplesMessage, row.samples, 1)) << row.tempo;
    }
}

TEST_F(ReWireDeviceTest, AReportThatDoesNotFitWaitsAndALostConnectionStopsSending)
{
    Connect();
    m_panel->fitResult = 0;
    Drive();
    EXPECT_TRUE(m_panel->sent.empty());
    m_now = 2000;
    m_panel->fitResult = Library::kSuccess;
    m_device.Idle(); // the host stopped driving: idle sends the waiting report
    EXPECT_EQ(m_panel->sent, std::vector<Bytes>{Message(ReWireDevice::kSamplesMessage, 22050, 1)});

    m_panel->fitResult = Library::kNotConnected;
    Drive();
    EXPECT_EQ(m_device.GetConnectionState(), ReWireDevice::kStateNotConnected);
    EXPECT_EQ(m_panel->sent.size(), 1u);
}

struct RequestCase
{
    const char* what;
    std::vector<Bytes> messages;
    std::vector<Event> events;
};

const std::vector<RequestCase> kRequestCases = {
    {"play, then stop before the next block",
     {Message(ReWireDevice::kPlayMessage), Message(ReWireDevice::kStopMessage)},
     {{ReWireDevice::kStopEvent}}},
    {"stop, then play",
     {Message(ReWireDevice::kStopMessage), Message(ReWireDevice::kPlayMessage)},
     {{ReWireDevice::kPlayEvent}}},
    {"position", {Message(ReWireDevice::kPositionMessage, 1234, 1)}, {{ReWireDevice::kPositionEvent, 1234}}},
    {"samples as ticks",
     {Message(ReWireDevice::kSamplesMessage, kSampleRate, 1)},
     {{ReWireDevice::kSampleEvent, 2 * kBeat}}},
    {"unset samples", {Message(ReWireDevice::kSamplesMessage, kSampleRate, 0)}, {{ReWireDevice::kSampleEvent, 0}}},
    {"loop with its on flag",
     {Message(ReWireDevice::kLoopMessage, kSampleRate / 2, 1, kSampleRate, 1, 1, 1)},
     {{ReWireDevice::kLoopEvent, kBeat, 2 * kBeat, 1}}},
    {"loop whose on flag is not valid and whose end is unset",
     {Message(ReWireDevice::kLoopMessage, kSampleRate / 2, 1, kSampleRate, 0, 1, 0)},
     {{ReWireDevice::kLoopEvent, kBeat, 0, 0}}},
    {"every request, in the device's order",
     {Message(ReWireDevice::kLoopMessage, 0, 1, 0, 1), Message(ReWireDevice::kSamplesMessage, 0, 1),
      Message(ReWireDevice::kPlayMessage), Message(ReWireDevice::kPositionMessage, 5, 1)},
     {{ReWireDevice::kPositionEvent, 5},
      {ReWireDevice::kPlayEvent},
      {ReWireDevice::kSampleEvent},
      {ReWireDevice::kLoopEvent}}},
    {"other sizes and types", {Bytes(25, 1), Bytes(8), Message(9, 1, 1)}, {}},
};

// Messages read in one block become events in the next; each request is answered once.
TEST_F(ReWireDeviceTest, PanelRequestsBecomeEventsAfterTheHostsOwn)
{
    for (const RequestCase& row : kRequestCases) {
        SCOPED_TRACE(row.what);
        m_panel = std::make_shared<Panel>();
        ReWireDevice device([] { return 0u; });
        Bytes record(16);
        PutU32(record, ReWireDevice::kOpenSampleRate, kSampleRate);
        ASSERT_EQ(device.Open(record.data(), std::make_unique<ScriptedLibrary>(m_panel), ""), Library::kSuccess);
        device.Idle();
        m_panel->incoming.assign(row.messages.begin(), row.messages.end());

        Block first(kTempo, kBeat);
        device.DriveAudio(first.input.data(), first.output.data());
        EXPECT_TRUE(first.Appended().empty());
        EXPECT_TRUE(m_panel->incoming.empty());

        Block second(kTempo, kBeat);
        device.DriveAudio(second.input.data(), second.output.data());
        EXPECT_EQ(second.Appended(), row.events);

        Block third(kTempo, kBeat);
        device.DriveAudio(third.input.data(), third.output.data());
        EXPECT_TRUE(third.Appended().empty());
    }
}

TEST_F(ReWireDeviceTest, APanelQuitIsAnsweredOnceAndRetriedUntilTheReplyFits)
{
    Connect();
    m_panel->incoming.push_back(Message(ReWireDevice::kQuitMessage, 0, 0, 0, 0, 0)); // byte 20 clear: ignored
    Drive();
    EXPECT_EQ(m_device.GetConnectionState(), ReWireDevice::kStateConnected);

    m_panel->sent.clear();
    m_panel->fitResult = 0;
    m_panel->incoming.push_back(Message(ReWireDevice::kQuitMessage, 0, 0, 0, 0, 1));
    Drive();
    EXPECT_EQ(m_device.GetConnectionState(), ReWireDevice::kStateQuitRequested);
    Drive();
    EXPECT_EQ(m_device.GetConnectionState(), ReWireDevice::kStateQuitRequested);
    m_panel->fitResult = Library::kSuccess;
    Drive();
    EXPECT_EQ(m_device.GetConnectionState(), ReWireDevice::kStateQuitReplied);
    EXPECT_EQ(m_panel->sent.back(), Message(ReWireDevice::kQuitMessage, 0, 0, 0, 0, 1, 1));

    m_panel->sent.clear();
    Drive();
    m_device.Idle();
    EXPECT_TRUE(m_panel->sent.empty()); // nothing goes out after the reply
}

TEST_F(ReWireDeviceTest, IdleExchangesMessagesOnlyWhenTheHostHasStoppedDriving)
{
    Connect();
    Drive();
    m_panel->sent.clear();
    m_panel->incoming.push_back(Message(ReWireDevice::kPlayMessage));

    m_now = 1000;
    m_device.Idle();
    EXPECT_EQ(m_panel->incoming.size(), 1u);

    m_now = 1001;
    m_device.Idle();
    EXPECT_TRUE(m_panel->incoming.empty());
    EXPECT_TRUE(m_panel->sent.empty()); // the block's report already went out

    EXPECT_EQ(Drive().Appended(), std::vector<Event>{{ReWireDevice::kPlayEvent}});
}

TEST_F(ReWireDeviceTest, HandlersSeeEveryEventOfTheBlock)
{
    std::vector<std::pair<const std::uint8_t*, std::size_t>> calls;
    for (int i = 0; i < 2; ++i)
        m_device.AddEventHandler(
            [&](const std::uint8_t* event, std::size_t index) { calls.emplace_back(event, index); });

    Block block(kTempo, kBeat);
    Bytes events(3 * 24);
    const std::uint8_t* start = events.data();
    std::memcpy(block.input.data() + ReWireDevice::kEvents, &start, sizeof start);
    PutU32(block.input, ReWireDevice::kEventCount, 3);
    m_device.DriveAudio(block.input.data(), block.output.data());

    using Call = std::pair<const std::uint8_t*, std::size_t>;
    EXPECT_EQ(calls, (std::vector<Call>{
                         {start, 0}, {start, 1}, {start + 24, 0}, {start + 24, 1}, {start + 48, 0}, {start + 48, 1}}));
}

} // namespace
