#include "tests/processor/ProcessorTestSupport.h"
#include <climits>
#include <limits>

namespace SOLMIRA_TEST_UNIT {

// Values a host hands over that no parameter or buffer may take as they are:
// a NaN parameter value and an absurd announced block size.

using namespace ProcessorTestSupport;

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    /** A prepared processor with every parameter away from its default. */
    std::unique_ptr<Processor> preparedWithValues()
    {
        auto p = makeProcessor();
        setReverbType (*p, 1);
        setParameter (*p, Processor::stereoOnIndex, 1.0f);
        setParameter (*p, Processor::reverbIndex, 0.3f);
        setParameter (*p, Processor::toneIndex, 0.8f);
        setParameter (*p, Processor::wetLevelIndex, 0.7f);
        setParameter (*p, Processor::dryLevelIndex, 0.6f);
        p->prepareToPlay (48000.0, 512);
        return p;
    }

    juce::String stateText (const Processor& p)
    {
        return p.createStateXml (false).toString();
    }

    bool silent (const juce::AudioBuffer<float>& buffer)
    {
        return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f;
    }
} // namespace

TEST (HostValues, ANaNLeavesEveryParameterProgramAndSoundAsTheyWere)
{
    for (int index = 0; index < Processor::numHostParameters; ++index)
    {
        for (const bool listenersTold : { true, false })
        {
            SCOPED_TRACE ("parameter " + std::to_string (index) + (listenersTold ? ", listeners told" : ", value set alone"));
            auto p = preparedWithValues();
            auto reference = preparedWithValues();
            auto warmUp = noise (2, 2048, 41), warmUpCopy = warmUp;
            render (*p, warmUp, 512);
            render (*reference, warmUpCopy, 512);

            auto* parameter = p->getParameters()[index];
            const float before = parameter->getValue();
            if (listenersTold)
                parameter->setValueNotifyingHost (notANumber);
            else
                parameter->setValue (notANumber); // a host that skips the notification

            if (listenersTold)
            {
                EXPECT_EQ (parameter->getValue(), before) << "the parameter returns to its value";
            }
            EXPECT_EQ (p->getStoredProgramValue (index), reference->getStoredProgramValue (index)) << "the program keeps its value";
            EXPECT_FALSE (stateText (*p).containsIgnoreCase ("nan"));
            EXPECT_EQ (stateText (*p), stateText (*reference));

            auto a = noise (2, 8192, 43), b = a;
            render (*p, a, 512);
            render (*reference, b, 512);
            EXPECT_FALSE (silent (a));
            EXPECT_TRUE (bitEqual (a, 0, b, 0) && bitEqual (a, 1, b, 1)) << "the sound goes on as without the NaN";
        }
    }
}

TEST (HostValues, InfiniteValuesAreKeptToTheEndOfTheRange)
{
    for (const float value : { infinity, -infinity })
    {
        auto p = preparedWithValues();
        auto reference = preparedWithValues();
        setParameter (*p, Processor::wetLevelIndex, value);
        setParameter (*reference, Processor::wetLevelIndex, value > 0.0f ? 1.0f : 0.0f);

        EXPECT_EQ (p->getParameters()[Processor::wetLevelIndex]->getValue(), value > 0.0f ? 1.0f : 0.0f);
        EXPECT_EQ (p->getStoredProgramValue (Processor::wetLevelIndex), value > 0.0f ? 1.0f : 0.0f);
        EXPECT_FALSE (stateText (*p).containsIgnoreCase ("inf"));
        EXPECT_EQ (stateText (*p), stateText (*reference));
    }
}

