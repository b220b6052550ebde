/*
 * Tests of how presets are read from and written to disk, and how a preset path stored in a host
 * project is mapped onto a file. Each test works in its own temporary Folder and builds its
 * hostile inputs there: FIFOs, sockets, sparse and oversized files, symbolic links, and documents
 * nested too deep. Reads go through DocumentFile::load, whose Status must name the reason for each
 * refusal. Writes go through savePresetFile or DocumentFile::writeFile, against links and under a
 * process file-size limit set inside a child process. Stored paths go through
 * Processor::resolvePresetPath, which must give an empty juce::File for anything outside the
 * preset folder.
 */
#include "tests/processor/PatchDocumentTestSupport.h"
#include "processor/DocumentFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HostileDocuments.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestFolders.h"
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace SOLMIRA_TEST_UNIT {

// Files in the user's folders and the preset paths stored in host projects
// are outside input: the reader never blocks, never reads more than its cap,
// says why it refused, and a stored path never reaches outside the preset folder.

using namespace PatchDocumentTestSupport;

namespace
{
    using Status = DocumentFile::Status;
    // A file that could block (a FIFO, a device) must not: the read comes back
    // at once (milliseconds), and a blocked one would never come back, so the
    // wait is long enough for any busy machine.
    constexpr auto promptly = std::chrono::seconds (10);

    // A uniquely named folder for one test, deleted with everything in it when the test ends,
    // including when an ASSERT returns early.
    struct Folder
    {
        Folder() : root (TestFolders::createUnique ("solmira-hostile-files")) {}
        ~Folder() { root.deleteRecursively(); }
        juce::File file (const juce::String& path) const { return root.getChildFile (path); }
        juce::File root;
    };

    using SpecialFiles::makeFifo;
    using SpecialFiles::makeSocket;
    using SpecialFiles::makeSparse;

    // A document with an empty root, padded to exactly size bytes, so content can sit at a cap or
    // one byte past it while still being a document.
    std::string bytesOfSize (size_t size)
    {
        return HostileDocuments::padded (HostileDocuments::rootWith ({}), size);
    }

    /** A stream that does not say how long it is, as a pipe's would not. */
    struct UnknownLengthStream final : public juce::InputStream
    {
        // The MemoryInputStream refers to the bytes without copying them, so the string must
        // outlive this stream.
        explicit UnknownLengthStream (const std::string& bytes) : in (bytes.data(), bytes.size(), false) {}
        // Returning -1 keeps the writer from learning the size in advance, so any limit can only
        // be met while the bytes are being copied.
        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return in.isExhausted(); }
        int read (void* destination, int maxBytes) override { return in.read (destination, maxBytes); }
        juce::int64 getPosition() override { return in.getPosition(); }
        bool setPosition (juce::int64 position) override { return in.setPosition (position); }
        juce::MemoryInputStream in;
    };

    /** Names in folder that a save leaves only while it is under way. */
    juce::StringArray temporaryFiles (const juce::File& folder)
    {
        juce::StringArray names;
        // Only the folder's own entries are searched, not subfolders, for names that start with
        // the temporary prefix.
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".solmira-*"))
            names.add (entry.getFileName());
        return names;
    }
} // namespace

