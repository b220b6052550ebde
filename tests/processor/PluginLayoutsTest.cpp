#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <cmath>

// JUCE 7.0.5's host turns a layout of 40 channels or more into a VST3 speaker
// arrangement by shifting a 64-bit mask past its width; the sanitizer build
// stops there, in the host's code, so it asks for those layouts only without.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define SOLMIRA_HOST_SHIFTS_PAST_THE_MASK_STOPS 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__)
 #define SOLMIRA_HOST_SHIFTS_PAST_THE_MASK_STOPS 1
#endif

namespace SOLMIRA_TEST_UNIT {

// Layouts a host may ask of the built VST3 module, through JUCE's VST3
// hosting: each is refused, or accepted and then processed; none crashes.
// From 9 to 39 channels the wrapper itself refuses, and from 40 it accepted
// and then crashed copying channels it could not map, so the module refuses
// above 8. A host switches buses off rather than asking for an empty layout,
// which VST3 does not let a plug-in refuse: the processor refuses a layout
// without output, the wrapper then runs it with its buses on and hands the
// host silence, and the processor returns at once from a block without channels.

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        const auto bundle = juce::File (SOLMIRA_VST3_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
        format.findAllTypesForFile (types, bundle.getFullPathName());
        if (types.isEmpty())
            return nullptr;
        juce::String error;
        return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    }

    juce::AudioChannelSet busOf (int channels)
    {
        return channels == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::canonicalChannelSet (channels);
    }
} // namespace

TEST (PluginLayouts, EveryLayoutIsRefusedOrProcessed)
{
    const struct { int ins, outs; bool accepted; } cases[] = {
        { 0, 0, true },  { 0, 2, true },    { 2, 0, true },    { 1, 1, true },  { 1, 2, true },
        { 2, 2, true },  { 8, 8, true },    { 48, 48, false }, { 64, 64, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.ins) + " in, " + std::to_string (c.outs) + " out");
#if SOLMIRA_HOST_SHIFTS_PAST_THE_MASK_STOPS
        if (std::max (c.ins, c.outs) >= 40)
            continue;
#endif
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference (0) = busOf (c.ins);
        layout.outputBuses.getReference (0) = busOf (c.outs);
        EXPECT_EQ (plugin->setBusesLayout (layout), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ (plugin->getTotalNumInputChannels(), c.ins);
            EXPECT_EQ (plugin->getTotalNumOutputChannels(), c.outs);
        }

        // Whatever layout it kept, it processes, and the reverb is heard on
        // the output when there is an input.
        plugin->prepareToPlay (48000.0, 512);
        const int ins = plugin->getTotalNumInputChannels();
        const int channels = std::max (ins, plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        float tail = 0.0f;
        for (int b = 0; b < 8; ++b)
        {
            buffer.clear();
            if (b == 0)
                for (int c = 0; c < ins; ++c)
                    buffer.setSample (c, 0, 0.5f);
            plugin->processBlock (buffer, midi);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
            if (b > 0)
                tail = std::max (tail, buffer.getMagnitude (0, 512));
        }
        if (ins > 0 && plugin->getTotalNumOutputChannels() > 0)
        {
            EXPECT_GT (tail, 0.0f);
        }
        plugin->releaseResources();
    }
}

} // namespace SOLMIRA_TEST_UNIT
