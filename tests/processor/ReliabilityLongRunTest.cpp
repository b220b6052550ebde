#include "tests/processor/ReliabilityTestSupport.h"
#include <atomic>
#include <memory>
#include <optional>
#include <vector>
#if defined(__x86_64__) && defined(__linux__)
 #include <csignal>
 #include <sys/mman.h>
 #include <ucontext.h>
 #include <unistd.h>
 #define SOLMIRA_SEES_FLUSH_MODE 1
#else
 #define SOLMIRA_SEES_FLUSH_MODE 0
#endif

namespace SOLMIRA_TEST_UNIT {

using namespace ReliabilityTestSupport;

// Ten minutes of audio per engine at 48000 Hz with random automation, then the
// input stops: the tail must fall below -120 dBFS, stay there, and keep a
// steady cost as it decays towards nothing. A decaying tail costs more only
// through denormal numbers, which the block-wide flush (flush-to-zero and
// denormals-are-zero) rules out; so rather than timing blocks, which a busy
// machine distorts more than a missing flush does, the test looks at the
// flush itself: the processor's floating-point mode at its first touch of
// every tail block's audio, and no denormal in the output. Rendered offline;
// the sanitized builds run a shortened version.

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr double automatedSeconds = 20.0;
    constexpr double tailSeconds = 45.0;
#else
    constexpr double automatedSeconds = 600.0;
    constexpr double tailSeconds = 150.0; // long enough for every engine's output to reach the denormal range
#endif

    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;
    constexpr float minus120dB = 1e-6f;
    constexpr double tailLimitSeconds = 30.0; // at the default Reverb every tail is below -120 dBFS by then (4 to 18 s)
    constexpr int blocksPerSecond = (int) (fs / blockSize);

#if SOLMIRA_SEES_FLUSH_MODE
    /** Audio held in a page that is unreadable while a block is handed to the
        processor: its first touch of the samples traps, the trap records the
        SSE control word (MXCSR) the processor runs with at that moment and
        opens the page, and the access goes on. */
    class GuardedAudio final
    {
    public:
        static constexpr unsigned flushToZero = 0x8000, denormalsAreZero = 0x0040;

        GuardedAudio (int channels, int samples)
        {
            bytes = (size_t) ::sysconf (_SC_PAGESIZE);
            bytes *= ((size_t) (channels * samples) * sizeof (float) + bytes - 1) / bytes;
            void* mapped = ::mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            page = mapped != MAP_FAILED ? static_cast<float*> (mapped) : nullptr;
            for (int c = 0; c < channels && page != nullptr; ++c)
                pointers.push_back (page + c * samples);
            struct sigaction action {};
            action.sa_sigaction = onFault;
            action.sa_flags = SA_SIGINFO;
            sigemptyset (&action.sa_mask);
            installed = page != nullptr && ::sigaction (SIGSEGV, &action, &previousAction) == 0;
            buffer = std::make_unique<juce::AudioBuffer<float>> (pointers.data(), channels, samples);
        }

        ~GuardedAudio()
        {
            if (installed)
                ::sigaction (SIGSEGV, &previousAction, nullptr);
            if (page != nullptr)
                ::munmap (page, bytes);
        }

        bool isReady() const { return installed; }
        juce::AudioBuffer<float>& audio() { return *buffer; }

        /** Processes the block; the MXCSR at the processor's first touch of
            its audio, or nothing when it never touched it. */
        std::optional<unsigned> process (Processor& processor)
        {
            touched = false;
            guarded = this;
            ::mprotect (page, bytes, PROT_NONE);
            ReliabilityTestSupport::process (processor, *buffer);
            guarded = nullptr;
            ::mprotect (page, bytes, PROT_READ | PROT_WRITE);
            return touched ? std::optional<unsigned> (mxcsr) : std::nullopt;
        }

    private:
        static void onFault (int, siginfo_t* info, void* context)
        {
            auto* self = guarded.load();
            const auto* address = static_cast<const char*> (info->si_addr);
            const auto* first = self != nullptr ? reinterpret_cast<const char*> (self->page) : nullptr;
            if (first == nullptr || address < first || address >= first + self->bytes)
            {
                // Not ours: the fault repeats with the handler that was there before.
                ::sigaction (SIGSEGV, &previousAction, nullptr);
                return;
            }
            self->mxcsr = static_cast<const ucontext_t*> (context)->uc_mcontext.fpregs->mxcsr;
            self->touched = true;
            ::mprotect (self->page, self->bytes, PROT_READ | PROT_WRITE);
        }

        static inline std::atomic<GuardedAudio*> guarded { nullptr };
        static inline struct sigaction previousAction {};
        float* page = nullptr;
        size_t bytes = 0;
        std::vector<float*> pointers;
        std::unique_ptr<juce::AudioBuffer<float>> buffer;
        bool installed = false;
        volatile bool touched = false;
        volatile unsigned mxcsr = 0;
    };
#endif

    /** Noise at a level that changes now and then, with silent stretches, as programme material does. */
    struct Programme
    {
        explicit Programme (uint32_t seed) : random (seed) {}

