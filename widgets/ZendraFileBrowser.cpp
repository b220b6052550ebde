/*
 * Wraps the framework's file browser in a modal panel framed by pictures. The constructor turns
 * the mode into browser flags. When those flags are non-zero, setupBrowser builds the filter,
 * images, browser and kick buttons at fixed pixel positions. showDialog makes the panel modal
 * through ZendraModalPanel, refreshes the list and starts a 200 ms timer that dims or enables OK;
 * hideDialog undoes both. OK, CANCEL and a double-clicked file all end in hideDialog.
 */
#include "widgets/ZendraFileBrowser.h"
#include "widgets/ZendraImages.h"
#include "widgets/ZendraModalPanel.h"

int ZendraFileBrowser::flagsForMode (int mode)
{
    using Flags = juce::FileBrowserComponent;
    switch (mode)
    {
        case openFile: return Flags::openMode | Flags::canSelectFiles;
        case openFiles: return Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems;
        case openFilesAndFolders:
            return Flags::openMode | Flags::canSelectFiles | Flags::canSelectDirectories | Flags::canSelectMultipleItems;
        case openFolder: return Flags::openMode | Flags::canSelectDirectories;
        case saveFile: return Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting;
        default: return 0;
    }
}

ZendraFileBrowser::ZendraFileBrowser (const juce::String& name, const juce::String& title, const juce::File& root,
                                      const juce::String& pattern, int browserMode, int titleIndex, int okIndex)
    : juce::Component (name),
      wildcard (pattern.trim().isEmpty() ? juce::String ("*") : pattern),
      rootFolder (root),
      mode (browserMode),
      titleImageIndex (titleIndex),
      okImageIndex (okIndex)
{
    // A mode outside 1 to 5 gives 0 flags, so no children are built. fileBrowser then stays null,
    // which showDialog and timerCallback test for.
    if (const int flags = flagsForMode (mode); flags != 0)
        setupBrowser (flags, title);
}

ZendraFileBrowser::~ZendraFileBrowser()
{
    stopTimer();
}

void ZendraFileBrowser::setupBrowser (int flags, const juce::String&)
{
    using Flags = juce::FileBrowserComponent;
    const bool files = (flags & Flags::canSelectFiles) != 0;
    const bool folders = (flags & Flags::canSelectDirectories) != 0;

    // The title text is shown nowhere: the caption picture is the dialog's title.
    fileBrowser.reset();
    // The old browser was released just above because it keeps a pointer to the filter replaced
    // here. Files match the wildcard only when files can be selected, and every folder passes only
    // when folders can.
    fileFilter = std::make_unique<juce::WildcardFileFilter> (files ? wildcard : juce::String(),
                                                             folders ? juce::String ("*") : juce::String(), juce::String());

    backgroundImage = ZendraImages::browserBackground();
    // The panel takes the background picture's size; the children's bounds below are fixed pixels
    // inside it.
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());
    titleImage = ZendraImages::browserCaption (titleImageIndex);

    titleLabel = std::make_unique<juce::Label> ("titleText_", juce::String());
    titleLabel->setJustificationType (juce::Justification::centred);
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (*titleLabel);

    fileBrowser = std::make_unique<juce::FileBrowserComponent> (flags, rootFolder, fileFilter.get(), nullptr);
    fileBrowser->setBounds (12, 59, 300, 275);
    fileBrowser->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    fileBrowser->addListener (this);
    addAndMakeVisible (*fileBrowser);

    okButton = addKickButton (*this, "OK", ZendraImages::dialogButton (okImageIndex), [this] { okButtonClicked(); });
    okButton->setBounds (179, 336, 132, 51);

    cancelButton = addKickButton (*this, "CANCEL", ZendraImages::dialogButton (cancelImageIndex),
                                  [this] { cancelButtonClicked(); });
    cancelButton->setBounds (179, 386, 132, 51);

    // Only save mode gets New Folder and its name prompt; in every other mode both pointers stay
    // null.
    if (mode != saveFile)
        return;

    newFolderButton = addKickButton (*this, "New Folder", ZendraImages::dialogButton (newFolderImageIndex),
                                     [this] { newFolderButtonClicked(); });
    newFolderButton->setBounds (16, 336, 132, 51);

    newFolderComponent = std::make_unique<ZendraNewFolderComponent> ("newFolderComponent_", fileBrowser.get(),
                                                                     "Please enter the name of the new folder:");
    addChildComponent (*newFolderComponent);
    newFolderComponent->setParentIsModal (true);
}

//==============================================================================
void ZendraFileBrowser::showDialog()
{
    // The modal parent gives way before this panel enters, so that hideDialog can hand the modal
    // state back to it.
    ZendraModalPanel::suspendParent (*this, parentIsModal);
    ZendraModalPanel::enter (*this);

    if (fileBrowser == nullptr)
    {
        setVisible (true);
        return;
    }

    // Bounds, the listing and an empty file name are set on every show, so a reopened browser
    // starts with the root's current contents and no leftover name.
    titleLabel->setBounds (0, 0, 300, 37);
    fileBrowser->refresh();
    fileBrowser->setFileName ({});
    if (newFolderComponent != nullptr)
        newFolderComponent->setBounds (0, 0, 325, 454);
    setVisible (true);

    // The file-name box, where the user types a name.
    for (auto* child : fileBrowser->getChildren())
        if (auto* nameBox = dynamic_cast<juce::TextEditor*> (child))
            nameBox->grabKeyboardFocus();

    // Run once now so OK is dimmed or enabled before the first 200 ms tick.
    timerCallback();
    startTimer (200);
}

void ZendraFileBrowser::hideDialog()
{
    ZendraModalPanel::leave (*this, parentIsModal);
    setVisible (false);
    stopTimer();
}

void ZendraFileBrowser::okButtonClicked()
{
    hideDialog();
}

void ZendraFileBrowser::cancelButtonClicked()
{
    hideDialog();
}

void ZendraFileBrowser::newFolderButtonClicked()
{
    // The prompt opens only in save mode and only while the browser's root is an existing
    // directory; otherwise the click does nothing.
    if (newFolderComponent != nullptr && fileBrowser->getRoot().isDirectory())
        newFolderComponent->showDialog();
}

void ZendraFileBrowser::setParentIsModal (bool isModal)
{
    parentIsModal = isModal;
}

void ZendraFileBrowser::fileDoubleClicked (const juce::File&)
{
    // A double-click goes the way of a click on OK; before setup there is no button to click.
    if (okButton != nullptr)
        okButton->triggerClick();
}

//==============================================================================
void ZendraFileBrowser::timerCallback()
{
    if (fileBrowser == nullptr)
        return;

    // Only these two modes dim OK: save needs a valid name, and open-file needs the first selected
    // item to be an existing file. The other modes leave OK as setup made it.
    if (mode == saveFile)
        setDialogButtonActive (*okButton, fileBrowser->currentFileIsValid());
    else if (mode == openFile)
        setDialogButtonActive (*okButton, fileBrowser->getSelectedFile (0).existsAsFile());
}

void ZendraFileBrowser::paint (juce::Graphics& g)
{
    // Background first, then the caption over it at the same origin, then a one-pixel grey frame
    // around the whole panel.
    g.drawImageAt (backgroundImage, 0, 0);
    if (titleImage.isValid())
        g.drawImageAt (titleImage, 0, 0);
    g.setColour (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}

bool ZendraFileBrowser::canModalEventBeSentToComponent (const juce::Component* target)
{
    return ZendraModalPanel::letsEventThrough (*this, target);
}
