/*
 * Tests the XML documents the processor writes and reads: the preset file, which holds only the
 * live set, and the host state and program chunk, which hold the program table or the current
 * program's sets. Each layout test walks the written elements in order and checks every tag,
 * attribute and text, while the round-trip tests write from one processor and read into a fresh
 * one, comparing the table, the parameters and the written text. The remaining tests cover the
 * reader: root, product and version checks, matching values by name, the tolerance of the modified
 * check, and input that must leave the processor untouched.
 */
#include "tests/processor/PatchDocumentTestSupport.h"

namespace SOLMIRA_TEST_UNIT {

using namespace PatchDocumentTestSupport;

namespace
{
    // Checks the attribute count first, so a wrong count stops the helper before any position is
    // read; names and values are then compared in order, so an attribute written in a different
    // position fails even if its value is right.
    void expectAttributes (const juce::XmlElement& element, std::initializer_list<std::pair<const char*, juce::String>> expected)
    {
        ASSERT_EQ (element.getNumAttributes(), (int) expected.size()) << element.getTagName();
        int position = 0;
        for (const auto& [name, value] : expected)
        {
            EXPECT_EQ (element.getAttributeName (position), name) << element.getTagName();
            EXPECT_EQ (element.getAttributeValue (position), value) << element.getTagName() << " " << name;
            ++position;
        }
    }

