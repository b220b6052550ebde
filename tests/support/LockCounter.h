#pragma once

#include <pthread.h>
#include <atomic>

// Counts the mutexes locked (or tried) on a thread while it has counting
// switched on: juce::CriticalSection, std::mutex and the rest end in
// pthread_mutex_lock. The test executable is linked with
// -Wl,--wrap=pthread_mutex_lock,--wrap=pthread_mutex_trylock, so every call
// from its own code and the static libraries comes here first. Include it
// from exactly one source of that executable.

namespace LockCounter
{
    inline thread_local bool counting = false;
    inline std::atomic<int> locks { 0 };

    /** Counts this thread's locks while it lives. */
    struct Scope
    {
        Scope() { counting = true; }
        ~Scope() { counting = false; }
    };
} // namespace LockCounter

extern "C"
{
    int __real_pthread_mutex_lock (pthread_mutex_t* mutex);
    int __real_pthread_mutex_trylock (pthread_mutex_t* mutex);

    int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (LockCounter::counting)
            LockCounter::locks.fetch_add (1, std::memory_order_relaxed);
        return __real_pthread_mutex_lock (mutex);
    }

    int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        if (LockCounter::counting)
            LockCounter::locks.fetch_add (1, std::memory_order_relaxed);
        return __real_pthread_mutex_trylock (mutex);
    }
}
