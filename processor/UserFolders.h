#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <string>

/** The user's home and documents folders, found in our own code by the
    rules the user's files need, whatever framework version is built: an
    empty HOME counts as unset, a HOME that is not an absolute UTF-8 path (or
    is the root) gives no home, and ~/.config/user-dirs.dirs is read with the
    preset files' guards, so a FIFO there never blocks.

    Where no home can hold the user's files, the folder is juce::File() and
    problem says why in words for the user; nothing is then written anywhere. */
namespace UserFolders
{
    struct Found
    {
        juce::File folder;    // juce::File() when there is none
        juce::String problem; // why there is none, as "HOME is empty and ..."
    };

    /** The home: HOME when it is set and not empty, else the home the password
        database gives the user. Either must be an absolute path of
        well-formed UTF-8 other than the file system's root; a HOME that is
        set but not so is not replaced by the database's (the user's
        environment says where files go, and that place cannot be used). */
    Found home();

    /** The same rule over given values: homeVariable as HOME (null: unset),
        passwordDatabaseHome called only when HOME is unset or empty (it
        returns "" when the database has no home for the user). */
    Found homeFrom (const char* homeVariable, const std::function<std::string()>& passwordDatabaseHome);

    /** The documents folder in a home: XDG_DOCUMENTS_DIR from
        <home>/.config/user-dirs.dirs ("$HOME/..." or an absolute path, taken
        when it names a folder other than the root), else <home>/Documents.
        The file is read with the preset files' guards (regular, bounded,
        never blocking); a line that is not UTF-8 is skipped. */
    juce::File documentsIn (const juce::File& home);

    /** documentsIn (home()), or the home's problem. */
    Found documents();
} // namespace UserFolders
