#include "plugincore/dsp/MeterClients.h"

#include <cstdlib>

namespace DSP {

namespace {

MeterClientHook g_meterClientHook = nullptr;

} // namespace

MeterClientHook SetMeterClientHook(MeterClientHook hook)
{
    const MeterClientHook previous = g_meterClientHook;
    g_meterClientHook = hook;
    return previous;
}

std::vector<std::uint32_t> QueryMeterClients(std::uint64_t hubHandle)
{
    if (hubHandle == 0 || g_meterClientHook == nullptr)
        return {};
    std::uint32_t count = 0;
    std::uint32_t* buffer = g_meterClientHook(hubHandle, &std::malloc, &count);
    if (buffer == nullptr)
        return {};
    std::vector<std::uint32_t> clients(buffer, buffer + count);
    std::free(buffer);
    return clients;
}

} // namespace DSP
