#include "widgets/ZendraPresetMenu.h"
#include "processor/PatchLoadResult.h"
#include "processor/PresetAccess.h"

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

void ZendraPresetMenu::checkPresetModified (PresetAccess* processor)
{
    if (processor == nullptr)
        return;

    // The mark follows the values both ways, so a value moved and moved back,
    // or a host repeating the values it was just given, leaves no mark. A
    // file the tree does not hold keeps the mark it was set with: there is
    // no preset to compare with.
    if (processor->differsFromPreset (resolve (currentFile)))
    {
        markModified();
        return;
    }

    const int item = listedCurrentItem();
    if (modified && item > 0)
    {
        setText (getItemName (item - 1), juce::dontSendNotification);
        modified = false;
    }
}

int ZendraPresetMenu::loadPreset (PresetAccess* processor, const juce::String& path)
{
    juce::String refusal;
    return loadPreset (processor, path, refusal);
}

int ZendraPresetMenu::loadPreset (PresetAccess* processor, const juce::String& path, juce::String& refusal)
{
    if (processor == nullptr)
        return PatchLoadResult::notLoaded;

    // Loading changes nothing here: the caller decides what the menu shows.
    return processor->loadPreset (resolve (path), refusal);
}

bool ZendraPresetMenu::savePreset (PresetAccess* processor, const juce::String& path)
{
    if (processor == nullptr)
        return false;

    const auto file = resolve (path);
    if (! processor->savePreset (file))
        return false;

    setCurrentFile (storedPathOf (file));
    return true;
}
