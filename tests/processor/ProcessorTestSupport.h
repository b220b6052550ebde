#pragma once

#include "processor/SolmiraHX2719AudioProcessor.h"
#include <gtest/gtest.h>
#include <memory>
#include <random>

/** Driving the processor in-process the way the framework's wrappers do:
    parameters set with host notification, blocks run under the callback lock. */
namespace ProcessorTestSupport
{
    using Processor = SolmiraHX2719AudioProcessor;

    inline std::unique_ptr<Processor> makeProcessor (int ins = 2, int outs = 2)
    {
        auto processor = std::make_unique<Processor>();
        auto layout = processor->getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (ins);
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::canonicalChannelSet (outs);
        EXPECT_TRUE (processor->setBusesLayout (layout));
        return processor;
    }

    /** As a host or the editor sets a parameter (normalised value). */
    inline void setParameter (Processor& processor, int index, float value)
    {
        processor.getParameters()[index]->setValueNotifyingHost (value);
    }

    inline void setReverbType (Processor& processor, int type)
    {
        setParameter (processor, Processor::reverbTypeIndex, (float) type / 4.0f);
    }

    inline void process (Processor& processor, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
    }

    /** Uniform noise in [-amplitude, amplitude] on every channel, from a fixed seed. */
    inline juce::AudioBuffer<float> noise (int channels, int n, uint32_t seed, float amplitude = 0.5f)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<float> dist (-amplitude, amplitude);
        juce::AudioBuffer<float> buffer (channels, n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, dist (generator));
        return buffer;
    }

    /** Runs signal through the processor in blocks of blockSize, in place. */
    inline void render (Processor& processor, juce::AudioBuffer<float>& signal, int blockSize)
    {
        for (int from = 0; from < signal.getNumSamples(); from += blockSize)
        {
            const int n = std::min (blockSize, signal.getNumSamples() - from);
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), from, n);
            process (processor, block);
        }
    }

    inline bool bitEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
    {
        return a.getNumSamples() == b.getNumSamples()
               && std::memcmp (a.getReadPointer (channelA), b.getReadPointer (channelB),
                               sizeof (float) * (size_t) a.getNumSamples()) == 0;
    }
} // namespace ProcessorTestSupport
