/*
 * Modal overlay panels for messages and preset overwrites. ZendraAlertComponent builds its label
 * and two kick buttons once; showDialog then lays out one or two buttons, swaps the icon when
 * needed and enters the modal state through ZendraModalPanel, and hideDialog leaves it.
 * ZendraOverwriteComponent keeps a target file that OK saves over through the preset menu; on
 * failure it reuses the same panel to report the error, and reportingFailure makes the next OK
 * only close. ZendraOverwriteComponent2 also closes its parent file browser after a successful
 * save.
 */
#include "widgets/ZendraAlertComponent.h"
#include "processor/PresetAccess.h"
#include "widgets/ZendraFileBrowser.h"
#include "widgets/ZendraImages.h"
#include "widgets/ZendraModalPanel.h"
#include "widgets/ZendraPresetMenu.h"

ZendraAlertComponent::ZendraAlertComponent (const juce::String& name)
    : juce::Component (name),
      background (ZendraImages::dialogBackground()),
      iconImage (ZendraImages::dialogIcon (1))
{
    // The panel takes the background image's size, so the background must load before anything is
    // laid out.
    setSize (background.getWidth(), background.getHeight());

    messageLabel = std::make_unique<juce::Label> ("titleText_", juce::String());
    messageLabel->setJustificationType (juce::Justification::centred);
    messageLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (*messageLabel);

    // The click lambdas call the virtual handlers, so subclass overrides run when the buttons are
    // pressed.
    okButton = addKickButton (*this, "OK", ZendraImages::dialogButton (okImageIndex), [this] { okButtonClicked(); });
    cancelButton = addKickButton (*this, "CANCEL", ZendraImages::dialogButton (cancelImageIndex),
                                  [this] { cancelButtonClicked(); });
}

ZendraAlertComponent::~ZendraAlertComponent() = default;

void ZendraAlertComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);
    // roundToInt takes halves to the even neighbour: 162.5 gives 162.
    g.drawImageAt (iconImage, juce::roundToInt (getWidth() * 0.5) - iconImage.getWidth() / 2, 12);
}

void ZendraAlertComponent::setMessage (const juce::String& message)
{
    messageLabel->setText (message, juce::dontSendNotification);
}

void ZendraAlertComponent::showDialog (int numButtons, int icon)
{
    if (numButtons != 1 && numButtons != 2)
        return;

    // Both suspendParent and leave receive parentIsModal, so setParentIsModal must be called
    // before the panel is shown.
    ZendraModalPanel::suspendParent (*this, parentIsModal);
    ZendraModalPanel::enter (*this);

    // The icon image is reloaded only when the requested index differs from the current one.
    if (icon != iconIndex)
    {
        iconIndex = icon;
        iconImage = ZendraImages::dialogIcon (icon);
    }

    messageLabel->setBounds (32, 136, 261, 181);

    if (numButtons == 2)
    {
        okButton->setBounds (16, 307, 132, 51);
        cancelButton->setBounds (179, 307, 132, 51);
        cancelButton->setVisible (true);
    }
    else
    {
        // A single OK is centred on the 325-pixel panel: (325 - 132) / 2 = 96.5, placed at 97.
        okButton->setBounds (97, 307, 132, 51);
        cancelButton->setVisible (false);
    }

    setVisible (true);
    repaint();
}

void ZendraAlertComponent::hideDialog()
{
    ZendraModalPanel::leave (*this, parentIsModal);
    setVisible (false);
}

void ZendraAlertComponent::okButtonClicked()
{
    hideDialog();
}

void ZendraAlertComponent::cancelButtonClicked()
{
    hideDialog();
}

void ZendraAlertComponent::setParentIsModal (bool isModal)
{
    parentIsModal = isModal;
}

//==============================================================================
ZendraOverwriteComponent::ZendraOverwriteComponent (const juce::String& name, PresetAccess* processorToSave,
                                                    ZendraPresetMenu* menu)
    : ZendraAlertComponent (name), processor (processorToSave), presetMenu (menu)
{
    // The message starts empty; askToOverwrite and showSaveFailure supply the text.
    setMessage ({});
}

ZendraOverwriteComponent::~ZendraOverwriteComponent() = default;

void ZendraOverwriteComponent::hideDialog()
{
    // Clearing the flag before the base hide means the next showing starts in ask mode.
    reportingFailure = false;
    ZendraAlertComponent::hideDialog();
}

bool ZendraOverwriteComponent::saveOverTarget()
{
    // With no menu or processor there is nothing to write, so OK still just closes.
    if (presetMenu == nullptr || processor == nullptr)
        return true;

    // A failed write leaves the old file and the old current file; the user must know.
    if (! presetMenu->savePreset (processor, targetPresetFile))
    {
        showSaveFailure (presetMenu->resolve (targetPresetFile).getFullPathName());
        return false;
    }

    // Only after a successful write does the processor take the menu's current file as its preset
    // and refresh the host's display.
    processor->setCurrentPreset (presetMenu->getCurrentFile());
    processor->refreshHostDisplay();
    return true;
}

void ZendraOverwriteComponent::okButtonClicked()
{
    // While a failure is being reported, OK closes the panel without trying the save again.
    if (reportingFailure || saveOverTarget())
        hideDialog();
}

void ZendraOverwriteComponent::cancelButtonClicked()
{
    hideDialog();
}

void ZendraOverwriteComponent::askToOverwrite (const juce::File& file, const juce::File& presetFolder)
{
    targetPresetFile = file.getFullPathName();
    setMessage ("Are you sure you want to overwrite this preset?\n\n\""
                + ZendraOptionMenuTree::storedPathOf (file, presetFolder) + "\"");
    // Two buttons and icon 1; the path is shown in the stored form relative to presetFolder.
    showDialog (2, 1);
}

void ZendraOverwriteComponent::showSaveFailure (const juce::String& path)
{
    setMessage ("Couldn't save the preset\n\n\"" + path + "\"");
    showDialog (1, 4);
    // The flag is set after showDialog, which does not touch it, so the next OK only closes the
    // panel.
    reportingFailure = true;
}

void ZendraOverwriteComponent2::okButtonClicked()
{
    // After a failure the browser stays open, so the user can pick another name.
    if (isReportingFailure())
    {
        hideDialog();
        return;
    }

    if (! saveOverTarget())
        return;

    // Hiding this panel first hands the browser its modal state back; the browser's own hide ends it.
    hideDialog();
    // When the parent is not a ZendraFileBrowser, the cast yields null and only this panel closes.
    if (auto* browser = dynamic_cast<ZendraFileBrowser*> (getParentComponent()))
        browser->hideDialog();
}

bool ZendraAlertComponent::canModalEventBeSentToComponent (const juce::Component* target)
{
    // ZendraModalPanel decides which targets may still receive events while this panel is modal.
    return ZendraModalPanel::letsEventThrough (*this, target);
}
