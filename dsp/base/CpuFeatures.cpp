#include "dsp/base/CpuFeatures.h"

#include <atomic>
#include <cstdlib>

#if SOLMIRA_USE_AVX_KERNELS && defined (_MSC_VER) && ! defined (__clang__)
 #include <immintrin.h>
 #include <intrin.h>
#endif

namespace
{
bool detectAvx() noexcept
{
#if ! SOLMIRA_USE_AVX_KERNELS
    return false;
#elif defined (__GNUC__) || defined (__clang__)
    // Also checks that the OS saves the 256-bit registers (XGETBV). This runs
    // during static initialisation, possibly before the runtime's own
    // constructor has filled in the CPU model, hence the explicit init.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
#elif defined (_MSC_VER)
    int info[4] = {};
    __cpuid (info, 1);
    const bool osSaves = (info[2] & (1 << 27)) != 0; // OSXSAVE
    const bool avx = (info[2] & (1 << 28)) != 0;
    if (! (osSaves && avx))
        return false;
    const unsigned long long xcr0 = _xgetbv (0);
    return (xcr0 & 0x6) == 0x6; // XMM and YMM state enabled
#else
    return false;
#endif
}

// Decided once at start-up, not by a guarded local static on the audio path.
const bool detected = detectAvx();
// Set in the environment, it turns the kernels off for the whole process (to
// compare speeds, or to rule them out when chasing a fault in a host).
const bool forcedByEnvironment = std::getenv ("SOLMIRA_PORTABLE_KERNELS") != nullptr;
std::atomic<bool> baselineForced { forcedByEnvironment };
std::atomic<bool> avxInUse { detected && ! forcedByEnvironment };

void update() noexcept
{
    avxInUse.store (detected && ! baselineForced.load (std::memory_order_relaxed), std::memory_order_relaxed);
}
} // namespace

namespace CpuFeatures
{
bool cpuHasAvx() noexcept { return detected; }

bool useAvx() noexcept { return avxInUse.load (std::memory_order_relaxed); }

void forceBaseline (bool baselineOnly) noexcept
{
    baselineForced.store (baselineOnly, std::memory_order_relaxed);
    update();
}

ScopedBaseline::ScopedBaseline (bool baselineOnly) noexcept
    : previous (baselineForced.load (std::memory_order_relaxed))
{
    forceBaseline (baselineOnly);
}

ScopedBaseline::~ScopedBaseline() { forceBaseline (previous); }
} // namespace CpuFeatures
