#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

/** Loading and timing of hosted plug-ins for the peer benchmark: everything
    runs on the calling thread, which must be the message thread. */
namespace PeerHost
{
    /** Loads the single plug-in of a VST3 bundle; `path` is the bundle or the
        shared object inside it. Null with `error` set when it cannot. */
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& path, double fs, int blockSize, juce::String& error);

    /** Loads the installed LV2 plug-in with this exact name. */
    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (juce::LV2PluginFormat& format, const juce::String& name, double fs, int blockSize, juce::String& error);

    /** Sets a choice parameter (found by name) to the choice with this text. */
    bool selectChoice (juce::AudioPluginInstance& plugin, const juce::String& parameterName, const juce::String& choice, juce::String& error);

    struct Run
    {
        double cpuSeconds = 0.0;
        juce::String problem; // empty when every output block was finite and audible
    };

    /** Prepares the plug-in, then processes `input` in place in `work` in
        blocks of `blockSize` and returns the thread CPU time of the
        processBlock calls alone (a few untimed blocks first settle any
        parameter change). */
    Run measure (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                 juce::AudioBuffer<float>& work, double fs, int blockSize);
} // namespace PeerHost
