/*
 * Checks how the plug-in finds the user's home and documents folders, and where the preset and
 * settings paths end up. Each test builds a throwaway home with FixtureHome. It then either points
 * HOME at that home through ScopedEnvironment or passes the home straight to
 * UserFolders::documentsIn, and compares the folder found with the expected one. The case tables
 * pair each input with either the folder expected or a fragment of the reason expected, and
 * SCOPED_TRACE names the failing case. homeFrom takes the password-database lookup as a callback,
 * so the table test can tell whether the lookup ran.
 */
#include "editor/PresetLocations.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/UserFolders.h"
#include "processor/WellFormedUtf8.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestFolders.h"
#include <gtest/gtest.h>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SOLMIRA_TEST_UNIT {

// The user's home and documents folders as the plug-in finds them: HOME, the
// password database when HOME is empty, and user-dirs.dirs in a home of the
// test's own. The real home is never read or written.

namespace
{
    /** A home folder of the test's own, removed afterwards. */
    struct FixtureHome
    {
        // Deleting recursively when the fixture leaves scope removes .config, user-dirs.dirs and
        // any Docs folder a test created inside it.
        ~FixtureHome() { folder.deleteRecursively(); }

        /** Writes .config/user-dirs.dirs with these bytes. */
        void writeUserDirs (const std::string& bytes) const
        {
            const auto config = folder.getChildFile (".config");
            // createDirectory also succeeds when .config already exists, so the loops can call
            // writeUserDirs once per case.
            ASSERT_TRUE (config.createDirectory());
            // replaceWithData writes exactly bytes.size() bytes, so a zero byte inside the string
            // reaches the file; the zero-byte case depends on this.
            ASSERT_TRUE (config.getChildFile ("user-dirs.dirs").replaceWithData (bytes.data(), bytes.size()));
        }

        // Returns the path whether or not the file exists; the loops delete the file through this
        // path before each case.
        juce::File userDirs() const { return folder.getChildFile (".config/user-dirs.dirs"); }
        std::string path() const { return folder.getFullPathName().toStdString(); }

        // Made once at construction, so the destructor deletes the same unique folder the tests
        // used.
        const juce::File folder { TestFolders::createUnique ("solmira-home") };
    };

    /** The home the password database gives this user, looked up as the plug-in does. */
    std::string passwordDatabaseHome()
    {
        // 65536 bytes for the strings getpwuid_r stores; too small a buffer makes the call fail
        // with ERANGE.
        std::vector<char> buffer (1 << 16);
        struct passwd entry {};
        struct passwd* result = nullptr;
        // An error or no entry for this uid gives an empty string, which the skip condition treats
        // as no usable home.
        if (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr)
            return {};
        // pw_dir points into buffer, so it is copied into the returned std::string before buffer
        // is freed.
        return result->pw_dir;
    }
} // namespace

