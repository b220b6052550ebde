#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <random>

namespace SOLMIRA_TEST_UNIT {

// The built VST3 bundle, loaded through JUCE's own VST3 hosting as a host would.

namespace
{
    juce::File bundle()
    {
        // <bundle>/Contents/<arch>-linux/<name>.so
        return juce::File (SOLMIRA_VST3_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double fs = 44100.0, int blockSize = 512)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle().getFullPathName());
        EXPECT_EQ (types.size(), 1) << bundle().getFullPathName();
        if (types.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], fs, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    void fillNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random, float amplitude = 0.25f)
    {
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, dist (random));
    }

    /** Processes one block of noise; false if any output sample is not finite or implausibly loud. */
    bool processNoise (juce::AudioPluginInstance& plugin, int channels, int n, std::mt19937& random, float* peak = nullptr)
    {
        juce::AudioBuffer<float> buffer (channels, n);
        fillNoise (buffer, random);
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (buffer.getSample (c, i)) || std::abs (buffer.getSample (c, i)) > 100.0f)
                    return false;
        if (peak != nullptr)
            *peak = std::max (*peak, buffer.getMagnitude (0, n));
        return true;
    }

    juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, int index)
    {
        return plugin.getParameters()[index];
    }
} // namespace

TEST (PluginHost, ShowsItsNameParametersAndPrograms)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Solmira HX2719");

    struct Expected
    {
        const char* id;
        const char* name;
        float defaultValue;
    };
    const Expected table[] = {
        { "Shx4_000000", "onBypass", 1.0f }, { "Shx4_000010", "reverbType", 0.0f },
        { "Shx4_000100", "stereoOn", 0.0f }, { "Shx4_000200", "reverb", 0.5f },
        { "Shx4_000300", "tone", 0.5f },     { "Shx4_000400", "wetLevel", 0.5f },
        { "Shx4_000500", "dryLevel", 0.5f },
    };

    // Our seven, then the wrapper's own bypass and program parameters.
    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 9);
    for (int i = 0; i < 7; ++i)
    {
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        // VST3 identifies a parameter by a number; the wrapper hashes our identifier into it.
        const auto vstId = (juce::uint32) juce::String (table[i].id).hashCode() & 0x7fffffffu;
        EXPECT_EQ (p->getParameterID(), juce::String (vstId)) << table[i].id;
        EXPECT_EQ (p->getName (100), table[i].name);
        EXPECT_FLOAT_EQ (p->getDefaultValue(), table[i].defaultValue) << table[i].name;
        EXPECT_FLOAT_EQ (p->getValue(), table[i].defaultValue) << table[i].name;
        EXPECT_TRUE (p->isAutomatable());
    }

    ASSERT_EQ (plugin->getNumPrograms(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (plugin->getProgramName (i), "Init") << i;
}

TEST (PluginHost, ProcessesEveryEngineAtEveryRateAndBlockSizeUnderAutomation)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    std::mt19937 random (2719);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE ("rate " + juce::String (fs).toStdString());
        plugin->prepareToPlay (fs, 4096);

        // Fixed sizes from 1 to 4096, then random ones, each engine in turn.
        std::vector<int> sizes { 1, 2, 3, 17, 64, 255, 256, 1000, 1024, 4096 };
        std::uniform_int_distribution<int> anySize (1, 4096);
        for (int i = 0; i < 10; ++i)
            sizes.push_back (anySize (random));

        float peak = 0.0f;
        for (size_t b = 0; b < sizes.size(); ++b)
        {
            // Every parameter moves before every block; the type steps through all five.
            for (int index = 2; index < 7; ++index)
                parameter (*plugin, index)->setValue (unit (random));
            parameter (*plugin, 1)->setValue ((float) ((b / 2) % 5) / 4.0f);
            parameter (*plugin, 0)->setValue (b % 9 == 8 ? 0.0f : 1.0f);

            ASSERT_TRUE (processNoise (*plugin, 2, sizes[b], random, &peak)) << "block " << b << " of " << sizes[b];
        }
        EXPECT_GT (peak, 0.0f);
        plugin->releaseResources();
    }
}

TEST (PluginHost, MonoInputLayoutsWork)
{
    for (const auto& out : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        layout.outputBuses.getReference (0) = out;
        ASSERT_TRUE (plugin->setBusesLayout (layout)) << out.getDescription();

        plugin->prepareToPlay (48000.0, 512);
        std::mt19937 random (7);
        float peak = 0.0f;
        for (int b = 0; b < 8; ++b)
            ASSERT_TRUE (processNoise (*plugin, out.size(), 512, random, &peak));
        EXPECT_GT (peak, 0.0f);
    }
}

