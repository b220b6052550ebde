/*
 * Builds the fixed description a host reads at registration. Codes and names come from
 * ProductInfo, and the four-character IDs are packed from those codes. A throwaway processor
 * supplies the tail length and decides which entries of the layouts table become components. Only
 * the constructor fills the components. getComponent then reads them by index, and findComponent
 * maps a plug-in ID back to its component and reports whether it was the AudioSuite ID.
 */
#include "modules/aax/AaxDescription.h"
#include "modules/aax/AaxProcessorFactory.h"
#include "processor/ProductInfo.h"

namespace
{
    // The same codes and names as the VST3 module's plug-in configuration.
    constexpr const char* manufacturerCode = ProductInfo::manufacturerCode;
    constexpr const char* productCode = ProductInfo::pluginCode;
    constexpr const char* pluginName = ProductInfo::name;
    constexpr const char* pluginShortName = "HX2719";
    constexpr const char* pluginCategory = "Reverb";

    // Packs exactly four characters into one word with the first in the top byte, so "ABCD" gives
    // 0x41424344. Each character goes through unsigned char so that a high-bit character is not
    // sign-extended into the upper bytes.
    constexpr uint32_t fourCharCode (const char* code) noexcept
    {
        return ((uint32_t) (unsigned char) code[0] << 24) | ((uint32_t) (unsigned char) code[1] << 16)
             | ((uint32_t) (unsigned char) code[2] << 8) | (uint32_t) (unsigned char) code[3];
    }
} // namespace

AaxDescription::AaxDescription()
{
    plugin.manufacturerCode = manufacturerCode;
    plugin.productCode = productCode;
    plugin.manufacturerID = fourCharCode (manufacturerCode);
    plugin.productID = fourCharCode (productCode);
    plugin.name = pluginName;
    plugin.shortName = pluginShortName;
    plugin.category = pluginCategory;
    plugin.effectID = ProductInfo::productIdentifier;

    // Like JUCE's AAX wrapper: a layout is registered only where the processor
    // takes it, and each gets the IDs the processor chooses for its main buses.
    const auto processor = createProcessorForAax();
    plugin.tailLengthSeconds = processor->getTailLengthSeconds();
    // count ends as the number of accepted layouts. Slots past it stay zero-initialised, and
    // numComponents never exceeds layouts.size().
    int count = 0;

    for (const auto& layout : layouts)
    {
        const auto buses = busesFor (layout.inputChannels, layout.outputChannels);
        if (! processor->checkBusesLayoutSupported (buses))
            continue;

        const auto& in = buses.getMainInputChannelSet();
        const auto& out = buses.getMainOutputChannelSet();
        // Accepted layouts are packed from index 0 in table order, and a refused layout leaves no
        // gap. For example, if only mono-to-mono and stereo-to-stereo were accepted,
        // stereo-to-stereo would be component 1, not 2.
        auto& component = components[(size_t) count++];
        component.inputChannels = layout.inputChannels;
        component.outputChannels = layout.outputChannels;
        // The last argument selects the offline AudioSuite ID instead of the native one. Both are
        // asked for the same input and output channel sets.
        component.nativePluginID = processor->getAAXPluginIDForMainBusConfig (in, out, false);
        component.audioSuitePluginID = processor->getAAXPluginIDForMainBusConfig (in, out, true);
    }

    plugin.numComponents = count;
}

juce::AudioProcessor::BusesLayout AaxDescription::busesFor (int inputChannels, int outputChannels)
{
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputChannels));
    buses.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputChannels));
    return buses;
}

const SolmiraAaxComponentDescription* AaxDescription::getComponent (int index) const noexcept
{
    // The index is bounded by numComponents rather than the array size, so the zeroed slots of
    // refused layouts are never returned.
    if (index < 0 || index >= plugin.numComponents)
        return nullptr;
    return &components[(size_t) index];
}

const SolmiraAaxComponentDescription* AaxDescription::findComponent (int32_t pluginID, bool& audioSuite) const noexcept
{
    for (int i = 0; i < plugin.numComponents; ++i)
    {
        const auto& component = components[(size_t) i];
        if (component.nativePluginID == pluginID || component.audioSuitePluginID == pluginID)
        {
            // The first component in table order whose native or AudioSuite ID matches wins.
            // audioSuite is true whenever the AudioSuite field is the one that equals the ID.
            audioSuite = component.audioSuitePluginID == pluginID;
            return &component;
        }
    }
    return nullptr;
}
