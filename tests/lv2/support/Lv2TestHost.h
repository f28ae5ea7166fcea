#pragma once

// A small LV2 host on liblilv for the bundle's tests: a world that sees only the built bundle and the
// system's LV2 core and extension bundles, a URID map, and plug-in instances run the way a host runs
// them (ports connected to the host's buffers, controls set between runs, state through lilv).

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Lv2Test {

// Planar audio: one vector per channel.
using Channels = std::vector<std::vector<float>>;

class UridMap
{
public:
    UridMap();
    LV2_URID_Map* GetMap() { return &m_map; }
    LV2_URID_Unmap* GetUnmap() { return &m_unmap; }
    LV2_URID Map(const char* uri);

private:
    static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* UnmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid);

    std::map<std::string, LV2_URID> m_ids;
    std::vector<std::string> m_uris;
    LV2_URID_Map m_map;
    LV2_URID_Unmap m_unmap;
};

// The process's world: the built bundle and the system's LV2 core and extension bundles, loaded once.
class TestWorld
{
public:
    static TestWorld& Shared();
    LilvWorld* Get() const { return m_world; }
    // Null when the world has no such plug-in.
    const LilvPlugin* FindPlugin(const char* uri) const;
    UridMap& GetUrids() { return m_urids; }

private:
    TestWorld();
    LilvWorld* m_world;
    UridMap m_urids;
};

class TestPlugin
{
public:
    struct Options
    {
        bool withUridMap = true;
        // Control values by symbol, set before activation (as a host loading a session sets them).
        std::vector<std::pair<std::string, float>> controls;
        // Else Activate activates it.
        bool activate = true;
    };

    // Instantiates and activates the plug-in; ASSERT on the result with IsValid.
    TestPlugin(const char* uri, double sampleRate, Options options);
    TestPlugin(const char* uri, double sampleRate) : TestPlugin(uri, sampleRate, Options()) {}
    ~TestPlugin();
    TestPlugin(const TestPlugin&) = delete;
    TestPlugin& operator=(const TestPlugin&) = delete;

    bool IsValid() const { return m_instance != nullptr; }
    void Activate() { lilv_instance_activate(m_instance); }
    LilvInstance* GetInstance() const { return m_instance; }
    const LilvPlugin* GetPlugin() const { return m_plugin; }
    std::uint32_t GetChannels() const { return m_channels; }

    void SetControl(const char* symbol, float value);
    float GetControl(const char* symbol) const;
    // The latency port's value after the last run.
    float GetLatency() const;
    std::uint32_t GetPortIndex(const char* symbol) const;

    // Runs the input through in blocks of the given lengths (repeated to the end); the latency port's
    // values after each run are added to latencies when given.
    Channels Process(const Channels& input, const std::vector<std::uint32_t>& blocks,
                     std::vector<float>* latencies = nullptr);
    // One run of the given frames on the current buffers (silence in).
    void RunSilence(std::uint32_t frames);
    // Connects silent input and output buffers of the given frames (or no output buffers at all), so
    // that Run calls only the plug-in.
    void ConnectSilence(std::uint32_t frames);
    void DisconnectOutputs();
    // The input buffers ConnectSilence connected, for a caller that fills them before Run.
    Channels& GetInputBuffers() { return m_in; }
    void Run(std::uint32_t frames) { lilv_instance_run(m_instance, frames); }

    // State through lilv: the instance's state as a Turtle string (with the port values, or the chunk
    // alone), and a state restored from one.
    std::string SaveState(bool withPortValues = true);
    void RestoreState(const std::string& state);

private:
    static const void* GetPortValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type);
    static void SetPortValue(const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t type);

    void ConnectAudio(std::size_t frames);

    const LilvPlugin* m_plugin = nullptr;
    LilvInstance* m_instance = nullptr;
    std::uint32_t m_channels = 0;
    std::vector<float> m_controls; // by port index; audio ports' entries unused
    std::vector<std::uint32_t> m_inputPorts;
    std::vector<std::uint32_t> m_outputPorts;
    Channels m_in;
    Channels m_out;
};

// A smooth tone burst: silence, a Hann-windowed sine, then silence to the end.
std::vector<float> ToneBurst(double sampleRate, std::size_t frames, std::size_t onset, std::size_t length,
                             double frequency, float amplitude);

// The lag (0..maximumLag) where the output best matches the input, by cross-correlation.
std::size_t BestLag(const std::vector<float>& input, const std::vector<float>& output, std::size_t maximumLag);

} // namespace Lv2Test
