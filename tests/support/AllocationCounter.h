#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global operator new/delete to count the allocations made on a
// thread while it has counting switched on. Include it from exactly one source
// of a test executable (each test source is its own executable).

namespace AllocationCounter
{
    inline thread_local bool counting = false;
    inline std::atomic<int> allocations { 0 };

    /** Counts this thread's allocations while it lives. */
    struct Scope
    {
        Scope() { counting = true; }
        ~Scope() { counting = false; }
    };
} // namespace AllocationCounter

// The replacements pair malloc with free; inlined into the callers, GCC takes
// them for the library's operator new and warns about the free.
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new (std::size_t size)
{
    if (AllocationCounter::counting)
        AllocationCounter::allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif
