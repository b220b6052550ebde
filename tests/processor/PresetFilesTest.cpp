#include "tests/processor/PatchDocumentTestSupport.h"
#include "processor/PatchLoadResult.h"
#include "processor/ProductInfo.h"
#include "tests/processor/ProcessorTestSupport.h"
#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace SOLMIRA_TEST_UNIT {

using namespace ProcessorTestSupport;

namespace
{
    /** A preset folder of its own under the temporary folder, deleted afterwards. */
    struct PresetFolder
    {
        PresetFolder()
        {
            folder.createDirectory();
        }

        ~PresetFolder()
        {
            folder.setReadOnly (false, true);
            folder.deleteRecursively();
        }

        juce::File file (const juce::String& relative) const { return folder.getChildFile (relative); }

        juce::StringArray names() const
        {
            juce::StringArray result;
            for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
                result.add (f.getRelativePathFrom (folder));
            result.sort (false);
            return result;
        }

        juce::File folder { juce::File::createTempFile ("presets") };
    };

    /** A live set unlike the initial one, so a load shows. */
    void setDistinctValues (Processor& p)
    {
        setParameter (p, Processor::onBypassIndex, 0.0f);
        setReverbType (p, 3);
        setParameter (p, Processor::stereoOnIndex, 1.0f);
        setParameter (p, Processor::reverbIndex, 0.123456f);
        setParameter (p, Processor::toneIndex, 0.9f);
        setParameter (p, Processor::wetLevelIndex, 0.25f);
        setParameter (p, Processor::dryLevelIndex, 0.71f);
    }

    using PatchDocumentTestSupport::parameterValues;
    using PatchDocumentTestSupport::stateText;

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
} // namespace

TEST (PresetFiles, SavedFileHasTheDeclarationCrLfAndSixtyColumnWrapping)
{
    PresetFolder presets;
    auto p = makeProcessor();
    setDistinctValues (*p);
    const auto file = presets.file ("Deep/Er/Mine.zspr");

    ASSERT_TRUE (p->savePresetFile (file)) << "missing folders are made";
    const auto text = file.loadFileAsString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_FALSE (text.containsIgnoreCase ("<!DOCTYPE"));
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line break is CR LF";
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\r'), -1);

    // Attributes wrap once those on a line pass 60 columns: "Properties" holds
    // two on its first line and continues under the first of them.
    juce::StringArray lines;
    lines.addTokens (text, "\r\n", "");
    lines.removeEmptyStrings();
    const int start = lines.indexOf ("  <Properties deviceProductID=\"" + juce::String (ProductInfo::productIdentifier)
                                     + "\" deviceVersion=\"1.1.0\"");
    ASSERT_GE (start, 0) << text;
    EXPECT_EQ (lines[start + 1].trim(), "presetVersion=\"1.0\">");
    EXPECT_EQ (lines[start + 1].indexOf ("presetVersion"), lines[start].indexOf ("deviceProductID"));

    // The same bytes as the framework's default text format of the live set's document.
    EXPECT_EQ (text, p->createStateXml (true).toString (juce::XmlElement::TextFormat()));
    EXPECT_EQ (presets.names(), juce::StringArray ({ "Deep", "Deep/Er", "Deep/Er/Mine.zspr" })) << "no temporary file left";
}

TEST (PresetFiles, StoredPathsResolveWithEitherSeparatorAndLoadTheSavedSet)
{
    PresetFolder presets;
    auto source = makeProcessor();
    setDistinctValues (*source);
    ASSERT_TRUE (source->savePresetFile (presets.file ("Warm/Big Room.zspr")));
    const auto expected = parameterValues (*source);

    // A host state saved on Windows stores "Warm\Big Room.zspr"; here and there
    // the same file must be found, as must a full path.
    const juce::String storedPaths[] = { "Warm\\Big Room.zspr", "Warm/Big Room.zspr",
                                         presets.file ("Warm/Big Room.zspr").getFullPathName() };

    for (const auto& stored : storedPaths)
    {
        SCOPED_TRACE (stored.toStdString());
        auto p = makeProcessor();
        p->prepareToPlay (44100.0, 256);
        p->setCurrentPresetPath (stored);
        const auto file = Processor::resolvePresetPath (presets.folder, p->getCurrentPresetPath());

        EXPECT_EQ (file, presets.file ("Warm/Big Room.zspr"));
        EXPECT_TRUE (p->isPresetFileModified (file));
        EXPECT_EQ (p->loadPresetFile (file), PatchLoadResult::loaded);
        EXPECT_EQ (parameterValues (*p), expected);
        EXPECT_FALSE (p->isPresetFileModified (file)) << "a preset just loaded is not modified";
        EXPECT_EQ (p->getCurrentPresetPath(), stored) << "loading leaves the stored path to the caller";
    }
}

