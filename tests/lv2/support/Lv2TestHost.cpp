#include "Lv2TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <stdexcept>

#ifndef VENDARO_LV2_BUNDLE_PARENT
#error "the tests need the folder that holds the built bundle"
#endif

namespace Lv2Test {

namespace {

// Where the system keeps the LV2 core and extension bundles (lv2-dev).
constexpr const char* kSystemLv2Path = "/usr/lib/lv2";

} // namespace

UridMap::UridMap() : m_map{this, &MapUri}, m_unmap{this, &UnmapUri}
{
}

LV2_URID UridMap::Map(const char* uri)
{
    const auto found = m_ids.find(uri);
    if (found != m_ids.end())
        return found->second;
    m_uris.emplace_back(uri);
    const auto id = static_cast<LV2_URID>(m_uris.size());
    m_ids.emplace(uri, id);
    return id;
}

LV2_URID UridMap::MapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<UridMap*>(handle)->Map(uri);
}

const char* UridMap::UnmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    const auto& uris = static_cast<UridMap*>(handle)->m_uris;
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

TestWorld& TestWorld::Shared()
{
    static TestWorld world;
    return world;
}

TestWorld::TestWorld() : m_world(lilv_world_new())
{
    const std::string path = std::string(VENDARO_LV2_BUNDLE_PARENT) + ":" + kSystemLv2Path;
    LilvNode* node = lilv_new_string(m_world, path.c_str());
    lilv_world_set_option(m_world, LILV_OPTION_LV2_PATH, node);
    lilv_node_free(node);
    lilv_world_load_all(m_world);
}

const LilvPlugin* TestWorld::FindPlugin(const char* uri) const
{
    LilvNode* node = lilv_new_uri(m_world, uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m_world), node);
    lilv_node_free(node);
    return plugin;
}

TestPlugin::TestPlugin(const char* uri, double sampleRate, Options options)
{
    TestWorld& world = TestWorld::Shared();
    m_plugin = world.FindPlugin(uri);
    if (!m_plugin)
        return;
    LV2_Feature map{LV2_URID__map, world.GetUrids().GetMap()};
    const LV2_Feature* withMap[] = {&map, nullptr};
    const LV2_Feature* none[] = {nullptr};
    m_instance = lilv_plugin_instantiate(m_plugin, sampleRate, options.withUridMap ? withMap : none);
    if (!m_instance)
        return;
    const std::uint32_t ports = lilv_plugin_get_num_ports(m_plugin);
    m_controls.resize(ports);
    std::vector<float> minimum(ports), maximum(ports), defaults(ports);
    lilv_plugin_get_port_ranges_float(m_plugin, minimum.data(), maximum.data(), defaults.data());
    LilvNode* audio = lilv_new_uri(world.Get(), LV2_CORE__AudioPort);
    LilvNode* input = lilv_new_uri(world.Get(), LV2_CORE__InputPort);
    std::vector<std::uint32_t> inputs, outputs;
    for (std::uint32_t index = 0; index < ports; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(m_plugin, index);
        if (lilv_port_is_a(m_plugin, port, audio)) {
            (lilv_port_is_a(m_plugin, port, input) ? inputs : outputs).push_back(index);
            continue;
        }
        m_controls[index] = std::isnan(defaults[index]) ? 0.0f : defaults[index];
        lilv_instance_connect_port(m_instance, index, &m_controls[index]);
    }
    lilv_node_free(audio);
    lilv_node_free(input);
    m_channels = static_cast<std::uint32_t>(inputs.size());
    m_in.assign(m_channels, {});
    m_out.assign(m_channels, {});
    m_inputPorts = inputs;
    m_outputPorts = outputs;
    for (const auto& [symbol, value] : options.controls)
        SetControl(symbol.c_str(), value);
    if (options.activate)
        Activate();
}

TestPlugin::~TestPlugin()
{
    if (!m_instance)
        return;
    lilv_instance_deactivate(m_instance);
    lilv_instance_free(m_instance);
}

