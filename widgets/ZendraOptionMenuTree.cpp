#include "widgets/ZendraOptionMenuTree.h"
#include "processor/PresetAccess.h"
#include "processor/UserFolders.h"
#include "processor/WellFormedUtf8.h"
#include <algorithm>
#if JUCE_LINUX || JUCE_BSD
 #include <cstring>
 #include <dirent.h>
 #include <sys/stat.h>
#endif

namespace
{
    void sortByName (std::vector<ZendraOptionMenuTree::NamedFile>& files)
    {
        // Natural order, ignoring case; each name is taken from its path once.
        std::sort (files.begin(), files.end(), [] (const auto& a, const auto& b) { return a.name.compareNatural (b.name) < 0; });
    }

    /** The wildcard's patterns ("*.a;*.b"). */
    juce::StringArray patternsOf (const juce::String& wildcard)
    {
        juce::StringArray patterns;
        patterns.addTokens (wildcard, ";,", "\"'");
        patterns.trim();
        patterns.removeEmptyStrings();
        return patterns;
    }

    /** Matched as the framework's directory scan matches a single pattern on every platform: ignoring case. */
    bool matchesAny (const juce::String& fileName, const juce::StringArray& patterns)
    {
        for (const auto& pattern : patterns)
            if (fileName.matchesWildcard (pattern, true))
                return true;
        return false;
    }

   #if JUCE_LINUX || JUCE_BSD
    // Folder links are followed: a folder's device and inode guard against loops.
    constexpr bool followsFolderLinks = true;
   #else
    // Without a folder's identity to guard loops with, links are not followed.
    constexpr bool followsFolderLinks = false;
   #endif

    /** One entry of a folder as the scan sees it. */
    enum class EntryKind
    {
        folder,
        linkToFolder,
        other,
        nameNotUtf8 // given with an empty name and file: no string is made of its bytes
    };

    /** Reads a folder's entries one by one until visit returns false; links
        are told apart from what they point to. */
    template <typename Visit>
    void forEachEntry (const juce::File& folder, Visit&& visit)
    {
       #if JUCE_LINUX || JUCE_BSD
        // The entry's type comes with its name, so most entries cost no further call.
        auto* dir = opendir (folder.getFullPathName().toRawUTF8());
        if (dir == nullptr)
            return;
        const auto prefix = folder.getFullPathName() + juce::File::getSeparatorString();
        while (auto* entry = readdir (dir))
        {
            const char* n = entry->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;

            // The framework's UTF-8 constructor overruns the heap on malformed
            // bytes; such a name could not be opened through juce::File anyway.
            const auto length = std::strlen (n);
            if (! WellFormedUtf8::isWellFormed (n, length))
            {
                if (! visit (juce::String(), juce::File(), EntryKind::nameNotUtf8))
                    break;
                continue;
            }

            const auto name = juce::String::fromUTF8 (n, (int) length);
            const auto path = prefix + name;
            auto type = entry->d_type;
            struct stat info;
            if (type == DT_UNKNOWN && lstat (path.toRawUTF8(), &info) == 0)
                type = S_ISDIR (info.st_mode) ? DT_DIR : S_ISLNK (info.st_mode) ? DT_LNK : DT_REG;

            auto kind = type == DT_DIR ? EntryKind::folder : EntryKind::other;
            if (type == DT_LNK && stat (path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode))
                kind = EntryKind::linkToFolder;

            if (! visit (name, juce::File (path), kind))
                break;
        }
        closedir (dir);
       #else
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();
            const auto kind = ! entry.isDirectory()     ? EntryKind::other
                              : file.isSymbolicLink()    ? EntryKind::linkToFolder
                                                          : EntryKind::folder;
            if (! visit (file.getFileName(), file, kind))
                break;
        }
       #endif
    }
} // namespace

ZendraOptionMenuTree::ZendraOptionMenuTree (const juce::String& name)
    : juce::Label (name, {}),
      rootFolder (UserFolders::documents().folder.getFullPathName())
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
    built = false;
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
bool ZendraOptionMenuTree::Stamp::operator== (const Stamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && modifiedNs == other.modifiedNs
           && changedNs == other.changedNs;
}

