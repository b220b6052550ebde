#include "editor/SolmiraHX2719AudioProcessorEditor.h"
#include "editor/EditorSettings.h"
#include "processor/PatchLoadResult.h"
#include "processor/ProductInfo.h"
#include "widgets/ZendraImages.h"

// The actions behind the buttons and the options menu. Actions that change what
// the processor holds raise its change flags and leave the widgets to the timer.

const char* const SolmiraHX2719AudioProcessorEditor::websiteAddress = "https://www.example.com/zendra/";
const char* const SolmiraHX2719AudioProcessorEditor::downloadAddress = "https://www.example.com/zendra/download/";

namespace
{
    constexpr int oneButton = 1;
    constexpr int warningIcon = 1;
    constexpr int errorIcon = 4;
    constexpr int menuItemHeight = 20;
} // namespace

void SolmiraHX2719AudioProcessorEditor::showOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (savePresetAsItem, "Save Preset As...");
    menu.addSeparator();
    menu.addItem (goToPresetFolderItem, "Go to Preset Folder...");
    menu.addSeparator();
    menu.addItem (userManualItem, "User Manual");
    menu.addSeparator();
    menu.addItem (websiteItem, "Zendra Website");

    // Asynchronous: a plug-in must not run a modal loop inside the host's own.
    // The editor may be closed while the menu is open.
    juce::Component::SafePointer<SolmiraHX2719AudioProcessorEditor> safeThis (this);
    // A menu window is a desktop window of its own: it draws with the editor's look only when given it.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (fileButton_.get())
                            .withStandardItemHeight (menuItemHeight),
                        [safeThis] (int itemId)
                        {
                            if (safeThis != nullptr)
                                safeThis->handleOptionMenuAction (itemId);
                        });
}

void SolmiraHX2719AudioProcessorEditor::handleOptionMenuAction (int itemId)
{
    switch (itemId)
    {
        case savePresetItem:
            savePreset();
            break;

        case savePresetAsItem:
            if (reportUnavailableUserFolder())
                break;
            EditorSettings::ensurePresetFolder (locations);
            savePresetBrowser_->showDialog();
            break;

        case goToPresetFolderItem:
        {
            if (reportUnavailableUserFolder())
                break;
            const auto folder = locations.userPresetFolder();
            if (folder.isDirectory())
                openExternally (folder.getFullPathName());
            break;
        }

        case userManualItem:
        {
            const auto manual = locations.userManualFile();
            if (manual.existsAsFile())
            {
                openExternally (manual.getFullPathName());
            }
            else
            {
                alert_->setMessage ("User manual on: \"" + manual.getFullPathName() + "\" is not available.");
                alert_->showDialog (oneButton, errorIcon);
            }
            break;
        }

        case websiteItem:
            openExternally (websiteAddress);
            break;

        default: // dismissed
            break;
    }
}

void SolmiraHX2719AudioProcessorEditor::openWithDesktop (const juce::String& target)
{
    // Never waits: a desktop opener may take seconds, or run as long as the
    // application it starts.
    const auto failure = opener.open (target);
    if (failure.isNotEmpty())
        reportOpenFailure (target, failure);
}

void SolmiraHX2719AudioProcessorEditor::reportOpenFailure (const juce::String& target, const juce::String& reason)
{
    alert_->setMessage ("\"" + target + "\"\ncould not be opened: " + reason);
    alert_->showDialog (oneButton, errorIcon);
}

bool SolmiraHX2719AudioProcessorEditor::reportUnavailableUserFolder()
{
    const auto why = locations.whyUserFolderIsUnavailable();
    if (why.isEmpty())
        return false;
    alert_->setMessage (why);
    alert_->showDialog (oneButton, errorIcon);
    return true;
}

void SolmiraHX2719AudioProcessorEditor::savePreset()
{
    if (reportUnavailableUserFolder())
        return;

    const auto folder = locations.userPresetFolder();
    const auto target = SolmiraHX2719AudioProcessor::resolvePresetPath (folder, processor.getCurrentPresetPath());

    if (processor.getCurrentPresetPath().isNotEmpty() && target.existsAsFile())
    {
        // Named as the user knows it: the path inside the preset folder, in its stored form.
        overwritePresetComponent_->askToOverwrite (target, folder);
        return;
    }

    EditorSettings::ensurePresetFolder (locations);
    savePresetBrowser_->showDialog();
}

void SolmiraHX2719AudioProcessorEditor::loadPreviousPreset()
{
    loadAdjacentPreset (false);
}

void SolmiraHX2719AudioProcessorEditor::loadNextPreset()
{
    loadAdjacentPreset (true);
}

