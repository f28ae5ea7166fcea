#include "plugincore/ReWireDevice.h"

#include "plugincore/PluginDefinition.h"

#include "qvbase/util/Clock.h"
#include "qvbase/util/DynamicLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace ReWire {

namespace {

std::uint32_t ReadU32(const std::uint8_t* record, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

void WriteU32(std::uint8_t* record, std::size_t offset, std::uint32_t value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

template <typename Pointer>
Pointer ReadPointer(const std::uint8_t* record, std::size_t offset)
{
    Pointer pointer = nullptr;
    std::memcpy(&pointer, record + offset, sizeof pointer);
    return pointer;
}

// (int) of a value that may be out of range or undefined (a rate or tempo of 0): saturated, and 0
// when not finite.
std::int32_t ToInt32(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, kLowest, kHighest));
}

void SetBit(std::uint8_t* record, std::size_t offset, std::uint32_t bit)
{
    constexpr std::uint32_t kBitsPerWord = 32;
    const std::size_t word = offset + (bit / kBitsPerWord) * sizeof(std::uint32_t);
    WriteU32(record, word, ReadU32(record, word) | (1u << (bit % kBitsPerWord)));
}

// The library loaded from its file; its entry points resolved once at load.
class LoadedLibrary final : public Library
{
public:
    explicit LoadedLibrary(const String& path) : m_file(path) {}
    ~LoadedLibrary() override
    {
        if (m_close)
            m_close();
    }

    bool Load()
    {
        if (!m_file.Load())
            return false;
        const bool complete = Resolve(m_open, "RWDOpenImp") && Resolve(m_close, "RWDCloseImp") &&
                              Resolve(m_create, "RWDComCreateImp") && Resolve(m_check, "RWDComCheckConnectionImp") &&
                              Resolve(m_destroy, "RWDComDestroyImp") && Resolve(m_fits, "RWDComDoesMessageFitImp") &&
                              Resolve(m_send, "RWDComSendImp") && Resolve(m_read, "RWDComReadImp") &&
                              Resolve(m_available, "RWDComBytesAvailableImp");
        if (!complete) {
            m_close = nullptr; // never opened
            return false;
        }
        m_open(kInterfaceVersion);
        return true;
    }

    std::int32_t CreateConnection(const char* signature, std::uint32_t portCount, const PortRecord* ports,
                                  Handle* handle) override
    {
        return m_create(signature, portCount, ports, handle);
    }
    std::int32_t CheckConnection(Handle handle) override { return m_check(handle); }
    void DestroyConnection(Handle handle) override { m_destroy(handle); }
    std::int32_t DoesMessageFit(Handle handle, std::uint32_t port, std::uint32_t size) override
    {
        return m_fits(handle, port, size);
    }
    std::int32_t Send(Handle handle, std::uint32_t port, std::uint32_t size, const void* message) override
    {
        return m_send(handle, port, size, message);
    }
    std::int32_t Read(Handle handle, std::uint32_t port, std::uint32_t* size, void* message) override
    {
        return m_read(handle, port, size, message);
    }
    std::int32_t BytesAvailable(Handle handle, std::uint32_t port, std::uint32_t* count) override
    {
        return m_available(handle, port, count);
    }

private:
    template <typename Function>
    bool Resolve(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(m_file.GetSymbol(name));
        return function != nullptr;
    }

    Util::DynamicLibrary m_file;
    std::int32_t (*m_open)(std::uint32_t version) = nullptr;
    void (*m_close)() = nullptr;
    std::int32_t (*m_create)(const char*, std::uint32_t, const PortRecord*, Handle*) = nullptr;
    std::int32_t (*m_check)(Handle) = nullptr;
    std::int32_t (*m_destroy)(Handle) = nullptr;
    std::int32_t (*m_fits)(Handle, std::uint32_t, std::uint32_t) = nullptr;
    std::int32_t (*m_send)(Handle, std::uint32_t, std::uint32_t, const void*) = nullptr;
    std::int32_t (*m_read)(Handle, std::uint32_t, std::uint32_t*, void*) = nullptr;
    std::int32_t (*m_available)(Handle, std::uint32_t, std::uint32_t*) = nullptr;
};

} // namespace

