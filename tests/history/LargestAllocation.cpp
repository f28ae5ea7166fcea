#include "history/LargestAllocation.h"

#include <cstdlib>
#include <new>

namespace {

constinit thread_local bool t_watching = false;
constinit thread_local std::size_t t_largest = 0;

} // namespace

LargestAllocation::LargestAllocation()
{
    t_largest = 0;
    t_watching = true;
}

LargestAllocation::~LargestAllocation()
{
    t_watching = false;
}

std::size_t LargestAllocation::Bytes() const
{
    return t_largest;
}

void* operator new(std::size_t bytes)
{
    if (t_watching && bytes > t_largest)
        t_largest = bytes;
    for (;;) {
        if (void* block = std::malloc(bytes == 0 ? 1 : bytes))
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
