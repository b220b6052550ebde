#include "tests/processor/PatchDocumentTestSupport.h"
#include "tests/support/HostCallRecorder.h"
#include <chrono>
#include <future>

namespace SOLMIRA_TEST_UNIT {

// What the host hears when whole sets of values are pushed into the
// parameters: the host's own loads carry no edit gesture, the editor's carry
// one per changed value, and none of it reaches the host while the
// resynchronisation lock is held or processing is suspended.

using namespace PatchDocumentTestSupport;

namespace
{
    // Differs from the initial values in every parameter.
    constexpr float otherSet[numValues] = { 0.0f, 0.75f, 1.0f, 0.25f, 0.125f, 0.875f, 0.375f };

    void fill (Program& program, int set, const float (&values)[numValues])
    {
        for (int i = 0; i < numValues; ++i)
            program.setValue (set, i, values[i]);
    }

    void expectParameters (Processor& p, const float (&values)[numValues], const std::string& what)
    {
        for (int i = 0; i < numValues; ++i)
            EXPECT_EQ (p.getParameters()[i]->getValue(), values[i]) << what << ", parameter " << i;
    }

    void expectHeardAfterwards (const HostCallRecorder& recorder, const std::string& what)
    {
        EXPECT_EQ (recorder.underLock, 0) << what;
        EXPECT_EQ (recorder.whileSuspended, 0) << what;
        EXPECT_EQ (recorder.unbalanced, 0) << what;
        EXPECT_FALSE (recorder.anyGestureOpen()) << what;
        // Raised once by the push itself, never by a value the host is told of.
        EXPECT_LE (recorder.flagRaisedAtChange, 1) << what;
    }

    /** The document text of a preset file holding the given values. */
    juce::String presetHolding (const float (&values)[numValues])
    {
        auto source = makeProcessor();
        for (int i = 0; i < numValues; ++i)
            setParameter (*source, i, values[i]);
        return text (source->createStateXml (true));
    }
} // namespace

TEST (ProcessorHostCalls, TheHostsOwnLoadsCarryNoGestureAndAnnounceEveryValueAfterwards)
{
    struct Case
    {
        const char* name;
        bool prepared;
        std::function<void (Processor&)> load;
    };

    // A host state whose current program's set is otherSet, and a program
    // chunk (restored into the current program) holding it.
    auto source = makeProcessor();
    fill (source->getProgram (2), 0, otherSet);
    source->setCurrentProgram (2);
    juce::MemoryBlock state, chunk;
    source->getStateInformation (state);
    source->getCurrentProgramStateInformation (chunk);
    const auto preset = juce::parseXML (presetHolding (otherSet));

    const Case cases[] = {
        { "program change", true, [] (Processor& p) { p.setCurrentProgram (2); } },
        { "program change before preparation", false, [] (Processor& p) { p.setCurrentProgram (2); } },
        { "host state", true, [&] (Processor& p) { p.setStateInformation (state.getData(), (int) state.getSize()); } },
        { "program chunk", true,
          [&] (Processor& p) { p.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize()); } },
        { "preset document, host's", true, [&] (Processor& p) { p.restoreStateXml (preset.get(), true); } },
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        if (c.prepared)
            p->prepareToPlay (44100.0, 256);
        fill (p->getProgram (2), 0, otherSet);

        HostCallRecorder recorder (*p);
        c.load (*p);

        expectParameters (*p, otherSet, c.name);
        EXPECT_EQ (recorder.totalBegins(), 0) << c.name;
        for (int i = 0; i < numValues; ++i)
            EXPECT_EQ (recorder.changes[(size_t) i], 1) << c.name << ", parameter " << i;
        EXPECT_EQ (recorder.outsideGesture, numValues) << c.name;
        expectHeardAfterwards (recorder, c.name);
    }
}

