/*
 * Tests the processor's per-block audio path: pass-through before preparation, silence while
 * suspended, bit-identical output to a bare engine in each channel layout, the bypass ramp, the
 * reverb-type crossfade, splitting of oversized blocks, and the ramp length per sample rate. The
 * fade tests run the processor next to reference processors that each run one engine unchanged;
 * renderAll feeds all of them the same seeded noise, and expectMix requires every output sample to
 * equal the mix that fadeWeights predicts. makeEngine builds reference engines by the same type
 * index that setReverbType uses.
 */
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/support/EngineTestSupport.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

namespace
{
    // Types 0 to 4 map to room, hall, plate, spring and shimmer; any other value also gives
    // shimmer. The comparison test relies on this order matching the processor's.
    std::unique_ptr<ReverbEngineBase> makeEngine (int type)
    {
        switch (type)
        {
            case 0: return std::make_unique<RoomReverb>();
            case 1: return std::make_unique<ConcertHallReverb>();
            case 2: return std::make_unique<PlateReverb3>();
            case 3: return std::make_unique<SpringReverb>();
            default: return std::make_unique<ShimmerReverb>();
        }
    }

    // The reverb type is set before prepareToPlay, so the processor is prepared with that engine
    // already chosen.
    std::unique_ptr<Processor> preparedProcessor (int type, double fs, int blockSize, int ins = 2, int outs = 2)
    {
        auto p = makeProcessor (ins, outs);
        setReverbType (*p, type);
        p->prepareToPlay (fs, blockSize);
        return p;
    }

    /** The weight of the outgoing signal, sample by sample, as the fades step it:
        from 1 down by 1 / length per sample, held at 0 once it gets there. */
    std::vector<float> fadeWeights (int n, int length)
    {
        std::vector<float> g ((size_t) n);
        const float step = -(1.0f / (float) length);
        float gain = 1.0f;
        for (auto& w : g)
        {
            // Stepping stops at zero, and the second check clamps any tiny leftover from round-off
            // to exactly 0, so the incoming signal alone follows.
            if (gain > 1e-15f)
                gain += step;
            if (gain <= 1e-15f)
                gain = 0.0f;
            w = gain;
        }
        return g;
    }

    /** Feeds the same noise to every processor, in blocks; returns their outputs in order. */
    std::vector<juce::AudioBuffer<float>> renderAll (std::initializer_list<Processor*> processors, int length,
                                                     uint32_t seed, int blockSize)
    {
        // Each processor renders its own copy of the same noise in place, and the outputs keep the
        // order of the list.
        std::vector<juce::AudioBuffer<float>> outputs;
        for (auto* p : processors)
        {
            outputs.push_back (noise (2, length, seed));
            render (*p, outputs.back(), blockSize);
        }
        return outputs;
    }

    void expectMix (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& outgoing,
                    const juce::AudioBuffer<float>& incoming, const std::vector<float>& weights)
    {
        for (int c = 0; c < actual.getNumChannels(); ++c)
            for (int i = 0; i < actual.getNumSamples(); ++i)
            {
                const float g = weights[(size_t) i];
                // The comparison is exact, so the processor must produce bit-identical results to
                // this float formula, with the incoming signal weighted by 1 - g.
                const float expected = (1.0f - g) * incoming.getSample (c, i) + g * outgoing.getSample (c, i);
                ASSERT_EQ (actual.getSample (c, i), expected) << "channel " << c << " sample " << i;
            }
    }
} // namespace

// Unprepared, a stereo processor passes both channels through, and with one input the spare second
// output is cleared.
TEST (ProcessorBlock, BeforePreparationBlocksPassAndSpareOutputsAreCleared)
{
    auto stereo = makeProcessor();
    auto block = noise (2, 256, 1);
    const auto input = block;
    process (*stereo, block);
    EXPECT_TRUE (bitEqual (block, 0, input, 0));
    EXPECT_TRUE (bitEqual (block, 1, input, 1));

    auto monoToStereo = makeProcessor (1, 2);
    block = input;
    process (*monoToStereo, block);
    EXPECT_TRUE (bitEqual (block, 0, input, 0));
    EXPECT_EQ (block.getMagnitude (1, 0, 256), 0.0f);
}