void SolmiraHX2719AudioProcessorEditor::loadAdjacentPreset (bool next)
{
    // The menu steps only once the preset has loaded, so a file that cannot
    // be loaded leaves the preset, its name and its mark as they were. The
    // next press goes on from that file, never onto it again: a bad file
    // cannot hold the arrows. The step is taken in the tree as it is on
    // disk, read again only if a folder changed.
    presetMenu_->updateMenuTree();
    const auto stepFrom = presetMenu_->getCurrentFile();
    const bool afterFailure = failedStep.file.isNotEmpty() && failedStep.from == stepFrom;
    const int id = afterFailure ? presetItemAfter (failedStep.file, next) : presetMenu_->adjacentItem (next);
    if (id == 0)
        return;

    const auto path = presetMenu_->storedPathOf (juce::File (presetMenu_->getItemPath (id - 1)));
    if (afterFailure && path == failedStep.file)
        return; // the tree holds nothing else to step to

    if (loadPresetPath (path))
    {
        presetMenu_->selectItem (id);
        failedStep = {};
    }
    else
    {
        failedStep = { path, stepFrom };
    }
}

int SolmiraHX2719AudioProcessorEditor::presetItemAfter (const juce::String& storedPath, bool next) const
{
    const int count = presetMenu_->getNextItemId() - 1;
    const auto fullPath = presetMenu_->resolve (storedPath).getFullPathName();
    for (int id = 1; id <= count; ++id)
        if (presetMenu_->getItemPath (id - 1) == fullPath)
            return next ? id % count + 1 : (id + count - 2) % count + 1;

    // Gone from the folder since: the step goes on from the menu's own file.
    return presetMenu_->adjacentItem (next);
}

void SolmiraHX2719AudioProcessorEditor::loadSelectedPreset()
{
    // Told while the menu still shows the previous preset: a refusal keeps it.
    // After a pick the arrows step from the menu's own file again.
    failedStep = {};
    if (! loadPresetPath (presetMenu_->getCurrentFile()))
        presetMenu_->refuseChoice();
}

bool SolmiraHX2719AudioProcessorEditor::loadPresetPath (const juce::String& path)
{
    juce::String refusal;
    const int result = presetMenu_->loadPreset (&processor, path, refusal);

    // Every other result applied no value: the current preset stays, and the user is told why.
    if (result != PatchLoadResult::loaded && result != PatchLoadResult::newerVersion)
    {
        alert_->setMessage ("\"" + path + "\"\ncould not be loaded.\n" + refusal);
        alert_->showDialog (oneButton, errorIcon);
        return false;
    }

    processor.setCurrentPresetPath (path);

    // A newer preset's values are applied all the same; the user is told why it may sound different.
    if (result == PatchLoadResult::newerVersion)
    {
        alert_->setMessage ("\"" + path + "\"\nwas made using a newer version of " + ProductInfo::name
                            + ".\nTo use this preset correctly, please install the newest version from: "
                            + downloadAddress);
        alert_->showDialog (oneButton, warningIcon);
    }

    processor.parametersChanged = true;
    processor.programChanged = true;
    processor.updateHostDisplay();
    return true;
}

void SolmiraHX2719AudioProcessorEditor::toggleABChannel()
{
    // The switch has flipped itself already; it and the copy button are set
    // here, so channelChanged is not raised.
    const int channel = abButton_->getToggleState() ? 1 : 0;
    presetMenu_->setCurrentFile (processor.getPresetPath (channel));
    abCopyButton_->setImage (copyImageFor (channel != 0));
    processor.selectABSet (channel);
}

void SolmiraHX2719AudioProcessorEditor::copyABChannel()
{
    // Copies the live set onto the other; the live set keeps its values, so no
    // parameter changes and nobody is told.
    processor.copyActiveSetOntoOther();
}

namespace
{
    /** A switch writes its parameter, in an edit gesture of its own, only when
        the parameter does not hold its new state already (it may have moved
        there since the last refresh). */
    void writeSwitch (const juce::Button& button, EditGesture& edit)
    {
        edit.setValue (button.getToggleState() ? 1.0f : 0.0f);
    }
} // namespace

void SolmiraHX2719AudioProcessorEditor::bypassButtonChanged()
{
    writeSwitch (*bypassButton_, bypassEdit);
}

void SolmiraHX2719AudioProcessorEditor::stereoOnButtonChanged()
{
    writeSwitch (*stereoOnButton_, stereoOnEdit);
}

void SolmiraHX2719AudioProcessorEditor::showAboutScreen()
{
    aboutContainer_->setVersionText (juce::String (ProductInfo::version) + " (64bit)");
    aboutContainer_->showDialog();
}
