#pragma once

#include "tests/processor/ProcessorTestSupport.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

/** What the host-reliability suites share: engine names for the tables, a
    printed seed that an environment variable can replace to replay a run,
    blocks cut out of a longer signal, random automation and block checks. */
namespace ReliabilityTestSupport
{
    using namespace ProcessorTestSupport;

    constexpr int numEngines = Processor::numEngines;

    /** The suites' rows are named by reverb type ("Engines/ReliabilityRates.Case/Room"). */
    inline std::string engineName (const ::testing::TestParamInfo<int>& info)
    {
        return ParameterTable::reverbTypeNames[info.param];
    }

    /** The test's seed, printed so a failure can be replayed; SOLMIRA_SEED replaces it. */
    inline uint32_t announceSeed (uint32_t seed)
    {
        if (const char* text = std::getenv ("SOLMIRA_SEED"))
            seed = (uint32_t) std::strtoul (text, nullptr, 10);
        std::cout << "[   seed   ] " << seed << " (set SOLMIRA_SEED to replay another)" << std::endl;
        return seed;
    }

    /** A suite run once per engine: the parameter is the reverb type. */
    class PerEngine : public ::testing::TestWithParam<int>
    {
    protected:
        /** The test's printed seed: base plus the engine index. */
        uint32_t engineSeed (uint32_t base) const { return announceSeed (base + (uint32_t) GetParam()); }
    };

    /** Processes n samples of signal from `from` as one host block, in place. */
    inline void processRange (Processor& processor, juce::AudioBuffer<float>& signal, int from, int n)
    {
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), from, n);
        process (processor, block);
    }

    /** Index of the first non-finite sample in channels [0, channels) of [from, from + n), or -1. */
    inline int firstNonFinite (const juce::AudioBuffer<float>& buffer, int channels, int from, int n)
    {
        for (int c = 0; c < channels; ++c)
            for (int i = from; i < from + n; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return i;
        return -1;
    }

    inline float peak (const juce::AudioBuffer<float>& buffer, int channels, int from, int n)
    {
        float p = 0.0f;
        for (int c = 0; c < channels; ++c)
            for (int i = from; i < from + n; ++i)
                p = std::max (p, std::abs (buffer.getSample (c, i)));
        return p;
    }

    /** One random host change of a level, tone, reverb or stereo parameter, or,
        with withSwitches, of any parameter including the effect switch and the reverb type. */
    inline void automateOne (Processor& processor, std::mt19937& random, bool withSwitches)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const int first = withSwitches ? Processor::onBypassIndex : Processor::stereoOnIndex;
        const int index = first + (int) (random() % (uint32_t) (Processor::numHostParameters - first));
        setParameter (processor, index, unit (random));
    }
} // namespace ReliabilityTestSupport