// One file of each kind, each mapped to the Status the reader must report. A document must come
// back exactly when the status is ok.
TEST (HostileFiles, TheReaderRefusesWhatIsNoSmallRegularFileAndSaysWhy)
{
    Folder folder;
    auto p = makeProcessor();
    ASSERT_TRUE (p->savePresetFile (folder.file ("Valid.zspr")));
    ASSERT_TRUE (makeFifo (folder.file ("a.zspr")));
    // A sparse file reports 64 GiB without using that much disk, so it can only be refused by its
    // size and never by reading it.
    ASSERT_TRUE (makeSparse (folder.file ("Huge.zspr"), (off_t) 64 << 30));
    // The cap is inclusive: exactly maxFileBytes reads as ok, and one byte more is tooLarge.
    ASSERT_TRUE (folder.file ("AtCap.zspr").replaceWithData (bytesOfSize ((size_t) DocumentFile::maxFileBytes).data(),
                                                             (size_t) DocumentFile::maxFileBytes));
    ASSERT_TRUE (folder.file ("PastCap.zspr").replaceWithData (bytesOfSize ((size_t) DocumentFile::maxFileBytes + 1).data(),
                                                               (size_t) DocumentFile::maxFileBytes + 1));
    ASSERT_TRUE (folder.file ("Text.zspr").replaceWithText ("not a preset"));
    ASSERT_TRUE (folder.file ("Deep.zspr").replaceWithText (HostileDocuments::nested (2047)));
    ASSERT_TRUE (folder.file ("Folder.zspr").createDirectory());
    // Links are followed before the file's kind is judged: a link to the FIFO is refused as
    // notRegularFile, and a link to a valid preset reads as ok.
    ASSERT_TRUE (folder.file ("a.zspr").createSymbolicLink (folder.file ("ToFifo.zspr"), true));
    ASSERT_TRUE (folder.file ("Valid.zspr").createSymbolicLink (folder.file ("ToValid.zspr"), true));
    // Making a socket may fail on some systems; if it does, only the socket case is skipped.
    int socketFd = -1;
    const bool haveSocket = makeSocket (folder.file ("s.zspr"), socketFd);

    const struct
    {
        juce::File file;
        Status expected;
    } cases[] = {
        { folder.file ("Valid.zspr"), Status::ok },
        { folder.file ("ToValid.zspr"), Status::ok },
        { folder.file ("AtCap.zspr"), Status::ok },
        { folder.file ("Missing.zspr"), Status::missing },
        { folder.file ("Missing/In.zspr"), Status::missing },
        { juce::File(), Status::missing },
        { folder.file ("a.zspr"), Status::notRegularFile },
        { folder.file ("ToFifo.zspr"), Status::notRegularFile },
        { folder.file ("Folder.zspr"), Status::notRegularFile },
        { juce::File ("/dev/zero"), Status::notRegularFile },
        { juce::File ("/dev/tty"), Status::notRegularFile },
        { folder.file ("Huge.zspr"), Status::tooLarge },
        { folder.file ("PastCap.zspr"), Status::tooLarge },
        { folder.file ("Text.zspr"), Status::notADocument },
        { folder.file ("Deep.zspr"), Status::notADocument },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName().toStdString());
        // Wall-clock time is used here because a blocked read would sit idle and use no CPU.
        const auto start = std::chrono::steady_clock::now();
        const auto read = DocumentFile::load (c.file);
        EXPECT_LT (std::chrono::steady_clock::now() - start, promptly);
        EXPECT_EQ (read.status, c.expected);
        EXPECT_EQ (read.document != nullptr, c.expected == Status::ok);
    }

    if (haveSocket)
    {
        EXPECT_EQ (DocumentFile::load (folder.file ("s.zspr")).status, Status::notRegularFile);
    }
    // The socket's descriptor is closed and its entry removed by hand, because deleting the folder
    // would pass over it.
    if (socketFd >= 0)
        ::close (socketFd);
    ::unlink (folder.file ("s.zspr").getFullPathName().toRawUTF8()); // the folder's deletion passes sockets over
}