ZendraOptionMenuTree::Stamp ZendraOptionMenuTree::readStamp (const juce::File& folder)
{
    Stamp stamp;
   #if JUCE_LINUX || JUCE_BSD
    struct stat info;
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = (juce::int64) info.st_dev;
    stamp.inode = (juce::int64) info.st_ino;
    stamp.modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = (juce::int64) info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec;
   #else
    stamp.exists = folder.isDirectory();
    stamp.modifiedNs = folder.getLastModificationTime().toMilliseconds() * 1000000;
    stamp.changedNs = folder.getCreationTime().toMilliseconds() * 1000000;
   #endif
    return stamp;
}

bool ZendraOptionMenuTree::refreshMenuTree()
{
    folders.clear();
    stamps.clear();
    itemPaths.clear();
    itemNames.clear();
    itemIds.clear();
    enteredFolders.clear();
    nextItemId = 1;
    entriesLeft = maxScannedEntries;
    patterns = patternsOf (wildcard);

    // A folder whose stamp is this recent may change again within the file
    // system's time resolution (a jiffy here, two seconds on FAT) without its
    // stamp changing: such a tree is read again at the next chance.
    constexpr juce::int64 resolutionNs = (juce::int64) 2000 * 1000000;
    const auto settledBeforeNs = juce::Time::currentTimeMillis() * (juce::int64) 1000000 - resolutionNs;

    buildMenuTree (resolve ({}), 0);
    built = true;
    ++buildCount;

    stampsSettled = true;
    for (const auto& folder : stamps)
        if (folder.second.modifiedNs >= settledBeforeNs || folder.second.changedNs >= settledBeforeNs)
            stampsSettled = false;

    const int id = findItem (resolve (currentFile).getFullPathName());
    if (id > 0)
        currentIndex = id;
    return id > 0;
}

bool ZendraOptionMenuTree::folderMayHaveChanged() const
{
    return ! stampsSettled || stampsDiffer();
}

bool ZendraOptionMenuTree::stampsDiffer() const
{
    if (! built)
        return true;

    for (const auto& [folder, stamp] : stamps)
        if (! (readStamp (folder) == stamp))
            return true;
    return false;
}

bool ZendraOptionMenuTree::updateMenuTree()
{
    if (! folderMayHaveChanged())
        return false;
    refreshMenuTree();
    return true;
}

int ZendraOptionMenuTree::findItem (const juce::String& fullPath) const
{
    if (fullPath.isEmpty())
        return 0;
    const auto found = itemIds.find (fullPath);
    return found != itemIds.end() ? found->second : 0;
}

void ZendraOptionMenuTree::scanFolder (const juce::File& folder, const Stamp& stamp, bool withSubfolders,
                                       std::vector<NamedFile>& subfolders, std::vector<NamedFile>& files)
{
    // A folder the budget no longer reaches is not read, and so not watched.
    if (entriesLeft <= 0)
        return;
    stamps.emplace_back (folder, stamp);

    // One pass that stops at the budget, so a folder of any size costs at
    // most that many entries. Every entry counts, the ones left out too.
    forEachEntry (folder, [&] (const juce::String& name, const juce::File& file, EntryKind kind)
    {
        if (entriesLeft <= 0)
            return false;
        --entriesLeft;

        if (kind == EntryKind::nameNotUtf8 || name.containsChar ('\\'))
            return true;
        if ((kind == EntryKind::folder || (kind == EntryKind::linkToFolder && followsFolderLinks)) && withSubfolders)
            subfolders.push_back ({ name, file });
        else if (kind == EntryKind::other && matchesAny (name, patterns))
            files.push_back ({ name, file });
        return true;
    });

    sortByName (subfolders);
    sortByName (files);
}

