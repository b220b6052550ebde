#include "processor/SolmiraHX2719AudioProcessor.h"
#include "processor/DocumentFile.h"
#include "processor/PatchDocumentFormat.h"
#include "processor/PatchDocumentInput.h"
#include "processor/PatchLoadResult.h"
#include "processor/ProductInfo.h"

namespace
{
    /** A path taken apart by its text alone, never by what is on disk: the
        root it starts from ("" when relative) and its segments, with "." and
        ".." applied. */
    struct LexicalPath
    {
        juce::String root;
        juce::StringArray segments;
        bool valid = false; // false when ".." climbs above the start, or a segment means another thing elsewhere
    };

    bool isDriveLetter (juce::juce_wchar c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    // Windows drops the trailing dots and spaces of a segment, so ". ." or
    // "..." would name another folder there than here.
    bool isDotsAndSpaces (const juce::String& segment)
    {
        return segment.containsOnly (". ");
    }

    // path uses '/' as its only separator.
    LexicalPath split (const juce::String& path)
    {
        LexicalPath result;
        int start = 0;

        if (path.startsWith ("//"))
        {
            // A network share (or a device path): its server and share are its root.
            const int server = path.indexOfChar (2, '/');
            const int share = server < 0 ? -1 : path.indexOfChar (server + 1, '/');
            start = share < 0 ? path.length() : share;
            result.root = path.substring (0, start);
        }
        else if (path.startsWithChar ('/'))
        {
            result.root = "/";
        }
        else if (path.length() >= 2 && isDriveLetter (path[0]) && path[1] == ':')
        {
            result.root = path.substring (0, 2).toUpperCase(); // "C:" and "C:x" both start on drive C
            start = 2;
        }
        else if (path == "~" || path.startsWith ("~/"))
        {
            result.root = "~"; // the framework reads it as the home folder
            start = 1;
        }

        for (const auto& segment : juce::StringArray::fromTokens (path.substring (start), "/", {}))
        {
            if (segment.isEmpty() || segment == ".")
                continue;
            if (segment == "..")
            {
                if (result.segments.isEmpty())
                    return result;
                result.segments.remove (result.segments.size() - 1);
                continue;
            }
            if (isDotsAndSpaces (segment))
                return result;
            result.segments.add (segment);
        }

        result.valid = true;
        return result;
    }

    /** A preset document of this product: what a preset load accepts (its
        first "Properties" element names the product). */
    bool isOwnPreset (const juce::XmlElement* document)
    {
        using namespace PatchDocumentFormat;
        if (document == nullptr || ! hasTag (*document, rootTag))
            return false;
        for (auto* child : document->getChildIterator())
            if (hasTag (*child, propertiesTag))
                return attributeValue (*child, Attributes::productIdentifier) == ProductInfo::productIdentifier;
        return false;
    }

    bool sameName (const juce::String& a, const juce::String& b)
    {
       #if JUCE_WINDOWS
        return a.equalsIgnoreCase (b);
       #else
        return a == b;
       #endif
    }
} // namespace

juce::File SolmiraHX2719AudioProcessor::resolvePresetPath (const juce::File& presetFolder, const juce::String& storedPath)
{
    // Stored paths keep the backslash separators they were written with on
    // any platform (host state moves between machines). A path is taken by
    // its text: whatever climbs out of the folder, or starts from another
    // root, is refused before anything on disk is touched.
    if (presetFolder == juce::File())
        return {};

    const auto folder = split (presetFolder.getFullPathName().replaceCharacter ('\\', '/'));
    const auto path = split (storedPath.replaceCharacter ('\\', '/'));
    if (! folder.valid || ! path.valid)
        return {};

    int inside = 0; // the path's first segment below the folder
    if (path.root.isNotEmpty())
    {
        if (! sameName (path.root, folder.root) || path.segments.size() < folder.segments.size())
            return {};
        for (; inside < folder.segments.size(); ++inside)
            if (! sameName (path.segments[inside], folder.segments[inside]))
                return {};
    }

    // Built from the checked segments, so the file is exactly the one checked.
    auto result = presetFolder.getFullPathName();
    for (int i = inside; i < path.segments.size(); ++i)
        result << juce::File::getSeparatorString() << path.segments[i];
    return juce::File (result);
}

juce::String SolmiraHX2719AudioProcessor::storablePresetPath (const juce::String& path)
{
    if (path.getNumBytesAsUTF8() > PatchDocumentInput::maxStoredPathBytes)
        return {};

    // A file name from a system that allows lone surrogates would be written
    // as a reference that no reader takes.
    for (auto p = path.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (juce::uint32) p.getAndAdvance();
        if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return {};
    }
    return path;
}

int SolmiraHX2719AudioProcessor::loadPresetFile (const juce::File& file, PushOrigin origin)
{
    const auto read = DocumentFile::load (file);
    return restoreStateXml (read.document.get(), true, origin);
}

bool SolmiraHX2719AudioProcessor::savePresetFile (const juce::File& file) const
{
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    return DocumentFile::write (createStateXml (true), file);
}

bool SolmiraHX2719AudioProcessor::isPresetFileModified (const juce::File& file) const
{
    // A file that a load refuses never reads as modified: there is nothing to compare with.
    const auto read = DocumentFile::load (file);
    return isOwnPreset (read.document.get()) && isPresetModified (read.document.get());
}
