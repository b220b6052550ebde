#pragma once

#include "editor/PresetLocations.h"

/** The editor's files outside the host's project: the one-time copy of the
    factory presets into the user's preset folder, and the settings file that
    remembers it ("v100Copied": the version 1.0.0 factory presets were copied).

    The editor reads the settings file and copies the factory presets when it
    is built (the copy writes the settings file as soon as it is done), makes
    sure the preset folder exists before a save, and writes the settings file
    when it is destroyed. Message thread only; no failure here is shown to
    the user. */
namespace EditorSettings
{
    /** Sets v100Copied from the settings file's "PresetProperties" element
        (attribute "v100Copied" read as the framework reads a boolean; the
        root's name plays no part). A missing, unreadable or unsafe file, or
        one that holds no such element, leaves v100Copied as it is. */
    void readSettingsFile (const PresetLocations& locations, bool& v100Copied);

    /** When v100Copied is false and the version folder exists: copies it
        into the user's preset folder and sets v100Copied to whether every
        file is now there; when so, writes the settings file at once, so that
        no other opening copies again what the user has since deleted. Then,
        if it is still false and there is no user preset folder yet, copies
        the "All" folder there instead, leaving v100Copied false.

        A copy never replaces anything in the user's folder: a file of the
        same name is the user's, perhaps edited, and is kept (it counts as
        copied); a folder where a file should go is kept too and fails the
        copy. So a settings file that is lost or cannot be written costs only
        a repeated copy of the files that are missing. Each file arrives whole
        or not at all; one larger than the process may write (its file-size
        limit) does not arrive and fails the copy, tried again at the next
        opening.

        Factory files are read as preset files are (regular files of at most
        1 MiB, never blocking); one that cannot be read fails the copy, and
        what no preset can be (a FIFO, device, socket, larger file, dangling
        link) is passed over without failing it. Sub-folders are copied down to the
        depth the preset menu shows, and a folder link back to a folder being
        copied is passed over. */
    void copyFactoryPresetsOnce (const PresetLocations& locations, bool& v100Copied);

    /** Creates the user's preset folder, with its parents, when it is missing. */
    void ensurePresetFolder (const PresetLocations& locations);

    /** Writes v100Copied as the settings file, creating its folders; the
        file is replaced only once the whole document is written. False when
        it could not be written. */
    bool writeSettingsFile (const PresetLocations& locations, bool v100Copied);
} // namespace EditorSettings
