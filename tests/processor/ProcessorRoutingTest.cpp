/*
 * Tests how host parameter changes reach the engines and the stored program. Each routed host
 * index reaches the matching parameter of every engine, and the on/bypass value is stored but
 * never sent to them. Out-of-range indices are ignored. A level change reaches the current engine
 * and, during a crossfade, only the incoming one, and redundant reverb selections leave the output
 * unchanged. The helpers check one parameter across all engines and build processors whose output
 * is the dry input at the dry level.
 */
#include "tests/processor/ProcessorTestSupport.h"

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

namespace
{
    // One host parameter index and the engine parameter index its value is written to.
    struct Route
    {
        int hostIndex;
        int engineIndex;
    };

    // Host index -> engine parameter index (DryLevel and WetLevel swap places).
    constexpr Route routes[] = { { 2, 1 }, { 3, 2 }, { 4, 3 }, { 5, 5 }, { 6, 4 } };

    // Checks that engine parameter engineIndex holds exactly value in every engine, naming the
    // engine and the index on failure.
    void expectEveryEngineHolds (Processor& p, int engineIndex, float value)
    {
        for (int e = 0; e < Processor::numEngines; ++e)
            EXPECT_EQ (p.getEngine (e).getParameter (engineIndex), value) << "engine " << e << " parameter " << engineIndex;
    }

    /** A processor whose engines pass the input at their dry level only (wet at 0). */
    std::unique_ptr<Processor> dryOnlyProcessor (int type)
    {
        auto p = makeProcessor();
        // Wet level 0 leaves only the dry signal, so the output can be compared with the input
        // scaled by the dry gain.
        setParameter (*p, Processor::wetLevelIndex, 0.0f);
        // Selected before prepareToPlay, so this engine is current from the first block, with no
        // fade in.
        setReverbType (*p, type);
        p->prepareToPlay (44100.0, 512);
        return p;
    }
} // namespace

TEST (ProcessorRouting, LevelToneReverbAndStereoChangesReachAllFiveEnginesAndTheProgram)
{
    auto p = makeProcessor();

    // Every route runs twice: before preparation the value must arrive at once, after it only once
    // the next block has been processed.
    for (const bool prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "after preparation" : "before preparation");
        if (prepared)
            p->prepareToPlay (48000.0, 256);

        for (const auto& route : routes)
        {
            p->parametersChanged = false;
            // Stereo is a switch, 1 before preparation and 0 after; the others get 0.125 times the
            // host index, plus 0.0625 once prepared, so host index 4 gives 0.5 and then 0.5625,
            // and each pass writes a value that differs from the last.
            const float value = route.hostIndex == Processor::stereoOnIndex ? (prepared ? 0.0f : 1.0f)
                                                                            : 0.125f * (float) route.hostIndex + (prepared ? 0.0625f : 0.0f);
            setParameter (*p, route.hostIndex, value);
            if (prepared)
            {
                // Once prepared, the engines take changes in turn at the next block.
                auto block = noise (2, 256, 19);
                process (*p, block);
            }

            expectEveryEngineHolds (*p, route.engineIndex, value);
            // The program stores the value under its host index, not the engine index it was
            // routed to.
            EXPECT_EQ (p->getStoredProgramValue (route.hostIndex), value);
            EXPECT_TRUE (p->parametersChanged);
        }
    }
}

TEST (ProcessorRouting, OnBypassIsStoredButNeverReachesTheEngines)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 256);

    setParameter (*p, Processor::onBypassIndex, 0.0f);
    EXPECT_EQ (p->getStoredProgramValue (Processor::onBypassIndex), 0.0f);
    EXPECT_TRUE (p->parametersChanged);
    // Engine parameter 0 stays at 1 although the host value was 0, and every engine still reports
    // on: the off value never reached them.
    expectEveryEngineHolds (*p, 0, 1.0f);
    for (int e = 0; e < Processor::numEngines; ++e)
        EXPECT_TRUE (p->getEngine (e).isOn());
}

TEST (ProcessorRouting, IndicesOutsideTheRecordsAreIgnored)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 256);
    p->parametersChanged = false;

    // 7 is one past the last host index, as the seven-entry value tables show, and -1 lies below
    // the first; both entry points must ignore them.
    for (const int index : { 7, -1 })
    {
        p->parameterValueChanged (index, 0.3f);
        p->handleParameterChange (index, 0.3f);
    }

    EXPECT_FALSE (p->parametersChanged);
    // No stored value moved: each still matches its host parameter.
    for (int i = 0; i < Processor::numHostParameters; ++i)
        EXPECT_EQ (p->getStoredProgramValue (i), p->getParameters()[i]->getValue()) << i;
}

