#pragma once

// ReWire::ReWireDevice: the device a ReWire host opens through the module's RWDEF exports. No audio
// passes through it: once per host block it takes the host's transport state, turns the panel
// application's pending transport requests into output events, and exchanges messages with the panel
// over the ReWire library's message connection. DriveAudio runs on the host's audio thread, Idle on its
// idle thread; the message exchange of both is serialised by the device lock, which neither waits for.
//
// ReWire::Library: the ReWire library's entry points that the device uses. The library is an outside
// component loaded at run time from an absolute path only; without it the device has no connection.

#include "qvbase/util/CriticalSection.h"
#include "qvbase/util/String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PluginDefinition;

namespace ReWire {

class Library
{
public:
    using Handle = void*;

    // Results of the connection operations.
    static constexpr std::int32_t kSuccess = 1;
    static constexpr std::int32_t kConnected = 111;
    static constexpr std::int32_t kNotConnected = 110;

    // Names the library's path; unset or empty gives kDefaultPath.
    static constexpr const char* kPathVariable = "VENDARO_REWIRE_LIBRARY";
    static constexpr const char* kDefaultPath = "/usr/lib/ReWire/libReWire.so";
    static constexpr std::uint32_t kInterfaceVersion = 1000000;

    // The library's description of one message port.
    struct PortRecord
    {
        std::uint32_t fields[3];
    };

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // Closes the library.
    virtual ~Library() = default;

    virtual std::int32_t CreateConnection(const char* signature, std::uint32_t portCount, const PortRecord* ports,
                                          Handle* handle) = 0;
    virtual std::int32_t CheckConnection(Handle handle) = 0;
    virtual void DestroyConnection(Handle handle) = 0;
    virtual std::int32_t DoesMessageFit(Handle handle, std::uint32_t port, std::uint32_t size) = 0;
    virtual std::int32_t Send(Handle handle, std::uint32_t port, std::uint32_t size, const void* message) = 0;
    // size holds the buffer's capacity on the way in and the message's size on the way out.
    virtual std::int32_t Read(Handle handle, std::uint32_t port, std::uint32_t* size, void* message) = 0;
    virtual std::int32_t BytesAvailable(Handle handle, std::uint32_t port, std::uint32_t* count) = 0;

    // The path named by kPathVariable, else kDefaultPath.
    static String GetPath();
    // The library at an absolute path, opened with kInterfaceVersion; null when it cannot be loaded or
    // lacks one of its entry points.
    static std::unique_ptr<Library> Load(const String& path);
};

class ReWireDevice
{
public:
    using Clock = std::function<std::uint32_t()>;
    // Called for every event of the host's block record with the event and the handler's index.
    using EventHandler = std::function<void(const std::uint8_t* event, std::size_t handlerIndex)>;

    // connectionState values.
    static constexpr std::uint32_t kStateConnected = 0;
    static constexpr std::uint32_t kStateNotConnected = 1;
    static constexpr std::uint32_t kStateQuitRequested = 2;
    static constexpr std::uint32_t kStateQuitReplied = 3;

    // Answered by Open when there is no library to connect through.
    static constexpr std::int32_t kNoLibrary = Library::kNotConnected;
    static constexpr std::int32_t kPanelLaunched = 1;

    static constexpr const char* kLockName = "ReWire Device Lock";
    static constexpr std::size_t kEventSize = 24;
    static constexpr std::uint32_t kMessageSize = 24;
    static constexpr std::uint32_t kMaxMessageSize = 8192;
    static constexpr std::uint32_t kDeviceToPanelPort = 0;
    static constexpr std::uint32_t kPanelToDevicePort = 1;
    static constexpr std::uint32_t kPortCount = 2;
    static constexpr Library::PortRecord kPortRecord{{12, kMaxMessageSize, kMaxMessageSize}};
    // Milliseconds without DriveAudio after which Idle exchanges the messages itself.
    static constexpr std::uint32_t kIdleExchangeDelay = 1000;

    // Transport ticks per beat and tempo units per beat per second.
    static constexpr double kTicksPerBeat = 15360;
    static constexpr double kTempoPerBeatPerSecond = 60000;

    // Output event types.
    static constexpr std::uint16_t kSampleEvent = 11;
    static constexpr std::uint16_t kPositionEvent = 13;
    static constexpr std::uint16_t kLoopEvent = 14;
    static constexpr std::uint16_t kPlayEvent = 15;
    static constexpr std::uint16_t kStopEvent = 16;

    // Panel message types.
    static constexpr std::uint32_t kPositionMessage = 0;
    static constexpr std::uint32_t kPlayMessage = 1;
    static constexpr std::uint32_t kStopMessage = 2;
    static constexpr std::uint32_t kSamplesMessage = 3;
    static constexpr std::uint32_t kLoopMessage = 4;
    static constexpr std::uint32_t kQuitMessage = 5;

