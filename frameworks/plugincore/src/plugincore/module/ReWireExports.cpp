// The ReWire device entry points. One device at most, created by RWDEFOpenDevice and deleted by
// RWDEFCloseDevice; the description entry points answer from the product definition without one.
// Nothing thrown may cross this boundary.
#include "plugincore/PluginDefinition.h"
#include "plugincore/PluginFactory.h"
#include "plugincore/ReWireDevice.h"

#include <cstdint>
#include <memory>
#include <new>

#define RWDEF_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::int32_t kDeviceAlreadyOpen = 4;
constexpr std::int32_t kDeviceNotCreated = 5;
constexpr std::int32_t kNoDeviceToLaunch = 202;
constexpr std::int32_t kPanelQuitting = 666;
constexpr std::int32_t kNoDeviceToQuit = 1;
// The hosts' buffers for the device name and the signature.
constexpr std::size_t kNameBufferSize = 32;
constexpr std::size_t kSignatureBufferSize = 32;

std::unique_ptr<ReWire::ReWireDevice> g_device;

const std::uint8_t* Bytes(const void* record)
{
    return static_cast<const std::uint8_t*>(record);
}

// Runs action on the device when there is one; anything thrown is dropped.
template <typename Result, typename Action>
Result WithDevice(Result withoutDevice, Action action) noexcept
{
    try {
        return g_device ? action(*g_device) : withoutDevice;
    } catch (...) {
        return withoutDevice;
    }
}

template <typename Action>
void WithDevice(Action action) noexcept
{
    try {
        if (g_device)
            action(*g_device);
    } catch (...) {
    }
}

// One of the definition's texts into a host's buffer of size bytes; an empty text when it cannot be had.
void CopyDefinitionText(String (PluginDefinition::*text)() const, char* buffer, std::size_t size) noexcept
{
    if (!buffer)
        return;
    try {
        ReWire::CopyText((PluginFactory::GetGlobalDefinition()->*text)(), buffer, size);
    } catch (...) {
        buffer[0] = '\0';
    }
}

} // namespace

RWDEF_EXPORT std::int32_t RWDEFOpenDevice(const void* openRecord) noexcept
{
    if (g_device)
        return kDeviceAlreadyOpen;
    try {
        auto device = std::make_unique<ReWire::ReWireDevice>();
        const String signature = PluginFactory::GetGlobalDefinition()->GetReWireSignature();
        const std::int32_t result =
            device->Open(Bytes(openRecord), ReWire::Library::Load(ReWire::Library::GetPath()), signature);
        g_device = std::move(device);
        return result;
    } catch (...) {
        return kDeviceNotCreated;
    }
}

RWDEF_EXPORT void RWDEFCloseDevice() noexcept
{
    WithDevice([](ReWire::ReWireDevice& device) { device.Close(); });
    g_device.reset();
}

RWDEF_EXPORT bool RWDEFIsCloseOK() noexcept
{
    return WithDevice(true, [](ReWire::ReWireDevice& device) { return device.IsCloseOK(); });
}

RWDEF_EXPORT void RWDEFDriveAudio(const void* input, void* output) noexcept
{
    if (!input || !output)
        return;
    WithDevice(
        [&](ReWire::ReWireDevice& device) { device.DriveAudio(Bytes(input), static_cast<std::uint8_t*>(output)); });
}

RWDEF_EXPORT void RWDEFIdle() noexcept
{
    WithDevice([](ReWire::ReWireDevice& device) { device.Idle(); });
}

RWDEF_EXPORT void RWDEFSetAudioInfo(const void* audioInfo) noexcept
{
    if (!audioInfo)
        return;
    WithDevice([&](ReWire::ReWireDevice& device) { device.SetAudioInfo(Bytes(audioInfo)); });
}

RWDEF_EXPORT bool RWDEFIsPanelAppLaunched() noexcept
{
    return WithDevice(false, [](ReWire::ReWireDevice& device) { return device.IsPanelConnected(); });
}

RWDEF_EXPORT std::int32_t RWDEFLaunchPanelApp() noexcept
{
    return WithDevice(kNoDeviceToLaunch, [](ReWire::ReWireDevice& device) { return device.LaunchPanel(); });
}

RWDEF_EXPORT std::int32_t RWDEFQuitPanelApp() noexcept
{
    return WithDevice(kNoDeviceToQuit, [](ReWire::ReWireDevice& device) {
        device.QuitPanel();
        return kPanelQuitting;
    });
}

RWDEF_EXPORT void RWDEFGetDeviceInfo(void* deviceInfo) noexcept
{
    if (!deviceInfo)
        return;
    try {
        ReWire::DeviceInfoRecord::Fill(*PluginFactory::GetGlobalDefinition(), static_cast<std::uint8_t*>(deviceInfo));
    } catch (...) {
    }
}

RWDEF_EXPORT void RWDEFGetDeviceNameAndVersion(std::uint32_t* version, char* name) noexcept
{
    if (version)
        *version = ReWire::Library::kInterfaceVersion;
    CopyDefinitionText(&PluginDefinition::GetReWireDeviceName, name, kNameBufferSize);
}

RWDEF_EXPORT void RWDEFGetDeviceSignature(char* signature) noexcept
{
    CopyDefinitionText(&PluginDefinition::GetReWireSignature, signature, kSignatureBufferSize);
}

RWDEF_EXPORT void RWDEFGetEventInfo(void* query) noexcept
{
    WithDevice([&](ReWire::ReWireDevice& device) { device.GetEventInfo(query); });
}

RWDEF_EXPORT void RWDEFGetEventBusInfo(std::uint32_t bus, void* query) noexcept
{
    WithDevice([&](ReWire::ReWireDevice& device) { device.GetEventBusInfo(bus, query); });
}

RWDEF_EXPORT void RWDEFGetEventChannelInfo(std::uint32_t channel, void* query) noexcept
{
    WithDevice([&](ReWire::ReWireDevice& device) { device.GetEventChannelInfo(channel, query); });
}

RWDEF_EXPORT void RWDEFGetEventControllerInfo(std::uint32_t controller, void* query) noexcept
{
    WithDevice([&](ReWire::ReWireDevice& device) { device.GetEventControllerInfo(controller, query); });
}

RWDEF_EXPORT void RWDEFGetEventNoteInfo(std::uint32_t note, void* query) noexcept
{
    WithDevice([&](ReWire::ReWireDevice& device) { device.GetEventNoteInfo(note, query); });
}
