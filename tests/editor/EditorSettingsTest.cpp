#include "editor/EditorSettings.h"
#include "processor/DocumentFile.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/UserFolders.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SpecialFiles.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <map>
#include <sys/resource.h>

namespace SOLMIRA_TEST_UNIT {

// The factory copy and the settings file over temporary folders standing in
// for the user's documents and the machine-wide application data.

namespace
{
    using Files = std::map<juce::String, juce::String>; // relative path -> content

    struct TemporaryRoots
    {
        TemporaryRoots()
        {
            base.createDirectory();
        }

        ~TemporaryRoots()
        {
            base.deleteRecursively();
        }

        juce::File base { juce::File::createTempFile ("settings-test") };
        PresetLocations locations { base.getChildFile ("documents"), base.getChildFile ("opt") };
    };

    void writeFiles (const juce::File& folder, const Files& files)
    {
        for (const auto& [path, content] : files)
        {
            const auto file = folder.getChildFile (path);
            ASSERT_TRUE (file.getParentDirectory().createDirectory()) << path;
            ASSERT_TRUE (file.replaceWithText (content)) << path;
        }
    }

    /** Every file under folder, by relative path with '/' separators. */
    Files readFiles (const juce::File& folder)
    {
        Files files;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
            files[file.getRelativePathFrom (folder).replaceCharacter ('\\', '/')] = file.loadFileAsString();
        return files;
    }

    std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block.toString().toStdString();
    }

    std::string settingsText (const char* value)
    {
        return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<zendraPluginProperty>\r\n")
               + "  <PresetProperties v100Copied=\"" + value + "\"/>\r\n</zendraPluginProperty>\r\n";
    }

    /** One opening and closing of an editor, as its constructor and destructor run them. */
    bool openAndClose (const PresetLocations& locations)
    {
        bool v100Copied = false;
        EditorSettings::readSettingsFile (locations, v100Copied);
        EditorSettings::copyFactoryPresetsOnce (locations, v100Copied);
        EditorSettings::writeSettingsFile (locations, v100Copied);
        return v100Copied;
    }

    /** Names under folder, at any depth, that a write leaves only while it is under way. */
    juce::StringArray temporaryFiles (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true, ".solmira-*"))
            names.add (file.getRelativePathFrom (folder));
        return names;
    }

    /** openAndClose in a child process under a file-size limit (none when
        limit is RLIM_INFINITY), SIGXFSZ at its default as a host has it. */
    ChildProcess::ChildRun openAndCloseInChild (const PresetLocations& locations, rlim_t limit)
    {
        return ChildProcess::runInChild ([&locations, limit]
        {
            struct rlimit fileSize {};
            getrlimit (RLIMIT_FSIZE, &fileSize);
            fileSize.rlim_cur = limit;
            const char copied = setrlimit (RLIMIT_FSIZE, &fileSize) != 0 ? 'x' : openAndClose (locations) ? '1' : '0';
            return juce::MemoryBlock (&copied, 1);
        });
    }

    const Files version { { "Init.zspr", "init 1.0" }, { "Hall/Large Hall.zspr", "hall 1.0" }, { "Room/Drum Room.zspr", "room 1.0" } };
    const Files all { { "Init.zspr", "init all" }, { "Plate/Vocal Plate.zspr", "plate all" } };
} // namespace

TEST (EditorSettings, LocationsFollowTheirRoots)
{
    const juce::File documents ("/tmp/a/documents"), common ("/tmp/a/opt");
    const PresetLocations fixed (documents, common);
    const auto defaults = PresetLocations();

    const struct
    {
        juce::File (PresetLocations::*location)() const;
        juce::File root;
        const char* path;
    } table[] = {
        { &PresetLocations::userPresetFolder, documents, "Zendra/Presets/SolmiraHX2719" },
        { &PresetLocations::factoryPresetFolder, common, "Zendra/Default Presets/SolmiraHX2719/Ver.1.0.0" },
        { &PresetLocations::fallbackFactoryFolder, common, "Zendra/Default Presets/SolmiraHX2719/All" },
        { &PresetLocations::settingsFile, documents, "Zendra/Settings/SolmiraHX2719.setting" },
        { &PresetLocations::userManualFile, common, "Zendra/User Manuals/SolmiraHX2719 Manual.pdf" },
    };

    for (const auto& row : table)
    {
        EXPECT_EQ ((fixed.*row.location)(), row.root.getChildFile (row.path)) << row.path;

        // By default the machine's own folders, and while a ScopedRoots exists its roots.
        const auto machineRoot = row.root == documents ? UserFolders::documents().folder
                                                       : juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
        EXPECT_EQ ((defaults.*row.location)(), machineRoot.getChildFile (row.path)) << row.path;
        {
            const PresetLocations::ScopedRoots scoped (documents, common);
            EXPECT_EQ ((PresetLocations().*row.location)(), row.root.getChildFile (row.path)) << row.path;
            EXPECT_EQ ((defaults.*row.location)(), machineRoot.getChildFile (row.path)) << row.path;
        }
        EXPECT_EQ ((PresetLocations().*row.location)(), machineRoot.getChildFile (row.path)) << row.path;
    }

    // The processor's stored preset paths are relative to the same folder.
    EXPECT_EQ (defaults.userPresetFolder(), SolmiraHX2719AudioProcessor::getUserPresetFolder());
}