TEST (PluginHost, AReverbTypeChangeIsHeardAsACrossfade)
{
    auto switched = load (48000.0, 256);
    auto steady = load (48000.0, 256);
    ASSERT_TRUE (switched != nullptr && steady != nullptr);

    std::mt19937 random (11);
    juce::AudioBuffer<float> input (2, 256);
    juce::MidiBuffer midi;
    std::vector<float> difference;

    for (auto* plugin : { switched.get(), steady.get() })
        plugin->prepareToPlay (48000.0, 256);

    for (int b = 0; b < 24; ++b)
    {
        if (b == 16)
            parameter (*switched, 1)->setValue (0.25f); // Hall

        fillNoise (input, random);
        juce::AudioBuffer<float> a (input), s (input);
        switched->processBlock (a, midi);
        steady->processBlock (s, midi);
        if (b >= 16)
            for (int i = 0; i < 256; ++i)
                difference.push_back (std::abs (a.getSample (0, i) - s.getSample (0, i)));
    }

    // The new engine's weight grows linearly over 2048 samples at 48 kHz, so
    // the two outputs part slowly at first; an abrupt switch would part at once.
    const auto meanOver = [&] (size_t from, size_t to)
    {
        return std::accumulate (difference.begin() + (long) from, difference.begin() + (long) to, 0.0) / (double) (to - from);
    };
    const double start = meanOver (0, 128);
    const double middle = meanOver (960, 1088);
    const double end = meanOver (1920, 2048);
    EXPECT_GT (end, 0.0);
    EXPECT_LT (start, 0.15 * end);
    EXPECT_LT (start, middle);
    EXPECT_LT (middle, end);
}

TEST (PluginHost, StateRestoresEveryParameterInASecondInstance)
{
    auto original = load();
    auto restored = load();
    ASSERT_TRUE (original != nullptr && restored != nullptr);

    const float values[7] = { 0.0f, 0.75f, 1.0f, 0.25f, 0.125f, 0.875f, 0.375f };
    original->prepareToPlay (44100.0, 512);
    for (int i = 0; i < 7; ++i)
        parameter (*original, i)->setValue (values[i]);
    std::mt19937 random (3);
    ASSERT_TRUE (processNoise (*original, 2, 512, random));

    juce::MemoryBlock state;
    original->getStateInformation (state);
    EXPECT_GT (state.getSize(), 0u);

    restored->prepareToPlay (44100.0, 512);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (processNoise (*restored, 2, 512, random));

    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (parameter (*restored, i)->getValue(), values[i], 1e-5f) << parameter (*restored, i)->getName (100);
}

// Host automation of every parameter the module shows (our seven, the
// wrapper's bypass and its Program parameter), with values no setting has,
// arrives on the audio thread before each block: every block stays finite,
// and a state saved afterwards holds each switch as the sound took it (on
// from 0.5 up), so a second instance restores what the first one played.
// The Program parameter is the wrapper's own, and JUCE 7.0.5 turns a value
// far outside 0..1 into a program number with an overflow (which the
// sanitizers report), so it gets the values inside the range only.
TEST (PluginHost, AnyValueOfAnyParameterIsProcessedAndRestoredAsPlayed)
{
    auto plugin = load (48000.0, 256);
    auto restored = load (48000.0, 256);
    ASSERT_TRUE (plugin != nullptr && restored != nullptr);
    plugin->prepareToPlay (48000.0, 256);
    std::mt19937 random (23);

    const float values[] = { 0.25f, 0.5f, 0.4999f, 2.0f, -1.0f, 1.0001f, 1e30f, -1e30f, 0.75f };
    const int count = plugin->getParameters().size();
    for (int index = 0; index < count; ++index)
    {
        const bool wrapperProgram = index == count - 1;
        for (const float value : values)
        {
            if (wrapperProgram && (value < 0.0f || value > 1.0f))
                continue;
            parameter (*plugin, index)->setValue (value);
            ASSERT_TRUE (processNoise (*plugin, 2, 256, random)) << parameter (*plugin, index)->getName (100) << " at " << value;
        }
    }

    // The switches last set between off and on: off and on.
    parameter (*plugin, 0)->setValue (0.5f);
    parameter (*plugin, 2)->setValue (0.25f);
    ASSERT_TRUE (processNoise (*plugin, 2, 256, random));
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (parameter (*restored, 0)->getValue(), 1.0f) << "onBypass";
    EXPECT_EQ (parameter (*restored, 2)->getValue(), 0.0f) << "stereoOn";
}

TEST (PluginHost, ReportsAnInfiniteTailSoHostsKeepTheReverb)
{
    // A host stops calling a plug-in once its input is silent and its
    // reported tail has passed; the module answers VST3's "infinite tail".
    for (const double fs : { 44100.0, 192000.0 })
    {
        auto plugin = load (fs, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (fs, 512);
        const double tail = plugin->getTailLengthSeconds();
        EXPECT_TRUE (std::isinf (tail) && tail > 0.0) << tail << " s at " << fs << " Hz";
    }
}

TEST (PluginHost, ARateNoEngineCanRunAtLeavesBlocksPassingThrough)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    std::mt19937 random (19);
    juce::MidiBuffer midi;

    for (const double fs : { 0.0, -48000.0, 1.0e10, 48000.0 })
    {
        SCOPED_TRACE ("rate " + juce::String (fs).toStdString());
        plugin->prepareToPlay (fs, 512);
        juce::AudioBuffer<float> input (2, 512);
        fillNoise (input, random);
        auto output = input;
        plugin->processBlock (output, midi);

        bool unchanged = true;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                unchanged = unchanged && output.getSample (c, i) == input.getSample (c, i);
        EXPECT_EQ (unchanged, fs != 48000.0) << "only a usable rate runs the reverb";
        plugin->releaseResources();
    }
}

} // namespace SOLMIRA_TEST_UNIT
