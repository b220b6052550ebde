// The framework sources the project builds corrected (cmake/SolmiraJuce.cmake):
// listings and paths from the environment never turn bytes that are not
// UTF-8 into strings. Run under AddressSanitizer, the uncorrected framework
// overruns the heap in these tests.
#include "tests/support/NamesOnDisk.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolders.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Beside the names a Windows-1252 system leaves behind, sequences a
    // lenient decoder reads as a zero or as fewer characters than bytes.
    std::vector<std::string> namesThatAreNotUtf8()
    {
        auto names = NamesOnDisk::namesThatAreNotUtf8();
        names.insert (names.end(), { "Hall\xC0" + std::string (200, 'Z'), "zero\xC0\x80" "after",
                                     "surrogate\xED\xA0\x80", "five\xF8\x88\x80\x80\x80" });
        return names;
    }

    const std::vector<std::string> wellFormedNames { "Init", "Caf\xC3\xA9", "Hall" };

    /** Each name as a file ("<name>.zspr") and as a folder ("<name> Folder"). */
    void fill (const juce::File& folder)
    {
        for (const auto& names : { namesThatAreNotUtf8(), wellFormedNames })
        {
            for (const auto& name : names)
            {
                ASSERT_TRUE (NamesOnDisk::addRaw (folder, name + ".zspr")) << name;
                ASSERT_TRUE (NamesOnDisk::addRaw (folder, name + " Folder/")) << name;
            }
        }
    }

    /** What a listing of a filled folder must show: the well-formed names only. */
    std::set<juce::String> expectedNames (const juce::String& prefix = {})
    {
        std::set<juce::String> names;
        for (const auto& name : wellFormedNames)
        {
            names.insert (prefix + juce::String::fromUTF8 (name.c_str()) + ".zspr");
            names.insert (prefix + juce::String::fromUTF8 (name.c_str()) + " Folder");
        }
        return names;
    }

    struct FilledFolder final
    {
        FilledFolder()
        {
            fill (root);
            sub.createDirectory();
            fill (sub);
        }
        ~FilledFolder() { NamesOnDisk::removeTree (root); }

        const juce::File root { TestFolders::createUnique ("solmira-names") };
        const juce::File sub { root.getChildFile ("Sub") };
    };
} // namespace

TEST (JuceCorrections, FrameworkListingsLeaveOutNamesThatAreNotUtf8)
{
    const FilledFolder folder;

    // Flat and recursive iteration, the child-file search and the list the
    // file browser shows all go through the corrected iterator.
    std::set<juce::String> flat, recursive, found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder.sub, false, "*", juce::File::findFilesAndDirectories))
        flat.insert (entry.getFile().getFileName());
    for (const auto& entry : juce::RangedDirectoryIterator (folder.root, true, "*", juce::File::findFilesAndDirectories))
        recursive.insert (entry.getFile().getRelativePathFrom (folder.root));
    for (const auto& file : folder.sub.findChildFiles (juce::File::findFilesAndDirectories, false))
        found.insert (file.getFileName());

    auto expectedRecursive = expectedNames();
    for (const auto& name : expectedNames ("Sub/"))
        expectedRecursive.insert (name);
    expectedRecursive.insert ("Sub");

    EXPECT_EQ (flat, expectedNames());
    EXPECT_EQ (recursive, expectedRecursive);
    EXPECT_EQ (found, expectedNames());

    juce::TimeSliceThread thread ("listing");
    thread.startThread();
    juce::DirectoryContentsList list (nullptr, thread);
    list.setDirectory (folder.root, true, true);
    for (int waited = 0; list.isStillLoading() && waited < 1000; ++waited)
        juce::Thread::sleep (10);
    ASSERT_FALSE (list.isStillLoading());

    std::set<juce::String> listed;
    for (int i = 0; i < list.getNumFiles(); ++i)
        listed.insert (list.getFile (i).getFileName());
    auto expectedListed = expectedNames();
    expectedListed.insert ("Sub");
    EXPECT_EQ (listed, expectedListed);
    thread.stopThread (10000);
}

TEST (JuceCorrections, HomeAndTemporaryFolderComeOnlyFromUsablePaths)
{
    const auto* account = ::getpwuid (::getuid());
    ASSERT_NE (account, nullptr);
    const juce::File accountHome (juce::String::fromUTF8 (account->pw_dir));
    const auto wellFormed = TestFolders::createUnique ("solmira-home-\xC3\xA9");

    struct Case
    {
        const char* description;
        const char* home;
        juce::File expected;
    };

    const Case cases[] {
        { "unset", nullptr, accountHome },
        { "empty: unset, never the root", "", accountHome },
        { "well-formed", wellFormed.getFullPathName().toRawUTF8(), wellFormed },
        { "not UTF-8: no home", "/tmp/solmira-home-\xE9", juce::File() },
        { "an overlong zero: no home", "/tmp/solmira-\xC0\x80-home", juce::File() },
        { "not absolute: no home", "relative/home", juce::File() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const ScopedEnvironment home ("HOME", c.home);
        EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName(), c.expected.getFullPathName());

        // The user's folders live in the home or nowhere, never at the root.
        const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        if (c.expected == juce::File())
            EXPECT_EQ (documents.getFullPathName(), juce::String());
        else
            EXPECT_TRUE (documents.isAChildOf (c.expected)) << documents.getFullPathName();
    }

    {
        const ScopedEnvironment temporary ("TMPDIR", "/tmp/solmira-\xFF\xFE");
        EXPECT_EQ (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName(), "/tmp");
    }
    wellFormed.deleteRecursively();
}

TEST (JuceCorrections, TheUserFolderNamesFileIsReadOnlyWhenItIsSafe)
{
    const auto home = TestFolders::createUnique ("solmira-xdg-home");
    const auto config = home.getChildFile (".config");
    const auto namesFile = config.getChildFile ("user-dirs.dirs");
    const auto elsewhere = home.getChildFile ("Elsewhere");
    ASSERT_TRUE (config.createDirectory());
    ASSERT_TRUE (elsewhere.createDirectory());
    const ScopedEnvironment homeVariable ("HOME", home.getFullPathName().toRawUTF8());
    const auto fallback = home.getChildFile ("Documents");
    const std::string line = "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n";
    const auto documents = [] { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName(); };
    const auto write = [&namesFile] (const std::string& bytes) { return namesFile.replaceWithData (bytes.data(), bytes.size()); };

    ASSERT_TRUE (write (line));
    EXPECT_EQ (documents(), elsewhere.getFullPathName());

    // Not UTF-8, oversized or a FIFO: not read (a FIFO would block the
    // caller for ever), and the default folder stands.
    ASSERT_TRUE (write ("# caf\xE9\n" + line));
    EXPECT_EQ (documents(), fallback.getFullPathName());

    ASSERT_TRUE (write (line + std::string (70000, '#') + "\n"));
    EXPECT_EQ (documents(), fallback.getFullPathName());

    ASSERT_TRUE (namesFile.deleteFile());
    ASSERT_EQ (::mkfifo (namesFile.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (documents(), fallback.getFullPathName());

    home.deleteRecursively();
}