// While suspended, output is silent even with noise at the input; resuming brings sound back.
TEST (ProcessorBlock, SuspendedProcessingGivesSilence)
{
    auto p = preparedProcessor (2, 44100.0, 256, 1, 2);
    p->suspendProcessing (true);
    auto block = noise (2, 256, 2);
    process (*p, block);
    EXPECT_EQ (block.getMagnitude (0, 256), 0.0f);

    p->suspendProcessing (false);
    block = noise (2, 256, 2);
    process (*p, block);
    EXPECT_GT (block.getMagnitude (0, 256), 0.0f);
}

TEST (ProcessorBlock, EffectOnOutputIsTheSelectedEngineAloneInEveryLayout)
{
    using namespace EngineTestSupport;
    // Engine settings that match the processor's defaults, so an engine alone and the processor
    // render the same.
    const Settings processorDefaults { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    constexpr int length = 3000;
    const int blockSize = 512;

    for (int type = 0; type < 5; ++type)
    {
        SCOPED_TRACE ("reverb type " + std::to_string (type));
        const auto left = noise (1, length, 10u + (uint32_t) type);
        const auto right = noise (1, length, 20u + (uint32_t) type);

        const auto stereoInput = [] (const juce::AudioBuffer<float>& l, const juce::AudioBuffer<float>& r)
        {
            return Stereo { { l.getReadPointer (0), l.getReadPointer (0) + length },
                            { r.getReadPointer (0), r.getReadPointer (0) + length } };
        };
        const auto freshEngine = [&]
        {
            auto engine = makeEngine (type);
            prepare (*engine, 48000.0f, blockSize, processorDefaults);
            return engine;
        };
        const auto stereoRef = renderStereo (*freshEngine(), stereoInput (left, right), blockSize);
        // Mono-to-stereo reference: the left signal feeds both engine inputs.
        const auto dualRef = renderStereo (*freshEngine(), stereoInput (left, left), blockSize);
        const auto monoRef = renderMono (*freshEngine(), { left.getReadPointer (0), left.getReadPointer (0) + length }, blockSize);

        auto stereo = preparedProcessor (type, 48000.0, blockSize);
        juce::AudioBuffer<float> signal (2, length);
        signal.copyFrom (0, 0, left, 0, 0, length);
        signal.copyFrom (1, 0, right, 0, 0, length);
        render (*stereo, signal, blockSize);

        // One input feeding two outputs: the right channel starts as a copy of the left.
        auto monoToStereo = preparedProcessor (type, 48000.0, blockSize, 1, 2);
        juce::AudioBuffer<float> dual (2, length);
        dual.copyFrom (0, 0, left, 0, 0, length);
        // The right channel starts silent; the processor must fill it from the left, or the dual
        // reference would not match.
        dual.clear (1, 0, length);
        render (*monoToStereo, dual, blockSize);

        auto mono = preparedProcessor (type, 48000.0, blockSize, 1, 1);
        auto single = left;
        render (*mono, single, blockSize);

        // ASSERT stops at the first mismatching sample rather than flooding the log.
        for (int i = 0; i < length; ++i)
        {
            ASSERT_EQ (signal.getSample (0, i), stereoRef.left[(size_t) i]) << i;
            ASSERT_EQ (signal.getSample (1, i), stereoRef.right[(size_t) i]) << i;
            ASSERT_EQ (dual.getSample (0, i), dualRef.left[(size_t) i]) << i;
            ASSERT_EQ (dual.getSample (1, i), dualRef.right[(size_t) i]) << i;
            ASSERT_EQ (single.getSample (0, i), monoRef[(size_t) i]) << i;
        }
    }
}

TEST (ProcessorBlock, FullyOffPassesTheInputBitExact)
{
    for (const auto& [ins, outs] : { std::pair<int, int> { 2, 2 }, { 1, 2 }, { 1, 1 } })
    {
        SCOPED_TRACE (std::to_string (ins) + " in, " + std::to_string (outs) + " out");
        auto p = makeProcessor (ins, outs);
        setParameter (*p, Processor::onBypassIndex, 0.0f);
        p->prepareToPlay (44100.0, 512);

        // The buffer has as many channels as the wider side; output c is compared with input
        // channel min(c, ins - 1), so with one input both outputs must equal channel 0.
        auto signal = noise (std::max (ins, outs), 2048, 3);
        const auto input = signal;
        render (*p, signal, 512);

        for (int c = 0; c < outs; ++c)
            EXPECT_TRUE (bitEqual (signal, c, input, std::min (c, ins - 1))) << "channel " << c;

        // A reverb type picked while off takes over without a crossfade.
        setReverbType (*p, 3);
        render (*p, signal, 512);
        EXPECT_EQ (p->getCurrentEngine(), 3);
        EXPECT_FALSE (p->isCrossfading());
    }
}

TEST (ProcessorBlock, SwitchingOffRampsToDryInExactly2048SamplesAndClearsTheTail)
{
    auto p = preparedProcessor (1, 44100.0, 512);
    auto reference = preparedProcessor (1, 44100.0, 512);
    // Both run the same 4096 samples, so their engines hold identical tails when p is switched
    // off.
    renderAll ({ p.get(), reference.get() }, 4096, 4, 512);

    setParameter (*p, Processor::onBypassIndex, 0.0f);
    const auto input = noise (2, 3072, 5);
    // The reference stays on, so out[1] is the wet signal that the ramp fades out.
    const auto out = renderAll ({ p.get(), reference.get() }, 3072, 5, 512);

    // The dry signal's weight is 1 - w, where w steps down from 1 like a fade.
    expectMix (out[0], out[1], input, fadeWeights (3072, 2048));
    // Sample 2046 still carries 1/2048 of the wet signal; from sample 2047 to the end, 1025
    // samples, the output is the input exactly.
    EXPECT_NE (out[0].getSample (0, 2046), input.getSample (0, 2046));
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (out[0].getReadPointer (c, 2047), input.getReadPointer (c, 2047), 1025 * sizeof (float)), 0);

    // Switched on again on silence: the engine's old tail was cleared at switch-off.
    setParameter (*p, Processor::onBypassIndex, 1.0f);
    juce::AudioBuffer<float> silence (2, 4096);
    silence.clear();
    render (*p, silence, 512);
    // Any tail left from before the switch-off would show here as sound on silent input.
    EXPECT_EQ (silence.getMagnitude (0, 4096), 0.0f);
}

