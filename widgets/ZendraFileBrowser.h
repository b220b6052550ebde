#pragma once

#include "widgets/ZendraButtons.h"
#include "widgets/ZendraNewFolderComponent.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A modal overlay of the editor's size around the framework's file browser:
    background and caption pictures, the list with its path and file-name
    boxes, OK and CANCEL, and in save mode New Folder with its name prompt.
    A mode outside 1 to 5 builds no children; such a browser only shows and
    hides. */
class ZendraFileBrowser : public juce::Component,
                          public juce::FileBrowserListener,
                          protected juce::Timer
{
public:
    enum FileBrowserMode
    {
        openFile = 1,
        openFiles,
        openFilesAndFolders,
        openFolder,
        saveFile
    };

    ZendraFileBrowser (const juce::String& name, const juce::String& title, const juce::File& rootFolder,
                       const juce::String& wildcard, int mode, int titleImageIndex, int okImageIndex);
    ~ZendraFileBrowser() override;

    virtual void showDialog();
    virtual void hideDialog();
    virtual void setupBrowser (int flags, const juce::String& title);
    virtual void okButtonClicked();
    virtual void cancelButtonClicked();
    virtual void newFolderButtonClicked();
    virtual void setParentIsModal (bool isModal);

    void paint (juce::Graphics& g) override;

    /** Blocks only its own editor: other editors of the plug-in stay usable. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}

    /** The framework's flags for a mode; 0 for a mode outside 1 to 5. */
    static int flagsForMode (int mode);

    juce::FileBrowserComponent* getBrowserComponent() const { return fileBrowser.get(); }
    juce::String getWildcard() const { return wildcard; }
    bool isTimerRunning() const { return juce::Timer::isTimerRunning(); }

protected:
    void timerCallback() override;

    juce::String wildcard;
    juce::File rootFolder;
    int mode;

    std::unique_ptr<Zendra2StateKickButton> okButton;
    std::unique_ptr<Zendra2StateKickButton> cancelButton;
    std::unique_ptr<Zendra2StateKickButton> newFolderButton;
    // The filter outlives the framework browser that uses it.
    std::unique_ptr<juce::WildcardFileFilter> fileFilter;
    std::unique_ptr<juce::FileBrowserComponent> fileBrowser;

private:
    int titleImageIndex;
    int okImageIndex;
    int cancelImageIndex = 3;
    int newFolderImageIndex = 8;
    bool parentIsModal = false;
    juce::Image backgroundImage;
    juce::Image titleImage;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<ZendraNewFolderComponent> newFolderComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraFileBrowser)
};
