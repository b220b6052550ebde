#pragma once

#include "modules/aax/SolmiraAaxInterface.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>

/** The effect as the module registers it with a host: codes, names, category,
    effect identifier, and one component per channel layout with the plug-in
    identifiers the processor gives for that main-bus layout.

    Built once per start of the module from a temporary processor, before any
    effect exists, which is when hosts ask for it. */
class AaxDescription final
{
public:
    AaxDescription();

    const SolmiraAaxPluginDescription& getPlugin() const noexcept { return plugin; }

    /** The component with this index, or null. */
    const SolmiraAaxComponentDescription* getComponent (int index) const noexcept;

    /** The component that registered this native or AudioSuite plug-in ID, or null. */
    const SolmiraAaxComponentDescription* findComponent (int32_t pluginID, bool& audioSuite) const noexcept;

    /** The channel layouts registered, where the processor accepts them: mono
        to mono, mono to stereo and stereo to stereo, the effect's three uses. */
    struct Layout
    {
        int inputChannels, outputChannels;
    };
    static constexpr std::array<Layout, 3> layouts { { { 1, 1 }, { 1, 2 }, { 2, 2 } } };

    /** The processor's bus layout for a component: one main bus each way. */
    static juce::AudioProcessor::BusesLayout busesFor (int inputChannels, int outputChannels);

private:
    SolmiraAaxPluginDescription plugin {};
    std::array<SolmiraAaxComponentDescription, layouts.size()> components {};
};