TEST (PresetFiles, ModifiedWithinTheDocumentTolerance)
{
    PresetFolder presets;
    auto p = makeProcessor();
    setDistinctValues (*p);
    const auto file = presets.file ("Tol.zspr");
    ASSERT_TRUE (p->savePresetFile (file));

    EXPECT_FALSE (p->isPresetFileModified (file)) << "five-decimal rounding is within the tolerance";
    setParameter (*p, Processor::reverbIndex, 0.123456f + 2.0e-5f);
    EXPECT_TRUE (p->isPresetFileModified (file));
    EXPECT_FALSE (p->isPresetFileModified (presets.file ("Missing.zspr")));
    EXPECT_FALSE (p->isPresetFileModified (presets.folder));
}

TEST (PresetFiles, HostileOrForeignFilesChangeNothing)
{
    PresetFolder presets;
    auto reference = makeProcessor();
    setDistinctValues (*reference);
    auto valid = reference->createStateXml (true).toString();

    auto foreign = valid.replace (ProductInfo::productIdentifier, "com.example.other.product");
    auto withDoctype = valid.replace ("?>", "?>\r\n<!DOCTYPE zendraPatch [<!ENTITY a \"0.9\">]>");
    auto nested = juce::String ("<zendraPatch>") + juce::String::repeatedString ("<a>", 5000) + "</zendraPatch>";

    const struct
    {
        const char* name;
        juce::String content;
        int expected;
    } cases[] = {
        { "not XML", "this is not a preset at all \x01\x02", PatchLoadResult::notLoaded },
        { "empty", "", PatchLoadResult::notLoaded },
        { "other root", valid.replace ("zendraPatch", "otherPatch"), PatchLoadResult::notLoaded },
        { "another product", foreign, PatchLoadResult::otherProduct },
        { "document type definition", withDoctype, PatchLoadResult::notLoaded },
        { "deep nesting", nested, PatchLoadResult::notLoaded },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeProcessor();
        p->prepareToPlay (44100.0, 256);
        const auto before = stateText (*p);
        const auto values = parameterValues (*p);
        const auto file = presets.file (juce::String (c.name) + ".zspr");
        ASSERT_TRUE (file.replaceWithText (c.content));

        EXPECT_EQ (p->loadPresetFile (file), c.expected);
        EXPECT_EQ (stateText (*p), before);
        EXPECT_EQ (parameterValues (*p), values);

        // Refused, it never reads as modified, though its values differ from the live set.
        EXPECT_FALSE (p->isPresetFileModified (file));
        EXPECT_FALSE (p->differsFromPreset (file));

        // The editor's load says why in a sentence of its own.
        juce::String refusal;
        EXPECT_EQ (p->loadPreset (file, refusal), c.expected);
        EXPECT_TRUE (refusal.startsWith ("It ") && refusal.endsWith (".")) << refusal;
        EXPECT_EQ (parameterValues (*p), values);
    }

    // Nothing there, or a folder: nothing is read.
    auto p = makeProcessor();
    for (const auto& file : { presets.file ("Missing.zspr"), presets.folder, juce::File() })
        EXPECT_EQ (p->loadPresetFile (file), PatchLoadResult::notLoaded) << file.getFullPathName();
}

