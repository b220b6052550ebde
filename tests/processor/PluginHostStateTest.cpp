#include "tests/processor/PatchDocumentTestSupport.h"

namespace SOLMIRA_TEST_UNIT {

// The host state of the built VST3 module, saved and restored through JUCE's
// own VST3 hosting as a host saves and reloads a project.

using namespace PatchDocumentTestSupport;

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadModule()
    {
        // <bundle>/Contents/<arch>-linux/<name>.so
        const auto bundle = juce::File (SOLMIRA_VST3_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());
        if (types.isEmpty())
            return nullptr;

        juce::String error;
        return format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
    }

    // A hosted instance's state is the host's own document, holding the
    // module's component state in base64 under "IComponent".
    juce::MemoryBlock hostStateCarrying (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        return stateBlock (state);
    }

    juce::MemoryBlock componentStateIn (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock component;
        if (const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (const auto* element = head->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());
        return component;
    }

    // The module's component state wraps our state block in headers of its own
    // wrapper; the block starts at the framework's tag.
    std::unique_ptr<juce::XmlElement> patchDocumentIn (const juce::MemoryBlock& componentState)
    {
        const auto* bytes = static_cast<const char*> (componentState.getData());
        for (size_t i = 0; i + 8 <= componentState.getSize(); ++i)
            if (std::memcmp (bytes + i, "VC2!", 4) == 0)
                return juce::AudioProcessor::getXmlFromBinary (bytes + i, (int) (componentState.getSize() - i));
        return nullptr;
    }

    /** The patch document in what the host saves for the plug-in now, as text; empty when there is none. */
    juce::String savedDocumentText (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto document = patchDocumentIn (componentStateIn (state));
        return document != nullptr ? text (*document) : juce::String();
    }

    bool processesFinite (juce::AudioPluginInstance& plugin)
    {
        auto buffer = noise (2, 512, 5);
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }
} // namespace

TEST (PluginHostState, EveryProgramAndBothSetsSurviveAHostRoundTrip)
{
    // A program table with every program and set different, as a project would hold it.
    auto reference = makeProcessor();
    fillDistinctTable (*reference, 2719, 6);
    juce::MemoryBlock referenceState;
    reference->getStateInformation (referenceState);

    // The host loads it into the module, then saves the project.
    auto original = loadModule();
    ASSERT_NE (original, nullptr);
    original->prepareToPlay (44100.0, 512);
    const auto loaded = hostStateCarrying (referenceState);
    original->setStateInformation (loaded.getData(), (int) loaded.getSize());
    ASSERT_TRUE (processesFinite (*original));
    juce::MemoryBlock saved;
    original->getStateInformation (saved);

    // A fresh instance restores the saved project.
    auto restored = loadModule();
    ASSERT_NE (restored, nullptr);
    restored->prepareToPlay (44100.0, 512);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (processesFinite (*restored));

    // The host sees the live set of the current program...
    for (int index = 0; index < numValues; ++index)
        EXPECT_FLOAT_EQ (restored->getParameters()[index]->getValue(), reference->getParameters()[index]->getValue())
            << restored->getParameters()[index]->getName (100);

    // ...and what the fresh instance saves is the same document, every
    // program and both sets of each, which reads back into the same table.
    const auto document = juce::parseXML (savedDocumentText (*restored));
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (text (*document), text (reference->createStateXml (false)));

    auto check = makeProcessor();
    const auto block = stateBlock (*document);
    check->setStateInformation (block.getData(), (int) block.getSize());
    expectSameTable (*reference, *check);
}

TEST (PluginHostState, HostileStateLeavesTheModuleWorking)
{
    auto plugin = loadModule();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);
    const auto before = savedDocumentText (*plugin);
    ASSERT_TRUE (before.isNotEmpty());

    // Values that are no numbers and a set index outside A and B, as a damaged project might hold them.
    auto source = makeProcessor();
    auto document = source->createStateXml (false);
    auto* preset = document.getChildElement (1)->getChildElement (0);
    preset->setAttribute ("activeChannel", "9");
    for (auto* channel : preset->getChildIterator())
        for (auto* value : channel->getChildIterator())
        {
            value->deleteAllTextElements();
            value->addTextElement ("nan");
        }

    const auto hostile = hostStateCarrying (stateBlock (document));
    plugin->setStateInformation (hostile.getData(), (int) hostile.getSize());
    EXPECT_TRUE (processesFinite (*plugin));
    for (auto* parameter : plugin->getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()) && parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f)
            << parameter->getName (100);

    const auto afterHostile = savedDocumentText (*plugin);
    EXPECT_NE (afterHostile, before);

    // Bytes that are no state at all change nothing.
    const auto garbage = hostStateCarrying (juce::MemoryBlock ("no state here", 13));
    plugin->setStateInformation (garbage.getData(), (int) garbage.getSize());
    EXPECT_EQ (savedDocumentText (*plugin), afterHostile);
}

} // namespace SOLMIRA_TEST_UNIT
