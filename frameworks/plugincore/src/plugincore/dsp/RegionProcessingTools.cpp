#include "plugincore/dsp/RegionProcessingTools.h"

#include <atomic>

namespace DSP {

namespace {

std::atomic<const RegionProcessingTools*> g_installed{nullptr};

} // namespace

void RegionProcessingTools::Install(const RegionProcessingTools* tools)
{
    g_installed.store(tools, std::memory_order_release);
}

const RegionProcessingTools* RegionProcessingTools::GetInstalled()
{
    return g_installed.load(std::memory_order_acquire);
}

} // namespace DSP
