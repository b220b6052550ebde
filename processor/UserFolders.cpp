#include "processor/UserFolders.h"
#include "processor/DocumentFile.h"
#include "processor/WellFormedUtf8.h"
#include <cstdlib>
#include <cstring>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <pwd.h>
 #include <unistd.h>
 #include <vector>
#endif

namespace
{
    /** A ".." segment: the framework's path arithmetic turns "/.." into a path
        relative to the working folder, so such a path names no fixed place. */
    bool climbs (const juce::String& path)
    {
        return path == ".." || path.startsWith ("../") || path.endsWith ("/..") || path.contains ("/../");
    }

    /** What makes a path unfit to be the home; empty when it is fit. The
        bytes are checked before any string is made of them. */
    juce::String flawOf (const char* path, juce::File& folder)
    {
        if (! WellFormedUtf8::isWellFormed (path))
            return "holds bytes that are not UTF-8";
        if (path[0] != '/')
            return "is not an absolute path";

        const auto text = juce::String::fromUTF8 (path, (int) std::strlen (path));
        if (climbs (text))
            return "holds a \"..\" segment";

        folder = juce::File (text);
        const auto full = folder.getFullPathName();
        if (full.isEmpty() || full == juce::File::getSeparatorString())
        {
            folder = juce::File();
            return "is the file system's root";
        }
        return {};
    }

    std::string homeFromPasswordDatabase()
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        // The entry's strings live in the buffer; a longer entry asks for more.
        const long suggested = ::sysconf (_SC_GETPW_R_SIZE_MAX);
        for (size_t size = suggested > 0 ? (size_t) suggested : 16384; size <= ((size_t) 1 << 20); size *= 2)
        {
            std::vector<char> buffer (size);
            struct passwd entry {};
            struct passwd* result = nullptr;
            const int error = ::getpwuid_r (::getuid(), &entry, buffer.data(), buffer.size(), &result);
            if (error == ERANGE)
                continue;
            if (error != 0 || result == nullptr || result->pw_dir == nullptr)
                return {};
            return result->pw_dir;
        }
       #endif
        return {};
    }

    /** The folder one line of user-dirs.dirs gives for the documents, or
        juce::File() when it gives none that can be used. */
    juce::File documentsFromLine (const char* line, size_t length, const juce::File& home)
    {
        if (! WellFormedUtf8::isWellFormed (line, length))
            return {};

        const juce::String key ("XDG_DOCUMENTS_DIR");
        const auto text = juce::String::fromUTF8 (line, (int) length).trimStart();
        if (! text.startsWith (key))
            return {};
        const auto assignment = text.substring (key.length()).trimStart();
        if (! assignment.startsWithChar ('='))
            return {};

        // "$HOME/Documents" or an absolute path, as the desktop writes it.
        const auto value = assignment.substring (1).trim().unquoted().replace ("$HOME", home.getFullPathName());
        if (! value.startsWithChar ('/') || climbs (value))
            return {};
        const juce::File folder (value);
        const auto full = folder.getFullPathName();
        if (full.isEmpty() || full == juce::File::getSeparatorString() || ! folder.isDirectory())
            return {};
        return folder;
    }
} // namespace

UserFolders::Found UserFolders::homeFrom (const char* homeVariable, const std::function<std::string()>& passwordDatabaseHome)
{
    Found found;
    if (homeVariable != nullptr && homeVariable[0] != 0)
    {
        const auto flaw = flawOf (homeVariable, found.folder);
        if (flaw.isNotEmpty())
            found.problem = "HOME " + flaw;
        return found;
    }

    // An empty HOME is no home: the user's entry in the password database says where it is.
    const juce::String unset (homeVariable == nullptr ? "HOME is not set" : "HOME is empty");
    const auto fromDatabase = passwordDatabaseHome != nullptr ? passwordDatabaseHome() : std::string();
    if (fromDatabase.empty())
    {
        found.problem = unset + " and the password database holds no home for this user";
        return found;
    }

    const auto flaw = flawOf (fromDatabase.c_str(), found.folder);
    if (flaw.isNotEmpty())
        found.problem = unset + " and the home in the password database " + flaw;
    return found;
}

UserFolders::Found UserFolders::home()
{
    return homeFrom (std::getenv ("HOME"), homeFromPasswordDatabase);
}

juce::File UserFolders::documentsIn (const juce::File& home)
{
    if (home == juce::File())
        return {};

    const auto bytes = DocumentFile::loadBytes (home.getChildFile (".config").getChildFile ("user-dirs.dirs"));
    if (bytes.status == DocumentFile::Status::ok)
    {
        const auto* text = static_cast<const char*> (bytes.data.getData());
        const auto size = bytes.data.getSize();
        for (size_t start = 0, end = 0; start < size; start = end + 1)
        {
            for (end = start; end < size && text[end] != '\n';)
                ++end;
            const auto folder = documentsFromLine (text + start, end - start, home);
            if (folder != juce::File())
                return folder;
        }
    }
    return home.getChildFile ("Documents");
}

UserFolders::Found UserFolders::documents()
{
    auto found = home();
    found.folder = documentsIn (found.folder);
    return found;
}
