#pragma once

// Whether this build holds kernels for 256-bit AVX. CMake defines
// SOLMIRA_AVX_KERNELS where it compiles the files named *Avx.cpp with the AVX
// flag (GCC, Clang and MSVC on x86-64); the scalar build never uses them.
#if defined (SOLMIRA_AVX_KERNELS) && SOLMIRA_AVX_KERNELS \
    && ! (defined (SOLMIRA_SCALAR_VECTORS) && SOLMIRA_SCALAR_VECTORS)
 #define SOLMIRA_USE_AVX_KERNELS 1
#else
 #define SOLMIRA_USE_AVX_KERNELS 0
#endif

/** What the processor offers beyond the baseline the whole build targets.
    Kernels built for more (the *Avx.cpp files) run only where useAvx() says
    so; everywhere else the portable code runs, which renders the same
    samples.

    This header stays plain (declarations only), so that the AVX files may
    include it without emitting inline code that other files share. */
namespace CpuFeatures
{
    /** Whether the processor and the operating system run 256-bit AVX
        instructions; detected once, when the program starts. */
    bool cpuHasAvx() noexcept;

    /** Whether the AVX kernels run: built, supported and not forced off
        (by forceBaseline, or from the start by the environment variable
        SOLMIRA_PORTABLE_KERNELS). A relaxed atomic read, safe on the audio
        thread. */
    bool useAvx() noexcept;

    /** Forces the portable path (true) or returns to what the processor
        offers (false); for tests and benchmarks that compare the two. */
    void forceBaseline (bool baselineOnly) noexcept;

    /** Forces the portable path for its lifetime, restoring the previous choice. */
    class ScopedBaseline final
    {
    public:
        explicit ScopedBaseline (bool baselineOnly = true) noexcept;
        ~ScopedBaseline();

        ScopedBaseline (const ScopedBaseline&) = delete;
        ScopedBaseline& operator= (const ScopedBaseline&) = delete;

    private:
        bool previous;
    };
} // namespace CpuFeatures