// --- Library -----------------------------------------------------------------------------------------

String Library::GetPath()
{
    const char* path = std::getenv(kPathVariable);
    return path && *path ? String(path) : String(kDefaultPath);
}

std::unique_ptr<Library> Library::Load(const String& path)
{
    auto library = std::make_unique<LoadedLibrary>(path);
    if (!library->Load())
        return nullptr;
    return library;
}

// --- Device ------------------------------------------------------------------------------------------

ReWireDevice::Clock ReWireDevice::DefaultClock()
{
    return [] { return Util::GetTickCount(); };
}

ReWireDevice::ReWireDevice(Clock clock) : m_clock(std::move(clock)), m_lastDriveTick(m_clock())
{
}

ReWireDevice::~ReWireDevice()
{
    Close();
}

std::int32_t ReWireDevice::Open(const std::uint8_t* openRecord, std::unique_ptr<Library> library,
                                const String& signature)
{
    if (openRecord) {
        m_sampleRate = {ReadU32(openRecord, kOpenSampleRate), true};
        m_audioInfo = {ReadU32(openRecord, kOpenAudioInfo), true};
    }
    if (!library)
        return kNoLibrary;
    const Library::PortRecord ports[kPortCount] = {kPortRecord, kPortRecord};
    Library::Handle handle = nullptr;
    const std::int32_t result = library->CreateConnection(signature.Bytes().c_str(), kPortCount, ports, &handle);
    if (result != Library::kSuccess)
        return result; // the library closes here
    m_library = std::move(library);
    m_connection = handle;
    return result;
}

bool ReWireDevice::IsCloseOK()
{
    return !m_connection || m_library->CheckConnection(m_connection) != Library::kConnected;
}

void ReWireDevice::Close()
{
    if (m_connection)
        m_library->DestroyConnection(m_connection);
    m_connection = nullptr;
    m_library.reset();
}

void ReWireDevice::DriveAudio(const std::uint8_t* input, std::uint8_t* output)
{
    m_lastDriveTick = m_clock();
    for (std::size_t i = 0; i < m_transport.size(); ++i)
        m_transport[i] = {ReadU32(input, kDriveTransport + i * sizeof(std::uint32_t)), true};
    m_tempo = {ReadU32(input, kDriveTempo), true};
    m_playing = ReadU32(input, kDrivePlayState) != 0;

    const float beats = static_cast<float>(ReadU32(input, kDriveAdvance)) / static_cast<float>(kTicksPerBeat);
    const float beatsPerSecond = static_cast<float>(m_tempo.value) / static_cast<float>(kTempoPerBeatPerSecond);
    m_pendingSamples = static_cast<float>(m_sampleRate.value) * (beats / beatsPerSecond);
    m_reportPending = true;

    AppendRequests(output);
    ReadPanelMessages();
    if (m_connectionState == kStateConnected || m_connectionState == kStateQuitRequested) {
        std::unique_lock lock(m_lock, std::try_to_lock);
        if (lock.owns_lock())
            SendToPanel();
    }
    CallHandlers(input);
}

void ReWireDevice::Idle()
{
    if (!m_connection) {
        m_connectionState = kStateNotConnected;
    } else {
        const std::int32_t check = m_library->CheckConnection(m_connection);
        if (check == Library::kConnected && m_connectionState == kStateNotConnected)
            m_connectionState = kStateConnected;
        else if (check == Library::kNotConnected)
            m_connectionState = kStateNotConnected;
    }
    if (m_clock() - m_lastDriveTick <= kIdleExchangeDelay)
        return;
    std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    ReadPanelMessages();
    SendToPanel();
}

void ReWireDevice::SetAudioInfo(const std::uint8_t* audioInfo)
{
    m_sampleRate = {ReadU32(audioInfo, kAudioInfoSampleRate), true};
}

