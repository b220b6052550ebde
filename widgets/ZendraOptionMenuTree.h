#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <set>
#include <unordered_map>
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
    first, then its own files. Symbolic links to folders are shown as
    folders (presets kept on another disk behind a link), under the link's
    name; a folder the build has entered already, known by its device and
    inode (a link back to an ancestor, a second link to one folder), is left
    out, so links make the tree neither endless nor doubled.

    The folder tree is outside input, so a build is bounded: sub-folders are
    shown down to maxFolderDepth levels below the root, and the scan reads at
    most maxScannedEntries folder entries in all (files the wildcard skips
    and names left out included); what lies beyond is not listed. A file or
    folder whose name holds a "\" is left out: its stored path would name
    another file. So is one whose name is not well-formed UTF-8: no string
    is made of its bytes (the framework's UTF-8 constructor overruns the heap
    on them), and juce::File could not open it anyway.

    The tree is kept between builds and read again only when a folder it read
    may have changed (each folder's change stamp, see folderMayHaveChanged):
    when the popup opens, when a step is taken, and (only on a stamp that
    changed) when a current file is set that the kept tree does not hold.
    Setting a file it holds reads nothing, so a program change or a preset
    step costs at most one build. */
class ZendraOptionMenuTree : public juce::Label
{
public:
    explicit ZendraOptionMenuTree (const juce::String& name);
    ~ZendraOptionMenuTree() override;

    virtual void setRootFolder (const juce::String& path);
    virtual void setCurrentFile (const juce::String& path);
    virtual void selectItem (int id);
    virtual void setSearchSubfolders (bool on)
    {
        searchSubfolders = on;
        built = false;
    }
    virtual void setWildcard (const juce::String& pattern)
    {
        wildcard = pattern;
        built = false;
    }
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

    /** Rebuilds the tree only when it was never built or a folder it read may
        have changed since; true when it rebuilt. */
    bool updateMenuTree();

    /** True unless every folder the last build read still carries the change
        stamp it had then (its identity and its modification and change times:
        adding, removing or renaming an entry changes them), and each stamp was
        already older than the file system's time resolution when it was read,
        so a change in the same tick as the build cannot hide. One stat per
        folder read, at most maxScannedEntries. */
    bool folderMayHaveChanged() const;

    /** Builds since construction (read-out for tests and benchmarks). */
    int getBuildCount() const { return buildCount; }

    /** Menus built by the last rebuild, one per folder; the root's is the last. */
    int getMenuCount() const { return (int) folders.size(); }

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

    /** A folder entry and its name, taken from its path once. */
    struct NamedFile
    {
        juce::String name;
        juce::File file;
    };

protected:
    /** currentFile := path in its stored form and, when the kept tree holds it,
        its item becomes current; a path the tree does not hold rebuilds it
        if a folder's stamp changed. True when found. */
    bool storeCurrentFile (const juce::String& path);

    /** Makes item id current without telling anyone; false when there is no such item. */
    bool selectListedItem (int id);

    /** The id of the current file's item in the kept tree; 0 when it holds none. */
    int listedCurrentItem() const { return findItem (resolve (currentFile).getFullPathName()); }

    /** After a choice from the popup has been applied (the label still exists). */
    virtual void itemWasChosen() {}

    juce::String currentFile;

private:
    /** One folder of the kept tree: its sub-folders' indices and its own items (ids first to end - 1). */
    struct Folder
    {
        juce::String name;
        std::vector<int> subfolders;
        int firstItem = 1, endItem = 1;
    };

    /** What identifies a folder's state of entries on disk. */
    struct Stamp
    {
        bool exists = false;
        juce::int64 device = 0, inode = 0, modifiedNs = 0, changedNs = 0;
        bool operator== (const Stamp& other) const;
        /** Device and inode are known (not on every platform). */
        bool hasIdentity() const { return device != 0 || inode != 0; }
    };
    static Stamp readStamp (const juce::File& folder);

    /** Never built, or a folder's stamp is not what the last build read. */
    bool stampsDiffer() const;
    /** Adds the folder's menu; its index in folders, or -1 when the folder
        was entered already in this build and is left out. */
    int buildMenuTree (const juce::File& folder, int depth);
    void scanFolder (const juce::File& folder, const Stamp& stamp, bool withSubfolders,
                     std::vector<NamedFile>& subfolders, std::vector<NamedFile>& files);
    juce::PopupMenu makePopup (int folderIndex, int tickedId) const;
    /** The id of the item at this full path in the kept tree; 0 when it holds none. */
    int findItem (const juce::String& fullPath) const;
    void applyChoice (int id, const juce::String& itemPath, const juce::String& itemName);

    std::vector<Folder> folders;
    std::vector<std::pair<juce::File, Stamp>> stamps;
    bool built = false;
    bool stampsSettled = false;
    int buildCount = 0;
    int nextItemId = 1;
    juce::StringArray itemPaths;
    juce::StringArray itemNames;
    std::unordered_map<juce::String, int> itemIds; // full path: id
    std::set<std::pair<juce::int64, juce::int64>> enteredFolders; // device, inode; for the build under way
    juce::StringArray patterns;                   // the wildcard's, for the build under way
    juce::String rootFolder;
    juce::String lastNotifiedFile;
    int currentIndex = 0;
    juce::String wildcard { "*" };
    bool searchSubfolders = true;
    int entriesLeft = 0;
    bool choiceRefused = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZendraOptionMenuTree)
};
