/*
 * Runs the save dialog. A timer enables OK and New Folder only while the chosen path lies in the
 * preset folder, and OK runs savePresetFromBrowser. That method checks the path and appends the
 * preset extension. It then either hands an existing file to the overwrite panel, or has the
 * preset menu write the live set, records the new current preset on the processor and closes. The
 * menu and processor pointers are borrowed; if either is null, saving does nothing.
 */
#include "widgets/ZendraPresetBrowser.h"
#include "processor/PresetAccess.h"
#include "widgets/ZendraPresetMenu.h"

namespace
{
    constexpr const char* presetExtension = ".zspr";
} // namespace

ZendraPresetBrowser::ZendraPresetBrowser (const juce::String& name, const juce::String& title, const juce::File& root,
                                          const juce::String& pattern, PresetAccess* processorToSave,
                                          ZendraPresetMenu* menu)
    : ZendraFileBrowser (name, title, root, pattern, saveFile, 1, 5),
      presetMenu (menu),
      processor (processorToSave)
{
    // The panel is added hidden; the browser calls on it only for an existing file or a failed
    // write.
    overwriteComponent = std::make_unique<ZendraOverwriteComponent2> ("overwriteComponent_", processor, presetMenu);
    overwriteComponent->setBounds (0, 0, 325, 454);
    addChildComponent (*overwriteComponent);
    overwriteComponent->setParentIsModal (true);
}

ZendraPresetBrowser::~ZendraPresetBrowser()
{
    overwriteComponent.reset();
}

juce::String ZendraPresetBrowser::chosenPath() const
{
    return fileBrowser->getSelectedFile (0).getFullPathName();
}

// The folder path may occur anywhere in path as a whole word: with root /u/Presets,
// /u/Presets/Hall matches, but /u/PresetsOld/Hall does not, because a letter follows the match.
bool ZendraPresetBrowser::isInPresetFolder (const juce::String& path) const
{
    // Without a preset folder (no usable home) nothing is inside it.
    return rootFolder != juce::File() && path.indexOfWholeWordIgnoreCase (rootFolder.getFullPathName()) >= 0;
}

void ZendraPresetBrowser::okButtonClicked()
{
    savePresetFromBrowser();
    // This runs even when the save returned early or stopped at the overwrite question.
    if (processor != nullptr)
        processor->refreshHostDisplay();
}

void ZendraPresetBrowser::cancelButtonClicked()
{
    hideDialog();
}

void ZendraPresetBrowser::timerCallback()
{
    // A name can be given, and folders made, only inside the preset folder.
    if (! isInPresetFolder (chosenPath()))
    {
        setDialogButtonActive (*okButton, false);
        setDialogButtonActive (*newFolderButton, false);
        return;
    }

    setDialogButtonActive (*okButton, fileBrowser->currentFileIsValid());
    setDialogButtonActive (*newFolderButton, true);
}

void ZendraPresetBrowser::savePresetFromBrowser()
{
    if (presetMenu == nullptr || processor == nullptr)
        return;

    auto path = chosenPath();
    // A path equal to the root means no name was typed, so there is nothing to save.
    if (! isInPresetFolder (path) || path.isEmpty() || path == fileBrowser->getRoot().getFullPathName())
        return;

    // Case-sensitive: "My Hall.ZSPR" becomes "My Hall.ZSPR.zspr".
    if (! path.endsWith (presetExtension))
        path += presetExtension;

    const juce::File file (path);

    if (file.existsAsFile())
    {
        // The dialog stays open, and saving this file is left to the overwrite panel.
        overwriteComponent->askToOverwrite (file, rootFolder);
        return;
    }

    // A failed write keeps the old current file and the browser open.
    if (! presetMenu->savePreset (processor, path))
    {
        overwriteComponent->showSaveFailure (path);
        return;
    }

    // Only after a successful write does the processor take the menu's new current file. The list
    // is then refreshed so the new file shows.
    processor->setCurrentPreset (presetMenu->getCurrentFile());
    fileBrowser->refresh();
    hideDialog();
}