TEST (EditorSettings, FactoryCopyCases)
{
    struct Case
    {
        const char* name;
        Files versionFolder, allFolder, userFolder;
        bool hasUserFolder;
        const char* storedFlag; // nullptr: no settings file
        bool expectedFlag;
        Files expectedUserFolder;
        bool expectedUserFolderExists;
    };

    Files userAfterRecopy = version;
    userAfterRecopy["Mine.zspr"] = "mine";
    userAfterRecopy["Init.zspr"] = "edited";

    const Case cases[] = {
        { "first opening copies the version folder", version, all, {}, false, nullptr, true, version, true },
        { "a stored false copies again what is missing, keeping the user's files", version, {}, { { "Init.zspr", "edited" }, { "Mine.zspr", "mine" } }, true, "false", true, userAfterRecopy, true },
        { "a stored true copies nothing", version, all, {}, false, "true", true, {}, false },
        { "a stored yes counts as true", version, all, {}, false, "yes", true, {}, false },
        { "without the version folder All fills a missing user folder", {}, all, {}, false, nullptr, false, all, true },
        { "an existing user folder gets nothing from All", {}, all, { { "Mine.zspr", "mine" } }, true, nullptr, false, { { "Mine.zspr", "mine" } }, true },
        { "an existing empty user folder gets nothing from All", {}, all, {}, true, "false", false, {}, true },
        { "no factory folder at all creates nothing", {}, {}, {}, false, nullptr, false, {}, false },
    };

    for (const auto& c : cases)
    {
        TemporaryRoots roots;
        const auto& l = roots.locations;
        if (! c.versionFolder.empty())
            writeFiles (l.factoryPresetFolder(), c.versionFolder);
        if (! c.allFolder.empty())
            writeFiles (l.fallbackFactoryFolder(), c.allFolder);
        if (c.hasUserFolder)
        {
            ASSERT_TRUE (l.userPresetFolder().createDirectory());
        }
        writeFiles (l.userPresetFolder(), c.userFolder);
        if (c.storedFlag != nullptr)
            writeFiles (l.settingsFile().getParentDirectory(),
                        { { l.settingsFile().getFileName(),
                            "<other><PresetProperties v100Copied=\"" + juce::String (c.storedFlag) + "\"/></other>" } });

        EXPECT_EQ (openAndClose (l), c.expectedFlag) << c.name;
        EXPECT_EQ (l.userPresetFolder().isDirectory(), c.expectedUserFolderExists) << c.name;
        EXPECT_EQ (readFiles (l.userPresetFolder()), c.expectedUserFolder) << c.name;

        // Closing always rewrites the settings file; the next opening reads it back
        // and, the flag being stored or a user folder existing, copies nothing more.
        EXPECT_EQ (bytesOf (l.settingsFile()), settingsText (c.expectedFlag ? "true" : "false")) << c.name;
        l.userPresetFolder().getChildFile ("Init.zspr").deleteFile();
        const auto before = readFiles (l.userPresetFolder());
        EXPECT_EQ (openAndClose (l), c.expectedFlag) << c.name;
        EXPECT_EQ (readFiles (l.userPresetFolder()), before) << c.name;
    }
}

