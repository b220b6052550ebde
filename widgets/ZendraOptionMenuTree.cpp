#include "widgets/ZendraOptionMenuTree.h"
#include "processor/PresetAccess.h"
#include <algorithm>

namespace
{
    void sortByName (juce::Array<juce::File>& files)
    {
        // Natural order, ignoring case.
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    }

    /** The wildcard's patterns matched as the framework's directory scan
        matches a single pattern on every platform: ignoring case. */
    bool matchesWildcard (const juce::String& fileName, const juce::String& wildcard)
    {
        juce::StringArray patterns;
        patterns.addTokens (wildcard, ";,", "\"'");
        patterns.trim();
        patterns.removeEmptyStrings();

        for (const auto& pattern : patterns)
            if (fileName.matchesWildcard (pattern, true))
                return true;
        return false;
    }
} // namespace

ZendraOptionMenuTree::ZendraOptionMenuTree (const juce::String& name)
    : juce::Label (name, {}),
      rootFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName())
{
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    setEditable (false, false, false);
}

ZendraOptionMenuTree::~ZendraOptionMenuTree()
{
    juce::PopupMenu::dismissAllActiveMenus();
}

void ZendraOptionMenuTree::setRootFolder (const juce::String& path)
{
    // A native path: "/" is this platform's separator, not the stored form's.
    rootFolder = path;
}

juce::File ZendraOptionMenuTree::resolve (const juce::String& path) const
{
    const auto root = juce::File::isAbsolutePath (rootFolder) ? juce::File (rootFolder) : juce::File();
    return PresetAccess::resolve (root, path);
}

juce::String ZendraOptionMenuTree::storedPathOf (const juce::File& file) const
{
    return storedPathOf (file, resolve ({}));
}

juce::String ZendraOptionMenuTree::storedPathOf (const juce::File& file, const juce::File& root)
{
    if (root != juce::File() && file.isAChildOf (root))
        return file.getRelativePathFrom (root).replaceCharacter ('/', '\\');
    return file.getFullPathName();
}

//==============================================================================
bool ZendraOptionMenuTree::refreshMenuTree()
{
    menus.clear();
    itemPaths.clear();
    itemNames.clear();
    nextItemId = 1;
    entriesLeft = maxScannedEntries;

    bool found = false;
    buildMenuTree (resolve ({}), 0, found);
    return found;
}

void ZendraOptionMenuTree::scanFolder (const juce::File& folder, bool withSubfolders,
                                       juce::Array<juce::File>& subfolders, juce::Array<juce::File>& files)
{
    // One pass that stops at the budget, so a folder of any size costs at most that many entries.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (entriesLeft <= 0)
            break;
        --entriesLeft;

        const auto file = entry.getFile();
        const auto name = file.getFileName();
        if (name.containsChar ('\\'))
            continue;

        if (entry.isDirectory())
        {
            if (withSubfolders && ! file.isSymbolicLink())
                subfolders.add (file);
        }
        else if (matchesWildcard (name, wildcard))
        {
            files.add (file);
        }
    }

    sortByName (subfolders);
    sortByName (files);
}

int ZendraOptionMenuTree::buildMenuTree (const juce::File& folder, int depth, bool& found)
{
    // Menus are kept in post-order: each folder's after those of its sub-folders.
    // The array grows as folders are met, so a tree that changes during the
    // scan cannot overrun it.
    juce::Array<juce::File> subfolders, files;
    scanFolder (folder, searchSubfolders && depth < maxFolderDepth, subfolders, files);

    juce::PopupMenu menu;

    std::vector<int> indices;
    for (const auto& subfolder : subfolders)
        indices.push_back (buildMenuTree (subfolder, depth + 1, found));

    // The framework greys out a sub-menu that holds nothing.
    for (int i = 0; i < subfolders.size(); ++i)
        menu.addSubMenu (subfolders[i].getFileName(), menus[(size_t) indices[(size_t) i]]);

    const auto current = resolve (currentFile).getFullPathName();

    for (const auto& file : files)
    {
        const int id = nextItemId++;
        const bool ticked = file.getFullPathName() == current;
        if (ticked)
        {
            found = true;
            currentIndex = id;
        }

        menu.addItem (id, file.getFileName(), true, ticked);
        itemPaths.add (file.getFullPathName());
        itemNames.add (file.getFileNameWithoutExtension());
    }

    menus.push_back (std::move (menu));
    return (int) menus.size() - 1;
}