        void fill (juce::AudioBuffer<float>& block)
        {
            if (--blocksLeft <= 0)
            {
                constexpr float levels[] = { 0.0f, 0.001f, 0.1f, 0.5f, 1.0f };
                level = levels[random() % 5];
                blocksLeft = 1 + (int) (random() % (uint32_t) (2 * blocksPerSecond));
            }
            std::uniform_real_distribution<float> dist (-level, level);
            for (int c = 0; c < block.getNumChannels(); ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    block.setSample (c, i, level > 0.0f ? dist (random) : 0.0f);
        }

        std::mt19937 random;
        float level = 0.0f;
        int blocksLeft = 0;
    };
} // namespace

using ReliabilityLongRun = PerEngine;

TEST_P (ReliabilityLongRun, AutomatedRunStaysFiniteThenTheTailDiesAwayAtSteadyCost)
{
    const int type = GetParam();
    const uint32_t seed = engineSeed (8100u);
    SCOPED_TRACE ("seed " + std::to_string (seed));

    auto p = makeProcessor();
    setReverbType (*p, type);
    p->prepareToPlay (fs, blockSize);

    std::mt19937 random (seed);
    Programme programme (seed + 1);
    juce::AudioBuffer<float> block (2, blockSize);

    const auto totalBlocks = (long) (automatedSeconds * fs) / blockSize;
    for (long b = 0; b < totalBlocks; ++b)
    {
        // A change every few blocks on average; now and then the effect goes off for a moment.
        if (random() % 8 == 0)
            automateOne (*p, random, false);
        const bool on = p->onBypassParameter->get();
        if (random() % (on ? 4000u : 50u) == 0)
            setParameter (*p, Processor::onBypassIndex, on ? 0.0f : 1.0f);

        programme.fill (block);
        process (*p, block);
        const int bad = firstNonFinite (block, 2, 0, blockSize);
        ASSERT_LT (bad, 0) << "non-finite output at " << (double) (b * blockSize + bad) / fs << " s";
    }
    EXPECT_EQ (p->getCurrentEngine(), type);

    // The tail at the default Reverb, fully wet, after loud input to the end.
    setParameter (*p, Processor::onBypassIndex, 1.0f);
    setParameter (*p, Processor::reverbIndex, 0.5f);
    setParameter (*p, Processor::wetLevelIndex, 1.0f);
    programme.level = 1.0f;
    programme.blocksLeft = 2 * blocksPerSecond;
    for (int b = 0; b < 2 * blocksPerSecond; ++b)
    {
        programme.fill (block);
        process (*p, block);
    }
    ASSERT_GT (peak (block, 2, 0, blockSize), 0.01f) << "no tail to measure";

#if SOLMIRA_SEES_FLUSH_MODE
    // The tail's blocks in guarded memory, so the flush mode inside each is seen.
    GuardedAudio guarded (2, blockSize);
    ASSERT_TRUE (guarded.isReady());
    auto& tailBlock = guarded.audio();
    long flushed = 0, blocks = 0;
#else
    auto& tailBlock = block;
#endif

    long lastLoud = -1;
    long denormals = 0;
    float quietest = 1.0f; // the smallest magnitude above zero in the tail's output
    for (long b = 0; b < (long) (tailSeconds * blocksPerSecond); ++b)
    {
        tailBlock.clear();
#if SOLMIRA_SEES_FLUSH_MODE
        const auto mode = guarded.process (*p);
        ++blocks;
        constexpr unsigned both = GuardedAudio::flushToZero | GuardedAudio::denormalsAreZero;
        flushed += mode.has_value() && (*mode & both) == both ? 1 : 0;
#else
        process (*p, tailBlock);
#endif

        const float level = peak (tailBlock, 2, 0, blockSize);
        ASSERT_TRUE (std::isfinite (level)) << "at " << (double) b / blocksPerSecond << " s of the tail";
        if (level >= minus120dB)
            lastLoud = b;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = std::abs (tailBlock.getSample (c, i));
                denormals += std::fpclassify (x) == FP_SUBNORMAL ? 1 : 0;
                quietest = x > 0.0f ? std::min (quietest, x) : quietest;
            }
    }
    EXPECT_LT (lastLoud, (long) (tailLimitSeconds * blocksPerSecond))
        << "the tail is above -120 dBFS at " << (double) lastLoud / blocksPerSecond << " s";
    std::cout << "[   tail   ] " << ParameterTable::reverbTypeNames[type] << " below -120 dBFS for good after "
              << (double) (lastLoud + 1) / blocksPerSecond << " s, quietest output " << quietest << std::endl;

    // Without the flush every engine's tail but the spring's, whose filters
    // zero it sooner, reaches the output as denormals (a million in these
    // 150 s); with it, the output steps from the smallest normal number to zero.
    EXPECT_EQ (denormals, 0) << "denormal output samples in the tail";
#if SOLMIRA_SEES_FLUSH_MODE
    EXPECT_EQ (flushed, blocks) << "tail blocks processed with flush-to-zero and denormals-are-zero";
#endif
}

INSTANTIATE_TEST_SUITE_P (Engines, ReliabilityLongRun, ::testing::Range (0, numEngines), engineName);

} // namespace SOLMIRA_TEST_UNIT
