#include "tests/processor/ReliabilityTestSupport.h"
#include <functional>

namespace SOLMIRA_TEST_UNIT {

using namespace ReliabilityTestSupport;

// The host's block sizes must not change the sound: one sample at a time,
// 8192 at a time, sizes that vary from block to block, blocks longer than the
// size announced at preparation, and zero-length blocks in between all give
// the same samples as a steady 512, through an engine crossfade, the on/off
// ramp and parameter changes made at the same sample positions.

namespace
{
    constexpr double fs = 44100.0;
    constexpr int length = 40000;

    using NextSize = std::function<int (std::mt19937&, int blockIndex)>;

    struct Schedule
    {
        const char* name;
        int prepared; // the size announced to prepareToPlay
        NextSize next;
    };

    const Schedule schedules[] = {
        { "one sample", 512, [] (std::mt19937&, int) { return 1; } },
        { "8192 at a time", 8192, [] (std::mt19937&, int) { return 8192; } },
        { "longer than prepared", 64, [] (std::mt19937&, int k) { return k % 3 == 0 ? 64 : 8192 - k; } },
        { "varying, with zero-length blocks", 256,
          [] (std::mt19937& random, int)
          {
              const auto r = random();
              return r % 4 == 0 ? 0 : 1 + (int) ((r >> 2) % 8192u);
          } },
        { "small primes", 1, [] (std::mt19937&, int k) { constexpr int primes[] = { 2, 3, 5, 7, 11, 13, 17, 19 }; return primes[k % 8]; } },
    };

    /** A host change at a sample position (index -1: none); the blocks are cut there. */
    struct Event
    {
        int at;
        int index;
        float value;
    };

    // An outgoing engine runs to the end of the block in which its crossfade
    // ends, and the engine behind a switch-off ramp to the end of the block in
    // which the ramp ends, so the state they keep through their next reset
    // (rounding-level differences) depends on where that block ends. Cuts where the 2048-sample fades end keep those
    // points the same for every schedule.
    constexpr int fade = 2048;

    std::vector<Event> events (int type)
    {
        return { { 3000, Processor::toneIndex, 0.2f },
                 { 9000, Processor::reverbTypeIndex, (float) ((type + 2) % numEngines) / 4.0f }, // a crossfade
                 { 9000 + fade, -1, 0.0f },
                 { 12000, Processor::wetLevelIndex, 0.9f },
                 { 17000, Processor::onBypassIndex, 0.0f }, // ramps off, then fully off
                 { 17000 + fade, -1, 0.0f },
                 { 23000, Processor::onBypassIndex, 1.0f },
                 { 23500, Processor::reverbTypeIndex, (float) type / 4.0f }, // back, while ramping on
                 { 23500 + fade, -1, 0.0f },
                 { 30000, Processor::stereoOnIndex, 1.0f },
                 { 34000, Processor::reverbIndex, 0.9f } };
    }

    juce::AudioBuffer<float> renderWithSchedule (int type, int ins, int outs, int prepared, const NextSize& next, uint32_t seed)
    {
        auto p = makeProcessor (ins, outs);
        setReverbType (*p, type);
        p->prepareToPlay (fs, prepared);

        auto signal = noise (std::max (ins, outs), length, seed);
        std::mt19937 random (seed + 1);
        const auto changes = events (type);
        size_t e = 0;
        for (int from = 0, k = 0; from < length; ++k)
        {
            while (e < changes.size() && changes[e].at == from)
            {
                if (changes[e].index >= 0)
                    setParameter (*p, changes[e].index, changes[e].value);
                ++e;
            }
            const int eventAt = e < changes.size() ? changes[e].at : length;
            const int n = std::min (next (random, k), eventAt - from);
            processRange (*p, signal, from, n);
            from += n;
        }
        return signal;
    }
} // namespace

using ReliabilityBlocks = PerEngine;

TEST_P (ReliabilityBlocks, EveryBlockScheduleGivesTheSameSamplesAsSteadyBlocks)
{
    const int type = GetParam();
    const uint32_t seed = engineSeed (8500u);

    for (const auto& [ins, outs] : { std::pair<int, int> { 2, 2 }, { 1, 2 }, { 1, 1 } })
    {
        const auto reference = renderWithSchedule (type, ins, outs, 512, [] (std::mt19937&, int) { return 512; }, seed);
        ASSERT_LT (firstNonFinite (reference, outs, 0, length), 0);

        for (const auto& schedule : schedules)
        {
            SCOPED_TRACE (std::string (schedule.name) + ", " + std::to_string (ins) + " in, " + std::to_string (outs)
                          + " out, seed " + std::to_string (seed));
            const auto output = renderWithSchedule (type, ins, outs, schedule.prepared, schedule.next, seed);
            for (int c = 0; c < outs; ++c)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (output.getSample (c, i), reference.getSample (c, i)) << "channel " << c << " sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Engines, ReliabilityBlocks, ::testing::Range (0, numEngines), engineName);

} // namespace SOLMIRA_TEST_UNIT
