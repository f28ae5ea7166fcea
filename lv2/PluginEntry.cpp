// The plug-in binary's only export: the descriptors of the mono and the stereo plug-in.

#include "Lv2Plugin.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

namespace {

using Lv2Bundle::Lv2Plugin;

Lv2Plugin& Of(LV2_Handle instance)
{
    return *static_cast<Lv2Plugin*>(instance);
}

template <std::int32_t kChannelConfig>
LV2_Handle Instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* features)
{
    return Lv2Plugin::Create(sampleRate, bundlePath, features, kChannelConfig).release();
}

void ConnectPort(LV2_Handle instance, uint32_t port, void* data)
{
    Of(instance).ConnectPort(port, data);
}

void Activate(LV2_Handle instance)
{
    Of(instance).Activate();
}

void Run(LV2_Handle instance, uint32_t frames)
{
    Of(instance).Run(frames);
}

void Deactivate(LV2_Handle instance)
{
    Of(instance).Deactivate();
}

void Cleanup(LV2_Handle instance)
{
    delete static_cast<Lv2Plugin*>(instance);
}

LV2_State_Status Save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const*)
{
    return Of(instance).Save(store, handle);
}

LV2_State_Status Restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
                         const LV2_Feature* const*)
{
    return Of(instance).Restore(retrieve, handle);
}

const LV2_State_Interface kStateInterface = {Save, Restore};

const void* ExtensionData(const char* uri)
{
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptors[] = {
    {Lv2Bundle::kMonoUri, Instantiate<Lv2Bundle::kMonoConfig>, ConnectPort, Activate, Run, Deactivate, Cleanup,
     ExtensionData},
    {Lv2Bundle::kStereoUri, Instantiate<Lv2Bundle::kStereoConfig>, ConnectPort, Activate, Run, Deactivate, Cleanup,
     ExtensionData},
};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    return index < sizeof(kDescriptors) / sizeof(kDescriptors[0]) ? &kDescriptors[index] : nullptr;
}
