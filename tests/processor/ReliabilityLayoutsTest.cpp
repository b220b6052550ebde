#include "tests/processor/ReliabilityTestSupport.h"
#include <memory>
#include <vector>

namespace SOLMIRA_TEST_UNIT {

using namespace ReliabilityTestSupport;

// Layouts beyond stereo stay accepted. Only the first two channels carry the
// effect: an input channel beyond them comes back unchanged, an output channel
// with no input comes back silent, and the pair sounds exactly as in a stereo
// layout. Every channel is its own allocation of exactly the block's length,
// so the sanitizers catch a read or write past any of them, also in blocks
// longer than the prepared size.

namespace
{
    struct Layout
    {
        int ins, outs;
    };
    constexpr Layout layouts[] = { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 8, 8 }, { 2, 8 } };

    constexpr double fs = 48000.0;
    constexpr int prepared = 256;
    // Prepared, longer, one sample, much longer and odd, empty, shorter.
    constexpr int sizes[] = { 256, 1000, 1, 4096 + 37, 0, 200 };
    constexpr int numBlocks = 24;

    /** A host's block whose channels live in separate allocations of exactly n samples. */
    class SeparateChannels
    {
    public:
        explicit SeparateChannels (const juce::AudioBuffer<float>& source)
            : n (source.getNumSamples())
        {
            for (int c = 0; c < source.getNumChannels(); ++c)
            {
                storage.emplace_back (new float[(size_t) std::max (n, 1)]);
                std::copy (source.getReadPointer (c), source.getReadPointer (c) + n, storage.back().get());
                pointers.push_back (storage.back().get());
            }
        }

        juce::AudioBuffer<float> view() { return { pointers.data(), (int) pointers.size(), n }; }

    private:
        int n;
        std::vector<std::unique_ptr<float[]>> storage;
        std::vector<float*> pointers;
    };

    /** The host's changes before block k: a reverb-type switch, the stereo
        switch, and the effect switched off (fully) and on again during a crossfade. */
    void changesBefore (Processor& p, int k)
    {
        switch (k)
        {
            case 3: setReverbType (p, 3); break;
            case 5: setParameter (p, Processor::stereoOnIndex, 1.0f); break;
            case 8: setParameter (p, Processor::onBypassIndex, 0.0f); break;
            case 15: setReverbType (p, 1); break;
            case 16: setParameter (p, Processor::onBypassIndex, 1.0f); break;
            default: break;
        }
    }
} // namespace

TEST (ReliabilityLayouts, ChannelsBeyondThePairPassThroughAndNothingLeavesTheBuffer)
{
    const uint32_t seed = announceSeed (8700u);
    std::mt19937 random (seed);

    for (const auto& [ins, outs] : layouts)
    {
        SCOPED_TRACE (std::to_string (ins) + " in, " + std::to_string (outs) + " out, seed " + std::to_string (seed));
        auto p = makeProcessor (ins, outs);
        auto pair = makeProcessor (std::min (ins, 2), std::min (outs, 2));
        for (auto* q : { p.get(), pair.get() })
            q->prepareToPlay (fs, prepared);
        const int channels = std::max (ins, outs);
        const int pairChannels = std::min (channels, 2);

        for (int k = 0; k < numBlocks; ++k)
        {
            for (auto* q : { p.get(), pair.get() })
                changesBefore (*q, k);

            const int n = sizes[k % (int) std::size (sizes)];
            const auto input = noise (channels, n, random());
            SeparateChannels host (input);
            auto block = host.view();
            process (*p, block);

            juce::AudioBuffer<float> expected (pairChannels, n);
            for (int c = 0; c < pairChannels; ++c)
                expected.copyFrom (c, 0, input, c, 0, n);
            process (*pair, expected);

            for (int c = 0; c < channels; ++c)
            {
                SCOPED_TRACE ("block " + std::to_string (k) + " of " + std::to_string (n) + ", channel " + std::to_string (c));
                if (c < pairChannels)
                    EXPECT_TRUE (bitEqual (block, c, expected, c)) << "the pair sounds other than in a stereo layout";
                else if (c < ins)
                    EXPECT_TRUE (bitEqual (block, c, input, c)) << "an input beyond the pair changed";
                else
                    EXPECT_EQ (n > 0 ? block.getMagnitude (c, 0, n) : 0.0f, 0.0f) << "an output without input is not silent";
            }
            ASSERT_LT (firstNonFinite (block, channels, 0, n), 0);
        }
    }
}

// What the processor accepts is what its blocks can process: a main output,
// and at most eight channels on either bus (beyond, the VST3 wrapper refuses
// the layout or crashes in it).
TEST (ReliabilityLayouts, OnlyLayoutsWithAnOutputAndAtMostEightChannelsAreAccepted)
{
    const struct { int ins, outs; bool accepted; } cases[] = {
        { 0, 0, false }, { 2, 0, false }, { 0, 2, true },  { 1, 1, true },   { 1, 2, true },   { 2, 2, true },
        { 2, 8, true },  { 8, 8, true },  { 9, 9, false }, { 2, 9, false },  { 9, 2, false },  { 48, 48, false },
        { 64, 64, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.ins) + " in, " + std::to_string (c.outs) + " out");
        Processor p;
        auto layout = p.getBusesLayout();
        layout.inputBuses.getReference (0) = c.ins == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::discreteChannels (c.ins);
        layout.outputBuses.getReference (0) = c.outs == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::discreteChannels (c.outs);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted);
        EXPECT_EQ (p.setBusesLayout (layout), c.accepted);
    }
}

// A host may still call with a buffer that has no channels, or fewer than the
// layout names: the call touches only what it was given.
TEST (ReliabilityLayouts, ABlockWithFewerChannelsThanTheLayoutTouchesOnlyThose)
{
    for (const int channels : { 0, 1 })
    {
        for (const int n : { 256, 1000 })
        {
            SCOPED_TRACE (std::to_string (channels) + " channels, " + std::to_string (n) + " samples");
            auto p = makeProcessor (2, 2);
            p->prepareToPlay (fs, prepared);
            const auto input = noise (channels, n, 8701);
            SeparateChannels host (input);
            auto block = host.view();
            process (*p, block);
            if (channels > 0)
            {
                ASSERT_LT (firstNonFinite (block, channels, 0, n), 0);
            }
        }
    }
}

} // namespace SOLMIRA_TEST_UNIT