    // Offsets in the host's records.
    static constexpr std::size_t kOpenSampleRate = 8;
    static constexpr std::size_t kOpenAudioInfo = 12;
    static constexpr std::size_t kAudioInfoSampleRate = 4;
    static constexpr std::size_t kEventCount = 0x10;
    static constexpr std::size_t kEvents = 0x18;
    static constexpr std::size_t kDriveAdvance = 0x840;
    static constexpr std::size_t kDriveTempo = 0x84C;
    static constexpr std::size_t kDriveTransport = 0x850;
    static constexpr std::size_t kDrivePlayState = 0x860;

    explicit ReWireDevice(Clock clock = DefaultClock());
    ReWireDevice(const ReWireDevice&) = delete;
    ReWireDevice& operator=(const ReWireDevice&) = delete;
    virtual ~ReWireDevice();

    // Keeps the open record's sample rate and audio-info value, then creates the message connection
    // through library with the signature. Answers the connection's result (Library::kSuccess when
    // open) or kNoLibrary; the library is kept only with an open connection.
    std::int32_t Open(const std::uint8_t* openRecord, std::unique_ptr<Library> library, const String& signature);

    virtual bool IsCloseOK();
    // Destroys the connection and closes the library.
    virtual void Close();
    virtual void DriveAudio(const std::uint8_t* input, std::uint8_t* output);
    virtual void Idle();
    virtual void SetAudioInfo(const std::uint8_t* audioInfo);
    virtual bool IsPanelConnected();
    virtual std::int32_t LaunchPanel();
    virtual void QuitPanel();
    virtual void GetEventInfo(void* query);
    virtual void GetEventBusInfo(std::uint32_t bus, void* query);
    virtual void GetEventChannelInfo(std::uint32_t channel, void* query);
    virtual void GetEventControllerInfo(std::uint32_t controller, void* query);
    virtual void GetEventNoteInfo(std::uint32_t note, void* query);
    virtual void AddEventHandler(EventHandler handler);

    bool HasConnection() const { return m_connection != nullptr; }
    std::uint32_t GetConnectionState() const { return m_connectionState; }

    static Clock DefaultClock();

private:
    struct FlaggedValue
    {
        std::uint32_t value = 0;
        bool set = false;
    };

    struct OutputEvent
    {
        std::uint16_t type = 0;
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        std::uint8_t flag = 0;
    };

    void AppendRequests(std::uint8_t* output);
    void ReadPanelMessages();
    void HandlePanelMessage(const std::uint8_t* message);
    void SendToPanel();
    // Sends one message to the panel when it fits; a lost connection turns the state to not connected.
    bool SendMessage(const std::array<std::uint8_t, kMessageSize>& message);
    void CallHandlers(const std::uint8_t* input);
    // Samples at the current rate and tempo in transport ticks; 0 for an unset value.
    std::uint32_t ToTicks(const FlaggedValue& samples) const;

    FlaggedValue m_tempo;
    std::array<FlaggedValue, 4> m_transport;
    FlaggedValue m_sampleRate;
    FlaggedValue m_audioInfo;
    FlaggedValue m_requestedPosition;
    float m_pendingSamples = 0;
    bool m_reportPending = false;
    bool m_positionRequest = false;
    bool m_playRequest = false;
    bool m_stopRequest = false;
    bool m_loopRequest = false;
    bool m_sampleRequest = false;
    bool m_playing = false;
    FlaggedValue m_requestedSamples;
    FlaggedValue m_loopStart;
    FlaggedValue m_loopEnd;
    std::uint8_t m_loopOn = 0;
    std::uint8_t m_loopOnValid = 0;
    std::vector<EventHandler> m_handlers;
    Atomic::CriticalSection m_lock{kLockName};
    std::uint32_t m_connectionState = kStateNotConnected;
    Clock m_clock;
    std::uint32_t m_lastDriveTick = 0;

    std::unique_ptr<Library> m_library;
    Library::Handle m_connection = nullptr;
};

// The device-info record that a host reads before it opens the device.
struct DeviceInfoRecord
{
    static constexpr std::size_t kName = 4;
    static constexpr std::size_t kNameSize = 32;
    static constexpr std::size_t kChannelCount = 0x24;
    static constexpr std::size_t kChannelNames = 0x28;
    static constexpr std::size_t kMaxChannels = 256;
    static constexpr std::size_t kChannelBits = 0x2028;
    static constexpr std::size_t kPairBits = 0x2048;
    static constexpr std::size_t kMaxPairs = 128;
    static constexpr std::size_t kInfoValue = 0x2058;
    static constexpr std::size_t kVersion = 0x205C;
    static constexpr std::size_t kSize = 0x2060;

    // Fills the record from the product definition; bytes 0 to 3 are the host's and stay as they are.
    static void Fill(const PluginDefinition& definition, std::uint8_t* record);
};

// A text into a field of size bytes, cut to size - 1 bytes (at a character boundary) and NUL-padded.
void CopyText(const String& text, char* field, std::size_t size);

} // namespace ReWire
