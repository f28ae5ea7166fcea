#include "plugincore/dsp/ElementHost.h"

namespace DSP {

ElementHost::ElementHost()
    : m_poolAllocator(std::make_unique<Util::PoolAllocator>(kPoolAllocatorName, kPoolAllocatorCapacity))
{
}

ElementHost::~ElementHost() = default;

} // namespace DSP
