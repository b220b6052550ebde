#include "tests/processor/PatchDocumentTestSupport.h"
#include "processor/PatchDocumentInput.h"
#include "tests/support/HostileDocuments.h"
#include "tests/support/ThreadCpuTime.h"
#include <chrono>

// clang before 15 tells of AddressSanitizer only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
 #define SOLMIRA_HOSTILE_DOCUMENTS_ASAN 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define SOLMIRA_HOSTILE_DOCUMENTS_ASAN 1
 #endif
#endif

#if defined(SOLMIRA_HOSTILE_DOCUMENTS_ASAN)
 #include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace SOLMIRA_TEST_UNIT {

// Host states and preset texts built to make the parser slow or deep: each is
// parsed or refused as its kind must be, promptly, on a host's small stack,
// and a refused one changes nothing.

using namespace PatchDocumentTestSupport;

namespace
{
    // Far above the 50 ms each case takes in the benchmark, far below what the
    // quadratic paths took (seconds to minutes): room for sanitisers. Measured
    // in the thread's CPU time, which a busy machine does not stretch.
    constexpr auto promptly = std::chrono::seconds (2);

    template <typename Work>
    std::chrono::duration<double> timed (Work&& work)
    {
        return ThreadCpuTime::of (work);
    }

    juce::String textOf (const juce::MemoryBlock& state)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9);
    }

    juce::String stateOf (Processor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return textOf (block);
    }

    /** The host state of a processor whose programs and sets all differ. */
    juce::MemoryBlock distinctState (uint32_t seed, int current)
    {
        auto source = makeProcessor();
        fillDistinctTable (*source, seed, current);
        juce::MemoryBlock state;
        source->getStateInformation (state);
        return state;
    }

    /** Bytes the process has allocated and not freed; 0 where it cannot be told. */
    size_t allocatedBytes()
    {
       #if defined(SOLMIRA_HOSTILE_DOCUMENTS_ASAN)
        return __sanitizer_get_current_allocated_bytes();
       #elif defined(__GLIBC__)
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
       #else
        return 0;
       #endif
    }

    /** Elements and attributes with names no document had before (index
        makes them new): 4 elements of 32 attributes, names of 48 bytes. */
    std::string newNames (int index)
    {
        std::string names;
        for (size_t k = 0; k < 4; ++k)
            names += HostileDocuments::element (32, 40, k, "v" + std::to_string (index) + "_");
        return names;
    }

    /** A thread with the stack some hosts give their worker threads. */
    class SmallStackThread final : public juce::Thread
    {
    public:
        explicit SmallStackThread (std::function<void()> workToRun)
            : juce::Thread ("small stack", 640 * 1024), work (std::move (workToRun)) {}

        void run() override { work(); }

    private:
        std::function<void()> work;
    };
} // namespace

TEST (HostileDocuments, EachWorstCaseIsParsedOrRefusedPromptly)
{
    for (const auto& c : HostileDocuments::worstCases())
    {
        SCOPED_TRACE (c.name + " (" + std::to_string (c.text.size()) + " bytes)");
        ASSERT_LE (c.text.size(), HostileDocuments::cap + 1);
        std::unique_ptr<juce::XmlElement> document;
        const auto elapsed = timed ([&] { document = PatchDocumentInput::parseBytes (c.text.data(), c.text.size()); });

        EXPECT_EQ (document != nullptr, c.accepted);
        EXPECT_EQ (PatchDocumentInput::isSafeToParse (c.text.data(), c.text.size()), c.accepted);
        EXPECT_LT (elapsed, promptly);
    }
}

TEST (HostileDocuments, AcceptedWorstCasesKeepWhatTheyHold)
{
    // The longest escaped path that passes reads back exactly.
    const std::string path = HostileDocuments::repeated ("a&amp;", PatchDocumentInput::maxAttributeValueBytes / 6);
    const auto text = HostileDocuments::hostStateWithPaths (path, false);
    const auto document = PatchDocumentInput::parseBytes (text.data(), text.size());
    ASSERT_NE (document, nullptr);
    const auto* channel = document->getChildElement (1)->getChildElement (0)->getChildElement (0);
    EXPECT_EQ (channel->getAttributeValue (1), juce::String (HostileDocuments::repeated ("a&", path.size() / 6)));
}

TEST (HostileDocuments, HostStatesThroughTheProcessorRestoreOrChangeNothing)
{
    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 512);
    fillDistinctTable (*p, 7, 5);

    for (const auto& c : HostileDocuments::worstCases())
    {
        SCOPED_TRACE (c.name);
        const auto before = stateOf (*p);
        const auto block = HostileDocuments::stateBlock (c.text);
        const auto elapsed = timed ([&] { p->setStateInformation (block.getData(), (int) block.getSize()); });
        EXPECT_LT (elapsed, promptly);

        const bool hostState = c.name.find ("preset path") != std::string::npos;
        if (! c.accepted)
        {
            EXPECT_EQ (stateOf (*p), before) << "a refused state changes nothing";
        }
        else if (hostState)
        {
            EXPECT_NE (stateOf (*p), before) << "an accepted host state is restored";
        }

        p->setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
        if (! c.accepted)
        {
            EXPECT_EQ (stateOf (*p), before);
        }

        // Put the table back for the next case.
        const auto again = HostileDocuments::stateBlock (before.toStdString());
        p->setStateInformation (again.getData(), (int) again.getSize());
        ASSERT_EQ (stateOf (*p), before);
    }
}

