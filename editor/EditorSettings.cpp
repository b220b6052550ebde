#include "EditorSettings.h"
#include "processor/DocumentFile.h"

namespace
{
    constexpr const char* rootTag = "zendraPluginProperty";
    constexpr const char* presetPropertiesTag = "PresetProperties";
    constexpr const char* v100CopiedAttribute = "v100Copied";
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
            v100Copied = versionFolder.copyDirectoryTo (userFolder);
    }

    if (v100Copied)
        return;

    // Without the version folder, a first opening still gets presets; this copy
    // never counts as the version's, so a later install of it is copied.
    const auto fallbackFolder = locations.fallbackFactoryFolder();
    if (! userFolder.isDirectory() && fallbackFolder.isDirectory())
        (void) fallbackFolder.copyDirectoryTo (userFolder);
}

void EditorSettings::ensurePresetFolder (const PresetLocations& locations)
{
    const auto folder = locations.userPresetFolder();
    if (! folder.isDirectory())
        (void) folder.createDirectory();
}

bool EditorSettings::writeSettingsFile (const PresetLocations& locations, bool v100Copied)
{
    const auto file = locations.settingsFile();
    (void) file.create(); // the folders, and an empty file when there is none

    juce::XmlElement root (rootTag);
    root.createNewChildElement (presetPropertiesTag)->setAttribute (v100CopiedAttribute, v100Copied ? "true" : "false");

    return DocumentFile::write (root, file);
}
