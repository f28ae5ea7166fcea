#include "qvbase/util/UseCount.h"

#include "qvbase/util/Atomic.h"

#include <atomic>
#include <utility>

namespace Util {

std::int32_t UseCounted::GetUseCount() const
{
    // A read only: atomic_ref needs a non-const object.
    return std::atomic_ref<std::int32_t>(const_cast<std::int32_t&>(m_useCount)).load();
}

void UseCount::AddUse(UseCounted& object)
{
    if (Atomic::Increment(&object.m_useCount) == 1)
        object.BeginUICode();
}

void UseCount::ReleaseUse(UseCounted& object)
{
    if (Atomic::Decrement(&object.m_useCount) == 0)
        object.EndUICode();
}

ScopedUse::ScopedUse(std::shared_ptr<UseCounted> object) : m_object(std::move(object))
{
    if (m_object)
        UseCount::AddUse(*m_object);
}

ScopedUse::~ScopedUse()
{
    if (m_object)
        UseCount::ReleaseUse(*m_object);
}

} // namespace Util
