#include "tests/processor/PatchDocumentTestSupport.h"
#include "processor/PatchDocumentInput.h"

namespace SOLMIRA_TEST_UNIT {

// Documents from host projects and preset files are untrusted: whatever they
// hold, every value the processor keeps stays a finite number from 0 to 1,
// every set index stays A or B, and processing stays finite.

using namespace PatchDocumentTestSupport;

namespace
{
    void expectTableInRange (Processor& p)
    {
        for (int i = 0; i < numPrograms; ++i)
        {
            const auto& program = p.getProgram (i);
            EXPECT_TRUE (program.getActiveChannel() == 0 || program.getActiveChannel() == 1) << "program " << i;
            for (int set = 0; set < numSets; ++set)
                for (int index = 0; index < numValues; ++index)
                {
                    const float v = program.getValue (set, index);
                    EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "program " << i << " set " << set << " value " << index << ": " << v;
                }
        }
        for (int index = 0; index < numValues; ++index)
        {
            const float v = p.getParameters()[index]->getValue();
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "parameter " << index << ": " << v;
        }
    }

    // A host state whose program 3, set B (the current one), holds `reverb` and `reverbType` as given.
    juce::String hostStateWith (const juce::String& reverb, const juce::String& reverbType)
    {
        auto source = makeProcessor();
        source->getProgram (3).setActiveChannel (1);
        source->setCurrentProgram (3);
        auto document = source->createStateXml (false);
        auto* channel = document.getChildElement (1)->getChildElement (3)->getChildElement (1);
        channel->getChildElement (Processor::reverbIndex)->deleteAllTextElements();
        channel->getChildElement (Processor::reverbIndex)->addTextElement (reverb);
        channel->getChildElement (Processor::reverbTypeIndex)->deleteAllTextElements();
        channel->getChildElement (Processor::reverbTypeIndex)->addTextElement (reverbType);
        return PatchDocumentTestSupport::text (document);
    }
} // namespace

TEST (PatchDocumentHardening, ValuesThatAreNoFiniteNumberReadAsZeroAndOthersAreLimited)
{
    struct Case
    {
        const char* text;
        float reverb;   // the float parameter's value
        int reverbType; // the choice's index
    };
    const Case cases[] = {
        { "nan", 0.0f, 0 },       { "-nan", 0.0f, 0 },     { "inf", 0.0f, 0 },      { "-inf", 0.0f, 0 },
        { "1e999", 0.0f, 0 },     { "-1e999", 0.0f, 0 },   { "1e39", 1.0f, 4 },     { "-1e39", 0.0f, 0 },
        { "1e2147483648", 0.0f, 0 }, { "-0.5", 0.0f, 0 },  { "7", 1.0f, 4 },        { "1e-50", 0.0f, 0 },
        { "0.25", 0.25f, 0 },     { "3", 1.0f, 3 },        { "", 0.0f, 0 },         { "x1", 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("text \"") + c.text + "\"");
        const auto values = valueElement ("reverb", c.text) + valueElement ("reverbType", c.text);

        // The preset-file reader pushes the values into the parameters.
        auto preset = makeProcessor();
        preset->prepareToPlay (48000.0, 512);
        const auto document = juce::parseXML (presetFile (values));
        ASSERT_EQ (preset->restoreStateXml (document.get(), true), PatchLoadResult::loaded);
        EXPECT_FLOAT_EQ (preset->reverbParameter->get(), c.reverb);
        EXPECT_EQ (preset->reverbTypeParameter->getIndex(), c.reverbType);
        EXPECT_FALSE (preset->isPresetModified (document.get())) << "a preset just loaded reads as unmodified";
        expectTableInRange (*preset);
        EXPECT_TRUE (processesFinite (*preset));

        // The host-state reader writes them into the program table first.
        auto host = makeProcessor();
        host->prepareToPlay (48000.0, 512);
        const auto block = stateBlock (hostStateWith (c.text, c.text));
        host->setStateInformation (block.getData(), (int) block.getSize());
        ASSERT_EQ (host->getCurrentProgram(), 3);
        EXPECT_FLOAT_EQ (host->getProgram (3).getValue (1, Processor::reverbIndex), c.reverb);
        EXPECT_EQ (host->reverbTypeParameter->getIndex(), c.reverbType);
        expectTableInRange (*host);
        EXPECT_TRUE (processesFinite (*host));
    }
}

TEST (PatchDocumentHardening, ActiveChannelIsKeptToSetAOrB)
{
    const std::pair<const char*, int> cases[] = {
        { "0", 0 }, { "1", 1 }, { "7", 1 }, { "-3", 0 }, { "2147483648", 1 }, { "-99999999999", 0 }, { " +1x", 1 }, { "abc", 0 },
    };

    auto source = makeProcessor();
    fillDistinctTable (*source, 12, 4);

    for (const auto& [activeChannel, expected] : cases)
    {
        SCOPED_TRACE (std::string ("activeChannel \"") + activeChannel + "\"");

        // Host state: program 4 is named current, and its set is the kept one.
        auto state = source->createStateXml (false);
        state.getChildElement (1)->getChildElement (4)->setAttribute ("activeChannel", activeChannel);
        auto host = makeProcessor();
        host->prepareToPlay (44100.0, 512);
        host->restoreStateXml (&state, false);
        EXPECT_EQ (host->getCurrentProgram(), 4);
        EXPECT_EQ (host->getProgram (4).getActiveChannel(), expected);
        EXPECT_EQ (host->getCurrentPresetPath(), source->getProgramPresetPath (4, expected));
        EXPECT_EQ (host->getStoredProgramValue (Processor::toneIndex), host->getProgram (4).getValue (expected, Processor::toneIndex));
        expectTableInRange (*host);
        EXPECT_TRUE (processesFinite (*host, 1));

        // Program chunk: the fourth attribute of "Properties".
        auto chunk = source->createCurrentProgramXml();
        chunk.getChildElement (1)->setAttribute ("activeChannel", activeChannel);
        auto target = makeProcessor();
        target->setCurrentProgram (9);
        ASSERT_TRUE (target->restoreCurrentProgramXml (chunk));
        EXPECT_EQ (target->getProgram (9).getActiveChannel(), expected);
        EXPECT_EQ (target->getCurrentPresetPath(), source->getProgramPresetPath (4, expected));
        expectTableInRange (*target);
    }
}

TEST (PatchDocumentHardening, ExtraProgramsAndSetsAreIgnored)
{
    // Thirteen programs with three sets each, in two "Properties" elements.
    juce::String presets;
    for (int i = 0; i < 13; ++i)
    {
        presets << "<Preset preset=\"" << i << "\" activeChannel=\"1\">";
        for (int set = 0; set < 3; ++set)
            presets << "<Channel channel=\"" << set << "\" presetPath=\"p" << i << "s" << set << "\">"
                    << valueElement ("reverb", juce::String ((i + set) / 20.0, 5)) << "</Channel>";
        presets << "</Preset>";
    }
    const auto xml = "<zendraPatch><Properties a=\"\" b=\"\" c=\"\" activePreset=\"12\">" + presets + "</Properties>"
                     + "<properties a=\"\" b=\"\" c=\"\" activePreset=\"2\">" + presets + "</properties></zendraPatch>";

    auto p = makeProcessor();
    const auto document = juce::parseXML (xml);
    ASSERT_EQ (p->restoreStateXml (document.get(), false), PatchLoadResult::stateRestored);
    EXPECT_EQ (p->getCurrentProgram(), 2);
    EXPECT_EQ (p->getCurrentPresetPath(), "p2s1");
    for (int i = 0; i < numPrograms; ++i)
        for (int set = 0; set < numSets; ++set)
            EXPECT_FLOAT_EQ (p->getProgram (i).getValue (set, Processor::reverbIndex), (float) (i + set) / 20.0f);

    // The program chunk reads two sets in all, across its "Properties" elements.
    const auto chunk = juce::parseXML ("<zendraPatch><Properties a=\"\" b=\"\" c=\"\" activeChannel=\"0\">"
                                       "<Channel c=\"0\" presetPath=\"first\"/></Properties>"
                                       "<Properties a=\"\" b=\"\" c=\"\" activeChannel=\"1\"><Channel c=\"0\" presetPath=\"second\"/>"
                                       "<Channel c=\"0\" presetPath=\"third\"/></Properties></zendraPatch>");
    ASSERT_TRUE (p->restoreCurrentProgramXml (*chunk));
    EXPECT_EQ (p->getPresetPath (0), "first");
    EXPECT_EQ (p->getPresetPath (1), "second");
    EXPECT_EQ (p->getProgram (2).getActiveChannel(), 1);
}

TEST (PatchDocumentHardening, HostileStateBlocksAreRefusedAndChangeNothing)
{
    const juce::String hostile[] = {
        // An entity that expands itself: the parser would recurse until the stack ends.
        "<!DOCTYPE zendraPatch [<!ENTITY a \"&xa;\">]><zendraPatch><Properties>&a;</Properties></zendraPatch>",
        // Nesting deep enough to exhaust a stack while parsing or freeing the tree.
        juce::String::repeatedString ("<zendraPatch>", 200000),
        // An instruction followed by text inside an element: the parser would never return.
        "<zendraPatch><Properties a=\"\" b=\"\" c=\"\" d=\"0\"><?x?>1</Properties></zendraPatch>",
        // A character code that the framework's strings cannot hold.
        "<zendraPatch><Properties a=\"\" b=\"\" c=\"\" d=\"0\">&#x80000000;</Properties></zendraPatch>",
    };

    for (const auto& xml : hostile)
    {
        auto p = makeProcessor();
        clearFlags (*p);
        const Snapshot before (*p);

        // The framework's block layout (tag, length, text, zero), written by hand
        // because its writer would serialise a tree, not this text.
        juce::MemoryBlock block;
        {
            juce::MemoryOutputStream out (block, false);
            out.writeInt (0x21324356);
            out.writeInt ((int) xml.getNumBytesAsUTF8());
            out.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8() + 1);
        }

        p->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_TRUE (Snapshot (*p) == before) << xml.substring (0, 60);
        p->setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
        EXPECT_TRUE (Snapshot (*p) == before) << xml.substring (0, 60);
    }
}

} // namespace SOLMIRA_TEST_UNIT
