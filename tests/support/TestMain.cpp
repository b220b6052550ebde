#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// One JUCE initialiser for the whole test process: engines are action
// broadcasters and the processor uses the message machinery (no display needed).
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
