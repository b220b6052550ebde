/*
 * Hosts plug-ins for the peer benchmark. loadVst3 and loadLv2 find a plug-in description and hand
 * it to create, which rejects any instance that is not stereo in and out. selectChoice sets a
 * named choice parameter by its displayed text. measure settles an instance on untimed input, then
 * times one in-place pass over the whole input on the thread CPU clock and checks the output block
 * by block.
 */
#include "bench/peer/PeerHost.h"
#include "bench/PinkNoise.h"
#include <ctime>

namespace PeerHost
{
namespace
{
    // Counts only the calling thread's CPU time, so other threads and processes running meanwhile
    // are left out.
    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    std::unique_ptr<juce::AudioPluginInstance> create (juce::AudioPluginFormat& format, const juce::PluginDescription& description,
                                                       double fs, int blockSize, juce::String& error)
    {
        auto instance = format.createInstanceFromDescription (description, fs, blockSize, error);
        if (instance == nullptr)
            return nullptr;

        // Every contender gets the same stereo input and output.
        if (instance->getTotalNumInputChannels() != 2 || instance->getTotalNumOutputChannels() != 2)
        {
            error = description.name + " is not stereo in and out";
            return nullptr;
        }
        return instance;
    }

    void processBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& work, int from, int to, int blockSize)
    {
        juce::MidiBuffer midi;
        // The last block is shorter when the span is not a multiple: 0 to 1000 in 512-sample
        // blocks gives 512, then 488. One empty MIDI buffer serves every block.
        for (int start = from; start < to; start += blockSize)
        {
            // Refers to the work buffer in place: nothing is copied or allocated per block.
            juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, to - start));
            plugin.processBlock (block, midi);
        }
    }
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& path, double fs, int blockSize, juce::String& error)
{
    juce::File bundle (path);
    // A path to the shared object becomes its bundle folder, three levels up.
    if (bundle.existsAsFile()) // <bundle>/Contents/<arch>/<name>.so
        bundle = bundle.getParentDirectory().getParentDirectory().getParentDirectory();

    if (! bundle.isDirectory())
    {
        error = "no VST3 bundle at " + path;
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    // Exactly one plug-in type is accepted; none or several fail, with the count in the error.
    if (types.size() != 1)
    {
        error = bundle.getFullPathName() + " holds " + juce::String (types.size()) + " plug-ins, expected one";
        return nullptr;
    }
    return create (format, *types[0], fs, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (juce::LV2PluginFormat& format, const juce::String& name, double fs, int blockSize, juce::String& error)
{
    // The format loaded the usual LV2 folders when it was made: an empty
    // search lists those plug-ins without loading them again.
    for (const auto& uri : format.searchPathsForPlugins ({}, true))
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, uri);
        // The first description, in search order, whose name matches exactly is created; a create
        // failure is returned as it is, without trying later matches.
        for (auto* description : types)
            if (description->name == name)
                return create (format, *description, fs, blockSize, error);
    }

    error = "LV2 plug-in \"" + name + "\" is not installed";
    return nullptr;
}

bool selectChoice (juce::AudioPluginInstance& plugin, const juce::String& parameterName, const juce::String& choice, juce::String& error)
{
    for (auto* parameter : plugin.getParameters())
    {
        // Only the first parameter with this name is tried, and a failure there ends the search.
        if (parameter->getName (100) != parameterName)
            continue;

        const int steps = parameter->getNumSteps();
        for (int i = 0; i < steps && steps > 1; ++i)
        {
            // Steps map evenly onto 0..1: 5 steps give 0, 0.25, 0.5, 0.75 and 1. A parameter with
            // fewer than two steps matches nothing.
            const float value = (float) i / (float) (steps - 1);
            if (parameter->getText (value, 100) == choice)
            {
                parameter->setValue (value);
                return true;
            }
        }
        error = parameterName + " has no choice \"" + choice + "\"";
        return false;
    }
    error = plugin.getName() + " has no parameter " + parameterName;
    return false;
}

Run measure (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
             juce::AudioBuffer<float>& work, double fs, int blockSize)
{
    const int length = input.getNumSamples();
    constexpr int settleBlocks = 16; // longer than a reverb-type crossfade

    // Releasing and preparing on each call starts every round from a freshly prepared instance.
    plugin.releaseResources();
    plugin.prepareToPlay (fs, blockSize);

    work.makeCopyOf (input, true);
    // The settle pass covers at most 16 blocks (8192 samples at 512). Its output is then
    // overwritten, so the timed pass starts from the plain input.
    processBlocks (plugin, work, 0, juce::jmin (length, settleBlocks * blockSize), blockSize);
    work.makeCopyOf (input, true);

    Run run;
    // Only the timed pass lies between the two clock reads; the output check is not counted.
    const double start = threadCpuSeconds();
    processBlocks (plugin, work, 0, length, blockSize);
    run.cpuSeconds = threadCpuSeconds() - start;

    // The check stops at the first bad block. A block starting at sample 24576 at 48000 Hz is
    // reported at 0.512 s.
    for (int startSample = 0; startSample < length && run.problem.isEmpty(); startSample += blockSize)
        for (int channel = 0; channel < 2; ++channel)
            if (! PinkNoise::isAudible (work.getReadPointer (channel, startSample), (size_t) juce::jmin (blockSize, length - startSample)))
                run.problem = "output block at " + juce::String ((double) startSample / fs, 3) + " s is silent or not finite";

    return run;
}
} // namespace PeerHost