bool ReWireDevice::IsPanelConnected()
{
    return m_connection && m_library->CheckConnection(m_connection) == Library::kConnected;
}

std::int32_t ReWireDevice::LaunchPanel()
{
    return kPanelLaunched;
}

void ReWireDevice::QuitPanel()
{
}
void ReWireDevice::GetEventInfo(void*)
{
}
void ReWireDevice::GetEventBusInfo(std::uint32_t, void*)
{
}
void ReWireDevice::GetEventChannelInfo(std::uint32_t, void*)
{
}
void ReWireDevice::GetEventControllerInfo(std::uint32_t, void*)
{
}
void ReWireDevice::GetEventNoteInfo(std::uint32_t, void*)
{
}

void ReWireDevice::AddEventHandler(EventHandler handler)
{
    m_handlers.push_back(std::move(handler));
}

std::uint32_t ReWireDevice::ToTicks(const FlaggedValue& samples) const
{
    if (!samples.set)
        return 0;
    const double seconds = static_cast<double>(samples.value) / m_sampleRate.value;
    const double beats = seconds * (m_tempo.value / kTempoPerBeatPerSecond);
    return static_cast<std::uint32_t>(ToInt32(beats * kTicksPerBeat));
}

// Pending requests become output events after those already in the record. Without an event array
// they stay pending.
void ReWireDevice::AppendRequests(std::uint8_t* output)
{
    auto* events = ReadPointer<std::uint8_t*>(output, kEvents);
    if (!events)
        return;
    std::uint32_t count = ReadU32(output, kEventCount);
    const auto append = [&](const OutputEvent& event) {
        std::uint8_t* slot = events + std::size_t{count} * kEventSize;
        std::memset(slot, 0, kEventSize);
        std::memcpy(slot, &event.type, sizeof event.type);
        WriteU32(slot, 4, event.first);
        WriteU32(slot, 8, event.second);
        slot[12] = event.flag;
        WriteU32(output, kEventCount, ++count);
    };

    if (m_positionRequest) {
        append({kPositionEvent, m_requestedPosition.value});
        m_requestedPosition = {};
        m_positionRequest = false;
    }
    if (m_playRequest) {
        append({kPlayEvent});
        m_playRequest = false;
    } else if (m_stopRequest) {
        append({kStopEvent});
        m_stopRequest = false;
    }
    if (m_sampleRequest) {
        append({kSampleEvent, ToTicks(m_requestedSamples)});
        m_sampleRequest = false;
    }
    if (m_loopRequest) {
        append({kLoopEvent, ToTicks(m_loopStart), ToTicks(m_loopEnd), m_loopOnValid ? m_loopOn : std::uint8_t{0}});
        m_loopRequest = false;
    }
}

void ReWireDevice::ReadPanelMessages()
{
    if (!m_connection || m_connectionState != kStateConnected)
        return;
    std::array<std::uint8_t, kMaxMessageSize> message{};
    std::uint32_t available = 0;
    while (m_library->BytesAvailable(m_connection, kPanelToDevicePort, &available) == Library::kSuccess &&
           available > 0) {
        std::uint32_t size = kMaxMessageSize;
        if (m_library->Read(m_connection, kPanelToDevicePort, &size, message.data()) != Library::kSuccess)
            return;
        if (size == kMessageSize)
            HandlePanelMessage(message.data());
    }
}

void ReWireDevice::HandlePanelMessage(const std::uint8_t* message)
{
    const auto value = [message](std::size_t offset) { return ReadU32(message, offset); };
    switch (value(0)) {
    case kPositionMessage:
        m_requestedPosition = {value(4), value(8) != 0};
        m_positionRequest = true;
        break;
    case kPlayMessage:
        m_playRequest = true;
        m_stopRequest = false;
        break;
    case kStopMessage:
        m_stopRequest = true;
        m_playRequest = false;
        break;
    case kSamplesMessage:
        m_requestedSamples = {value(4), value(8) != 0};
        m_sampleRequest = true;
        break;
    case kLoopMessage:
        m_loopStart = {value(4), value(8) != 0};
        m_loopEnd = {value(12), value(16) != 0};
        m_loopOn = message[20];
        m_loopOnValid = message[21];
        m_loopRequest = true;
        break;
    case kQuitMessage:
        if (message[20] != 0)
            m_connectionState = kStateQuitRequested;
        break;
    default:
        break;
    }
}