    // Counts only children tagged "Value" that carry exactly two attributes; any other child, or a
    // Value with a missing or extra attribute, is not counted.
    int countValueElements (const juce::XmlElement& channel)
    {
        int count = 0;
        for (auto* value : channel.getChildIterator())
            count += value->hasTagName ("Value") && value->getNumAttributes() == 2 ? 1 : 0;
        return count;
    }
} // namespace

TEST (PatchDocument, FreshPresetFileHoldsTheLiveSetElementByElement)
{
    auto p = makeProcessor();
    // Passing true asks for the preset file form, holding only the live values; the tests below
    // pass false for the host state form, which holds the whole program table.
    const auto document = p->createStateXml (true);

    EXPECT_EQ (document.getTagName(), "zendraPatch");
    expectAttributes (document, { { "version", "1.0" } });
    ASSERT_EQ (document.getNumChildElements(), 2);

    const auto* deviceName = document.getChildElement (0);
    EXPECT_EQ (deviceName->getTagName(), "DeviceName");
    ASSERT_EQ (deviceName->getNumChildElements(), 1);
    EXPECT_TRUE (deviceName->getFirstChildElement()->isTextElement());
    EXPECT_EQ (deviceName->getAllSubText(), "Solmira HX2719");

    const auto* properties = document.getChildElement (1);
    EXPECT_EQ (properties->getTagName(), "Properties");
    expectAttributes (*properties, { { "deviceProductID", ProductInfo::productIdentifier },
                                     { "deviceVersion", "1.1.0" },
                                     { "presetVersion", "1.0" } });

    // The fresh processor's defaults, in parameter index order: switches as "true"/"false", the
    // choice as its index, and floats written to five decimals.
    const std::pair<const char*, const char*> values[] = {
        { "onBypass", "true" }, { "reverbType", "0" }, { "stereoOn", "false" }, { "reverb", "0.50000" },
        { "tone", "0.50000" },  { "wetLevel", "0.50000" }, { "dryLevel", "0.50000" },
    };
    ASSERT_EQ (properties->getNumChildElements(), 7);
    for (int i = 0; i < 7; ++i)
    {
        const auto* value = properties->getChildElement (i);
        // Indices 0 and 2 are the two switches (onBypass and stereoOn), typed "boolean"; every
        // other value is typed "number".
        const bool isSwitch = i == 0 || i == 2;
        EXPECT_EQ (value->getTagName(), "Value");
        expectAttributes (*value, { { "property", values[i].first }, { "type", isSwitch ? "boolean" : "number" } });
        ASSERT_EQ (value->getNumChildElements(), 1);
        EXPECT_TRUE (value->getFirstChildElement()->isTextElement());
        EXPECT_EQ (value->getAllSubText(), values[i].second) << values[i].first;
    }
}

TEST (PatchDocument, HostStateAndProgramChunkHoldTheirProgramsAndSets)
{
    auto p = makeProcessor();
    fillDistinctTable (*p, 1, 7);

    const auto state = p->createStateXml (false);
    const auto* properties = state.getChildElement (1);
    ASSERT_NE (properties, nullptr);
    // The host state's Properties carries the three preset-file attributes plus activePreset as
    // its fourth, which holds the current program's index (7 here, from fillDistinctTable).
    ASSERT_EQ (properties->getNumAttributes(), 4);
    EXPECT_EQ (properties->getAttributeName (3), "activePreset");
    EXPECT_EQ (properties->getAttributeValue (3), "7");
    ASSERT_EQ (properties->getNumChildElements(), numPrograms);

    int values = 0;
    for (int i = 0; i < numPrograms; ++i)
    {
        const auto& program = p->getProgram (i);
        const auto* preset = properties->getChildElement (i);
        EXPECT_EQ (preset->getTagName(), "Preset");
        expectAttributes (*preset, { { "preset", juce::String (i) }, { "activeChannel", juce::String (program.getActiveChannel()) } });
        ASSERT_EQ (preset->getNumChildElements(), numSets);
        for (int set = 0; set < numSets; ++set)
        {
            const auto* channel = preset->getChildElement (set);
            EXPECT_EQ (channel->getTagName(), "Channel");
            expectAttributes (*channel, { { "channel", juce::String (set) }, { "presetPath", p->getProgramPresetPath (i, set) } });
            values += countValueElements (*channel);
        }
    }
    // Seven Value elements in every channel of every program: 168 is 7 values in each of 24
    // channels.
    EXPECT_EQ (values, 168);

    // The chunk holds only the current program, so its Properties has numSets channels and ends
    // with activeChannel in place of activePreset.
    const auto chunk = p->createCurrentProgramXml();
    const auto* chunkProperties = chunk.getChildElement (1);
    ASSERT_NE (chunkProperties, nullptr);
    ASSERT_EQ (chunkProperties->getNumAttributes(), 4);
    EXPECT_EQ (chunkProperties->getAttributeName (3), "activeChannel");
    EXPECT_EQ (chunkProperties->getAttributeValue (3), juce::String (p->getProgram (7).getActiveChannel()));
    ASSERT_EQ (chunkProperties->getNumChildElements(), numSets);
    for (int set = 0; set < numSets; ++set)
    {
        // Attribute 1 of a Channel is presetPath; attribute 0 is the channel number.
        EXPECT_EQ (chunkProperties->getChildElement (set)->getAttributeValue (1), p->getProgramPresetPath (7, set));
        EXPECT_EQ (countValueElements (*chunkProperties->getChildElement (set)), 7);
    }
}

TEST (PatchDocument, HostStateRoundTripsThroughAFreshProcessor)
{
    for (const int current : { 0, 7, 11 })
    {
        SCOPED_TRACE ("current program " + std::to_string (current));
        auto original = makeProcessor();
        // A different seed for each case, so no two cases write the same table.
        fillDistinctTable (*original, (uint32_t) current + 2, current);
        juce::MemoryBlock state;
        original->getStateInformation (state);

        auto restored = makeProcessor();
        restored->setStateInformation (state.getData(), (int) state.getSize());

        expectSameTable (*original, *restored);
        // Comparing the written text as well catches anything the document carries that the table
        // comparison does not look at.
        EXPECT_EQ (text (restored->createStateXml (false)), text (original->createStateXml (false)));
        // A state restore must raise all three change flags.
        EXPECT_TRUE (restored->programChanged && restored->parametersChanged && restored->channelChanged);
    }
}

TEST (PatchDocument, ProgramChunkRoundTripsIntoTheCurrentProgram)
{
    auto original = makeProcessor();
    fillDistinctTable (*original, 3, 5);
    juce::MemoryBlock chunk;
    original->getCurrentProgramStateInformation (chunk);

    // Into the same program, and into another one: the chunk always fills the current program.
    for (const int target : { 5, 2 })
    {
        SCOPED_TRACE ("into program " + std::to_string (target));
        auto restored = makeProcessor();
        restored->setCurrentProgram (target);
        const auto untouched = restored->createStateXml (false);
        restored->setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());

        EXPECT_EQ (restored->getCurrentProgram(), target);
        // The original's current program 5 must land in whichever program is current in the
        // restored processor, without changing that current program.
        expectSameProgram ({ *original, 5 }, { *restored, target }, "restored program");
        auto fresh = makeProcessor();
        // Every other program must still match a fresh processor's, so the chunk touches nothing
        // but the current program.
        for (int i = 0; i < numPrograms; ++i)
            if (i != target)
                expectSameProgram ({ *fresh, i }, { *restored, i }, "other program " + std::to_string (i));
        for (int index = 0; index < numValues; ++index)
            EXPECT_FLOAT_EQ (restored->getParameters()[index]->getValue(), original->getParameters()[index]->getValue()) << index;
        EXPECT_NE (text (restored->createStateXml (false)), text (untouched));
    }
}

