/*
 * Shows a modal prompt for a folder name over a fixed background and, on OK, creates that folder
 * under the file browser's root. showDialog suspends the parent, clears the text and enters the
 * modal panel before appearing; hideDialog leaves the panel, hides and stops the timer. While
 * shown, a 200 ms timer enables OK only for non-empty text. A name in use or a failed creation
 * opens the child alert and keeps the prompt open so another name can be tried.
 */
#include "widgets/ZendraNewFolderComponent.h"
#include "widgets/ZendraImages.h"
#include "widgets/ZendraModalPanel.h"

ZendraNewFolderComponent::ZendraNewFolderComponent (const juce::String& name, juce::FileBrowserComponent* browser,
                                                    const juce::String& prompt)
    : juce::Component (name),
      background (ZendraImages::dialogBackground()),
      browserComponent (browser)
{
    // Children are placed at fixed pixel offsets inside this background-sized area.
    setSize (background.getWidth(), background.getHeight());

    promptLabel = std::make_unique<juce::Label> ("titleText_", prompt);
    promptLabel->setJustificationType (juce::Justification::centred);
    promptLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    promptLabel->setBounds (0, 169, 325, 60);
    addAndMakeVisible (*promptLabel);

    textEditor = std::make_unique<juce::TextEditor> ("textEditor_", 0);
    textEditor->setBounds (23, 229, 280, 24);
    // The framework posts these clicks, and a disabled OK ignores its click.
    textEditor->onReturnKey = [this] { okButton->triggerClick(); };
    textEditor->onEscapeKey = [this] { cancelButton->triggerClick(); };
    addAndMakeVisible (*textEditor);

    okButton = addKickButton (*this, "OK", ZendraImages::dialogButton (1), [this] { createFolder(); });
    okButton->setBounds (16, 307, 132, 51);

    cancelButton = addKickButton (*this, "CANCEL", ZendraImages::dialogButton (3), [this] { hideDialog(); });
    cancelButton->setBounds (179, 307, 132, 51);

    alert = std::make_unique<ZendraAlertComponent> ("alertComponent_");
    alert->setBounds (0, 0, 325, 454);
    addChildComponent (*alert);
    alert->setParentIsModal (true);
}

ZendraNewFolderComponent::~ZendraNewFolderComponent()
{
    // Stops the callback before the members it reads are destroyed.
    stopTimer();
}

void ZendraNewFolderComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);
}

void ZendraNewFolderComponent::setParentIsModal (bool isModal)
{
    parentIsModal = isModal;
}

void ZendraNewFolderComponent::showDialog()
{
    ZendraModalPanel::suspendParent (*this, parentIsModal);
    textEditor->clear();
    ZendraModalPanel::enter (*this);
    setVisible (true);

    // Sets OK's state at once rather than after the first 200 ms tick.
    timerCallback();
    startTimer (200);
}

void ZendraNewFolderComponent::hideDialog()
{
    ZendraModalPanel::leave (*this, parentIsModal);
    setVisible (false);
    stopTimer();
}

void ZendraNewFolderComponent::createFolder()
{
    // Illegal characters are stripped, so a name made only of them becomes empty and OK does
    // nothing.
    const auto name = juce::File::createLegalFileName (textEditor->getText());
    if (name.isEmpty() || browserComponent == nullptr)
        return;

    const auto target = browserComponent->getRoot().getChildFile (name);

    if (target.exists())
    {
        alert->setMessage ("The folder name already exist! Try different name.");
        alert->showDialog (1, 1);
        return;
    }

    if (target.createDirectory().failed())
    {
        alert->setMessage ("Couldn't create the folder! Try different name.");
        alert->showDialog (1, 1);
        return;
    }

    // The browser lists the new folder before the prompt closes.
    browserComponent->refresh();
    hideDialog();
}

void ZendraNewFolderComponent::timerCallback()
{
    // Only an entirely empty text counts: a name of spaces enables OK.
    setDialogButtonActive (*okButton, textEditor->getText().isNotEmpty());
}

bool ZendraNewFolderComponent::canModalEventBeSentToComponent (const juce::Component* target)
{
    return ZendraModalPanel::letsEventThrough (*this, target);
}