TEST (EditorSettings, AFailedVersionCopyIsTriedAgainAtTheNextOpening)
{
    TemporaryRoots roots;
    const auto& l = roots.locations;
    writeFiles (l.factoryPresetFolder(), version);
    writeFiles (l.fallbackFactoryFolder(), all);

    // A folder where a factory file should go cannot be replaced by the copy.
    writeFiles (l.userPresetFolder(), { { "Init.zspr/kept.txt", "in the way" } });
    EXPECT_FALSE (openAndClose (l));
    EXPECT_EQ (bytesOf (l.settingsFile()), settingsText ("false"));
    EXPECT_FALSE (l.userPresetFolder().getChildFile ("Plate").exists()); // "All" is not copied over a user folder

    ASSERT_TRUE (l.userPresetFolder().getChildFile ("Init.zspr").deleteRecursively());
    EXPECT_TRUE (openAndClose (l));
    EXPECT_EQ (readFiles (l.userPresetFolder()), version);
}

TEST (EditorSettings, ASettingsFileThatCannotBeKeptNeverCostsTheUsersPresets)
{
    struct Case
    {
        const char* name;
        std::function<void (const PresetLocations&)> breakSettings;
    };

    const Case cases[] = {
        { "its folder is a file", [] (const PresetLocations& l)
          { writeFiles (l.settingsFile().getParentDirectory().getParentDirectory(), { { "Settings", "a file" } }); } },
        // Not empty: the framework's file replacement removes an empty folder in its way.
        { "its path is a folder", [] (const PresetLocations& l) { writeFiles (l.settingsFile(), { { "kept", "kept" } }); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryRoots roots;
        const auto& l = roots.locations;
        writeFiles (l.factoryPresetFolder(), version);
        c.breakSettings (l);

        // The first opening copies; the user then edits two factory presets and deletes a third.
        EXPECT_TRUE (openAndClose (l));
        const Files edited { { "Init.zspr", "my init" }, { "Hall/Large Hall.zspr", "my hall, longer than the factory's" } };
        writeFiles (l.userPresetFolder(), edited);
        ASSERT_TRUE (l.userPresetFolder().getChildFile ("Room/Drum Room.zspr").deleteFile());

        // Every later opening copies again, as nothing remembers the first copy,
        // but only what is missing: the user's files stay byte for byte.
        for (int opening = 0; opening < 2; ++opening)
        {
            EXPECT_TRUE (openAndClose (l));
            for (const auto& [path, content] : edited)
                EXPECT_EQ (bytesOf (l.userPresetFolder().getChildFile (path)), content.toStdString()) << path;
            EXPECT_EQ (bytesOf (l.userPresetFolder().getChildFile ("Room/Drum Room.zspr")), "room 1.0");
        }
        EXPECT_EQ (l.userPresetFolder().findChildFiles (juce::File::findFiles, true).size(), 3) << "no temporary file is left";
    }
}

TEST (EditorSettings, ReadingTheSettingsFile)
{
    struct Case
    {
        const char* name;
        const char* content; // nullptr: no file
        bool initial;
        bool expected;
    };

    const Case cases[] = {
        { "the written form, true", "<zendraPluginProperty>\r\n  <PresetProperties v100Copied=\"true\"/>\r\n</zendraPluginProperty>", false, true },
        { "the written form, false", "<zendraPluginProperty><PresetProperties v100Copied=\"false\"/></zendraPluginProperty>", true, false },
        { "yes under another root", "<?xml version=\"1.0\"?><anyRoot><PresetProperties v100Copied=\"yes\"/></anyRoot>", false, true },
        { "leading blanks and 1", "<r><PresetProperties v100Copied=\"  1\"/></r>", false, true },
        { "no", "<r><PresetProperties v100Copied=\"no\"/></r>", true, false },
        { "missing attribute", "<r><PresetProperties/></r>", true, false },
        { "no PresetProperties", "<zendraPluginProperty><Other v100Copied=\"true\"/></zendraPluginProperty>", false, false },
        { "no PresetProperties leaves a true", "<zendraPluginProperty/>", true, true },
        { "not XML", "v100Copied=true", false, false },
        { "empty file", "", false, false },
        { "unsafe document type definition",
          "<!DOCTYPE r [<!ENTITY a \"t\">]><r><PresetProperties v100Copied=\"&a;\"/></r>", false, false },
        { "not UTF-8", "<r><PresetProperties v100Copied=\"true\" x=\"\xff\"/></r>", false, false },
        { "missing file", nullptr, false, false },
    };

    for (const auto& c : cases)
    {
        TemporaryRoots roots;
        if (c.content != nullptr)
        {
            // Raw bytes, so a case can hold what is not UTF-8.
            const auto file = roots.locations.settingsFile();
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithData (c.content, std::strlen (c.content)));
        }

        bool flag = c.initial;
        EditorSettings::readSettingsFile (roots.locations, flag);
        EXPECT_EQ (flag, c.expected) << c.name;
    }

    // A folder where the file should be counts as no file.
    TemporaryRoots roots;
    ASSERT_TRUE (roots.locations.settingsFile().createDirectory());
    bool flag = false;
    EditorSettings::readSettingsFile (roots.locations, flag);
    EXPECT_FALSE (flag);
}

TEST (EditorSettings, WritingTheSettingsFile)
{
    for (const bool value : { true, false })
    {
        TemporaryRoots roots;
        const auto file = roots.locations.settingsFile();

        // Missing folders are created; an existing, longer file is replaced whole.
        EXPECT_TRUE (EditorSettings::writeSettingsFile (roots.locations, value));
        EXPECT_EQ (bytesOf (file), settingsText (value ? "true" : "false"));

        ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old settings ", 100)));
        EXPECT_TRUE (EditorSettings::writeSettingsFile (roots.locations, value));
        EXPECT_EQ (bytesOf (file), settingsText (value ? "true" : "false"));

        bool readBack = ! value;
        EditorSettings::readSettingsFile (roots.locations, readBack);
        EXPECT_EQ (readBack, value);
    }

    {
        // A dangling link as the settings file: replaced by the file, and
        // nothing is created where it pointed.
        TemporaryRoots roots;
        const auto file = roots.locations.settingsFile();
        const auto target = roots.base.getChildFile ("elsewhere/target.setting");
        ASSERT_TRUE (target.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (target.createSymbolicLink (file, true));
        EXPECT_TRUE (EditorSettings::writeSettingsFile (roots.locations, true));
        EXPECT_FALSE (target.exists());
        EXPECT_FALSE (file.isSymbolicLink());
        EXPECT_EQ (bytesOf (file), settingsText ("true"));
    }

    // A file where the settings folder should be: reported, nothing written.
    TemporaryRoots roots;
    const auto settingsFolder = roots.locations.settingsFile().getParentDirectory();
    writeFiles (settingsFolder.getParentDirectory(), { { settingsFolder.getFileName(), "a file" } });
    EXPECT_FALSE (EditorSettings::writeSettingsFile (roots.locations, true));
    EXPECT_EQ (settingsFolder.loadFileAsString(), "a file");
}

TEST (EditorSettings, EnsurePresetFolderCreatesItOnlyWhenMissing)
{
    TemporaryRoots roots;
    const auto folder = roots.locations.userPresetFolder();
    ASSERT_FALSE (folder.exists());

    EditorSettings::ensurePresetFolder (roots.locations);
    EXPECT_TRUE (folder.isDirectory());

    writeFiles (folder, { { "Mine.zspr", "mine" } });
    EditorSettings::ensurePresetFolder (roots.locations);
    EXPECT_EQ (readFiles (folder), (Files { { "Mine.zspr", "mine" } }));
}

TEST (EditorSettings, UnderAFileSizeLimitTheCopyFailsCleanlyAndIsTriedAgain)
{
    // A host may run under a file-size limit (ulimit -f); a write past it
    // would end the host with SIGXFSZ. The editor's first opening must still
    // open: what does not fit is not copied, no temporary file is left, the
    // old settings file stays, and the next opening without the limit
    // copies what is missing.
    const std::string large (2000, 'L');
    Files factory = version;
    factory["Hall/Large Hall.zspr"] = large;
    const std::string oldSettings = "<other><PresetProperties v100Copied=\"no\"/></other>";

    const struct
    {
        rlim_t limit;
        Files copied;
        std::string settings;
    } cases[] = {
        { 0, {}, oldSettings },
        { 1024, { { "Init.zspr", "init 1.0" }, { "Room/Drum Room.zspr", "room 1.0" } }, settingsText ("false") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("limit " + std::to_string (c.limit));
        TemporaryRoots roots;
        const auto& l = roots.locations;
        writeFiles (l.factoryPresetFolder(), factory);
        writeFiles (l.settingsFile().getParentDirectory(), { { l.settingsFile().getFileName(), oldSettings } });

        const auto limited = openAndCloseInChild (l, c.limit);
        ASSERT_TRUE (limited.finishedInTime && limited.exitedCleanly) << limited.ending;
        EXPECT_EQ (limited.report.toString(), "0") << "not everything was copied";
        EXPECT_EQ (readFiles (l.userPresetFolder()), c.copied);
        EXPECT_EQ (bytesOf (l.settingsFile()), c.settings);
        EXPECT_EQ (temporaryFiles (roots.base).joinIntoString (","), "");

        const auto free = openAndCloseInChild (l, RLIM_INFINITY);
        ASSERT_TRUE (free.finishedInTime && free.exitedCleanly) << free.ending;
        EXPECT_EQ (free.report.toString(), "1");
        EXPECT_EQ (readFiles (l.userPresetFolder()), factory);
        EXPECT_EQ (bytesOf (l.settingsFile()), settingsText ("true"));
    }
}

TEST (EditorSettings, TheCopyPassesOverWhatNoPresetCanBe)
{
    // Beside the presets: a FIFO (opening it to read would wait for a writer
    // for ever), a socket, a sparse file over the size cap, a link to
    // /dev/zero (no end), and a folder link back to the factory folder. The
    // copy runs in a child that is killed if it does not finish.
    TemporaryRoots roots;
    const auto& l = roots.locations;
    const auto factory = l.factoryPresetFolder();
    writeFiles (factory, version);
    ASSERT_TRUE (SpecialFiles::makeFifo (factory.getChildFile ("Fifo.zspr")));
    ASSERT_TRUE (SpecialFiles::makeFifo (factory.getChildFile ("Hall/Fifo.zspr")));
    ASSERT_TRUE (SpecialFiles::makeSparse (factory.getChildFile ("Huge.zspr"), (off_t) DocumentFile::maxFileBytes + 1));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (factory.getChildFile ("Zero.zspr"), true));
    ASSERT_TRUE (factory.createSymbolicLink (factory.getChildFile ("Room/Again"), true));
    int socketFd = -1;
    const bool haveSocket = SpecialFiles::makeSocket (factory.getChildFile ("s.zspr"), socketFd);

    const auto run = openAndCloseInChild (l, RLIM_INFINITY);
    if (socketFd >= 0)
        ::close (socketFd);
    if (haveSocket)
        ::unlink (factory.getChildFile ("s.zspr").getFullPathName().toRawUTF8());

    ASSERT_TRUE (run.finishedInTime && run.exitedCleanly) << run.ending;
    EXPECT_EQ (run.report.toString(), "1") << "what no preset can be does not hold the copy back";
    EXPECT_EQ (readFiles (l.userPresetFolder()), version);
    juce::StringArray names;
    for (const auto& entry : l.userPresetFolder().findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        names.add (entry.getRelativePathFrom (l.userPresetFolder()));
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "Hall,Hall/Large Hall.zspr,Init.zspr,Room,Room/Drum Room.zspr");
}

class EditorSettingsInEditors : public EditorTest::EditorFixture
{
};

TEST_F (EditorSettingsInEditors, TheFactoryCopyIsRecordedWhileTheFirstEditorIsStillOpen)
{
    // A second editor opened meanwhile (another instance), or an opening
    // after a host crash, must not copy back a factory preset the user deleted.
    const auto l = folders.locations();
    writeFiles (l.factoryPresetFolder(), version);

    openEditor();
    EXPECT_EQ (bytesOf (l.settingsFile()), settingsText ("true"));
    EXPECT_EQ (readFiles (folders.presetFolder()), version);

    const auto deleted = folders.presetFolder().getChildFile ("Hall/Large Hall.zspr");
    ASSERT_TRUE (deleted.deleteFile());
    {
        SolmiraHX2719AudioProcessor otherProcessor;
        SolmiraHX2719AudioProcessorEditor second (otherProcessor, l);
        second.stopTimer();
        EXPECT_FALSE (deleted.exists());
    }
    EXPECT_FALSE (deleted.exists());

    // Closing still writes the settings file, and later openings copy nothing.
    editor.reset();
    EXPECT_EQ (bytesOf (l.settingsFile()), settingsText ("true"));
    openEditor();
    EXPECT_FALSE (deleted.exists());
}

} // namespace SOLMIRA_TEST_UNIT