TEST (PatchDocument, PresetFileRoundTripsTheLiveSetAndReadsAsUnmodified)
{
    auto original = makeProcessor();
    fillDistinctTable (*original, 4, 9);
    const auto document = original->createStateXml (true);
    // A document just written from the processor must not count as modified against it.
    EXPECT_FALSE (original->isPresetModified (&document));

    auto loaded = makeProcessor();
    EXPECT_EQ (loaded->restoreStateXml (&document, true), PatchLoadResult::loaded);
    EXPECT_FALSE (loaded->isPresetModified (&document));
    EXPECT_EQ (text (loaded->createStateXml (true)), text (document));
    for (int index = 0; index < numValues; ++index)
        EXPECT_FLOAT_EQ (loaded->getParameters()[index]->getValue(), original->getParameters()[index]->getValue()) << index;
    // The reader never changes the current preset path, so the fresh default remains.
    EXPECT_EQ (loaded->getCurrentPresetPath(), "Init.zspr"); // the editor sets the path, not the reader
    EXPECT_TRUE (loaded->parametersChanged);
}

TEST (PatchDocument, ChoiceIsWrittenAsItsIndexAndReadBackAsTheSameIndex)
{
    for (int type = 0; type < 5; ++type)
    {
        SCOPED_TRACE ("type " + std::to_string (type));
        auto original = makeProcessor();
        setReverbType (*original, type);
        const auto document = original->createStateXml (true);
        // Child 1 of Properties is reverbType, written as the plain index 0..4, not as a
        // normalised float.
        EXPECT_EQ (document.getChildElement (1)->getChildElement (1)->getAllSubText(), juce::String (type));

        auto loaded = makeProcessor();
        ASSERT_EQ (loaded->restoreStateXml (&document, true), PatchLoadResult::loaded);
        EXPECT_EQ (loaded->reverbTypeParameter->getIndex(), type);
        // Compared exactly, so the stored value must be the index over 4 + 1e-6; type 4 thus
        // stores just under 1.
        EXPECT_EQ (loaded->getStoredProgramValue (Processor::reverbTypeIndex), (float) type / (4.0f + 1e-6f));
        EXPECT_FALSE (loaded->isPresetModified (&document));
        EXPECT_FALSE (original->isPresetModified (&document));
    }
}

TEST (PatchDocument, FloatsAreWrittenToFiveDecimalsAndComparedWithinTolerance)
{
    auto p = makeProcessor();
    setParameter (*p, Processor::reverbIndex, 0.123456f);
    const auto document = p->createStateXml (true);
    // 0.123456 is written rounded to five decimals: 0.12346.
    EXPECT_EQ (document.getChildElement (1)->getChildElement (Processor::reverbIndex)->getAllSubText(), "0.12346");
    EXPECT_FALSE (p->isPresetModified (&document));

    // Against the written 0.12346, ±3e-6 gives 0.123459 and 0.123453 (off by 1e-6 and 7e-6) and
    // reads unmodified; ±2e-5 gives 0.123476 and 0.123436 (off by 1.6e-5 and 2.4e-5) and reads
    // modified, so the tolerance lies between those gaps.
    const std::pair<float, bool> changes[] = { { 3e-6f, false }, { -3e-6f, false }, { 2e-5f, true }, { -2e-5f, true } };
    for (const auto& [change, modified] : changes)
    {
        setParameter (*p, Processor::reverbIndex, 0.123456f + change);
        EXPECT_EQ (p->isPresetModified (&document), modified) << change;
    }

    setParameter (*p, Processor::reverbIndex, 0.123456f);
    // A switch or a choice that differs counts as a modification even while every float matches.
    setParameter (*p, Processor::stereoOnIndex, 1.0f);
    EXPECT_TRUE (p->isPresetModified (&document));
    setParameter (*p, Processor::stereoOnIndex, 0.0f);
    setReverbType (*p, 1);
    EXPECT_TRUE (p->isPresetModified (&document));
    // No document at all reads as not modified.
    EXPECT_FALSE (p->isPresetModified (nullptr));
}