int ZendraOptionMenuTree::buildMenuTree (const juce::File& folder, int depth)
{
    // A folder reached again (a link to an ancestor, or to a folder listed
    // already) is left out, so links can make the tree neither endless nor
    // list a folder twice.
    const auto stamp = readStamp (folder);
    if (stamp.exists && stamp.hasIdentity() && ! enteredFolders.insert ({ stamp.device, stamp.inode }).second)
        return -1;

    // Folders are kept in post-order: each after its sub-folders. The popup
    // menus are made from them only when the popup opens.
    std::vector<NamedFile> subfolders, files;
    scanFolder (folder, stamp, searchSubfolders && depth < maxFolderDepth, subfolders, files);

    Folder entry;
    entry.subfolders.reserve (subfolders.size());
    for (const auto& subfolder : subfolders)
    {
        const int index = buildMenuTree (subfolder.file, depth + 1);
        if (index < 0)
            continue;
        entry.subfolders.push_back (index);
        folders[(size_t) index].name = subfolder.name;
    }

    entry.firstItem = nextItemId;
    for (const auto& file : files)
    {
        itemIds[file.file.getFullPathName()] = nextItemId++;
        itemPaths.add (file.file.getFullPathName());
        const int dot = file.name.lastIndexOfChar ('.');
        itemNames.add (dot > 0 ? file.name.substring (0, dot) : file.name);
    }
    entry.endItem = nextItemId;

    folders.push_back (std::move (entry));
    return (int) folders.size() - 1;
}

juce::PopupMenu ZendraOptionMenuTree::makePopup (int folderIndex, int tickedId) const
{
    const auto& folder = folders[(size_t) folderIndex];
    juce::PopupMenu menu;

    // The framework greys out a sub-menu that holds nothing.
    for (const int sub : folder.subfolders)
        menu.addSubMenu (folders[(size_t) sub].name, makePopup (sub, tickedId));

    for (int id = folder.firstItem; id < folder.endItem; ++id)
        menu.addItem (id, juce::File (itemPaths[id - 1]).getFileName(), true, id == tickedId);
    return menu;
}

//==============================================================================
void ZendraOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    showPopupMenu();
}

void ZendraOptionMenuTree::showPopupMenu()
{
    // What the user sees is read afresh whenever the folder may have changed.
    updateMenuTree();
    if (folders.empty())
        return;
    auto rootMenu = makePopup ((int) folders.size() - 1, findItem (resolve (currentFile).getFullPathName()));
    if (rootMenu.getNumItems() == 0)
        return;

    // The choice is applied with the lists this menu was built from: the tree
    // may be rebuilt (setCurrentFile) while the menu is open.
    auto onChosen = [safe = juce::Component::SafePointer<ZendraOptionMenuTree> (this), paths = itemPaths,
                     names = itemNames] (int id)
    {
        if (safe != nullptr && id > 0 && id <= paths.size())
            safe->applyChoice (id, paths[id - 1], names[id - 1]);
    };

    // The popup is a desktop window of its own: it draws with this menu's look-and-feel only when given it.
    rootMenu.setLookAndFeel (&getLookAndFeel());

    // Never a nested modal loop: hosts run the plug-in's message loop themselves.
    if (menuPresenter != nullptr)
        menuPresenter (rootMenu, std::move (onChosen));
    else
        rootMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withStandardItemHeight (20),
                                    std::move (onChosen));
}

void ZendraOptionMenuTree::applyChoice (int id, const juce::String& itemPath, const juce::String& itemName)
{
    const auto previousFile = currentFile;
    const auto previousText = getText();
    const int previousIndex = currentIndex;

    currentFile = storedPathOf (juce::File (itemPath));
    // The tree may have been read again while the menu was open.
    const int idNow = itemPaths[id - 1] == itemPath ? id : findItem (itemPath);
    if (idNow > 0)
        currentIndex = idNow;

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
        setText (previousText, juce::dontSendNotification);
        return;
    }

    itemWasChosen();
}

//==============================================================================
bool ZendraOptionMenuTree::storeCurrentFile (const juce::String& path)
{
    currentFile = juce::File::isAbsolutePath (path) ? path : path.replaceCharacter ('/', '\\');
    const auto fullPath = resolve (currentFile).getFullPathName();

    // A path the tree does not hold reads the folder only on a stamp that
    // changed, or on a recent stamp when the file is there (just saved): the
    // refresh sets the same missing path on several ticks, and the arrows
    // and the popup look again in any case.
    int id = built ? findItem (fullPath) : 0;
    if (id == 0 && (stampsDiffer() || (! stampsSettled && resolve (currentFile).existsAsFile())))
    {
        refreshMenuTree();
        id = findItem (fullPath);
    }
    if (id > 0)
        currentIndex = id;
    return id > 0;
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
    updateMenuTree();
    selectItem (adjacentItem (true));
}

void ZendraOptionMenuTree::selectPreviousItem()
{
    updateMenuTree();
    selectItem (adjacentItem (false));
}