TEST (HostileDocuments, StateBlocksAboveTheirCapRestoreNothing)
{
    const auto valid = distinctState (3, 2);
    auto p = makeProcessor();
    const auto before = stateOf (*p);

    // A state the processor wrote, followed by padding that takes the block past the cap.
    juce::MemoryBlock padded (valid);
    padded.setSize ((size_t) Processor::maxStateBytes + 1, true);
    p->setStateInformation (padded.getData(), (int) padded.getSize());
    EXPECT_EQ (stateOf (*p), before);
    p->setCurrentProgramStateInformation (padded.getData(), (int) padded.getSize());
    EXPECT_EQ (stateOf (*p), before);

    // At the cap it is read.
    padded.setSize ((size_t) Processor::maxStateBytes, true);
    p->setStateInformation (padded.getData(), (int) padded.getSize());
    EXPECT_EQ (stateOf (*p), textOf (valid));
}

TEST (HostileDocuments, DeepStatesAreRestoredOrRefusedOnASmallStack)
{
    const auto valid = distinctState (11, 4);
    auto p = makeProcessor();
    const auto before = stateOf (*p);
    const auto deep = HostileDocuments::stateBlock (HostileDocuments::rootWith (HostileDocuments::nested (2047)));
    const auto deepest = HostileDocuments::stateBlock (HostileDocuments::rootWith (
        HostileDocuments::nested ((size_t) PatchDocumentInput::maxNestingDepth - 1)));
    juce::String afterDeep, afterDeepest, afterValid;

    SmallStackThread thread ([&] {
        p->setStateInformation (deep.getData(), (int) deep.getSize());
        afterDeep = stateOf (*p);
        p->setStateInformation (deepest.getData(), (int) deepest.getSize());
        afterDeepest = stateOf (*p);
        p->setStateInformation (valid.getData(), (int) valid.getSize());
        afterValid = stateOf (*p);
    });
    ASSERT_TRUE (thread.startThread());
    ASSERT_TRUE (thread.waitForThreadToExit (20000));

    EXPECT_EQ (afterDeep, before) << "refused";
    EXPECT_EQ (afterDeepest, before) << "parsed at the depth limit, but it holds no programs";
    EXPECT_EQ (afterValid, textOf (valid));
}

TEST (HostileDocuments, RestoresOfNewNamesKeepMemoryFlat)
{
    // Every name the framework's parser reads stays in a process-wide pool
    // until its next clean-up (which, in a pool this size, takes a second):
    // 1000 restores of 132 new names each would keep about 11 MB.
    auto p = makeProcessor();
    constexpr int restores = 1000, warmUp = 50;
    size_t before = 0;
    std::chrono::duration<double> slowest {};

    for (int index = 0; index < restores; ++index)
    {
        if (index == warmUp)
            before = allocatedBytes();
        const auto block = HostileDocuments::stateBlock (HostileDocuments::rootWith (newNames (index)));
        slowest = std::max (slowest, timed ([&] { p->setStateInformation (block.getData(), (int) block.getSize()); }));
    }
    const auto after = allocatedBytes();
    EXPECT_LT (slowest, promptly);

    // Where a newer version might add them, after "Properties", they change nothing we read.
    const auto valid = distinctState (5, 3);
    auto text = textOf (valid).toStdString();
    text.insert (text.rfind ("</zendraPatch>"), newNames (restores));
    const auto newer = HostileDocuments::stateBlock (text);
    p->setStateInformation (newer.getData(), (int) newer.getSize());
    EXPECT_EQ (stateOf (*p), textOf (valid));

    if (before == 0)
        GTEST_SKIP() << "no allocation count on this platform";
    EXPECT_LT (after, before + ((size_t) 1 << 20)) << "grew by " << (after - before) << " bytes";
}

TEST (HostileDocuments, StatesWithTheLongestPathsReadBack)
{
    // Every set's path nearly as long as a file system allows, in characters
    // our writer escapes one by one: what the processor saves, it reads again.
    auto source = makeProcessor();
    const auto path = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe3\x81\x82"), 1364); // 4092 bytes and a number
    for (int i = 0; i < numPrograms; ++i)
        for (int set = 0; set < numSets; ++set)
            source->setProgramPresetPath (i, set, path + juce::String (i * 2 + set));
    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto p = makeProcessor();
    p->setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < numPrograms; ++i)
        for (int set = 0; set < numSets; ++set)
            EXPECT_EQ (p->getProgramPresetPath (i, set), path + juce::String (i * 2 + set));
}

} // namespace SOLMIRA_TEST_UNIT
