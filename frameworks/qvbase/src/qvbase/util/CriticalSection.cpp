#include "qvbase/util/CriticalSection.h"

namespace Atomic {

CriticalSection::CriticalSection(const String& name) : m_name(name), m_lock(std::make_unique<std::recursive_mutex>())
{
}

CriticalSection::~CriticalSection() = default;

void CriticalSection::Enter()
{
    m_lock->lock();
}

void CriticalSection::Leave()
{
    m_lock->unlock();
}

bool CriticalSection::TryEnter()
{
    return m_lock->try_lock();
}

} // namespace Atomic
