// The LV2 plug-in's state restore as a host drives it: the bundle's plug-in binary is loaded, its stereo
// plug-in made and activated, and the input is handed to the state interface's restore as the chunk
// property. The first byte chooses: whether the rest is the chunk as the host passes it or the tree
// text, which the target wraps (its length and a zlib stream) so that the tree reader sees the
// mutations; whether the property has the chunk type, another type or is missing; and whether a block
// runs after the restore. A restore that succeeds must save a chunk that restores to the same chunk
// again. The bundle folder is the build's.

#include "FuzzSupport.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kPluginBinary = VENDARO_LV2_BUNDLE "/WX6Dcrackle_dsp.so";
constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";
constexpr const char* kChunkKeyUri = "urn:vendaro:WX6Dcrackle:chunk";
constexpr double kSampleRate = 48000.0;
constexpr std::uint32_t kControlPorts = 5;
constexpr std::uint32_t kLatencyPort = 5;
constexpr std::uint32_t kFirstAudioPort = 6;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBlock = 256;

// The host's URID map: a URI's number is its place in the list, from 1.
LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri)
{
    auto& uris = *static_cast<std::vector<std::string>*>(handle);
    for (std::size_t i = 0; i < uris.size(); ++i) {
        if (uris[i] == uri)
            return static_cast<LV2_URID>(i + 1);
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// One plug-in instance of the bundle, alive until the process ends, with its ports connected.
class Host
{
public:
    Host()
    {
        Fuzz::Sandbox();
        void* binary = dlopen(kPluginBinary, RTLD_NOW | RTLD_LOCAL);
        if (!binary)
            Fuzz::Fail(std::string("the plug-in binary does not load: ") + dlerror());
        const auto descriptorOf = reinterpret_cast<LV2_Descriptor_Function>(dlsym(binary, "lv2_descriptor"));
        for (std::uint32_t index = 0; descriptorOf && (m_descriptor = descriptorOf(index)); ++index) {
            if (std::strcmp(m_descriptor->URI, kStereoUri) == 0)
                break;
        }
        if (!m_descriptor)
            Fuzz::Fail("the bundle has no stereo plug-in");
        m_instance = m_descriptor->instantiate(m_descriptor, kSampleRate, VENDARO_LV2_BUNDLE, m_features);
        m_state = m_instance
                      ? static_cast<const LV2_State_Interface*>(m_descriptor->extension_data(LV2_STATE__interface))
                      : nullptr;
        if (!m_state)
            Fuzz::Fail("the plug-in does not instantiate with a state interface");
        m_chunkKey = Map(&m_uris, kChunkKeyUri);
        m_chunkType = Map(&m_uris, LV2_ATOM__Chunk);
        m_otherType = Map(&m_uris, LV2_ATOM__String);
        for (std::uint32_t port = 0; port < kControlPorts; ++port)
            m_descriptor->connect_port(m_instance, port, &m_controls[port]);
        m_descriptor->connect_port(m_instance, kLatencyPort, &m_latency);
        for (std::uint32_t channel = 0; channel < kChannels; ++channel) {
            m_audio[channel].assign(kBlock, 0.0f);
            m_descriptor->connect_port(m_instance, kFirstAudioPort + channel, m_audio[channel].data());
            m_descriptor->connect_port(m_instance, kFirstAudioPort + kChannels + channel, m_audio[channel].data());
        }
        m_descriptor->activate(m_instance);
    }

    // The restore's status, with the bytes as the chunk property (of the chunk type or another), or with
    // no property at all.
    LV2_State_Status Restore(const std::vector<std::uint8_t>* bytes, bool chunkType)
    {
        m_retrieved = {bytes, chunkType ? m_chunkType : m_otherType};
        return m_state->restore(m_instance, &Retrieve, this, 0, m_features);
    }

    // The saved chunk; empty when the save failed.
    std::vector<std::uint8_t> Save()
    {
        m_saved.clear();
        if (m_state->save(m_instance, &Store, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, m_features) !=
            LV2_STATE_SUCCESS)
            return {};
        return m_saved;
    }

    void Run()
    {
        for (std::uint32_t channel = 0; channel < kChannels; ++channel) {
            for (std::uint32_t n = 0; n < kBlock; ++n)
                m_audio[channel][n] = (n % 37 == 0 ? 0.9f : 0.1f) * (channel ? -1.0f : 1.0f);
        }
        m_descriptor->run(m_instance, kBlock);
    }

private:
    struct Retrieved
    {
        const std::vector<std::uint8_t>* bytes = nullptr;
        LV2_URID type = 0;
    };

    static const void* Retrieve(LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                                std::uint32_t* flags)
    {
        Host& host = *static_cast<Host*>(handle);
        if (key != host.m_chunkKey || !host.m_retrieved.bytes)
            return nullptr;
        *size = host.m_retrieved.bytes->size();
        *type = host.m_retrieved.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // A host hands over the property's own storage; an empty one still has an address.
        return host.m_retrieved.bytes->empty() ? static_cast<const void*>(&host.m_retrieved)
                                               : host.m_retrieved.bytes->data();
    }

    static LV2_State_Status Store(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                                  std::uint32_t type, std::uint32_t)
    {
        Host& host = *static_cast<Host*>(handle);
        if (key != host.m_chunkKey || type != host.m_chunkType)
            Fuzz::Fail("the plug-in saves a property other than its chunk");
        const auto* bytes = static_cast<const std::uint8_t*>(value);
        host.m_saved.assign(bytes, bytes + size);
        return LV2_STATE_SUCCESS;
    }

    std::vector<std::string> m_uris;
    LV2_URID_Map m_map{&m_uris, &Map};
    LV2_Feature m_mapFeature{LV2_URID__map, &m_map};
    const LV2_Feature* m_features[2] = {&m_mapFeature, nullptr};
    const LV2_Descriptor* m_descriptor = nullptr;
    LV2_Handle m_instance = nullptr;
    const LV2_State_Interface* m_state = nullptr;
    LV2_URID m_chunkKey = 0;
    LV2_URID m_chunkType = 0;
    LV2_URID m_otherType = 0;
    // Quality Medium, strength 5, no skew, the repaired audio, enabled.
    float m_controls[kControlPorts] = {1.0f, 5.0f, 0.0f, 0.0f, 1.0f};
    float m_latency = 0.0f;
    std::vector<float> m_audio[kChannels];
    Retrieved m_retrieved;
    std::vector<std::uint8_t> m_saved;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Host* const host = new Host; // alive until the process ends
    Fuzz::Reader input({data, size});
    const std::uint8_t mode = input.Byte();
    const Fuzz::Bytes rest = input.Rest();
    const std::vector<std::uint8_t> chunk =
        (mode & 1) ? Fuzz::Compress(rest) : std::vector<std::uint8_t>(rest.begin(), rest.end());
    const bool present = (mode & 6) != 6;
    const bool chunkType = (mode & 6) != 4;
    const LV2_State_Status status = host->Restore(present ? &chunk : nullptr, chunkType);
    if (present && !chunkType)
        Fuzz::Check(status == LV2_STATE_ERR_BAD_TYPE, "a property of another type is not refused");
    if (status == LV2_STATE_SUCCESS) {
        const std::vector<std::uint8_t> saved = host->Save();
        Fuzz::Check(!saved.empty(), "a restored state does not save");
        Fuzz::Check(host->Restore(&saved, true) == LV2_STATE_SUCCESS, "a saved state does not restore");
        Fuzz::Check(host->Save() == saved, "a saved state restores to another state");
    }
    if (mode & 8)
        host->Run();
    return 0;
}
