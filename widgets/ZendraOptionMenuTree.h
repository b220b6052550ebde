#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

/** A label naming the current file of a folder tree; a press pops up a menu
    with one sub-menu per sub-folder (sorted naturally, ignoring case)
    followed by the folder's files that match the wildcard. Choosing a file
    makes it current and tells the label's listeners, which may refuse it.

    Paths. The root folder is a native full path. Paths relative to it are
    stored, compared and shown with "\" separators, the form host states and
    preset paths carry between machines; they become native paths only where
    a file is resolved. A full path is accepted as the current file too.

    Item ids run from 1 in depth-first order: a folder's sub-folders' items
    first, then its own files. Symbolic links to folders are not followed, so
    a link back to an ancestor cannot make the tree endless.

    The folder tree is outside input, so a build is bounded: sub-folders are
    shown down to maxFolderDepth levels below the root, and the scan reads at
    most maxScannedEntries folder entries in all (files the wildcard skips
    included); what lies beyond is not listed. A file or folder whose name
    holds a "\" is left out: its stored path would name another file. */
class ZendraOptionMenuTree : public juce::Label
{
public:
    explicit ZendraOptionMenuTree (const juce::String& name);
    ~ZendraOptionMenuTree() override;

    virtual void setRootFolder (const juce::String& path);
    virtual void setCurrentFile (const juce::String& path);
    virtual void selectItem (int id);
    virtual void setSearchSubfolders (bool on) { searchSubfolders = on; }
    virtual void setWildcard (const juce::String& pattern) { wildcard = pattern; }
    virtual juce::String getCurrentFile() const { return currentFile; }
    virtual int getCurrentIndex() const { return currentIndex; }
    virtual juce::String getItemPath (int index) const { return itemPaths[index]; }
    virtual juce::String getItemName (int index) const { return itemNames[index]; }
    virtual int getNextItemId() const { return nextItemId; }
    virtual void selectNextItem();
    virtual void selectPreviousItem();

    /** The id selectNextItem (next true) or selectPreviousItem would select
        from the last build; 0 when that is no item of it. */
    int adjacentItem (bool next) const;

    /** Levels of sub-folders below the root that a build shows. */
    static constexpr int maxFolderDepth = 16;

    /** Folder entries a build reads at most, over the whole tree. */
    static constexpr int maxScannedEntries = 10000;

    juce::String getRootFolder() const { return rootFolder; }

    /** Rebuilds the tree; true when the current file is one of its items. */
    bool refreshMenuTree();

    /** Menus built by the last rebuild, one per folder; the root's is the last. */
    int getMenuCount() const { return (int) menus.size(); }

    /** Rebuilds the tree and pops the root menu up; the choice is applied when
        the menu closes. A press on the label does this. */
    void showPopupMenu();
    void mouseDown (const juce::MouseEvent&) override;

    /** Called by a listener while it is told of a choice from the popup: the
        choice is dropped, and the current file, the item and the label text
        stay what they were before it. */
    void refuseChoice() { choiceRefused = true; }

    /** Shows the root menu and reports the chosen id (0: dismissed) through the
        callback. Empty: the framework's asynchronous popup at this label.
        Tests set it to choose an id without a popup. */
    std::function<void (const juce::PopupMenu& rootMenu, std::function<void (int)> onChosen)> menuPresenter;

    /** The file a path relative to the root folder (either separator) or a full path names. */
    juce::File resolve (const juce::String& path) const;

    /** The stored form of a file's path: relative to the root folder with "\"
        separators when the file lies inside it, else the full path. */
    juce::String storedPathOf (const juce::File& file) const;
    static juce::String storedPathOf (const juce::File& file, const juce::File& rootFolder);

protected:
    /** currentFile := path in its stored form, then rebuilds; true when found. */
    bool storeCurrentFile (const juce::String& path);

    /** Makes item id current without telling anyone; false when there is no such item. */
    bool selectListedItem (int id);

    /** After a choice from the popup has been applied (the label still exists). */
    virtual void itemWasChosen() {}

    juce::String currentFile;

private:
    int buildMenuTree (const juce::File& folder, int depth, bool& found);
    void scanFolder (const juce::File& folder, bool withSubfolders, juce::Array<juce::File>& subfolders,
                     juce::Array<juce::File>& files);
    void applyChoice (int id, const juce::String& itemPath, const juce::String& itemName);

    std::vector<juce::PopupMenu> menus;
    int nextItemId = 1;
    juce::StringArray itemPaths;
    juce::StringArray itemNames;
    juce::String rootFolder;
    juce::String lastNotifiedFile;
    int currentIndex = 0;
    juce::String wildcard { "*" };
    bool searchSubfolders = true;
    int entriesLeft = 0;
    bool choiceRefused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraOptionMenuTree)
};
