#include "ZendraOptionMenuTree.h"
#include "processor/SolmiraHX2719AudioProcessor.h"
#include <algorithm>

namespace
{
    /** Children of one folder, sorted by name in natural order, ignoring case. */
    juce::Array<juce::File> sortedChildren (const juce::File& folder, int whatToFind, const juce::String& pattern)
    {
        auto children = folder.findChildFiles (whatToFind, false, pattern);
        std::sort (children.begin(), children.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().compareNatural (b.getFileName()) < 0; });
        return children;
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
    return SolmiraHX2719AudioProcessor::resolvePresetPath (root, path);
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
    bool found = false;
    buildMenuTree (resolve ({}), true, found);
    return found;
}

int ZendraOptionMenuTree::buildMenuTree (const juce::File& folder, bool isTop, bool& found)
{
    if (isTop)
    {
        menus.clear();
        itemPaths.clear();
        itemNames.clear();
        nextItemId = 1;
    }

    // Menus are kept in post-order: each folder's after those of its sub-folders.
    // The array grows as folders are met, so a tree that changes during the
    // scan cannot overrun it.
    juce::PopupMenu menu;

    if (searchSubfolders)
    {
        juce::Array<juce::File> subfolders;
        for (const auto& child : sortedChildren (folder, juce::File::findDirectories, "*"))
            if (! child.isSymbolicLink())
                subfolders.add (child);

        std::vector<int> indices;
        for (const auto& subfolder : subfolders)
            indices.push_back (buildMenuTree (subfolder, false, found));

        // The framework greys out a sub-menu that holds nothing.
        for (int i = 0; i < subfolders.size(); ++i)
            menu.addSubMenu (subfolders[i].getFileName(), menus[(size_t) indices[(size_t) i]]);
    }

    const auto current = resolve (currentFile).getFullPathName();

    for (const auto& file : sortedChildren (folder, juce::File::findFiles, wildcard))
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
    currentFile = storedPathOf (juce::File (itemPath));
    if (itemPaths[id - 1] == itemPath)
        currentIndex = id;
    else
        refreshMenuTree();

    juce::Component::SafePointer<ZendraOptionMenuTree> safe (this);

    if (currentFile != lastNotifiedFile)
    {
        // Listeners learn of the choice while the label still shows the previous text.
        callChangeListeners();
        if (safe == nullptr)
            return;
        lastNotifiedFile = currentFile;
        setText (itemName, juce::dontSendNotification);
    }
    else
    {
        // The same file again: listeners hear of it only if the text changes (a mark goes).
        setText (itemName, juce::sendNotificationSync);
        if (safe == nullptr)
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

void ZendraOptionMenuTree::selectNextItem()
{
    const int count = nextItemId - 1;
    selectItem (currentIndex < count ? currentIndex + 1 : 1);
}

void ZendraOptionMenuTree::selectPreviousItem()
{
    selectItem (currentIndex > 1 ? currentIndex - 1 : nextItemId - 1);
}
