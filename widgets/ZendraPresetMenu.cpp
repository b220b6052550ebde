#include "ZendraPresetMenu.h"
#include "processor/PatchLoadResult.h"
#include "processor/SolmiraHX2719AudioProcessor.h"

ZendraPresetMenu::ZendraPresetMenu (const juce::String& name) : ZendraOptionMenuTree (name)
{
}

void ZendraPresetMenu::setCurrentFile (const juce::String& path)
{
    // A preset path that names no file of the tree always shows as modified.
    const bool found = storeCurrentFile (path);
    modified = ! found;
    setText (found ? getItemName (getCurrentIndex() - 1) : resolve (path).getFileNameWithoutExtension() + "*",
             juce::dontSendNotification);
}

void ZendraPresetMenu::selectItem (int id)
{
    if (selectListedItem (id))
        modified = false;
}

void ZendraPresetMenu::markModified()
{
    if (modified)
        return;

    setText (getText() + "*", juce::dontSendNotification);
    modified = true;
}

void ZendraPresetMenu::checkPresetModified (SolmiraHX2719AudioProcessor* processor)
{
    if (processor == nullptr)
        return;

    // A missing or unreadable file compares as unmodified, so an existing mark stays as it is.
    if (processor->isPresetFileModified (resolve (currentFile)))
        markModified();
}

int ZendraPresetMenu::loadPreset (SolmiraHX2719AudioProcessor* processor, const juce::String& path)
{
    if (processor == nullptr)
        return PatchLoadResult::notLoaded;

    // Loading changes nothing here: the caller decides what the menu shows.
    // A preset the user picks is the user's edit of each value it changes.
    return processor->loadPresetFile (resolve (path), SolmiraHX2719AudioProcessor::PushOrigin::editor);
}

bool ZendraPresetMenu::savePreset (SolmiraHX2719AudioProcessor* processor, const juce::String& path)
{
    if (processor == nullptr)
        return false;

    const auto file = resolve (path);
    if (! processor->savePresetFile (file))
        return false;

    setCurrentFile (storedPathOf (file));
    return true;
}