// A value a host sets that no setting has: a switch between off and on, or
// anything outside 0..1. Where it arrives it becomes the value it stands for
// (a switch is on from 0.5 up; the rest is kept to the range), and from then
// on the parameter, the audio, the program, the written state and preset,
// their restores and the modified check all agree on that value: each case
// against a processor given that value plainly.
TEST (HostValues, EveryHostValueIsHeldAsTheSettingItStandsFor)
{
    struct Case
    {
        int index;
        float sent;
        float held;
    };
    constexpr float huge = 1e30f;
    const Case cases[] = {
        { Processor::onBypassIndex, 0.25f, 0.0f },   { Processor::onBypassIndex, 0.4999f, 0.0f },
        { Processor::onBypassIndex, 0.5f, 1.0f },    { Processor::onBypassIndex, 0.75f, 1.0f },
        { Processor::onBypassIndex, 2.0f, 1.0f },    { Processor::onBypassIndex, -1.0f, 0.0f },
        { Processor::onBypassIndex, huge, 1.0f },    { Processor::onBypassIndex, -huge, 0.0f },
        { Processor::stereoOnIndex, 0.25f, 0.0f },   { Processor::stereoOnIndex, 0.4999f, 0.0f },
        { Processor::stereoOnIndex, 0.5f, 1.0f },    { Processor::stereoOnIndex, 0.75f, 1.0f },
        { Processor::stereoOnIndex, 1.0001f, 1.0f }, { Processor::stereoOnIndex, 2.0f, 1.0f },
        { Processor::stereoOnIndex, -1.0f, 0.0f },   { Processor::stereoOnIndex, huge, 1.0f },
        { Processor::reverbTypeIndex, 2.0f, 1.0f },  { Processor::reverbTypeIndex, 1.0001f, 1.0f },
        { Processor::reverbTypeIndex, huge, 1.0f },  { Processor::reverbTypeIndex, -1.0f, 0.0f },
        { Processor::reverbTypeIndex, -huge, 0.0f }, { Processor::reverbTypeIndex, 0.3f, 0.25f },
        { Processor::reverbIndex, 2.0f, 1.0f },      { Processor::reverbIndex, -huge, 0.0f },
        { Processor::toneIndex, 1.0001f, 1.0f },     { Processor::toneIndex, -1.0f, 0.0f },
        { Processor::wetLevelIndex, huge, 1.0f },    { Processor::wetLevelIndex, -0.5f, 0.0f },
        { Processor::dryLevelIndex, 1.0001f, 1.0f }, { Processor::dryLevelIndex, -huge, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("parameter " + std::to_string (c.index) + " sent " + std::to_string (c.sent));
        auto p = preparedWithValues();
        auto reference = preparedWithValues();
        setParameter (*p, c.index, c.sent);
        setParameter (*reference, c.index, c.held);
        auto* parameter = p->getParameters()[c.index];

        EXPECT_EQ (parameter->getValue(), c.held) << "what the host reads back";
        EXPECT_EQ (p->getStoredProgramValue (c.index), c.held) << "the program";
        EXPECT_EQ (stateText (*p), stateText (*reference)) << "the state";
        const auto preset = p->createStateXml (true);
        EXPECT_EQ (preset.toString(), reference->createStateXml (true).toString()) << "the preset";
        EXPECT_FALSE (p->isPresetModified (&preset)) << "a preset just saved";

        juce::MemoryBlock state;
        p->getStateInformation (state);
        auto restored = makeProcessor();
        restored->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (restored->getParameters()[c.index]->getValue(), c.held) << "after a state restore";
        auto loaded = makeProcessor();
        loaded->restoreStateXml (&preset, true);
        EXPECT_NEAR (loaded->getParameters()[c.index]->getValue(), c.held, 1e-6f) << "after a preset load";

        auto a = noise (2, 8192, 51), b = a;
        render (*p, a, 512);
        render (*reference, b, 512);
        EXPECT_TRUE (bitEqual (a, 0, b, 0) && bitEqual (a, 1, b, 1)) << "the sound";
        for (int e = 0; e < Processor::numEngines; ++e)
            EXPECT_EQ (p->getEngine (e).isStereoOn(), reference->getEngine (e).isStereoOn()) << "engine " << e;
    }
}

// A stored value turned into an index (the reverb type, written as its
// number) gives a valid one for any value a document or host could leave.
TEST (HostValues, AReverbTypeFarOutOfRangeIsWrittenAsTheLastType)
{
    auto p = makeProcessor();
    setParameter (*p, Processor::reverbTypeIndex, 1e30f);
    const auto preset = p->createStateXml (true).toString();
    EXPECT_TRUE (preset.contains (">4<")) << preset;
    EXPECT_FALSE (preset.contains ("1073741836"));
    EXPECT_EQ (p->getCurrentEngine(), 0); // unprepared: nothing switched
    p->prepareToPlay (48000.0, 256);
    EXPECT_EQ (p->getCurrentEngine(), 4);
}

TEST (HostValues, AbsurdAnnouncedBlockSizesPrepareTheBoundAndSoundTheSame)
{
    constexpr int length = 40000;
    for (const int announced : { 1000000000, INT_MAX, 8193 })
    {
        for (int type = 0; type < Processor::numEngines; ++type)
        {
            SCOPED_TRACE ("announced " + std::to_string (announced) + ", engine " + std::to_string (type));
            auto p = makeProcessor();
            setReverbType (*p, type);
            p->prepareToPlay (48000.0, announced);
            EXPECT_EQ (p->getBlockSize(), 8192);
            EXPECT_EQ (p->getAllocatedBlockSize(), 8192);

            // Against a processor prepared as hosts usually do, in steady blocks.
            auto reference = makeProcessor();
            setReverbType (*reference, type);
            reference->prepareToPlay (48000.0, 512);

            auto a = noise (2, length, 47), b = a;
            render (*p, a, 20000);
            render (*reference, b, 512);
            EXPECT_FALSE (silent (a));
            EXPECT_TRUE (bitEqual (a, 0, b, 0) && bitEqual (a, 1, b, 1));
        }
    }
}

} // namespace SOLMIRA_TEST_UNIT