//==============================================================================
void ZendraOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    showPopupMenu();
}

void ZendraOptionMenuTree::showPopupMenu()
{
    refreshMenuTree();
    if (menus.empty() || menus.back().getNumItems() == 0)
        return;

    // The choice is applied with the lists this menu was built from: the tree
    // may be rebuilt (setCurrentFile) while the menu is open.
    auto onChosen = [safe = juce::Component::SafePointer<ZendraOptionMenuTree> (this), paths = itemPaths,
                     names = itemNames] (int id)
    {
        if (safe != nullptr && id > 0 && id <= paths.size())
            safe->applyChoice (id, paths[id - 1], names[id - 1]);
    };

    // Never a nested modal loop: hosts run the plug-in's message loop themselves.
    if (menuPresenter != nullptr)
        menuPresenter (menus.back(), std::move (onChosen));
    else
        menus.back().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withStandardItemHeight (20),
                                    std::move (onChosen));
}

void ZendraOptionMenuTree::applyChoice (int id, const juce::String& itemPath, const juce::String& itemName)
{
    const auto previousFile = currentFile;
    const auto previousText = getText();
    const int previousIndex = currentIndex;

    currentFile = storedPathOf (juce::File (itemPath));
    const bool rebuilt = itemPaths[id - 1] != itemPath;
    if (rebuilt)
        refreshMenuTree();
    else
        currentIndex = id;

    juce::Component::SafePointer<ZendraOptionMenuTree> safe (this);
    choiceRefused = false;

    if (currentFile != lastNotifiedFile)
    {
        // Listeners learn of the choice while the label still shows the previous text.
        callChangeListeners();
        if (safe == nullptr)
            return;
        if (! choiceRefused)
        {
            lastNotifiedFile = currentFile;
            setText (itemName, juce::dontSendNotification);
        }
    }
    else
    {
        // The same file again: listeners hear of it only if the text changes (a mark goes).
        setText (itemName, juce::sendNotificationSync);
        if (safe == nullptr)
            return;
    }

    if (choiceRefused)
    {
        currentFile = previousFile;
        currentIndex = previousIndex;
        if (rebuilt)
            refreshMenuTree();
        setText (previousText, juce::dontSendNotification);
        return;
    }

    itemWasChosen();
}

//==============================================================================
bool ZendraOptionMenuTree::storeCurrentFile (const juce::String& path)
{
    currentFile = juce::File::isAbsolutePath (path) ? path : path.replaceCharacter ('/', '\\');
    return refreshMenuTree();
}

void ZendraOptionMenuTree::setCurrentFile (const juce::String& path)
{
    const bool found = storeCurrentFile (path);
    setText (found ? itemNames[currentIndex - 1] : resolve (path).getFileNameWithoutExtension(), juce::dontSendNotification);
}

bool ZendraOptionMenuTree::selectListedItem (int id)
{
    if (id < 1 || id > nextItemId - 1 || itemPaths[0].isEmpty())
        return false;

    currentIndex = id;
    currentFile = storedPathOf (juce::File (itemPaths[id - 1]));
    setText (itemNames[id - 1], juce::dontSendNotification);
    return true;
}

void ZendraOptionMenuTree::selectItem (int id)
{
    selectListedItem (id);
}

int ZendraOptionMenuTree::adjacentItem (bool next) const
{
    const int count = nextItemId - 1;
    const int id = next ? (currentIndex < count ? currentIndex + 1 : 1)
                        : (currentIndex > 1 ? currentIndex - 1 : count);
    // A current index left over from a larger tree may step to no item.
    return id >= 1 && id <= count ? id : 0;
}

void ZendraOptionMenuTree::selectNextItem()
{
    selectItem (adjacentItem (true));
}

void ZendraOptionMenuTree::selectPreviousItem()
{
    selectItem (adjacentItem (false));
}
