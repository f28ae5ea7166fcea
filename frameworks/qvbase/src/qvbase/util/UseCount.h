#pragma once

// Use counting of objects whose nested uses must enter and leave one bracket only once: the first use
// begins it and the release of the last use ends it. The canvas's UI code token is such an object; it
// derives from Util::UseCounted. Counts change with locked operations, so any thread may take a use;
// the begin and end operations run on the thread whose use made the count leave or reach 0.

#include <cstdint>
#include <memory>

namespace Util {

class UseCounted
{
public:
    virtual ~UseCounted() = default;

    UseCounted(const UseCounted&) = delete;
    UseCounted& operator=(const UseCounted&) = delete;

    // Called when the count becomes 1 and when it becomes 0 again.
    virtual void BeginUICode() = 0;
    virtual void EndUICode() = 0;

    std::int32_t GetUseCount() const;

protected:
    UseCounted() = default;

private:
    friend class UseCount;
    std::int32_t m_useCount = 0; // 0 when nobody is inside
};

class UseCount
{
public:
    static void AddUse(UseCounted& object);
    static void ReleaseUse(UseCounted& object);
};

// Holds one use of an object from construction to destruction and keeps the object alive meanwhile.
// An empty pointer holds nothing.
class ScopedUse
{
public:
    explicit ScopedUse(std::shared_ptr<UseCounted> object);
    ~ScopedUse();

    ScopedUse(const ScopedUse&) = delete;
    ScopedUse& operator=(const ScopedUse&) = delete;

private:
    std::shared_ptr<UseCounted> m_object;
};

} // namespace Util
