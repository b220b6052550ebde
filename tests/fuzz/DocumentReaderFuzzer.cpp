#include "tests/fuzz/StateBlock.h"
#include "editor/EditorSettings.h"
#include "processor/DocumentFile.h"
#include "processor/PatchDocumentInput.h"
#include "tests/support/TestFolders.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Feeds arbitrary bytes to everything that reads documents from outside
// without a processor: the guarded parser (raw bytes, and the text of a
// framework state block), the number readers over every attribute it lets
// through, the file layer and the editor's settings reader. Beyond crashes,
// sanitizer reports and time-outs it checks that the file layer hands the
// parser exactly the file's bytes (the same document as parsing them
// directly, and a refusal only for what the bytes are: inputs stay far below
// its size cap) and that a value text never reads as a number that is not
// finite.

namespace
{
    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "DocumentReaderFuzzer: %s\n", what);
        std::abort();
    }

    /** A folder of its own for the whole run, standing in for the user's
        documents and the machine's data folders. */
    struct Folders
    {
        Folders()
        {
            if (! root.createDirectory())
                fail ("cannot create the temporary folder");
            if (! locations.settingsFile().getParentDirectory().createDirectory())
                fail ("cannot create the settings folder");
        }

        ~Folders() { root.deleteRecursively(); }

        juce::File root { TestFolders::createUnique ("solmira-document-fuzz") }; // other runs on the machine fuzz too
        PresetLocations locations { root, root };
    };

    Folders& folders()
    {
        static Folders instance;
        return instance;
    }

    void writeFile (const juce::File& file, const uint8_t* data, size_t size)
    {
        std::FILE* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
        if (out == nullptr || std::fwrite (data, 1, size, out) != size || std::fclose (out) != 0)
            fail ("cannot write the input file");
    }

    bool sameDocument (const juce::XmlElement* a, const juce::XmlElement* b)
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        return a->isEquivalentTo (b, false);
    }

    /** Every attribute of every element, read as the document readers read
        values; walked without recursion, whatever the nesting. */
    void readEveryValue (const juce::XmlElement& document)
    {
        std::vector<const juce::XmlElement*> pending { &document };
        while (! pending.empty())
        {
            const auto* element = pending.back();
            pending.pop_back();
            for (int i = 0; i < element->getNumAttributes(); ++i)
            {
                const auto& text = element->getAttributeValue (i);
                (void) PatchDocumentInput::readInteger (text);
                if (! std::isfinite (PatchDocumentInput::readNumber (text)))
                    fail ("a value text read as a number that is not finite");
            }
            for (const auto* child : element->getChildIterator())
                pending.push_back (child);
        }
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    (void) folders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // One reader per input, chosen by the input's length, so each input costs
    // about one parse and every reader sees the seeds' documents unchanged.
    switch (size % 4)
    {
        case 0:
        {
            if (const auto parsed = PatchDocumentInput::parseBytes (data, size))
                readEveryValue (*parsed);
            break;
        }
        case 1:
        {
            // As a file: a preset or the settings file, through the one guarded reader.
            const auto file = folders().locations.settingsFile();
            writeFile (file, data, size);
            const auto fromFile = DocumentFile::load (file);
            const auto parsed = PatchDocumentInput::parseBytes (data, size);
            const auto expected = parsed != nullptr ? DocumentFile::Status::ok : DocumentFile::Status::notADocument;
            if (fromFile.status != expected)
                fail ("the file layer refused a small regular file for another reason than its bytes");
            if (! sameDocument (parsed.get(), fromFile.document.get()))
                fail ("the file layer read a different document from the same bytes");
            break;
        }
        case 2:
        {
            const auto block = FuzzInput::asStateBlock (data, size);
            (void) PatchDocumentInput::parseStateBlock (block.getData(), (int) block.getSize());
            (void) PatchDocumentInput::parseStateBlock (data, (int) size);
            break;
        }
        default:
        {
            auto& f = folders();
            writeFile (f.locations.settingsFile(), data, size);
            bool v100Copied = false;
            EditorSettings::readSettingsFile (f.locations, v100Copied);
            break;
        }
    }
    return 0;
}
