#pragma once

#include "processor/SolmiraHX2719AudioProcessor.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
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
        setParameter (processor, Processor::reverbTypeIndex, ParameterTable::normalisedReverbType (type));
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

    /** After a resynchronisation to values, the engine of their type runs
        at once, without a crossfade, at the wet gain of their footswitch;
        and (with the footswitch then turned on in both) p renders exactly
        what a processor prepared with those values from the start renders. */
    inline void expectResynchronisedTo (Processor& p, const float (&values)[Processor::numHostParameters],
                                        double sampleRate, int blockSize, uint32_t seed)
    {
        const int type = juce::roundToInt (values[Processor::reverbTypeIndex] * (float) (Processor::numEngines - 1));
        EXPECT_EQ (p.getCurrentEngine(), type);
        EXPECT_EQ (p.getPendingEngine(), type);
        EXPECT_FALSE (p.isCrossfading());
        EXPECT_EQ (p.getWetGain(), values[Processor::onBypassIndex] >= 0.5f ? 1.0f : 0.0f);

        auto reference = makeProcessor();
        for (int i = 0; i < Processor::numHostParameters; ++i)
            setParameter (*reference, i, values[i]);
        reference->prepareToPlay (sampleRate, blockSize);
        for (auto* q : { &p, reference.get() })
            setParameter (*q, Processor::onBypassIndex, 1.0f);

        auto a = noise (2, 4096, seed), b = a;
        render (p, a, blockSize);
        render (*reference, b, blockSize);
        EXPECT_TRUE (bitEqual (a, 0, b, 0));
        EXPECT_TRUE (bitEqual (a, 1, b, 1));
    }

    /** A host's audio thread for the concurrency tests: blocks of noise, each
        after one random automation step (VST3 delivers automation on the
        audio thread, just before the block), until the time is up and at
        least minimumBlocks have run: a busy machine may give the thread
        little of that time, so it goes on for up to 20 s more to reach them.
        Counts the blocks and clears finite at the first sample that is not. */
    inline void processWithAutomation (Processor& p, int blockSize, uint32_t seed, std::chrono::milliseconds duration,
                                       std::atomic<int>& blocks, std::atomic<bool>& finite, int minimumBlocks)
    {
        auto input = noise (2, blockSize, seed);
        juce::AudioBuffer<float> block (2, blockSize);
        std::mt19937 random (seed + 1);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto start = std::chrono::steady_clock::now();
        const auto running = [&]
        {
            const auto now = std::chrono::steady_clock::now();
            return now < start + duration || (blocks.load() < minimumBlocks && now < start + duration + std::chrono::seconds (20));
        };

        while (running())
        {
            setParameter (p, (int) (random() % Processor::numHostParameters), unit (random));
            block.makeCopyOf (input, true);
            process (p, block);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (block.getSample (c, i)))
                        finite = false;
            ++blocks;
        }
    }
} // namespace ProcessorTestSupport
