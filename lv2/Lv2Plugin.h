#pragma once

// Lv2Plugin: one LV2 plug-in instance, a mono or stereo instance of the module behind it. The host's
// audio thread runs Run (the module's processing context); instantiation, activation, state and the
// editor run on the host's other threads (the module's UI context). Control ports reach the module as
// the processing side's parameter values whenever they change; the latency port is written on every
// Run. The module's state chunk is the one state property.
//
// Run never has the module build an engine: Activate applies what the ports say (the module builds
// there, on the host's non-real-time thread), and every Run first tells the module that the host
// processes, so that a Quality the ports change later is built away from the audio thread and handed
// over at a block boundary, as a change made while audio flows is; also when the outputs are not
// connected and nothing is processed.

#include "CoreInstance.h"
#include "EditorAccess.h"
#include "PortLayout.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace Lv2Bundle {

class Lv2Plugin final : public EditorAccess
{
public:
    // Null when the module cannot be loaded from the bundle folder or makes no instance; the reason
    // goes to the host's log (the standard error without one).
    static std::unique_ptr<Lv2Plugin> Create(double sampleRate, const char* bundlePath,
                                             const LV2_Feature* const* features, std::int32_t channelConfig);
    ~Lv2Plugin();

    void ConnectPort(std::uint32_t port, void* data);
    void Activate();
    void Deactivate();
    void Run(std::uint32_t frames);

    LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle);
    // A missing or refused chunk leaves the instance as it is. After a restored one the ports as they
    // stand are taken as applied: the chunk's settings stay until the host changes a port (a state's
    // own port values included), and a port so changed wins over the chunk at the next Activate or Run.
    LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    OpenedEditor OpenEditor(std::uint64_t parent, Listener& listener) override;
    void CloseEditor() override;
    std::int32_t DispatchUIWork() override;

private:
    struct Parameter
    {
        std::uint32_t index = 0;
        std::uint32_t kind = 0;
        float minimum = 0.0f;
        float maximum = 1.0f;
    };

    Lv2Plugin(std::int32_t channelConfig, const LV2_Feature* const* features);

    static std::int32_t HostCallback(std::int32_t magic, std::int32_t hostOpcode, std::int32_t context,
                                     std::int64_t reference, void* block);
    std::int32_t OnHostCall(std::int32_t hostOpcode, std::int32_t context, void* block);
    void ReadParameters();
    // Sends every connected port whose value changed since it was last sent, from the processing side.
    void ApplyControls();
    float ToParameterValue(std::uint32_t port, float portValue) const;
    float ToPortValue(std::uint32_t port, float parameterValue) const;

    std::unique_ptr<CoreInstance> m_core;
    std::uint32_t m_channels;
    Parameter m_parameters[kControlPortCount];
    const float* m_controls[kControlPortCount] = {};
    // The port values last sent (NaN: never), written by Activate, Run and Restore, which the host
    // never calls at the same time.
    float m_sent[kControlPortCount];
    float* m_latency = nullptr;
    const float* m_inputs[kMaxChannels] = {};
    float* m_outputs[kMaxChannels] = {};
    LV2_URID m_chunkKey = 0;
    LV2_URID m_chunkType = 0;
    // Set while the editor is open; reports are passed on only on the editor's thread (the module also
    // calls back from the host's other threads, state restores among them).
    std::atomic<Listener*> m_listener{nullptr};
    std::atomic<std::thread::id> m_editorThread{};
};

} // namespace Lv2Bundle