TEST (PatchDocument, PresetFileReaderChecksRootProductAndVersion)
{
    struct Case
    {
        const char* what;
        juce::String xml;
        int result;
        bool applied;
    };
    const auto reverb = valueElement ("reverb", "0.25000");
    // A newer presetVersion is still applied but reported as newerVersion; the root and Properties
    // tags match in any letter case, while the product identifier must match exactly.
    const Case cases[] = {
        { "current version", presetFile (reverb), PatchLoadResult::loaded, true },
        { "newer version", presetFile (reverb, ProductInfo::productIdentifier, "1.1"), PatchLoadResult::newerVersion, true },
        { "root in other letter case", presetFile (reverb, ProductInfo::productIdentifier, "1.0", "ZENDRAPATCH"), PatchLoadResult::loaded, true },
        { "Properties in other letter case", presetFile (reverb).replace ("Properties", "PROPERTIES"), PatchLoadResult::loaded, true },
        { "other product", presetFile (reverb, "com.example.other"), PatchLoadResult::otherProduct, false },
        { "product in other letter case", presetFile (reverb, juce::String (ProductInfo::productIdentifier).toUpperCase()), PatchLoadResult::otherProduct, false },
        { "other root", presetFile (reverb, ProductInfo::productIdentifier, "1.0", "otherPatch"), PatchLoadResult::notLoaded, false },
        { "no Properties", "<zendraPatch version=\"1.0\"><DeviceName>x</DeviceName></zendraPatch>", PatchLoadResult::notLoaded, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = makeProcessor();
        clearFlags (*p);
        const Snapshot before (*p);
        const auto document = juce::parseXML (c.xml);
        ASSERT_NE (document, nullptr);

        EXPECT_EQ (p->restoreStateXml (document.get(), true), c.result);
        if (c.applied)
        {
            EXPECT_EQ (p->reverbParameter->get(), 0.25f);
            EXPECT_EQ (p->getStoredProgramValue (Processor::reverbIndex), 0.25f);
        }
        else
        {
            // A rejected file must leave the table, the parameters and the flags exactly as they
            // were.
            EXPECT_TRUE (Snapshot (*p) == before);
        }
    }

    auto p = makeProcessor();
    EXPECT_EQ (p->restoreStateXml (nullptr, true), PatchLoadResult::notLoaded);
}

TEST (PatchDocument, PresetFileValuesAreMatchedByNameWhateverTheirOrderOrNeighbours)
{
    // Only "Value" elements count, and names must match exactly: the element
    // of another tag that names tone is skipped, the mis-cased reverb too.
    const auto mixed = presetFile (valueElement ("dryLevel", "0.10000") + "<Value>0.9</Value>"
                                   + valueElement ("Reverb", "0.90000") + valueElement ("unknown", "1")
                                   + "<Anything property=\"tone\" type=\"number\">0.20000</Anything>"
                                   + "<Value property=\"reverbType\" type=\"number\">2</Value>"
                                   + "<Value property=\"stereoOn\" type=\"boolean\"> true </Value>");
    auto p = makeProcessor();
    const auto document = juce::parseXML (mixed);
    ASSERT_EQ (p->restoreStateXml (document.get(), true), PatchLoadResult::loaded);

    EXPECT_FLOAT_EQ (p->dryLevelParameter->get(), 0.1f);
    EXPECT_EQ (p->toneParameter->get(), 0.5f); // no "Value" element: kept
    EXPECT_EQ (p->reverbTypeParameter->getIndex(), 2);
    EXPECT_TRUE (p->stereoOnParameter->get());
    EXPECT_EQ (p->reverbParameter->get(), 0.5f); // no element: kept
    EXPECT_EQ (p->wetLevelParameter->get(), 0.5f);
    EXPECT_TRUE (p->onBypassParameter->get());
    // A file holding extra, unknown or mismatched elements still reads as unmodified once its
    // named values have been applied.
    EXPECT_FALSE (p->isPresetModified (document.get()));

    // A switch reads "true" only exactly, after trimming.
    const auto cased = juce::parseXML (presetFile ("<Value property=\"onBypass\" type=\"boolean\">True</Value>"));
    ASSERT_EQ (p->restoreStateXml (cased.get(), true), PatchLoadResult::loaded);
    EXPECT_FALSE (p->onBypassParameter->get());
}

TEST (PatchDocument, HostStateNamingNoProgramMakesProgramZeroCurrentWithSetA)
{
    auto original = makeProcessor();
    fillDistinctTable (*original, 6, 4);
    original->getProgram (0).setActiveChannel (1);

    // Neither index names a program: one is past the highest index the tests use, the other is
    // negative.
    for (const char* activePreset : { "12", "-1" })
    {
        SCOPED_TRACE (activePreset);
        auto document = original->createStateXml (false);
        document.getChildElement (1)->setAttribute ("activePreset", activePreset);

        auto restored = makeProcessor();
        // Reading a host state (false) reports stateRestored rather than loaded.
        EXPECT_EQ (restored->restoreStateXml (&document, false), PatchLoadResult::stateRestored);
        EXPECT_EQ (restored->getCurrentProgram(), 0);
        EXPECT_EQ (restored->getProgram (0).getActiveChannel(), 0);
        for (int i = 1; i < numPrograms; ++i)
            expectSameProgram ({ *original, i }, { *restored, i }, "program " + std::to_string (i));
        // Program 0 keeps its paths and values; only its active channel falls back to set A.
        expectSameSets ({ *original, 0 }, { *restored, 0 }, "program 0");
        // The live parameters must hold set A of program 0, compared at document precision.
        for (int index = 0; index < numValues; ++index)
            EXPECT_EQ (documentScale (index, restored->getParameters()[index]->getValue()),
                       documentScale (index, original->getProgram (0).getValue (0, index)))
                << "set A is live, value " << index;
    }
}

TEST (PatchDocument, DataThatIsNoStateChangesNothing)
{
    auto source = makeProcessor();
    fillDistinctTable (*source, 8, 3);
    juce::MemoryBlock valid;
    source->getStateInformation (valid);

    const juce::MemoryBlock garbage ("not a state block at all", 24);
    // A correctly wrapped binary block whose XML has the wrong root.
    const auto otherRoot = stateBlock (juce::String ("<otherPatch><Properties/></otherPatch>"));
    const juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
    juce::MemoryBlock noLength (valid);
    // Zeroes bytes 4 to 7, the length field that juce::AudioProcessor::copyXmlToBinary writes
    // after its magic number.
    std::memset (static_cast<char*> (noLength.getData()) + 4, 0, 4);

    for (const juce::MemoryBlock* block : std::initializer_list<const juce::MemoryBlock*> { &garbage, &otherRoot, &truncated, &noLength })
    {
        auto p = makeProcessor();
        // A non-default tone, so a read that fell back to the defaults would differ from the
        // snapshot.
        setParameter (*p, Processor::toneIndex, 0.3f);
        clearFlags (*p);
        const Snapshot before (*p);

        p->setStateInformation (block->getData(), (int) block->getSize());
        EXPECT_TRUE (Snapshot (*p) == before) << block->getSize();
        p->setCurrentProgramStateInformation (block->getData(), (int) block->getSize());
        EXPECT_TRUE (Snapshot (*p) == before) << block->getSize();
        // A null pointer with zero size must also leave everything unchanged.
        p->setStateInformation (nullptr, 0);
        EXPECT_TRUE (Snapshot (*p) == before);
    }

    auto p = makeProcessor();
    EXPECT_EQ (p->restoreStateXml (nullptr, false), PatchLoadResult::notLoaded);
    const auto other = juce::parseXML ("<otherPatch/>");
    // Called directly, the host-state reader reports stateRestored for an unknown root, while the
    // program-chunk reader on the next line returns false for it.
    EXPECT_EQ (p->restoreStateXml (other.get(), false), PatchLoadResult::stateRestored);
    EXPECT_FALSE (p->restoreCurrentProgramXml (*other));
}

} // namespace SOLMIRA_TEST_UNIT