std::uint32_t TestPlugin::GetPortIndex(const char* symbol) const
{
    LilvNode* node = lilv_new_string(TestWorld::Shared().Get(), symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(m_plugin, node);
    lilv_node_free(node);
    if (!port)
        throw std::invalid_argument(std::string("no port ") + symbol);
    return lilv_port_get_index(m_plugin, port);
}

void TestPlugin::SetControl(const char* symbol, float value)
{
    m_controls[GetPortIndex(symbol)] = value;
}

float TestPlugin::GetControl(const char* symbol) const
{
    return m_controls[GetPortIndex(symbol)];
}

float TestPlugin::GetLatency() const
{
    return GetControl("latency");
}

void TestPlugin::ConnectAudio(std::size_t frames)
{
    for (std::uint32_t channel = 0; channel < m_channels; ++channel) {
        m_in[channel].resize(frames);
        m_out[channel].resize(frames);
        lilv_instance_connect_port(m_instance, m_inputPorts[channel], m_in[channel].data());
        lilv_instance_connect_port(m_instance, m_outputPorts[channel], m_out[channel].data());
    }
}

Channels TestPlugin::Process(const Channels& input, const std::vector<std::uint32_t>& blocks,
                             std::vector<float>* latencies)
{
    const std::size_t frames = input.empty() ? 0 : input[0].size();
    Channels output(m_channels, std::vector<float>(frames));
    std::size_t done = 0;
    for (std::size_t step = 0; done < frames; ++step) {
        const std::uint32_t length =
            static_cast<std::uint32_t>(std::min<std::size_t>(blocks[step % blocks.size()], frames - done));
        // Fresh buffers of the block's exact length: a plug-in reading past the block reads freed memory.
        ConnectAudio(length);
        for (std::uint32_t channel = 0; channel < m_channels; ++channel)
            std::copy_n(input[channel].begin() + std::ptrdiff_t(done), length, m_in[channel].begin());
        lilv_instance_run(m_instance, length);
        for (std::uint32_t channel = 0; channel < m_channels; ++channel)
            std::copy_n(m_out[channel].begin(), length, output[channel].begin() + std::ptrdiff_t(done));
        if (latencies)
            latencies->push_back(GetLatency());
        done += length;
    }
    return output;
}

void TestPlugin::RunSilence(std::uint32_t frames)
{
    ConnectSilence(frames);
    lilv_instance_run(m_instance, frames);
}

void TestPlugin::ConnectSilence(std::uint32_t frames)
{
    ConnectAudio(frames);
    for (auto& channel : m_in)
        std::fill(channel.begin(), channel.end(), 0.0f);
}

void TestPlugin::DisconnectOutputs()
{
    for (const std::uint32_t port : m_outputPorts)
        lilv_instance_connect_port(m_instance, port, nullptr);
}

const void* TestPlugin::GetPortValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type)
{
    auto& plugin = *static_cast<TestPlugin*>(user);
    *size = sizeof(float);
    *type = TestWorld::Shared().GetUrids().Map(LV2_ATOM__Float);
    return &plugin.m_controls[plugin.GetPortIndex(symbol)];
}

void TestPlugin::SetPortValue(const char* symbol, void* user, const void* value, std::uint32_t size, std::uint32_t type)
{
    auto& plugin = *static_cast<TestPlugin*>(user);
    if (size == sizeof(float) && type == TestWorld::Shared().GetUrids().Map(LV2_ATOM__Float))
        std::memcpy(&plugin.m_controls[plugin.GetPortIndex(symbol)], value, sizeof(float));
}

std::string TestPlugin::SaveState(bool withPortValues)
{
    TestWorld& world = TestWorld::Shared();
    LV2_Feature map{LV2_URID__map, world.GetUrids().GetMap()};
    const LV2_Feature* features[] = {&map, nullptr};
    LilvState* state = lilv_state_new_from_instance(m_plugin, m_instance, world.GetUrids().GetMap(), nullptr, nullptr,
                                                    nullptr, nullptr, withPortValues ? &GetPortValue : nullptr, this,
                                                    LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
    if (!state)
        throw std::runtime_error("lilv made no state");
    char* text = lilv_state_to_string(world.Get(), world.GetUrids().GetMap(), world.GetUrids().GetUnmap(), state,
                                      "urn:test:state", nullptr);
    std::string result = text ? text : "";
    lilv_free(text);
    lilv_state_free(state);
    return result;
}

void TestPlugin::RestoreState(const std::string& text)
{
    TestWorld& world = TestWorld::Shared();
    LilvState* state = lilv_state_new_from_string(world.Get(), world.GetUrids().GetMap(), text.c_str());
    if (!state)
        throw std::runtime_error("lilv cannot read the state");
    LV2_Feature map{LV2_URID__map, world.GetUrids().GetMap()};
    const LV2_Feature* features[] = {&map, nullptr};
    lilv_state_restore(state, m_instance, &SetPortValue, this, 0, features);
    lilv_state_free(state);
}

std::vector<float> ToneBurst(double sampleRate, std::size_t frames, std::size_t onset, std::size_t length,
                             double frequency, float amplitude)
{
    std::vector<float> samples(frames, 0.0f);
    for (std::size_t n = 0; n < length && onset + n < frames; ++n) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(n) / double(length));
        const double phase = 2.0 * std::numbers::pi * frequency * double(n) / sampleRate;
        samples[onset + n] = float(amplitude * window * std::sin(phase));
    }
    return samples;
}

std::size_t BestLag(const std::vector<float>& input, const std::vector<float>& output, std::size_t maximumLag)
{
    // Only where the input sounds: a burst in silence needs no more.
    std::size_t first = 0;
    while (first < input.size() && input[first] == 0.0f)
        ++first;
    std::size_t last = input.size();
    while (last > first && input[last - 1] == 0.0f)
        --last;
    std::size_t best = 0;
    double bestSum = -1.0;
    for (std::size_t lag = 0; lag <= maximumLag; ++lag) {
        double sum = 0.0;
        for (std::size_t n = first; n < last && n + lag < output.size(); ++n)
            sum += double(input[n]) * double(output[n + lag]);
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

} // namespace Lv2Test

// The leak checker's thread stopper crashes at exit while it walks the thread-local storage of the
// module, which stays loaded (as in every host): in the programs that load it through a host, thread-
// local storage is not taken as a root. What only it would hold is reported as leaked, so no leak is
// hidden by this.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options()
{
    return "use_tls=0";
}