// /proc/kmsg is a regular file by its kind, so it has to be refused by something other than its
// type check.
TEST (HostileFiles, ARegularFileThatWouldBlockIsRefusedPromptly)
{
    // The kernel's message log is a regular file whose read waits for the
    // next message once it has given those it holds. Readable by root only.
    const juce::File log ("/proc/kmsg");
    // The probe opens without blocking so the check itself cannot hang. Only whether the file
    // opens at all decides the skip.
    const int fd = ::open (log.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        GTEST_SKIP() << "/proc/kmsg cannot be opened here";
    ::close (fd);

    Folder folder;
    // The link is tested as well, so the refusal still holds once the link has been followed.
    ASSERT_TRUE (log.createSymbolicLink (folder.file ("Log.zspr"), true));
    for (const auto& file : { log, folder.file ("Log.zspr") })
    {
        SCOPED_TRACE (file.getFullPathName().toStdString());
        const auto start = std::chrono::steady_clock::now();
        const auto read = DocumentFile::load (file);
        EXPECT_LT (std::chrono::steady_clock::now() - start, promptly) << "two seconds of reading at most";
        EXPECT_EQ (read.document, nullptr);
        EXPECT_NE (read.status, Status::ok);
    }
}

TEST (HostileFiles, WritesNeverFollowALinkAndLeaveNoTemporaryFile)
{
    Folder folder;
    auto p = makeProcessor();
    const auto elsewhere = folder.file ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (folder.file ("Presets").createDirectory());
    ASSERT_TRUE (elsewhere.getChildFile ("Kept.zspr").replaceWithText ("someone else's"));
    // The target Gone.zspr does not exist, so Presets/Dangling.zspr is a dangling link into
    // another folder.
    ASSERT_TRUE (elsewhere.getChildFile ("Gone.zspr").createSymbolicLink (folder.file ("Presets/Dangling.zspr"), true));
    ASSERT_TRUE (elsewhere.getChildFile ("Kept.zspr").createSymbolicLink (folder.file ("Presets/Linked.zspr"), true));
    ASSERT_TRUE (folder.file ("Presets/Folder.zspr").createDirectory());

    const struct
    {
        const char* name;
        bool saved;
    } cases[] = {
        { "New.zspr", true },
        { "Dangling.zspr", true }, // the link is replaced: nothing is created where it pointed
        { "Linked.zspr", true },   // the link is replaced: the file it pointed at stays as it was
        { "Folder.zspr", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file ("Presets").getChildFile (c.name);
        EXPECT_EQ (p->savePresetFile (file), c.saved);
        // A save counts only if it leaves a regular file under the name. A link still standing
        // there means the write went through it.
        EXPECT_EQ (file.existsAsFile() && ! file.isSymbolicLink(), c.saved);
        if (c.saved)
        {
            EXPECT_EQ (DocumentFile::load (file).status, Status::ok);
        }
    }

    EXPECT_FALSE (elsewhere.getChildFile ("Gone.zspr").exists());
    EXPECT_EQ (elsewhere.getChildFile ("Kept.zspr").loadFileAsString(), "someone else's");
    juce::StringArray names;
    for (const auto& entry : folder.file ("Presets").findChildFiles (juce::File::findFilesAndDirectories, false)) // hidden ones too
        names.add (entry.getFileName());
    // The names are sorted case-sensitively so the joined string can be compared exactly. Any
    // temporary file left over would show up as an extra name.
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "Dangling.zspr,Folder.zspr,Linked.zspr,New.zspr") << "no temporary file is left";

    // Where nothing may be replaced (the factory copy), a dangling link keeps
    // its name and nothing is created where it points.
    ASSERT_TRUE (elsewhere.getChildFile ("Nothing.zspr").createSymbolicLink (folder.file ("Presets/Keep.zspr"), true));
    juce::MemoryInputStream content ("x", 1, false);
    // With Existing::keep, a name that is taken even by a dangling link makes the write fail. The
    // link stays in place.
    EXPECT_FALSE (DocumentFile::writeFile (folder.file ("Presets/Keep.zspr"), content, DocumentFile::Existing::keep));
    EXPECT_TRUE (folder.file ("Presets/Keep.zspr").isSymbolicLink());
    EXPECT_FALSE (elsewhere.getChildFile ("Nothing.zspr").exists());
    juce::MemoryInputStream again ("y", 1, false);
    // With keep, a name that is truly free is written normally.
    EXPECT_TRUE (DocumentFile::writeFile (folder.file ("Presets/Free.zspr"), again, DocumentFile::Existing::keep));
    EXPECT_EQ (folder.file ("Presets/Free.zspr").loadFileAsString(), "y");
}

// Each case writes in a child process, so a write that raised SIGXFSZ would end only that child.
// It would then show up as an unclean exit.
TEST (HostileFiles, WritesRespectTheProcessFileSizeLimit)
{
    // A host may run under a file-size limit (ulimit -f); a write past it
    // raises SIGXFSZ, which by default ends the process (exit status 153).
    // Each case runs in a child under the limit, the signal at its default.
    Folder folder;
    const auto file = folder.file ("Old.zspr");
    auto p = makeProcessor();
    ASSERT_TRUE (p->savePresetFile (file));
    const auto bytesOf = [] (const juce::File& f)
    {
        juce::MemoryBlock block;
        f.loadFileAsData (block);
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    };
    const auto old = bytesOf (file);
    // The 1 KiB cases depend on a real preset fitting under that limit.
    ASSERT_LT (old.size(), 1024u) << "a preset fits under the 1 KiB limit";

    using Write = std::function<bool()>;
    // Each call builds a Write that writes size bytes of a padded document, through a stream whose
    // length is either known or unknown. It holds file by reference, and file outlives every case.
    const auto written = [&file] (size_t size, bool lengthKnown)
    {
        return Write ([&file, size, lengthKnown]
        {
            const auto bytes = bytesOfSize (size);
            juce::MemoryInputStream known (bytes.data(), bytes.size(), false);
            UnknownLengthStream unknown (bytes);
            // The cast gives the conditional operator one common type, InputStream&, across the
            // two stream types.
            return DocumentFile::writeFile (file, lengthKnown ? static_cast<juce::InputStream&> (known) : unknown,
                                            DocumentFile::Existing::replace);
        });
    };
    const auto preset = [&p, &file] { return Write ([&p, &file] { return p->savePresetFile (file); }); };

    const struct
    {
        const char* name;
        rlim_t limit;
        Write write;
        // Boundaries in the cases: 1024 bytes under a 1024 limit and 20000 under 20000 both
        // succeed, because a write equal to the limit is allowed. One byte over is refused whether
        // the length is known or not.
        std::string expectedContent; // empty: refused, the old file stays
    } cases[] = {
        { "a preset, limit 0", 0, preset(), {} },
        { "a preset, limit 1 KiB", 1024, preset(), old },
        { "1 byte, limit 0", 0, written (1, true), {} },
        { "1 byte of unknown length, limit 0", 0, written (1, false), {} },
        { "1025 bytes, limit 1 KiB", 1024, written (1025, true), {} },
        { "1025 bytes of unknown length, limit 1 KiB", 1024, written (1025, false), {} },
        { "30000 bytes of unknown length, limit 20000", 20000, written (30000, false), {} },
        { "20000 bytes of unknown length, limit 20000", 20000, written (20000, false), bytesOfSize (20000) },
        { "1024 bytes, limit 1 KiB", 1024, written (1024, true), bytesOfSize (1024) },
        { "1024 bytes of unknown length, limit 1 KiB", 1024, written (1024, false), bytesOfSize (1024) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The old file is restored before each case, since an earlier case may have replaced it.
        ASSERT_TRUE (file.replaceWithData (old.data(), old.size()));

        const auto run = ChildProcess::runInChild ([&c]
        {
            struct rlimit limit {};
            getrlimit (RLIMIT_FSIZE, &limit);
            limit.rlim_cur = c.limit;
            // Only the soft limit is lowered. The child reports one byte: 'x' if the limit could
            // not be set, '1' if the write succeeded, '0' if it was refused.
            const char saved = setrlimit (RLIMIT_FSIZE, &limit) != 0 ? 'x' : c.write() ? '1' : '0';
            return juce::MemoryBlock (&saved, 1);
        });
        // A child killed by SIGXFSZ fails here, so a refused write must return false instead of
        // ending the process.
        ASSERT_TRUE (run.finishedInTime && run.exitedCleanly) << run.ending;
        ASSERT_EQ (run.report.getSize(), 1u);
        EXPECT_EQ (run.report[0], c.expectedContent.empty() ? '0' : '1');

        // On refusal the file must still hold the old bytes; on success it must hold exactly the
        // new ones.
        EXPECT_EQ (bytesOf (file), c.expectedContent.empty() ? old : c.expectedContent);
        EXPECT_EQ (temporaryFiles (folder.root).joinIntoString (","), "") << "no temporary file is left";
    }

    // Without the limit the same writes go through.
    EXPECT_TRUE (written (100000, false)());
    EXPECT_EQ (file.getSize(), 100000);
}

TEST (HostileFiles, PresetsThatCannotBeReadChangeNothing)
{
    Folder folder;
    ASSERT_TRUE (makeFifo (folder.file ("a.zspr")));
    ASSERT_TRUE (makeSparse (folder.file ("Huge.zspr"), (off_t) 64 << 30));
    // A well-formed preset whose path holds 100000 escaped repeats, which the loader must refuse
    // just like the FIFO and the sparse file.
    ASSERT_TRUE (folder.file ("Heavy.zspr").replaceWithText (
        HostileDocuments::hostStateWithPaths (HostileDocuments::repeated ("a&amp;", 100000), false)));

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 512);
    fillDistinctTable (*p, 5, 3);
    // Parameters and state text are snapshotted once, so every refused load can be checked against
    // them.
    const auto values = parameterValues (*p);
    const auto state = stateText (*p);

    for (const auto& name : { "a.zspr", "Huge.zspr", "Heavy.zspr" })
    {
        SCOPED_TRACE (name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ (p->loadPresetFile (folder.file (name)), PatchLoadResult::notLoaded);
        // A preset that cannot be read must not be reported as modified either.
        EXPECT_FALSE (p->isPresetFileModified (folder.file (name)));
        EXPECT_LT (std::chrono::steady_clock::now() - start, promptly);
        EXPECT_EQ (parameterValues (*p), values);
        EXPECT_EQ (stateText (*p), state);
    }
}

TEST (HostileFiles, StoredPathsResolveOnlyInsideThePresetFolder)
{
    Folder folder;
    const auto presets = folder.file ("Presets");
    const auto inside = presets.getFullPathName();

    const struct
    {
        juce::String stored;
        // Accepted forms: backslashes become separators, "." and ".." segments are folded, and
        // doubled separators collapse. A leading "~" not followed by a separator is an ordinary
        // character, and absolute paths inside the folder are kept. Refused forms: a path that
        // escapes the folder, a sibling folder that shares the prefix (PresetsOther), drive
        // letters, drive-relative and UNC paths, home-relative paths, and segments such as "..."
        // or ".. ".
        juce::String expected; // relative to the preset folder; "-" for refused
    } cases[] = {
        { "Init.zspr", "Init.zspr" },
        { "Hall\\Large Hall.zspr", "Hall/Large Hall.zspr" },
        { "Hall/Large Hall.zspr", "Hall/Large Hall.zspr" },
        { ".\\Hall\\..\\Init.zspr", "Init.zspr" },
        { "Hall\\\\Large.zspr", "Hall/Large.zspr" },
        { "~Mine.zspr", "~Mine.zspr" },
        { juce::CharPointer_UTF8 ("Caf\xc3\xa9 & <Bar>.zspr"), juce::CharPointer_UTF8 ("Caf\xc3\xa9 & <Bar>.zspr") },
        { inside + "/Hall/Large Hall.zspr", "Hall/Large Hall.zspr" },
        { inside.replaceCharacter ('/', '\\') + "\\Init.zspr", "Init.zspr" },
        { inside + "/../Presets/Init.zspr", "Init.zspr" },
        { "", "" },
        { "..\\outside.zspr", "-" },
        { "../outside.zspr", "-" },
        { "Hall\\..\\..\\outside.zspr", "-" },
        { "..\\..\\..\\..\\..\\..\\..\\..\\dev\\zero", "-" },
        { inside + "/../outside.zspr", "-" },
        { inside + "Other/x.zspr", "-" },
        { "/etc/passwd", "-" },
        { "C:\\Users\\me\\Documents\\Zendra\\Presets\\SolmiraHX2719\\Init.zspr", "-" },
        { "c:Init.zspr", "-" },
        { "\\\\server\\share\\Init.zspr", "-" },
        { "~/Init.zspr", "-" },
        { "...\\outside.zspr", "-" },
        { ".. \\outside.zspr", "-" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toStdString());
        const auto file = Processor::resolvePresetPath (presets, c.stored);
        // An empty stored path resolves to the preset folder itself, and "-" to an empty File.
        const auto expected = c.expected == "-" ? juce::File() : juce::File (c.expected.isEmpty() ? inside : inside + "/" + c.expected);
        EXPECT_EQ (file, expected);
    }

    // With no preset folder, even a plain name resolves to nothing.
    EXPECT_EQ (Processor::resolvePresetPath (juce::File(), "Init.zspr"), juce::File()) << "no folder, nothing inside";
}

// outside.zspr holds a different reverb value, so any load of it would show in the parameters.
TEST (HostileFiles, ARefusedStoredPathLoadsNothing)
{
    // The file above the preset folder exists and is a valid preset of other values.
    Folder folder;
    const auto presets = folder.file ("Presets");
    auto other = makeProcessor();
    setParameter (*other, Processor::reverbIndex, 0.9f);
    ASSERT_TRUE (other->savePresetFile (folder.file ("outside.zspr")));

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 512);
    const auto values = parameterValues (*p);
    for (const auto& stored : { "..\\outside.zspr", "../outside.zspr" })
    {
        // The refused path is still stored as given. It resolves to an empty File, so load, the
        // modified check and save all fail, and the parameters stay as they were.
        p->setCurrentPresetPath (stored);
        const auto file = Processor::resolvePresetPath (presets, p->getCurrentPresetPath());
        EXPECT_EQ (p->loadPresetFile (file), PatchLoadResult::notLoaded) << stored;
        EXPECT_FALSE (p->isPresetFileModified (file)) << stored;
        EXPECT_FALSE (p->savePresetFile (file)) << stored;
        EXPECT_EQ (parameterValues (*p), values) << stored;
        // The program name still comes from the stored path's file name even though the path was
        // refused.
        EXPECT_EQ (p->getProgramName (p->getCurrentProgram()), "outside") << "the host still sees its name";
    }
}

} // namespace SOLMIRA_TEST_UNIT
