#pragma once

// The port layout and the identities that the bundle's plug-ins, their editor and the generated Turtle
// share. The control ports come first, so that their indices are the same in the mono and the stereo
// plug-in; the audio inputs follow, then the outputs.

#include <cstdint>

namespace Lv2Bundle {

constexpr const char* kProjectUri = "urn:vendaro:WX6Dcrackle";
constexpr const char* kMonoUri = "urn:vendaro:WX6Dcrackle:mono";
constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr const char* kEditorUri = "urn:vendaro:WX6Dcrackle:editor";
// The state property that carries the module's state chunk.
constexpr const char* kChunkKeyUri = "urn:vendaro:WX6Dcrackle:chunk";

// The files of the bundle folder.
constexpr const char* kModuleFileName = "WX6Dcrackle.so";
constexpr const char* kPluginBinaryName = "WX6Dcrackle_dsp.so";
constexpr const char* kEditorBinaryName = "WX6Dcrackle_ui.so";

// Channel configurations of the module (mono and stereo).
constexpr std::int32_t kMonoConfig = 0;
constexpr std::int32_t kStereoConfig = 1;

// One control port that stands for a parameter of the module, found by the parameter's name.
struct ControlPort
{
    const char* symbol;
    const char* parameterName;
    // The port is lv2:enabled: its value is 1 minus the parameter's (bypass on = enabled off).
    bool inverted;
    // What the port does, for the host's description of it.
    const char* comment;
};

constexpr ControlPort kControlPorts[] = {
    {"quality", "Quality", false,
     "How thoroughly the audio is analysed: Low takes the least CPU and latency; Medium and High analyse "
     "with longer windows, High also measures periodicity. A change while audio plays is prepared in the "
     "background and takes over once ready."},
    {"strength", "Strength", false, "How much crackle is removed, from 1 (least) to 10 (most)."},
    {"skew", "Amplitude skew", false,
     "Shifts the strength towards loud passages (positive) or quiet ones (negative); 0 treats all levels alike."},
    {"crackle_only", "Output crackle only", false,
     "Outputs only what is removed (the input less the repaired audio), to hear what the plug-in takes out."},
    {"enabled", "Global bypass", true, "Off passes the input through, delayed by the same latency."},
};
constexpr std::uint32_t kControlPortCount = sizeof(kControlPorts) / sizeof(kControlPorts[0]);
constexpr std::uint32_t kLatencyPort = kControlPortCount;
constexpr std::uint32_t kFirstAudioPort = kLatencyPort + 1;
constexpr std::uint32_t kMaxChannels = 2;

constexpr std::uint32_t ChannelCount(std::int32_t channelConfig)
{
    return channelConfig == kStereoConfig ? 2 : 1;
}

constexpr std::uint32_t InputPort(std::uint32_t channel)
{
    return kFirstAudioPort + channel;
}

constexpr std::uint32_t OutputPort(std::uint32_t channel, std::uint32_t channels)
{
    return kFirstAudioPort + channels + channel;
}

constexpr std::uint32_t PortCount(std::uint32_t channels)
{
    return kFirstAudioPort + 2 * channels;
}

} // namespace Lv2Bundle