void ReWireDevice::SendToPanel()
{
    if (!m_connection || (m_connectionState != kStateConnected && m_connectionState != kStateQuitRequested))
        return;
    if (m_reportPending) {
        std::array<std::uint8_t, kMessageSize> report{};
        WriteU32(report.data(), 0, kSamplesMessage);
        WriteU32(report.data(), 4, static_cast<std::uint32_t>(ToInt32(m_pendingSamples)));
        WriteU32(report.data(), 8, 1);
        if (SendMessage(report)) {
            m_reportPending = false;
            m_pendingSamples = 0;
        }
    }
    if (m_connectionState == kStateQuitRequested) {
        std::array<std::uint8_t, kMessageSize> reply{};
        WriteU32(reply.data(), 0, kQuitMessage);
        reply[20] = 1;
        reply[21] = 1;
        // The state moves on only once the reply is out, so that a reply that does not fit is retried.
        if (SendMessage(reply))
            m_connectionState = kStateQuitReplied;
    }
}

bool ReWireDevice::SendMessage(const std::array<std::uint8_t, kMessageSize>& message)
{
    const std::int32_t fits = m_library->DoesMessageFit(m_connection, kDeviceToPanelPort, kMessageSize);
    if (fits == Library::kNotConnected)
        m_connectionState = kStateNotConnected;
    if (fits != Library::kSuccess)
        return false;
    return m_library->Send(m_connection, kDeviceToPanelPort, kMessageSize, message.data()) == Library::kSuccess;
}

void ReWireDevice::CallHandlers(const std::uint8_t* input)
{
    if (m_handlers.empty())
        return;
    const auto* events = ReadPointer<const std::uint8_t*>(input, kEvents);
    if (!events)
        return;
    const std::uint32_t count = ReadU32(input, kEventCount);
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::size_t handler = 0; handler < m_handlers.size(); ++handler)
            m_handlers[handler](events + std::size_t{i} * kEventSize, handler);
    }
}

// --- Device-info record ------------------------------------------------------------------------------

void CopyText(const String& text, char* field, std::size_t size)
{
    String cut = text;
    if (cut.Length() > size - 1)
        cut.Resize(static_cast<unsigned>(size - 1), true);
    std::memset(field, 0, size);
    std::memcpy(field, cut.Bytes().data(), std::min<std::size_t>(cut.Length(), size - 1));
}

void DeviceInfoRecord::Fill(const PluginDefinition& definition, std::uint8_t* record)
{
    const auto field = [record](std::size_t offset) { return reinterpret_cast<char*>(record + offset); };
    CopyText(definition.GetReWireDeviceName(), field(kName), kNameSize);
    const std::uint32_t count =
        std::min<std::uint32_t>(definition.GetReWireChannelCount(), static_cast<std::uint32_t>(kMaxChannels));
    WriteU32(record, kChannelCount, count);
    std::memset(record + kChannelBits, 0, kMaxChannels / 8);
    std::memset(record + kPairBits, 0, kMaxPairs / 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        CopyText(definition.GetReWireChannelName(i), field(kChannelNames + i * kNameSize), kNameSize);
        if (const std::uint32_t bit = definition.GetReWireChannelBit(i); bit < kMaxChannels)
            SetBit(record, kChannelBits, bit);
        if (const std::uint32_t bit = definition.GetReWirePairBit(i); i % 2 == 0 && bit < kMaxPairs)
            SetBit(record, kPairBits, bit);
    }
    WriteU32(record, kInfoValue, definition.GetReWireInfoValue());
    WriteU32(record, kVersion, Library::kInterfaceVersion);
}

} // namespace ReWire