TEST (ProcessorBlock, ReverbTypeChangeCrossfadesOver2048SamplesAt48k)
{
    // The shimmer reference keeps running the old engine and the hall reference runs the new one
    // from preparation, giving both sides of the crossfade.
    auto p = preparedProcessor (4, 48000.0, 256);
    auto shimmer = preparedProcessor (4, 48000.0, 256);
    auto hall = preparedProcessor (1, 48000.0, 256);
    // At 48 kHz the ramp is 2048 samples, eight 256-sample blocks.
    EXPECT_EQ (p->getRampLength(), 2048);
    renderAll ({ p.get(), shimmer.get() }, 4096, 6, 256);

    setReverbType (*p, 1);
    auto out = renderAll ({ p.get(), shimmer.get(), hall.get() }, 3072, 7, 256);
    expectMix (out[0], out[1], out[2], fadeWeights (3072, 2048));
    EXPECT_EQ (p->getCurrentEngine(), 1);
    EXPECT_FALSE (p->isCrossfading());

    // Coming back, the shimmer engine (which keeps its memory through a plain
    // preparation) starts afresh: its old tail is gone.
    auto freshShimmer = preparedProcessor (4, 48000.0, 256);
    setReverbType (*p, 4);
    // Now hall is the outgoing side, out[1], and the fresh shimmer the incoming side, out[2].
    out = renderAll ({ p.get(), hall.get(), freshShimmer.get() }, 2560, 12, 256);
    expectMix (out[0], out[1], out[2], fadeWeights (2560, 2048));
}

