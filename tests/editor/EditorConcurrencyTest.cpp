#include "tests/editor/EditorTestSupport.h"
#include <random>
#include <thread>

namespace SOLMIRA_TEST_UNIT {

// The editor opened, refreshed and closed on the message thread while another
// thread (the host's automation) moves every parameter. The editor registers
// no listener, so nothing of it runs on the automating thread; under
// ThreadSanitizer this shows the flags and values it reads are shared safely.

using EditorTest::EditorFixture;
using Processor = SolmiraHX2719AudioProcessor;

using EditorConcurrency = EditorFixture;

TEST_F (EditorConcurrency, OpensRefreshesAndClosesWhileAnotherThreadAutomatesEveryParameter)
{
    processor.removeListener (&host); // the stand-in host counts on one thread only
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> changes { 0 };
    std::thread automation ([&]
    {
        std::mt19937 random (2719);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        while (running)
        {
            for (int i = 0; i < Processor::numHostParameters; ++i)
                processor.getParameters()[i]->setValueNotifyingHost (unit (random));
            ++changes;
            std::this_thread::yield();
        }
    });

    for (int round = 0; round < 4; ++round)
    {
        openEditor (true);
        for (int tick = 0; tick < 6; ++tick)
        {
            editor->timerCallback();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        editor.reset();
    }

    // One editor stays open through the end of the automation and shows its last values.
    openEditor (true);
    while (changes < 50)
        std::this_thread::yield();
    running = false;
    automation.join();
    editor->timerCallback();

    EXPECT_EQ (widget<juce::Button> ("bypassButton_").getToggleState(), parameter (Processor::onBypassIndex) >= 0.5f);
    EXPECT_EQ (widget<juce::Button> ("stereoOnButton_").getToggleState(), parameter (Processor::stereoOnIndex) >= 0.5f);
    EXPECT_DOUBLE_EQ (widget<ZendraKnob> ("typeKnob_").getValue(), processor.reverbTypeParameter->getIndex() * 0.25);
    const std::pair<const char*, int> knobs[] = { { "reverbKnob_", Processor::reverbIndex },
                                                  { "toneKnob_", Processor::toneIndex },
                                                  { "wetLevelKnob_", Processor::wetLevelIndex },
                                                  { "dryLevelKnob_", Processor::dryLevelIndex } };
    for (const auto& [name, index] : knobs)
        EXPECT_NEAR (widget<ZendraKnob> (name).getValue(), parameter (index), 1e-5) << name;
}

} // namespace SOLMIRA_TEST_UNIT
