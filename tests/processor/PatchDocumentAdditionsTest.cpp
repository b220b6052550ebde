#include "tests/processor/PatchDocumentTestSupport.h"
#include "processor/PatchDocumentInput.h"

namespace SOLMIRA_TEST_UNIT {

// Documents of a newer version: what we write, with elements and attributes
// added first, between ours, last or at the root only, read through the
// guarded parser as hosts and preset files reach it. Every form must load
// exactly what the document without the additions loads.

using namespace PatchDocumentTestSupport;

namespace
{
    enum class Place
    {
        first,
        between,
        last
    };

    struct Addition
    {
        const char* what;
        bool element; // else attributes
        Place place;
        bool rootOnly;
    };

    const Addition additions[] = {
        { "attributes first", false, Place::first, false },
        { "attributes between", false, Place::between, false },
        { "attributes last", false, Place::last, false },
        { "elements first", true, Place::first, false },
        { "elements between", true, Place::between, false },
        { "elements last", true, Place::last, false },
        { "an attribute first on the root", false, Place::first, true },
        { "an element first in the root", true, Place::first, true },
    };

    // Two names, so the parser's stand-in name appears twice on one element.
    void addAttributes (juce::XmlElement& element, Place place)
    {
        std::vector<std::pair<juce::String, juce::String>> attributes;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            attributes.emplace_back (element.getAttributeName (i), element.getAttributeValue (i));

        const size_t at = place == Place::first ? 0 : place == Place::between ? std::min<size_t> (1, attributes.size()) : attributes.size();
        attributes.insert (attributes.begin() + (std::ptrdiff_t) at, { { "futureMode", "1" }, { "futureSetting", "0.9" } });
        element.removeAllAttributes();
        for (const auto& [name, value] : attributes)
            element.setAttribute (name, value);
    }

    // An element of a new name carrying our attribute names and a value text:
    // read as one of ours, it would move a program, a set, a path or a value.
    void addElement (juce::XmlElement& parent, Place place)
    {
        auto* added = new juce::XmlElement ("FutureCurve");
        added->setAttribute ("property", "tone");
        added->setAttribute ("preset", "1");
        added->setAttribute ("activeChannel", "1");
        added->setAttribute ("presetPath", "Elsewhere.zspr");
        added->addTextElement ("0.9");
        parent.insertChildElement (added, place == Place::first ? 0 : place == Place::between ? 1 : -1);
    }

    bool hasElementChildren (const juce::XmlElement& element)
    {
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                return true;
        return false;
    }

    void add (juce::XmlElement& element, const Addition& addition)
    {
        if (element.isTextElement())
            return;

        // Our children first, so an added element gets nothing added itself.
        if (! addition.rootOnly)
            for (auto* child : element.getChildIterator())
                add (*child, addition);

        if (! addition.element)
            addAttributes (element, addition.place);
        else if (hasElementChildren (element))
            addElement (element, addition.place);
    }

    juce::XmlElement withAddition (juce::XmlElement document, const Addition& addition)
    {
        add (document, addition);
        return document;
    }

    /** A processor whose programs and sets all differ, with program 3 current
        and its live tone at 0.123. */
    std::unique_ptr<Processor> makeSource()
    {
        auto source = makeProcessor();
        fillDistinctTable (*source, 37, 3);
        source->getProgram (3).setValue (source->getProgram (3).getActiveChannel(), Processor::toneIndex, 0.123f);
        source->setCurrentProgram (3);
        return source;
    }
} // namespace

TEST (PatchDocumentAdditions, HostStatesLoadTheirKnownValuesWhereverAdditionsStand)
{
    const auto source = makeSource();

    for (const auto& addition : additions)
    {
        SCOPED_TRACE (addition.what);
        const auto block = stateBlock (withAddition (source->createStateXml (false), addition));

        auto restored = makeProcessor();
        restored->setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (restored->getCurrentProgram(), 3);
        EXPECT_NEAR (restored->toneParameter->get(), 0.123f, 1e-5f);
        expectSameTable (*source, *restored);
    }
}

TEST (PatchDocumentAdditions, ProgramChunksLoadTheirKnownValuesWhereverAdditionsStand)
{
    const auto source = makeSource();

    for (const auto& addition : additions)
    {
        SCOPED_TRACE (addition.what);
        const auto block = stateBlock (withAddition (source->createCurrentProgramXml(), addition));

        auto restored = makeProcessor();
        restored->setCurrentProgram (5);
        restored->setCurrentProgramStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (restored->getCurrentProgram(), 5);
        EXPECT_NEAR (restored->toneParameter->get(), 0.123f, 1e-5f);
        expectSameProgram ({ *source, 3 }, { *restored, 5 }, "the chunk's program");
    }
}

TEST (PatchDocumentAdditions, PresetFilesLoadTheirKnownValuesAndTellANewerVersionByItsVersionOnly)
{
    const auto source = makeSource();

    for (const auto& addition : additions)
    for (const char* version : { "1.0", "1.1" })
    {
        SCOPED_TRACE (addition.what);
        SCOPED_TRACE (juce::String ("presetVersion ") + version);
        auto written = source->createStateXml (true);
        written.getChildElement (1)->setAttribute ("presetVersion", version);
        const auto text = withAddition (written, addition).toString();
        const auto document = PatchDocumentInput::parseText (text);
        ASSERT_NE (document, nullptr);

        auto loaded = makeProcessor();
        EXPECT_EQ (loaded->restoreStateXml (document.get(), true),
                   juce::String (version) == "1.0" ? PatchLoadResult::loaded : PatchLoadResult::newerVersion);
        EXPECT_EQ (parameterValues (*loaded), parameterValues (*source));
        EXPECT_NEAR (loaded->toneParameter->get(), 0.123f, 1e-5f);
        EXPECT_FALSE (loaded->isPresetModified (document.get()));
        EXPECT_FALSE (source->isPresetModified (document.get()));
    }
}

TEST (PatchDocumentAdditions, OurAttributesAreFoundByNameWhenTheyStandElsewhereAndAreMissingWithoutIt)
{
    const auto source = makeSource();
    auto state = source->createStateXml (false);
    auto* properties = state.getChildElement (1);
    auto* program3 = properties->getChildElement (3);
    auto* setB = program3->getChildElement (1);

    // Written in reverse: every attribute away from its place.
    for (auto* element : { properties, program3, setB })
    {
        std::vector<std::pair<juce::String, juce::String>> reversed;
        for (int i = element->getNumAttributes(); --i >= 0;)
            reversed.emplace_back (element->getAttributeName (i), element->getAttributeValue (i));
        element->removeAllAttributes();
        for (const auto& [name, value] : reversed)
            element->setAttribute (name, value);
    }
    auto restored = makeProcessor();
    restored->restoreStateXml (&state, false);
    expectSameTable (*source, *restored);

    // Named otherwise: missing, as in a document cut short (set A, no path).
    program3->removeAttribute ("activeChannel");
    program3->setAttribute ("activeChannel2", "1");
    setB->removeAttribute ("presetPath");
    setB->setAttribute ("presetPath2", "Elsewhere.zspr");
    auto missing = makeProcessor();
    missing->restoreStateXml (&state, false);
    EXPECT_EQ (missing->getProgram (3).getActiveChannel(), 0);
    EXPECT_EQ (missing->getProgramPresetPath (3, 1), "");
}

} // namespace SOLMIRA_TEST_UNIT
