#include "qvbase/util/FFTPool.h"

#include "qvbase/util/KitMemory.h"

#include <mutex>

namespace Util {

namespace {

bool HasSlot(int order)
{
    return order >= 0 && order < FFTPool::kSlotCount;
}

} // namespace

void FFTPool::BufferDeleter::operator()(std::uint8_t* block) const
{
    AlignedFree(block);
}

FFTPool::FFTPool(const String& name)
    : m_name(name), m_lock(String(Atomic::CriticalSection::kPoolLockNamePattern).Arg(name))
{
}

FFTPool::~FFTPool()
{
    for (std::atomic<IPP::FFTState_Float*>& setup : m_specs) {
        if (IPP::FFTState_Float* made = setup.load())
            FFT::FreeSpec(made);
    }
}

void FFTPool::Prepare(int order)
{
    GetSpec(order);
}

IPP::FFTState_Float* FFTPool::GetSpec(int order)
{
    if (!HasSlot(order))
        return nullptr;
    if (IPP::FFTState_Float* setup = m_specs[order].load(std::memory_order_acquire))
        return setup;
    return Create(order);
}

std::uint32_t FFTPool::GetWorkBufferSize() const
{
    std::scoped_lock guard(m_lock);
    return m_workBufferSize;
}

// Under the lock, unless another thread made the set-up while this one waited for it.
IPP::FFTState_Float* FFTPool::Create(int order)
{
    std::scoped_lock guard(m_lock);
    if (IPP::FFTState_Float* setup = m_specs[order].load(std::memory_order_acquire))
        return setup;
    IPP::FFTState_Float* setup = nullptr;
    if (!FFT::InitSpec(&setup, order) || !setup)
        return nullptr;
    std::int32_t bytes = 0;
    FFT::GetBufferSize(setup, &bytes);
    if (bytes > 0)
        GrowWorkBuffer(static_cast<std::uint32_t>(bytes));
    m_specs[order].store(setup, std::memory_order_release);
    return setup;
}

// The contents need not survive: the buffer is scratch space of the transforms.
void FFTPool::GrowWorkBuffer(std::uint32_t bytes)
{
    if (bytes <= m_workBufferSize)
        return;
    m_workBuffer.reset(AlignedAlloc(bytes));
    m_workBufferSize = m_workBuffer ? bytes : 0;
    m_workBufferStart.store(m_workBuffer.get());
}

} // namespace Util
