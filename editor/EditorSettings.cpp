#include "editor/EditorSettings.h"
#include "processor/DocumentFile.h"
#include "widgets/ZendraOptionMenuTree.h"
#include <algorithm>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{
    constexpr const char* rootTag = "zendraPluginProperty";
    constexpr const char* presetPropertiesTag = "PresetProperties";
    constexpr const char* v100CopiedAttribute = "v100Copied";

    /** Copies a file to where nothing stands yet, through a temporary file
        beside it, so an interrupted copy leaves no cut-short preset behind
        that a later copy would then keep. The source is read as any preset
        is (a regular file, never blocking, bounded in size and time), so
        nothing in the factory folder can stop the editor from opening; what
        no preset can be (a FIFO, device, socket, a file over the cap, a
        dangling link) is passed over and counts as done, while a file that
        could not be read fails the copy, which is then tried again. */
    bool copyToNewFile (const juce::File& source, const juce::File& target)
    {
        const auto bytes = DocumentFile::loadBytes (source);
        switch (bytes.status)
        {
            case DocumentFile::Status::ok:
            {
                juce::MemoryInputStream in (bytes.data, false);
                return DocumentFile::writeFile (target, in, DocumentFile::Existing::keep);
            }
            case DocumentFile::Status::missing:
            case DocumentFile::Status::notRegularFile:
            case DocumentFile::Status::tooLarge:
                return true;
            case DocumentFile::Status::unreadable:
            case DocumentFile::Status::notADocument:
                break;
        }
        return false;
    }

    /** A source folder by device and inode, so a folder link that leads back
        to a folder being copied is not followed round for ever. */
    using FolderIdentity = std::pair<dev_t, ino_t>;

    /** Copies every file of source, with its sub-folders, into target, never
        replacing what is there; false when a file could not be placed.
        Sub-folders go as deep as the preset menu shows them, and a folder
        already being copied further up is passed over. */
    bool copyMissingFiles (const juce::File& source, const juce::File& target, std::vector<FolderIdentity>& copying)
    {
        // The type is checked here: the framework's listing takes a socket
        // for a folder (it tests one bit that both type codes share).
        struct stat info {};
        if (::stat (source.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        const FolderIdentity identity { info.st_dev, info.st_ino };
        if (! S_ISDIR (info.st_mode) || std::find (copying.begin(), copying.end(), identity) != copying.end()
            || (int) copying.size() > ZendraOptionMenuTree::maxFolderDepth)
            return true;
        if (! target.createDirectory())
            return false;

        copying.push_back (identity);
        bool worked = true;
        for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto from = entry.getFile();
            const auto to = target.getChildFile (from.getFileName());

            if (entry.isDirectory())
                worked = copyMissingFiles (from, to, copying) && worked;
            else if (to.exists() || to.isSymbolicLink())
                worked = to.existsAsFile() && worked; // the user's own file stays
            else
                worked = copyToNewFile (from, to) && worked;
        }
        copying.pop_back();
        return worked;
    }

    bool copyMissingFiles (const juce::File& source, const juce::File& target)
    {
        std::vector<FolderIdentity> copying;
        return copyMissingFiles (source, target, copying);
    }
} // namespace

void EditorSettings::readSettingsFile (const PresetLocations& locations, bool& v100Copied)
{
    // A file in the user's folders may hold anything: it goes through the
    // same guarded parser as preset files and host state.
    const auto document = DocumentFile::read (locations.settingsFile());
    if (document == nullptr)
        return;

    if (const auto* properties = document->getChildByName (presetPropertiesTag))
        v100Copied = properties->getBoolAttribute (v100CopiedAttribute);
}

void EditorSettings::copyFactoryPresetsOnce (const PresetLocations& locations, bool& v100Copied)
{
    const auto userFolder = locations.userPresetFolder();

    if (! v100Copied)
    {
        const auto versionFolder = locations.factoryPresetFolder();
        if (versionFolder.isDirectory())
            v100Copied = copyMissingFiles (versionFolder, userFolder);

        // Recorded at once, not only when the editor closes: an editor opened
        // meanwhile, or after a host crash, would copy back what the user deleted.
        if (v100Copied)
            (void) writeSettingsFile (locations, v100Copied);
    }

    if (v100Copied)
        return;

    // Without the version folder, a first opening still gets presets; this copy
    // never counts as the version's, so a later install of it is copied.
    const auto fallbackFolder = locations.fallbackFactoryFolder();
    if (! userFolder.isDirectory() && fallbackFolder.isDirectory())
        (void) copyMissingFiles (fallbackFolder, userFolder);
}

void EditorSettings::ensurePresetFolder (const PresetLocations& locations)
{
    const auto folder = locations.userPresetFolder();
    if (! folder.isDirectory())
        (void) folder.createDirectory();
}

bool EditorSettings::writeSettingsFile (const PresetLocations& locations, bool v100Copied)
{
    // Only the folders: creating the file first would create it wherever a
    // dangling link at its name points. The write replaces such a link.
    const auto file = locations.settingsFile();
    (void) file.getParentDirectory().createDirectory();

    juce::XmlElement root (rootTag);
    root.createNewChildElement (presetPropertiesTag)->setAttribute (v100CopiedAttribute, v100Copied ? "true" : "false");

    return DocumentFile::write (root, file);
}
