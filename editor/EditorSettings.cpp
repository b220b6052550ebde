#include "editor/EditorSettings.h"
#include "processor/DocumentFile.h"

namespace
{
    constexpr const char* rootTag = "zendraPluginProperty";
    constexpr const char* presetPropertiesTag = "PresetProperties";
    constexpr const char* v100CopiedAttribute = "v100Copied";

    /** Copies a file to where nothing stands yet, through a temporary file
        beside it, so an interrupted copy leaves no cut-short preset behind
        that a later copy would then keep. */
    bool copyToNewFile (const juce::File& source, const juce::File& target)
    {
        juce::FileInputStream in (source);
        return in.openedOk() && DocumentFile::writeFile (target, in, DocumentFile::Existing::keep);
    }

    /** Copies every file of source, with its sub-folders, into target, never
        replacing what is there; false when a file could not be placed. */
    bool copyMissingFiles (const juce::File& source, const juce::File& target)
    {
        if (! target.createDirectory())
            return false;

        bool worked = true;
        for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto from = entry.getFile();
            const auto to = target.getChildFile (from.getFileName());

            if (entry.isDirectory())
                worked = copyMissingFiles (from, to) && worked;
            else if (to.exists() || to.isSymbolicLink())
                worked = to.existsAsFile() && worked; // the user's own file stays
            else
                worked = copyToNewFile (from, to) && worked;
        }
        return worked;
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
