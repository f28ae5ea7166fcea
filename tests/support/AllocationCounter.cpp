#include "support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

// The C allocation functions are replaced only where no sanitizer owns them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
#define QV_COUNT_C_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QV_COUNT_C_ALLOCATIONS 0
#endif
#endif
#ifndef QV_COUNT_C_ALLOCATIONS
#define QV_COUNT_C_ALLOCATIONS 1
#endif

#if QV_COUNT_C_ALLOCATIONS
extern "C" {
void* __libc_malloc(std::size_t bytes);
void* __libc_calloc(std::size_t count, std::size_t bytes);
void* __libc_realloc(void* block, std::size_t bytes);
void* __libc_memalign(std::size_t alignment, std::size_t bytes);
void* __libc_valloc(std::size_t bytes);
void* __libc_pvalloc(std::size_t bytes);
void __libc_free(void* block);
}
#endif

namespace {

// Plain thread-local values: reading them allocates nothing, also from inside malloc.
constinit thread_local bool t_counting = false;
constinit thread_local std::uint64_t t_count = 0;
constinit std::atomic<bool> g_countingAll{false};
constinit std::atomic<std::uint64_t> g_countAll{0};

inline void NoteAllocation()
{
    if (t_counting)
        ++t_count;
    if (g_countingAll.load(std::memory_order_relaxed))
        g_countAll.fetch_add(1, std::memory_order_relaxed);
}

inline void* RawAllocate(std::size_t bytes)
{
#if QV_COUNT_C_ALLOCATIONS
    return __libc_malloc(bytes == 0 ? 1 : bytes);
#else
    return std::malloc(bytes == 0 ? 1 : bytes);
#endif
}

inline void* RawAllocateAligned(std::size_t bytes, std::size_t alignment)
{
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
#if QV_COUNT_C_ALLOCATIONS
    return __libc_memalign(alignment, bytes == 0 ? 1 : bytes);
#else
    void* block = nullptr;
    return posix_memalign(&block, alignment, bytes == 0 ? 1 : bytes) == 0 ? block : nullptr;
#endif
}

inline void RawFree(void* block)
{
#if QV_COUNT_C_ALLOCATIONS
    __libc_free(block);
#else
    std::free(block);
#endif
}

// One counted allocation with the new-handler loop of the standard operator new.
template <typename Allocate>
void* CountedNew(Allocate allocate)
{
    NoteAllocation();
    for (;;) {
        if (void* block = allocate())
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* NewOrThrow(std::size_t bytes)
{
    return CountedNew([bytes] { return RawAllocate(bytes); });
}

void* NewAlignedOrThrow(std::size_t bytes, std::align_val_t alignment)
{
    return CountedNew([bytes, alignment] { return RawAllocateAligned(bytes, static_cast<std::size_t>(alignment)); });
}

template <typename Allocate>
void* NewOrNull(Allocate allocate) noexcept
{
    try {
        return allocate();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

namespace TestSupport {

void AllocationCounter::Begin()
{
    t_count = 0;
    t_counting = true;
}

std::uint64_t AllocationCounter::End()
{
    t_counting = false;
    return t_count;
}

std::uint64_t AllocationCounter::Count()
{
    return t_count;
}

bool AllocationCounter::IsCounting()
{
    return t_counting;
}

bool AllocationCounter::CountsCAllocations()
{
    return QV_COUNT_C_ALLOCATIONS != 0;
}

AllThreadsAllocationCount::AllThreadsAllocationCount()
{
    g_countAll.store(0);
    g_countingAll.store(true);
}

AllThreadsAllocationCount::~AllThreadsAllocationCount()
{
    g_countingAll.store(false);
}

std::uint64_t AllThreadsAllocationCount::Count() const
{
    return g_countAll.load();
}

} // namespace TestSupport

// Global operator new and delete, every form.
void* operator new(std::size_t bytes)
{
    return NewOrThrow(bytes);
}
void* operator new[](std::size_t bytes)
{
    return NewOrThrow(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    return NewOrNull([bytes] { return NewOrThrow(bytes); });
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    return NewOrNull([bytes] { return NewOrThrow(bytes); });
}
void* operator new(std::size_t bytes, std::align_val_t alignment)
{
    return NewAlignedOrThrow(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment)
{
    return NewAlignedOrThrow(bytes, alignment);
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull([bytes, alignment] { return NewAlignedOrThrow(bytes, alignment); });
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull([bytes, alignment] { return NewAlignedOrThrow(bytes, alignment); });
}

void operator delete(void* block) noexcept
{
    RawFree(block);
}
void operator delete[](void* block) noexcept
{
    RawFree(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    RawFree(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    RawFree(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    RawFree(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    RawFree(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    RawFree(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    RawFree(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    RawFree(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    RawFree(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    RawFree(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    RawFree(block);
}

#if QV_COUNT_C_ALLOCATIONS
// The C allocation functions, forwarded to the C library's own allocator. Exported whatever the build's
// default visibility, so that they replace the C library's for shared libraries (FFTW) as well.
#pragma GCC visibility push(default)
extern "C" {

void* malloc(std::size_t bytes) noexcept
{
    NoteAllocation();
    return __libc_malloc(bytes);
}

void* calloc(std::size_t count, std::size_t bytes) noexcept
{
    NoteAllocation();
    return __libc_calloc(count, bytes);
}

void* realloc(void* block, std::size_t bytes) noexcept
{
    NoteAllocation();
    return __libc_realloc(block, bytes);
}

void* memalign(std::size_t alignment, std::size_t bytes) noexcept
{
    NoteAllocation();
    return __libc_memalign(alignment, bytes);
}

void* aligned_alloc(std::size_t alignment, std::size_t bytes) noexcept
{
    NoteAllocation();
    return __libc_memalign(alignment, bytes);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) noexcept
{
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    if (!powerOfTwo || alignment % sizeof(void*) != 0)
        return EINVAL;
    NoteAllocation();
    void* block = __libc_memalign(alignment, bytes);
    if (!block)
        return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(std::size_t bytes) noexcept
{
    NoteAllocation();
    return __libc_valloc(bytes);
}

void* pvalloc(std::size_t bytes) noexcept
{
    NoteAllocation();
    return __libc_pvalloc(bytes);
}

void free(void* block) noexcept
{
    __libc_free(block);
}

} // extern "C"
#pragma GCC visibility pop
#endif