TEST (PresetFiles, AFailedSaveReportsFalseAndKeepsTheOldFile)
{
    PresetFolder presets;
    auto old = makeProcessor();
    const auto target = presets.file ("Keep.zspr");
    ASSERT_TRUE (old->savePresetFile (target));
    const auto oldBytes = bytesOf (target);

    auto p = makeProcessor();
    setDistinctValues (*p);

    // The target is a folder, or its folder cannot be made (a plain file is in the way).
    ASSERT_TRUE (presets.file ("Folder.zspr").createDirectory());
    ASSERT_TRUE (presets.file ("Blocker").replaceWithText ("x"));
    EXPECT_FALSE (p->savePresetFile (presets.file ("Folder.zspr")));
    EXPECT_TRUE (presets.file ("Folder.zspr").isDirectory());
    EXPECT_FALSE (p->savePresetFile (presets.file ("Blocker/New.zspr")));

    // A write that stops short (a full disk; here a file size limit, which
    // holds for every user, root included) leaves the old file as it was.
    {
        rlimit saved {};
        ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 64;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
        const bool saved64 = p->savePresetFile (target);
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, oldHandler);
        EXPECT_FALSE (saved64);
    }
    EXPECT_EQ (bytesOf (target), oldBytes);

    // A folder the user may not write to (root may write anywhere, so only for others).
    const auto locked = presets.file ("Locked");
    ASSERT_TRUE (p->savePresetFile (locked.getChildFile ("Keep.zspr")));
    const auto lockedBytes = bytesOf (locked.getChildFile ("Keep.zspr"));
    ASSERT_TRUE (locked.setReadOnly (true, false));
    if (access (locked.getFullPathName().toRawUTF8(), W_OK) != 0)
    {
        setParameter (*p, Processor::toneIndex, 0.1f);
        EXPECT_FALSE (p->savePresetFile (locked.getChildFile ("Keep.zspr")));
        EXPECT_EQ (bytesOf (locked.getChildFile ("Keep.zspr")), lockedBytes);
    }
    locked.setReadOnly (false, false);

    EXPECT_EQ (presets.names(), juce::StringArray ({ "Blocker", "Folder.zspr", "Keep.zspr", "Locked", "Locked/Keep.zspr" }))
        << "no temporary file left behind";

    // And the same processor saves again once writing works.
    EXPECT_TRUE (p->savePresetFile (target));
    EXPECT_NE (bytesOf (target), oldBytes);
}

// Run under ThreadSanitizer by CI: a host restores its state on its own thread
// (rewriting every preset path) while the editor reads, sets and saves them.
TEST (PresetFilesConcurrency, PresetPathsWhileAHostRestoresState)
{
    auto p = makeProcessor();
    p->prepareToPlay (44100.0, 256);
    juce::MemoryBlock stateA, stateB;
    for (auto [block, path] : { std::pair { &stateA, "Warm\\A.zspr" }, std::pair { &stateB, "Cold\\B.zspr" } })
    {
        auto source = makeProcessor();
        for (int i = 0; i < Processor::numPrograms; ++i)
            for (int set = 0; set < Program::numSets; ++set)
                source->setProgramPresetPath (i, set, path);
        source->getStateInformation (*block);
    }

    std::atomic<bool> running { true };
    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            const auto& state = i % 2 == 0 ? stateA : stateB;
            p->setStateInformation (state.getData(), (int) state.getSize());
        }
        running = false;
    });

    const juce::StringArray known { "Warm\\A.zspr", "Cold\\B.zspr", "Init.zspr", "Mine.zspr" };
    int reads = 0;
    while (running.load() || reads == 0)
    {
        EXPECT_TRUE (known.contains (p->getCurrentPresetPath())) << p->getCurrentPresetPath();
        EXPECT_TRUE (known.contains (p->getPresetPath (1)));
        const auto name = p->getProgramName (3);
        EXPECT_TRUE (name == "A" || name == "B" || name == "Init") << name;
        p->setCurrentPresetPath ("Mine.zspr");
        (void) p->createStateXml (false);
        ++reads;
    }
    host.join();
}

} // namespace SOLMIRA_TEST_UNIT