// Blocks of 500 samples mean fade boundaries fall mid-block.
TEST (ProcessorBlock, AThirdEnginePickedMidFadeRestartsTheFadeFromTheCurrentEngine)
{
    auto p = preparedProcessor (0, 48000.0, 500);
    auto room = preparedProcessor (0, 48000.0, 500);
    auto plate = preparedProcessor (2, 48000.0, 500);
    renderAll ({ p.get(), room.get() }, 2000, 8, 500);

    setReverbType (*p, 1);
    renderAll ({ p.get(), room.get() }, 500, 9, 500);
    EXPECT_TRUE (p->isCrossfading());

    setReverbType (*p, 2);
    const auto out = renderAll ({ p.get(), room.get(), plate.get() }, 3000, 10, 500);
    // Outgoing is room and the weights run a full 2048 samples from the start, so the
    // half-finished hall fade leaves nothing in the output.
    expectMix (out[0], out[1], out[2], fadeWeights (3000, 2048));
    EXPECT_EQ (p->getCurrentEngine(), 2);
}

// A 1024-sample block sent to a processor prepared for 512 must match one prepared for 1024, so
// splitting it into prepared pieces changes no sample.
TEST (ProcessorBlock, ALongerBlockRunsInPreparedPiecesWithoutGrowingTheBuffers)
{
    auto p = preparedProcessor (0, 44100.0, 512);
    auto reference = preparedProcessor (0, 44100.0, 1024);

    // A crossfade in the long block uses all four scratch buffers.
    setReverbType (*p, 4);
    setReverbType (*reference, 4);
    auto block = noise (2, 1024, 11);
    auto referenceBlock = block;
    process (*p, block);
    process (*reference, referenceBlock);

    EXPECT_TRUE (bitEqual (block, 0, referenceBlock, 0));
    EXPECT_TRUE (bitEqual (block, 1, referenceBlock, 1));
    // The buffers were not grown to take the long block.
    EXPECT_EQ (p->getBlockSize(), 512);
    EXPECT_EQ (p->getAllocatedBlockSize(), 512);

    // A smaller preparation keeps the larger buffers.
    p->prepareToPlay (44100.0, 256);
    EXPECT_EQ (p->getBlockSize(), 256);
    EXPECT_EQ (p->getAllocatedBlockSize(), 512);
}

TEST (ProcessorBlock, RampLengthFollowsTheSampleRate)
{
    // The ramp doubles at 34050, 68000 and 136000 Hz, each boundary rate taking the longer ramp;
    // for example, 34049 Hz gives 1024 and 34050 Hz gives 2048.
    const std::pair<double, int> table[] = {
        { 22050.0, 1024 }, { 34049.0, 1024 }, { 34050.0, 2048 }, { 48000.0, 2048 }, { 67999.0, 2048 },
        { 68000.0, 4096 }, { 96000.0, 4096 }, { 135999.0, 4096 }, { 136000.0, 8192 }, { 192000.0, 8192 },
    };

    auto p = makeProcessor();
    for (const auto& [fs, length] : table)
    {
        // One processor, prepared again at each rate, shows the ramp length is recomputed on every
        // preparation.
        p->prepareToPlay (fs, 64);
        EXPECT_EQ (p->getRampLength(), length) << fs;
    }
}

} // namespace SOLMIRA_TEST_UNIT
