#include "tests/processor/PatchDocumentTestSupport.h"
#include "processor/PatchDocumentInput.h"
#include "tests/support/HostileDocuments.h"
#include <random>
#include <vector>

namespace SOLMIRA_TEST_UNIT {

// Whatever preset paths the programs hold, the host state and the program
// chunk the processor writes read back to the same paths: the writer escapes
// every character beyond ASCII and &'"<> as a reference, so the reader's caps
// must take the longest paths the programs may hold in every slot.

using namespace PatchDocumentTestSupport;

namespace
{
    constexpr auto maxPathBytes = (int) PatchDocumentInput::maxStoredPathBytes;

    juce::String fromCharacters (std::vector<juce::juce_wchar> characters)
    {
        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    juce::String repeated (juce::juce_wchar c, int times)
    {
        return fromCharacters (std::vector<juce::juce_wchar> ((size_t) times, c));
    }

    int utf8Bytes (juce::juce_wchar c)
    {
        return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }

    /** Gives every set of every program (or the first `slots` of them) a path
        of its own: the text with the slot's number in front, cut to its last
        whole character within maxBytes. */
    void givePaths (Processor& p, const juce::String& text, int slots = numPrograms * numSets)
    {
        for (int slot = 0; slot < numPrograms * numSets; ++slot)
        {
            juce::String path = slot < slots ? juce::String (slot) + text : juce::String ("Init.zspr");
            while ((int) path.getNumBytesAsUTF8() > maxPathBytes)
                path = path.dropLastCharacters (1);
            p.setProgramPresetPath (slot / numSets, slot % numSets, path);
        }
    }

    /** Every path of every program restores as written, through the host
        state into a fresh processor and through the program chunk. */
    void expectPathsReadBack (Processor& source, const std::string& what)
    {
        SCOPED_TRACE (what);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        auto restored = makeProcessor();
        restored->setStateInformation (state.getData(), (int) state.getSize());
        for (int i = 0; i < numPrograms; ++i)
            for (int set = 0; set < numSets; ++set)
                ASSERT_EQ (restored->getProgramPresetPath (i, set), source.getProgramPresetPath (i, set))
                    << "program " << i << " set " << set << " (" << source.getProgramPresetPath (i, set).getNumBytesAsUTF8() << " bytes)";

        source.setCurrentProgram (numPrograms - 1);
        juce::MemoryBlock chunk;
        source.getCurrentProgramStateInformation (chunk);
        auto chunkRestored = makeProcessor();
        chunkRestored->setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        for (int set = 0; set < numSets; ++set)
            EXPECT_EQ (chunkRestored->getPresetPath (set), source.getPresetPath (set)) << "chunk set " << set;
    }

    /** A random character of one of the kinds the writer treats apart: one it
        keeps, one it escapes by name, an ASCII control, two-, three- and
        four-byte characters (never a surrogate). */
    juce::juce_wchar randomCharacter (std::mt19937& random, int kind)
    {
        static const char kept[] = "abcXYZ019 .,;:-()_+=?!$#@[]/|*%~{}'\\";
        static const char named[] = "&'\"<>";
        auto within = [&random] (juce::juce_wchar low, juce::juce_wchar high) {
            return (juce::juce_wchar) std::uniform_int_distribution<int> ((int) low, (int) high) (random);
        };
        switch (kind)
        {
            case 0: return (juce::juce_wchar) kept[within (0, (juce::juce_wchar) sizeof (kept) - 2)];
            case 1: return (juce::juce_wchar) named[within (0, 4)];
            case 2: return within (1, 31);
            case 3: return within (0x80, 0x7ff);
            case 4: { const auto c = within (0x800, 0xfffd - 0x800); return c >= 0xd800 ? c + 0x800 : c; }
            default: return within (0x10000, 0x10ffff);
        }
    }
} // namespace

TEST (PatchDocumentRoundTrip, TheLongestPathsOfEachKindReadBackInEverySlot)
{
    const struct
    {
        const char* name;
        juce::String text;
        int slots;
    } cases[] = {
        { "24 slots of 1416 Cyrillic characters", repeated (0x416, 1416), 24 },
        { "16 slots of 2021 Cyrillic characters", repeated (0x416, 2021), 16 },
        { "9 slots of 4038 ampersands", repeated ('&', 4038), 9 },
        { "every slot of ampersands to the limit", repeated ('&', maxPathBytes), 24 },
        { "every slot of quotes to the limit (the longest escapes)", repeated ('"', maxPathBytes), 24 },
        { "every slot of ASCII controls to the limit", repeated (0x1f, maxPathBytes), 24 },
        { "every slot of two-byte characters to the limit", repeated (0x7ff, maxPathBytes / 2), 24 },
        { "every slot of CJK characters to the limit", repeated (0x9fa5, maxPathBytes / 3), 24 },
        { "every slot of the last character to the limit", repeated (0x10ffff, maxPathBytes / 4), 24 },
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        givePaths (*p, c.text, c.slots);
        expectPathsReadBack (*p, c.name);
    }
}

TEST (PatchDocumentRoundTrip, RandomPathsInEverySlotReadBack)
{
    const auto seed = (uint32_t) 20260433;
    std::printf ("RandomPathsInEverySlotReadBack seed %u\n", (unsigned) seed);
    std::mt19937 random (seed);

    for (int round = 0; round < 8; ++round)
    {
        auto p = makeProcessor();
        for (int slot = 0; slot < numPrograms * numSets; ++slot)
        {
            // Some paths of one kind of character, the others mixed; half of
            // them as long as the limit allows.
            const int only = std::uniform_int_distribution<int> (-1, 5) (random);
            const int bytes = random() % 2 == 0 ? maxPathBytes : std::uniform_int_distribution<int> (0, maxPathBytes) (random);
            std::vector<juce::juce_wchar> characters;
            for (int used = 0;;)
            {
                const auto c = randomCharacter (random, only >= 0 ? only : std::uniform_int_distribution<int> (0, 5) (random));
                if ((used += utf8Bytes (c)) > bytes)
                    break;
                characters.push_back (c);
            }
            const auto path = fromCharacters (characters);
            p->setProgramPresetPath (slot / numSets, slot % numSets, path);
            ASSERT_EQ (p->getProgramPresetPath (slot / numSets, slot % numSets), path) << "a path within the limit is kept";
        }
        expectPathsReadBack (*p, "round " + std::to_string (round) + " of seed " + std::to_string (seed));
    }
}

TEST (PatchDocumentRoundTrip, PathsThatNameNoFileAreNotKept)
{
    auto p = makeProcessor();
    const auto atLimit = repeated ('a', maxPathBytes);
    const juce::juce_wchar surrogate[] = { 'a', 0xd800, 'b', 0 };
    const struct
    {
        const char* name;
        juce::String path;
        juce::String kept;
    } cases[] = {
        { "at the limit", atLimit, atLimit },
        { "one byte past it", atLimit + "a", {} },
        { "a two-byte character past it", repeated ('a', maxPathBytes - 1) + juce::String::charToString (0xe9), {} },
        { "a lone surrogate", juce::String (juce::CharPointer_UTF32 (surrogate)), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p->setCurrentPresetPath ("Init.zspr");
        p->setCurrentPresetPath (c.path);
        EXPECT_EQ (p->getCurrentPresetPath(), c.kept);
        p->setProgramPresetPath (3, 1, c.path);
        EXPECT_EQ (p->getProgramPresetPath (3, 1), c.kept);
    }

    // A host state that carries a longer path (which the reader takes: it was
    // not written by us) restores everything else, and what the processor
    // then writes reads back.
    const auto text = HostileDocuments::hostStateWithPaths (std::string ((size_t) maxPathBytes + 100, 'x'), false);
    const auto block = HostileDocuments::stateBlock (text);
    p->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p->getProgramPresetPath (0, 0), juce::String());
    EXPECT_EQ (p->getProgramPresetPath (0, 1), "Init.zspr");
    expectPathsReadBack (*p, "after a state with a longer path");
}

} // namespace SOLMIRA_TEST_UNIT