TEST (ProcessorHostCalls, AnEditorPresetLoadIsOneGesturePerChangedValue)
{
    struct Case
    {
        const char* name;
        juce::String values;
        std::array<int, numValues> gestures;
        float tone;
    };

    // The processor starts at the initial values: onBypass on, type 0, stereo
    // off, the rest 0.5.
    const Case cases[] = {
        { "a whole preset", presetHolding (otherSet), { 1, 1, 1, 1, 1, 1, 1 }, otherSet[Processor::toneIndex] },
        { "two values changed, two kept",
          presetFile (valueElement ("tone", "0.20000") + valueElement ("reverb", "0.50000")
                      + valueElement ("reverbType", "3") + valueElement ("dryLevel", "0.50000")),
          { 0, 1, 0, 0, 1, 0, 0 }, 0.2f },
        { "named twice, back to where it was",
          presetFile (valueElement ("tone", "0.90000") + valueElement ("tone", "0.50000")), { 0, 0, 0, 0, 0, 0, 0 }, 0.5f },
        { "named twice, moved twice",
          presetFile (valueElement ("tone", "0.90000") + valueElement ("tone", "0.70000")), { 0, 0, 0, 0, 1, 0, 0 }, 0.7f },
    };

    for (const auto& c : cases)
    {
        for (const bool prepared : { false, true })
        {
            const std::string what = std::string (c.name) + (prepared ? ", prepared" : "");
            auto p = makeProcessor();
            if (prepared)
                p->prepareToPlay (48000.0, 256);
            const auto file = juce::File::createTempFile (".zspr");
            ASSERT_TRUE (file.replaceWithText (c.values)) << what;

            HostCallRecorder recorder (*p);
            EXPECT_EQ (p->loadPresetFile (file, Processor::PushOrigin::editor), PatchLoadResult::loaded) << what;
            file.deleteFile();

            EXPECT_FLOAT_EQ (p->toneParameter->get(), c.tone) << what;
            for (int i = 0; i < numValues; ++i)
            {
                EXPECT_EQ (recorder.begins[(size_t) i], c.gestures[(size_t) i]) << what << ", parameter " << i;
                EXPECT_EQ (recorder.ends[(size_t) i], c.gestures[(size_t) i]) << what << ", parameter " << i;
                EXPECT_EQ (recorder.changes[(size_t) i], c.gestures[(size_t) i]) << what << ", parameter " << i;
            }
            EXPECT_EQ (recorder.outsideGesture, 0) << what;
            expectHeardAfterwards (recorder, what);

            // The live set holds what the parameters hold (stored as read, within the document's rounding).
            for (int i = 0; i < numValues; ++i)
                EXPECT_NEAR (p->getStoredProgramValue (i), p->getParameters()[i]->getValue(), 1e-5f) << what << ", parameter " << i;
        }
    }
}

TEST (ProcessorHostCalls, AHostThatAnswersAValueIsHeardAndNeverBlocked)
{
    // A host that answers the announcement of the reverb value by moving the
    // tone itself, after asking its own thread for the processor's state
    // (which takes the resynchronisation lock): neither waits on the other,
    // and the tone it set is routed like any other change.
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 256);
    fill (p->getProgram (4), 0, otherSet);

    struct AnsweringHost final : public juce::AudioProcessorListener
    {
        explicit AnsweringHost (Processor& q) : p (q) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            if (index != Processor::reverbIndex || answered)
                return;
            answered = true;
            auto stateOnItsThread = std::async (std::launch::async, [this]
            {
                juce::MemoryBlock state;
                p.getStateInformation (state);
                return state.getSize();
            });
            stateInTime = stateOnItsThread.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
            p.getParameters()[Processor::toneIndex]->setValueNotifyingHost (0.0625f);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        Processor& p;
        bool answered = false;
        bool stateInTime = false;
    } host (*p);

    p->addListener (&host);
    p->setCurrentProgram (4);
    p->removeListener (&host);

    EXPECT_TRUE (host.answered);
    EXPECT_TRUE (host.stateInTime);
    EXPECT_EQ (p->toneParameter->get(), 0.0625f);
    EXPECT_EQ (p->getStoredProgramValue (Processor::toneIndex), 0.0625f);
    EXPECT_EQ (p->getProgram (4).getValue (0, Processor::toneIndex), 0.0625f);
}

} // namespace SOLMIRA_TEST_UNIT
