#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/ProductInfo.h"

SolmiraHX2719AudioProcessor::SolmiraHX2719AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    createParameters();

    programChanged = false;
    parametersChanged = false;
    channelChanged = false;

    initPrograms();
}

SolmiraHX2719AudioProcessor::~SolmiraHX2719AudioProcessor()
{
    heldStateDocument.reset();
    // The routing goes first, its engines in reverse engine order, then the records and programs;
    // the framework's base deletes the parameters last, so the listener
    // registration never outlives anything it reaches.
}

const juce::String SolmiraHX2719AudioProcessor::getName() const
{
    return ProductInfo::name;
}

juce::int32 SolmiraHX2719AudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                                         const juce::AudioChannelSet& mainOutputLayout,
                                                                         bool idForAudioSuite) const
{
    // 'jyaa' for AudioSuite, 'jcaa' for real time; mono-to-stereo and mono get their own IDs.
    const juce::int32 base = idForAudioSuite ? 0x6A796161 : 0x6A636161;

    if (mainInputLayout != juce::AudioChannelSet::mono())
        return base;
    if (mainOutputLayout == juce::AudioChannelSet::mono())
        return base + 2;
    if (mainOutputLayout == juce::AudioChannelSet::stereo())
        return base + 1;
    return base;
}