TEST (ProcessorRouting, TheCurrentEngineIsToldOfALevelChange)
{
    auto p = dryOnlyProcessor (2);
    setParameter (*p, Processor::dryLevelIndex, 0.25f);

    const auto input = noise (2, 8192, 20);
    auto output = input;
    render (*p, output, 512);

    // The dry level ramps from 1 to 0.5 within the first blocks and then stays there.
    for (int i = 4096; i < 8192; ++i)
        ASSERT_NEAR (output.getSample (0, i), 0.5f * input.getSample (0, i), 1e-6f) << i;
}

TEST (ProcessorRouting, DuringACrossfadeOnlyTheIncomingEngineIsToldOfAChange)
{
    // p switches from type 0 to type 1, while room and hall each run one of those engines alone as
    // references.
    auto p = dryOnlyProcessor (0);
    auto room = dryOnlyProcessor (0);
    auto hall = dryOnlyProcessor (1);

    setReverbType (*p, 1);
    auto first = noise (2, 512, 21);
    auto firstRoom = first, firstHall = first;
    render (*p, first, 512);
    render (*room, firstRoom, 512);
    render (*hall, firstHall, 512);
    // A single 512-sample block does not finish the fade, which lasts 2048 samples here.
    ASSERT_TRUE (p->isCrossfading());

    // The outgoing room engine keeps its dry level; the incoming hall ramps like a hall alone.
    setParameter (*p, Processor::dryLevelIndex, 0.25f);
    // Only the hall reference gets the new dry level; the room reference keeps the old one, as the
    // outgoing engine must.
    setParameter (*hall, Processor::dryLevelIndex, 0.25f);
    const auto input = noise (2, 2048, 22);
    auto output = input, outgoing = input, incoming = input;
    render (*p, output, 512);
    render (*room, outgoing, 512);
    render (*hall, incoming, 512);

    // g is the outgoing engine's gain: after the first 512 samples of a 2048-sample fade it is 1 -
    // 512/2048 = 0.75.
    float g = 1.0f - 512.0f / 2048.0f;
    for (int i = 0; i < 2048; ++i)
    {
        // Lowered by 1/2048 before each sample and held at 0: sample 0 uses 0.75 - 1/2048, and g
        // reaches 0 at sample 1535, after which the output is the incoming engine alone.
        g = std::max (0.0f, g - 1.0f / 2048.0f);
        const float expected = (1.0f - g) * incoming.getSample (0, i) + g * outgoing.getSample (0, i);
        ASSERT_NEAR (output.getSample (0, i), expected, 1e-6f) << i;
    }
}

TEST (ProcessorRouting, NoSwitchStartsBeforeTheFirstPreparationOrTowardsThePendingEngine)
{
    // The reference never gets the redundant selections; the outputs must not tell them apart.
    auto p = makeProcessor();
    auto reference = makeProcessor();
    for (auto* q : { p.get(), reference.get() })
    {
        setReverbType (*q, 2);
        q->prepareToPlay (44100.0, 256);
    }

    // Renders the same noise through both processors in 256-sample blocks and demands identical
    // bits on both channels.
    const auto runBoth = [&] (int length, uint32_t seed)
    {
        auto a = noise (2, length, seed), b = a;
        render (*p, a, 256);
        render (*reference, b, 256);
        EXPECT_TRUE (bitEqual (a, 0, b, 0));
        EXPECT_TRUE (bitEqual (a, 1, b, 1));
    };

    runBoth (256, 23);
    EXPECT_EQ (p->getCurrentEngine(), 2);
    EXPECT_FALSE (p->isCrossfading());

    // Selecting the engine that is already current must start nothing.
    setReverbType (*p, 2);
    runBoth (256, 24);
    EXPECT_FALSE (p->isCrossfading());

    for (auto* q : { p.get(), reference.get() })
        setReverbType (*q, 4);
    runBoth (256, 25);
    EXPECT_TRUE (p->isCrossfading());

    // Type 4 is still the pending engine, so selecting it again must neither restart nor disturb
    // the fade; afterwards engine 4 must be current.
    setReverbType (*p, 4);
    runBoth (2048, 26);
    EXPECT_EQ (p->getCurrentEngine(), 4);
}

} // namespace SOLMIRA_TEST_UNIT