TEST (UserFolders, TheHomeIsAnAbsoluteUtf8PathOtherThanTheRoot)
{
    struct Case
    {
        const char* what;
        const char* home;         // nullptr: HOME unset
        const char* databaseHome; // what the password database gives
        const char* expected;     // the home found; nullptr: none
        const char* problem;      // part of the reason; nullptr: none
        // Whether homeFrom must call the callback: true only for a null or empty HOME. A HOME that
        // is set but rejected still never reaches the database.
        bool asksDatabase;
    };
    // Worked cases: "/home/someone/" comes back without its trailing separator, and "//" counts as
    // the root just as "/" does. "/home/.." is refused for its ".." segment before it could
    // resolve to the root. The last not-UTF-8 rows give only the fragment "not UTF-8", so they
    // match the reason whatever its prefix.
    const Case cases[] = {
        { "HOME set", "/home/someone", "/home/db", "/home/someone", nullptr, false },
        { "HOME with a trailing separator", "/home/someone/", "/home/db", "/home/someone", nullptr, false },
        { "HOME in UTF-8", "/home/Caf\xc3\xa9", "/home/db", "/home/Caf\xc3\xa9", nullptr, false },
        { "HOME empty: the database's", "", "/home/db", "/home/db", nullptr, true },
        { "HOME unset: the database's", nullptr, "/home/db", "/home/db", nullptr, true },
        { "HOME empty, no database entry", "", "", nullptr, "HOME is empty and the password database holds no home", true },
        { "HOME unset, no database entry", nullptr, "", nullptr, "HOME is not set and the password database holds no home", true },
        { "HOME empty, the database's is the root", "", "/", nullptr, "the password database is the file system's root", true },
        { "HOME empty, the database's is not UTF-8", "", "/home/caf\xe9", nullptr, "the password database holds bytes that are not UTF-8", true },
        { "HOME in Windows-1252", "/home/Caf\xe9", "/home/db", nullptr, "HOME holds bytes that are not UTF-8", false },
        { "HOME with a lone continuation byte", "/home/\x80", "/home/db", nullptr, "not UTF-8", false },
        { "HOME with 0xC0 and ASCII", "/home/\xc0Z", "/home/db", nullptr, "not UTF-8", false },
        { "HOME with 0xFF 0xFE", "/home/\xff\xfe", "/home/db", nullptr, "not UTF-8", false },
        { "HOME relative", "home/someone", "/home/db", nullptr, "HOME is not an absolute path", false },
        { "HOME with a tilde", "~", "/home/db", nullptr, "HOME is not an absolute path", false },
        { "HOME the root", "/", "/home/db", nullptr, "HOME is the file system's root", false },
        { "HOME the root twice", "//", "/home/db", nullptr, "HOME is the file system's root", false },
        { "HOME climbing to the root", "/home/..", "/home/db", nullptr, "HOME holds a \"..\" segment", false },
        { "HOME climbing past the root", "/../..", "/home/db", nullptr, "HOME holds a \"..\" segment", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        bool asked = false;
        // The lambda records that it ran and returns the case's databaseHome; an empty
        // databaseHome plays a database without a home.
        const auto found = UserFolders::homeFrom (c.home, [&]
        {
            asked = true;
            return std::string (c.databaseHome);
        });

        // Checked for every row, rejected HOMEs included, so a bad HOME cannot silently fall
        // through to the database.
        EXPECT_EQ (asked, c.asksDatabase) << "a HOME that is set is never replaced by the database's";
        if (c.expected != nullptr)
        {
            // Compared as a full path string, so a trailing separator in HOME must already be gone
            // here.
            EXPECT_EQ (found.folder.getFullPathName().toStdString(), std::string (c.expected));
            EXPECT_TRUE (found.problem.isEmpty()) << found.problem;
        }
        else
        {
            // On failure the folder must be a default-constructed juce::File and the problem text
            // must contain the row's fragment.
            EXPECT_EQ (found.folder, juce::File());
            EXPECT_TRUE (found.problem.contains (c.problem)) << found.problem;
        }
    }
}

// Reads the real password-database home for this user, then expects home() to give that same
// folder with HOME empty and with HOME unset.
TEST (UserFolders, AnEmptyHomeVariableMeansThePasswordDatabasesHome)
{
    const auto expected = passwordDatabaseHome();
    // Skips when the entry would be rejected anyway: no entry, the root, or not UTF-8, as in the
    // table above.
    if (expected.empty() || expected == "/" || ! WellFormedUtf8::isWellFormed (expected.c_str()))
        GTEST_SKIP() << "this user has no usable home in the password database";

    // Only the home is looked up: nothing in the real home is read.
    for (const char* value : { "", (const char*) nullptr })
    {
        // A nullptr value is the HOME-unset case, matching the table's convention.
        const ScopedEnvironment home ("HOME", value);
        const auto found = UserFolders::home();
        // The expected path is decoded as UTF-8, the encoding homeFrom requires of a home.
        EXPECT_EQ (found.folder, juce::File (juce::String::fromUTF8 (expected.c_str())));
        EXPECT_TRUE (found.problem.isEmpty()) << found.problem;
    }
}

// Each case rewrites user-dirs.dirs in one home and checks which folder documentsIn picks. An
// absent or refused entry gives <home>/Documents.
TEST (UserFolders, TheDocumentsFolderComesFromUserDirsWhenItNamesAFolder)
{
    FixtureHome home;
    // Never created: the fallback is returned by path even when it does not exist, whereas a named
    // folder must exist (see the Missing case).
    const auto fallback = home.folder.getChildFile ("Documents");
    const auto docs = home.folder.getChildFile ("Docs");
    ASSERT_TRUE (docs.createDirectory());
    // A second unique folder, so the absolute-path case names a real folder outside the home.
    const FixtureHome elsewhere; // an absolute folder outside the home

    struct Case
    {
        const char* what;
        std::string userDirs; // empty: no file
        juce::File expected;
    };
    // In the CRLF case the commented line and XDG_MUSIC_DIR are skipped, yet the indented line
    // with spaces around '=' still counts. "$HOME/Docs/../Docs" is refused even though it resolves
    // to Docs, because any ".." segment is refused. The zero-byte string is built with length 33
    // so that the \0 and the x after it stay in the line.
    const Case cases[] = {
        { "no user-dirs.dirs", "", fallback },
        { "$HOME/...", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", docs },
        { "an absolute path", "XDG_DOCUMENTS_DIR=\"" + elsewhere.path() + "\"\n", elsewhere.folder },
        { "among other lines, with blanks and CRLF",
          "# XDG_DOCUMENTS_DIR=\"$HOME\"\r\nXDG_MUSIC_DIR=\"$HOME/Music\"\r\n  XDG_DOCUMENTS_DIR = \"$HOME/Docs\"\r\n", docs },
        { "a folder that is missing", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", fallback },
        { "the first line that names a folder", "XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", docs },
        { "a relative path", "XDG_DOCUMENTS_DIR=\"Docs\"\n", fallback },
        { "the root", "XDG_DOCUMENTS_DIR=\"/\"\n", fallback },
        { "the root climbed to", "XDG_DOCUMENTS_DIR=\"$HOME/../../../../../../../../../../..\"\n", fallback },
        { "a folder climbed to", "XDG_DOCUMENTS_DIR=\"$HOME/Docs/../Docs\"\n", fallback },
        { "another key that starts alike", "XDG_DOCUMENTS_DIR_OLD=\"$HOME/Docs\"\n", fallback },
        { "a line that is not UTF-8, then a good one",
          "XDG_DOCUMENTS_DIR=\"$HOME/Caf\xe9\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", docs },
        { "a zero byte in the line", std::string ("XDG_DOCUMENTS_DIR=\"$HOME/Docs\0x\"\n", 33), fallback },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The file is deleted before every case so that a case with an empty userDirs really has
        // no file.
        home.userDirs().deleteFile();
        if (! c.userDirs.empty())
            home.writeUserDirs (c.userDirs);
        EXPECT_EQ (UserFolders::documentsIn (home.folder), c.expected);
    }
    // A default juce::File as home gives a default juce::File back, not a Documents folder
    // somewhere else.
    EXPECT_EQ (UserFolders::documentsIn (juce::File()), juce::File());
}

TEST (UserFolders, AUserDirsFileThatIsNoRegularFileIsNeverOpened)
{
    // A FIFO would block a plain read for ever: it is refused from its type,
    // as is a folder, and the documents folder falls back to <home>/Documents.
    FixtureHome home;
    ASSERT_TRUE (home.folder.getChildFile (".config").createDirectory());
    const auto fallback = home.folder.getChildFile ("Documents");

    // Makes a named pipe at the user-dirs.dirs path, readable and writable by the owner only.
    // Nothing writes to it, so the expectation holds only if documentsIn checks the file type
    // before opening it.
    ASSERT_EQ (mkfifo (home.userDirs().getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (UserFolders::documentsIn (home.folder), fallback);

    // The pipe is removed so a directory can take the same name for the second refused type.
    ASSERT_TRUE (home.userDirs().deleteFile());
    ASSERT_TRUE (home.userDirs().createDirectory());
    EXPECT_EQ (UserFolders::documentsIn (home.folder), fallback);
}

// With HOME set to the fixture home, the preset and settings paths sit under the Docs folder that
// user-dirs.dirs names, and the processor's static getter agrees.
TEST (PresetLocations, TheDefaultFoldersFollowTheHomeOrSayWhyThereAreNone)
{
    FixtureHome home;
    home.writeUserDirs ("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    ASSERT_TRUE (home.folder.getChildFile ("Docs").createDirectory());
    // Passed as the second argument in each construction; no expectation looks under it.
    const juce::File common ("/tmp/solmira-unused-opt");

    {
        const ScopedEnvironment variable ("HOME", home.path().c_str());
        // A default juce::File as the first argument means no fixed documents root, so the folders
        // are derived from HOME and user-dirs.dirs.
        const PresetLocations locations (juce::File(), common);
        // Docs rather than Documents shows that user-dirs.dirs was honoured; fixed subfolders are
        // appended below it.
        EXPECT_EQ (locations.userPresetFolder(), home.folder.getChildFile ("Docs/Zendra/Presets/SolmiraHX2719"));
        EXPECT_EQ (locations.settingsFile(), home.folder.getChildFile ("Docs/Zendra/Settings/SolmiraHX2719.setting"));
        EXPECT_EQ (locations.whyUserFolderIsUnavailable(), "");
        // getUserPresetFolder takes no arguments, so it reads the same HOME that ScopedEnvironment
        // set above.
        EXPECT_EQ (SolmiraHX2719AudioProcessor::getUserPresetFolder(), locations.userPresetFolder());
    }

    // A HOME that cannot hold the folders: none at all (never one at the
    // root or the working folder), and a reason in words.
    for (const char* badHome : { "/home/Caf\xe9", "/", "relative" })
    {
        // Hex keeps the non-UTF-8 value printable in the failure trace.
        SCOPED_TRACE (juce::String::toHexString (badHome, (int) std::strlen (badHome)));
        const ScopedEnvironment variable ("HOME", badHome);
        const PresetLocations locations (juce::File(), common);
        EXPECT_EQ (locations.userDocumentsFolder(), juce::File());
        EXPECT_EQ (locations.userPresetFolder(), juce::File());
        EXPECT_EQ (locations.settingsFile(), juce::File());
        EXPECT_EQ (SolmiraHX2719AudioProcessor::getUserPresetFolder(), juce::File());
        // Every bad HOME is reported under this same prefix; the rest of the message names the
        // reason.
        EXPECT_TRUE (locations.whyUserFolderIsUnavailable().startsWith ("Presets cannot be saved: the home folder is not usable (HOME "))
            << locations.whyUserFolderIsUnavailable();

        // A fixed documents root is not the home's business.
        const PresetLocations fixed (home.folder, common);
        // With home.folder as a fixed root, the preset folder lies directly under it, whatever bad
        // value HOME holds.
        EXPECT_EQ (fixed.userPresetFolder(), home.folder.getChildFile ("Zendra/Presets/SolmiraHX2719"));
        EXPECT_EQ (fixed.whyUserFolderIsUnavailable(), "");
    }

    // Stored preset paths resolve to no file without a preset folder.
    EXPECT_EQ (PresetAccess::userFolderIn (juce::File()), juce::File());
}

} // namespace SOLMIRA_TEST_UNIT
