#include "tests/widgets/MenuTestSupport.h"
#include "tests/support/ThreadCpuTime.h"
#include "widgets/ZendraOptionMenuTree.h"
#include <unistd.h>

namespace SOLMIRA_TEST_UNIT {

using namespace MenuTestSupport;

namespace
{
    /** A tree with the orderings that matter: natural order ignoring case,
        sub-folders before files, an empty sub-folder, a file the wildcard skips. */
    struct SortedTree : TempTree
    {
        SortedTree()
        {
            for (auto* name : { "b10.zspr", "b9.zspr", "A.zspr", "notes.txt", "Warm/Big.zspr", "Warm/Deep/x.zspr",
                                "cold/Small.zspr", "Empty/" })
                add (name);
        }
    };

    std::unique_ptr<ZendraOptionMenuTree> makeMenu (const TempTree& tree, const juce::String& wildcard = "*.zspr")
    {
        auto menu = std::make_unique<ZendraOptionMenuTree> ("presetMenu_");
        menu->setRootFolder (tree.path());
        menu->setWildcard (wildcard);
        return menu;
    }

    /** The texts of a popup menu's entries, in order. */
    juce::StringArray textsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (const auto& entry : entries (menu))
            texts.add (entry.text);
        return texts;
    }

    /** Counts notifications and what the label showed when each arrived. */
    struct Listener final : juce::Label::Listener
    {
        void labelTextChanged (juce::Label* label) override
        {
            textsSeen.add (label->getText());
            filesSeen.add (static_cast<ZendraOptionMenuTree*> (label)->getCurrentFile());
        }

        juce::StringArray textsSeen, filesSeen;
    };
} // namespace

TEST (ZendraOptionMenuTree, IdsRunDepthFirstWithSubFoldersFirstInNaturalOrder)
{
    SortedTree tree;
    auto menu = makeMenu (tree);
    EXPECT_FALSE (menu->refreshMenuTree());

    const std::pair<const char*, const char*> expected[] = {
        { "cold/Small.zspr", "Small" }, { "Warm/Deep/x.zspr", "x" }, { "Warm/Big.zspr", "Big" },
        { "A.zspr", "A" },             { "b9.zspr", "b9" },        { "b10.zspr", "b10" },
    };
    ASSERT_EQ (menu->getNextItemId(), 7);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (menu->getItemPath (i), tree.file (expected[i].first).getFullPathName()) << i;
        EXPECT_EQ (menu->getItemName (i), expected[i].second) << i;
    }
    EXPECT_EQ (menu->getItemPath (6), "");
    EXPECT_EQ (menu->getItemName (-1), "");
    EXPECT_EQ (menu->getMenuCount(), 5) << "root, cold, Empty, Warm and Deep";

    // The popup: sub-folders (the empty one greyed out) and then the files, with extensions.
    PopupStandIn popup;
    popup.attach (*menu);
    menu->showPopupMenu();
    ASSERT_EQ (popup.timesShown, 1);
    const auto root = entries (popup.lastMenu);
    ASSERT_EQ (root.size(), 6u);
    const std::tuple<const char*, bool, bool> rootExpected[] = {
        { "cold", true, true }, { "Empty", false, true }, { "Warm", true, true },
        { "A.zspr", true, false }, { "b9.zspr", true, false }, { "b10.zspr", true, false },
    };
    for (size_t i = 0; i < root.size(); ++i)
    {
        const auto& [text, enabled, isSubMenu] = rootExpected[i];
        EXPECT_EQ (root[i].text, text) << i;
        EXPECT_EQ (root[i].enabled, enabled) << text;
        EXPECT_EQ (root[i].subMenu != nullptr, isSubMenu) << text;
    }
    EXPECT_EQ (root[3].id, 4);
    const auto warm = entries (*root[2].subMenu);
    ASSERT_EQ (warm.size(), 2u);
    EXPECT_EQ (warm[0].text, "Deep");
    EXPECT_EQ (entries (*warm[0].subMenu)[0].id, 2);
    EXPECT_EQ (warm[1].text, "Big.zspr");
    EXPECT_EQ (warm[1].id, 3);
}

TEST (ZendraOptionMenuTree, ChoicesStoreBackslashRelativePathsThatResolveToTheFiles)
{
    SortedTree tree;
    auto menu = makeMenu (tree);
    PopupStandIn popup;
    popup.attach (*menu);

    const std::tuple<int, const char*, const char*, const char*> cases[] = {
        { 2, "Warm\\Deep\\x.zspr", "Warm/Deep/x.zspr", "x" },
        { 1, "cold\\Small.zspr", "cold/Small.zspr", "Small" },
        { 6, "b10.zspr", "b10.zspr", "b10" },
    };
    for (const auto& [id, stored, native, name] : cases)
    {
        menu->showPopupMenu();
        popup.choose (id);
        EXPECT_EQ (menu->getCurrentFile(), stored);
        EXPECT_EQ (menu->getCurrentIndex(), id);
        EXPECT_EQ (menu->getText(), name);
        EXPECT_EQ (menu->resolve (menu->getCurrentFile()), tree.file (native));
    }
}

TEST (ZendraOptionMenuTree, SetCurrentFileFindsEitherSeparatorAndTicksOneItem)
{
    SortedTree tree;
    auto menu = makeMenu (tree);
    PopupStandIn popup;
    popup.attach (*menu);

    for (const auto& path : { juce::String ("Warm/Big.zspr"), juce::String ("Warm\\Big.zspr"),
                              tree.file ("Warm/Big.zspr").getFullPathName() })
    {
        SCOPED_TRACE (path.toStdString());
        menu->setCurrentFile (path);
        EXPECT_EQ (menu->getCurrentIndex(), 3);
        EXPECT_EQ (menu->getText(), "Big");

        menu->showPopupMenu();
        int ticks = 0;
        std::function<void (const juce::PopupMenu&, const juce::String&)> count = [&] (const juce::PopupMenu& m, const juce::String& where)
        {
            for (const auto& e : entries (m))
            {
                if (e.subMenu != nullptr)
                    count (*e.subMenu, where + "/" + e.text);
                else if (e.ticked)
                {
                    ++ticks;
                    EXPECT_EQ (where + "/" + e.text, "/Warm/Big.zspr");
                }
            }
        };
        count (popup.lastMenu, {});
        EXPECT_EQ (ticks, 1);
    }
    EXPECT_EQ (menu->getCurrentFile(), tree.file ("Warm/Big.zspr").getFullPathName()) << "a full path is kept as given";

    // Another file made current from the kept tree: the popup ticks it alone.
    menu->setCurrentFile ("A.zspr");
    menu->showPopupMenu();
    juce::StringArray ticked;
    for (const auto& e : entries (popup.lastMenu))
        if (e.ticked)
            ticked.add (e.text);
    EXPECT_EQ (ticked, juce::StringArray ({ "A.zspr" }));
    EXPECT_FALSE (entries (*entries (popup.lastMenu)[2].subMenu)[1].ticked) << "Warm/Big.zspr";
    menu->setCurrentFile ("Warm\\Big.zspr");

    // Another letter case is another file: not found, the index stays, the name comes from the path.
    menu->setCurrentFile ("warm/big.ZSPR");
    EXPECT_EQ (menu->getCurrentFile(), "warm\\big.ZSPR");
    EXPECT_EQ (menu->getCurrentIndex(), 3);
    EXPECT_EQ (menu->getText(), "big");
}

TEST (ZendraOptionMenuTree, NextAndPreviousWrapAround)
{
    TempTree tree;
    for (auto* name : { "X.zspr", "Y.zspr", "Sub/Z.zspr" })
        tree.add (name);
    auto menu = makeMenu (tree);
    menu->refreshMenuTree();

    // From nothing current: next is the first item, previous the last.
    menu->selectNextItem();
    EXPECT_EQ (menu->getText(), "Z");
    auto fresh = makeMenu (tree);
    fresh->refreshMenuTree();
    fresh->selectPreviousItem();
    EXPECT_EQ (fresh->getText(), "Y");

    juce::StringArray forward, backward;
    for (int i = 0; i < 4; ++i)
    {
        menu->selectNextItem();
        forward.add (menu->getText());
    }
    for (int i = 0; i < 4; ++i)
    {
        menu->selectPreviousItem();
        backward.add (menu->getText());
    }
    EXPECT_EQ (forward, juce::StringArray ({ "X", "Y", "Z", "X" }));
    EXPECT_EQ (backward, juce::StringArray ({ "Z", "Y", "X", "Z" }));
    EXPECT_EQ (menu->getCurrentFile(), "Sub\\Z.zspr");

    // Ids outside the last build do nothing.
    for (const int id : { 0, 4, -1 })
    {
        menu->selectItem (id);
        EXPECT_EQ (menu->getCurrentIndex(), 1) << id;
    }
}

TEST (ZendraOptionMenuTree, MissingRootAndNoSubFolders)
{
    TempTree tree;
    tree.add ("Top.zspr");
    tree.add ("Sub/Inner.zspr");

    // A root that does not exist: one empty menu, no popup, no stepping.
    auto missing = std::make_unique<ZendraOptionMenuTree> ("m");
    missing->setRootFolder (tree.file ("Nowhere").getFullPathName());
    PopupStandIn popup;
    popup.attach (*missing);
    missing->showPopupMenu();
    EXPECT_EQ (popup.timesShown, 0);
    EXPECT_EQ (missing->getMenuCount(), 1);
    EXPECT_EQ (missing->getNextItemId(), 1);
    missing->selectNextItem();
    missing->selectPreviousItem();
    EXPECT_EQ (missing->getCurrentIndex(), 0);
    EXPECT_EQ (missing->getText(), "");
    missing->setCurrentFile ("Rooms\\Small.zspr");
    EXPECT_EQ (missing->getText(), "Small");

    // Sub-folders off: the root's own files only.
    auto flat = makeMenu (tree);
    flat->setSearchSubfolders (false);
    flat->refreshMenuTree();
    EXPECT_EQ (flat->getMenuCount(), 1);
    EXPECT_EQ (flat->getNextItemId(), 2);
    EXPECT_EQ (flat->getItemName (0), "Top");
}

TEST (ZendraOptionMenuTree, ALinkBackToAnAncestorIsLeftOut)
{
    TempTree tree;
    tree.add ("Loop/In.zspr");
    tree.add ("Top.zspr");
    ASSERT_EQ (symlink (tree.path().toRawUTF8(), tree.file ("Loop/back").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (tree.file ("Top.zspr").getFullPathName().toRawUTF8(),
                        tree.file ("Loop/Linked.zspr").getFullPathName().toRawUTF8()), 0);

    auto menu = makeMenu (tree);
    menu->refreshMenuTree();
    EXPECT_EQ (menu->getMenuCount(), 2) << "the root and Loop, not the link back";
    ASSERT_EQ (menu->getNextItemId(), 4);
    EXPECT_EQ (menu->getItemName (0), "In");
    EXPECT_EQ (menu->getItemName (1), "Linked") << "links to files are listed";
    EXPECT_EQ (menu->getItemName (2), "Top");
}

TEST (ZendraOptionMenuTree, LinksToFoldersAreShownAndLoopsEndWithinTheBounds)
{
    // Presets kept on another disk behind a link, and links that would loop
    // or show one folder twice.
    TempTree tree, elsewhere;
    elsewhere.add ("Far.zspr");
    elsewhere.add ("Deeper/Deep.zspr");
    tree.add ("Top.zspr");
    tree.add ("a/b/InB.zspr");
    const auto link = [] (const juce::File& target, const juce::File& at)
    { return symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0; };
    ASSERT_TRUE (link (elsewhere.root, tree.file ("Hall")));
    ASSERT_TRUE (link (elsewhere.root, tree.file ("Hall2")));                 // the same folder again
    ASSERT_TRUE (link (tree.file ("a"), tree.file ("a/b/up")));               // a -> its own parent
    ASSERT_TRUE (link (tree.root, elsewhere.file ("Deeper/backToTheTree"))); // through the other disk to the root

    auto menu = makeMenu (tree);
    menu->refreshMenuTree();
    const std::pair<const char*, const char*> expected[] = {
        { "a/b/InB.zspr", "InB" }, { "Hall/Deeper/Deep.zspr", "Deep" }, { "Hall/Far.zspr", "Far" }, { "Top.zspr", "Top" },
    };
    ASSERT_EQ (menu->getNextItemId() - 1, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (menu->getItemPath (i), tree.file (expected[i].first).getFullPathName()) << i;
        EXPECT_EQ (menu->getItemName (i), expected[i].second) << i;
    }
    EXPECT_EQ (menu->getMenuCount(), 5) << "the root, a, b, Hall and Deeper";

    // Shown under the link's name, and chosen as a path inside the preset folder.
    PopupStandIn popup;
    popup.attach (*menu);
    menu->showPopupMenu();
    EXPECT_EQ (textsOf (popup.lastMenu), (juce::StringArray { "a", "Hall", "Top.zspr" }));
    popup.choose (3);
    EXPECT_EQ (menu->getCurrentFile(), "Hall\\Far.zspr");
    EXPECT_EQ (menu->resolve (menu->getCurrentFile()), tree.file ("Hall/Far.zspr"));

    // The arrows step over the same items.
    menu->selectNextItem();
    EXPECT_EQ (menu->getCurrentFile(), "Top.zspr");
    menu->selectNextItem();
    EXPECT_EQ (menu->getCurrentFile(), "a\\b\\InB.zspr");
}

TEST (ZendraOptionMenuTree, NamesThatAreNotUtf8AreLeftOutOfTheScanThePopupAndTheArrows)
{
    // The scan made strings of such names unchecked: a heap overflow (seen
    // by the ASan build), or cut names ("Caf") standing for other files.
    TreeWithNamesThatAreNotUtf8 tree;
    auto menu = makeMenu (tree);
    menu->refreshMenuTree();

    const auto valid = tree.validPresets();
    ASSERT_EQ (menu->getNextItemId() - 1, valid.size());
    for (int i = 0; i < valid.size(); ++i)
        EXPECT_EQ (menu->getItemPath (i), valid[i]) << i;
    EXPECT_EQ (menu->getMenuCount(), 2) << "the root and Sub";

    PopupStandIn popup;
    popup.attach (*menu);
    menu->showPopupMenu();
    const auto root = entries (popup.lastMenu);
    ASSERT_EQ (textsOf (popup.lastMenu), (juce::StringArray { "Sub", "Good.zspr" }));
    EXPECT_EQ (textsOf (*root[0].subMenu), (juce::StringArray { "Inner.zspr" }));

    juce::StringArray stepped;
    for (int i = 0; i < 4; ++i)
    {
        menu->selectNextItem();
        stepped.add (menu->getCurrentFile());
    }
    EXPECT_EQ (stepped, (juce::StringArray { "Sub\\Inner.zspr", "Good.zspr", "Sub\\Inner.zspr", "Good.zspr" }));
    menu->selectPreviousItem();
    EXPECT_EQ (menu->getCurrentFile(), "Sub\\Inner.zspr");
}

TEST (ZendraOptionMenuTree, NamesLeftOutCountTowardTheEntriesABuildReads)
{
    // A folder crowded with names that are never listed still ends the scan
    // at the bound: the sub-folder beside them is not read.
    TempTreeOfBytes tree;
    tree.add ("Sub/Inner.zspr");
    for (int i = 0; i < ZendraOptionMenuTree::maxScannedEntries; ++i)
        ASSERT_TRUE (addRaw (tree.root, "n" + std::to_string (i) + "\xe9.zspr"));

    auto menu = makeMenu (tree);
    menu->refreshMenuTree();
    EXPECT_EQ (menu->getNextItemId(), 1);
}

TEST (ZendraOptionMenuTree, ListenersAreToldOfNewChoicesBeforeTheTextChanges)
{
    SortedTree tree;
    auto menu = makeMenu (tree);
    PopupStandIn popup;
    popup.attach (*menu);
    Listener listener;
    menu->addListener (&listener);
    int callbacks = 0;
    menu->onTextChange = [&] { ++callbacks; };

    menu->setCurrentFile ("A.zspr");
    EXPECT_EQ (listener.textsSeen.size(), 0) << "setCurrentFile tells nobody";

    // Choosing the current item that was not chosen from the popup tells the listeners once.
    const std::tuple<int, int, const char*> steps[] = {
        { 4, 1, "A" },     // current through setCurrentFile, not chosen yet
        { 4, 1, "A" },     // the same choice again: nobody is told
        { 5, 2, "A" },     // another item: told while the label still shows A
        { 0, 2, "A" },     // dismissed: nothing changes
    };
    for (const auto& [id, seen, textBefore] : steps)
    {
        menu->showPopupMenu();
        popup.choose (id);
        ASSERT_EQ (listener.textsSeen.size(), seen) << "choice " << id;
        EXPECT_EQ (listener.textsSeen[seen - 1], textBefore);
        EXPECT_EQ (callbacks, seen);
    }
    EXPECT_EQ (listener.filesSeen[1], "b9.zspr") << "the new current file is set before the listeners run";
    EXPECT_EQ (menu->getText(), "b9");
    menu->removeListener (&listener);
}

TEST (ZendraOptionMenuTree, AChoiceArrivingLateUsesTheMenuItWasMadeFromOrNothing)
{
    SortedTree tree;
    auto menu = makeMenu (tree);
    PopupStandIn popup;
    popup.attach (*menu);

    // The tree changes while the menu is open and is rebuilt: id 4 still means the A.zspr shown.
    menu->showPopupMenu();
    tree.add ("Aa/First.zspr");
    menu->setCurrentFile ("b9.zspr");
    popup.choose (4);
    EXPECT_EQ (menu->getCurrentFile(), "A.zspr");
    EXPECT_EQ (menu->getText(), "A");
    EXPECT_EQ (menu->getItemPath (menu->getCurrentIndex() - 1), tree.file ("A.zspr").getFullPathName());

    // The label is gone when the menu closes: the choice is dropped.
    menu->showPopupMenu();
    auto choose = popup.choose;
    menu.reset();
    choose (2);
}

TEST (ZendraOptionMenuTree, TheRealPopupIsAsynchronousAndOutlivedSafely)
{
    SortedTree tree;
    Window window;
    auto menu = makeMenu (tree);
    window.addAndMakeVisible (*menu);
    menu->setBounds (10, 10, 200, 20);
    menu->setCurrentFile ("A.zspr");
    int told = 0;
    menu->onTextChange = [&] { ++told; };

    // The menu opens without blocking. Dismissed (on a bare display it closes
    // by itself: the process never becomes the active application), it
    // answers 0 and changes nothing.
    menu->showPopupMenu();
    pump (300);
    juce::PopupMenu::dismissAllActiveMenus();
    pump (100);
    EXPECT_EQ (menu->getText(), "A");
    EXPECT_EQ (menu->getCurrentFile(), "A.zspr");
    EXPECT_EQ (told, 0);

    // The label goes while its menu is open: the late answer finds nothing to change.
    menu->showPopupMenu();
    menu.reset();
    pump (200);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST (ZendraOptionMenuTree, NamesThatAStoredPathCannotHoldAreLeftOut)
{
    // Backslashes are legal in names here, but a stored path splits on them:
    // "..\outside.zspr" would name a file above the root.
    TempTree tree;
    const auto root = tree.file ("Presets");
    tree.add ("outside.zspr");
    tree.add ("Up/x.zspr");
    for (auto* name : { "Presets/..\\outside.zspr", "Presets/Warm\\Big.zspr", "Presets/..\\Up/x.zspr", "Presets/Good.zspr",
                        "Presets/Warm/Big.zspr" })
        tree.add (name);

    auto menu = std::make_unique<ZendraOptionMenuTree> ("presetMenu_");
    menu->setRootFolder (root.getFullPathName());
    menu->setWildcard ("*.zspr");
    menu->refreshMenuTree();

    ASSERT_EQ (menu->getNextItemId(), 3);
    EXPECT_EQ (menu->getItemPath (0), root.getChildFile ("Warm/Big.zspr").getFullPathName());
    EXPECT_EQ (menu->getItemPath (1), root.getChildFile ("Good.zspr").getFullPathName());
    EXPECT_EQ (menu->getMenuCount(), 2) << "the root and Warm, not the folder named ..\\Up";

    PopupStandIn popup;
    popup.attach (*menu);
    menu->showPopupMenu();
    juce::StringArray shown;
    for (const auto& e : entries (popup.lastMenu))
        shown.add (e.text);
    EXPECT_EQ (shown, juce::StringArray ({ "Warm", "Good.zspr" }));

    // Stepping through the whole list never reaches a file outside the root.
    for (int i = 0; i < 4; ++i)
    {
        menu->selectNextItem();
        EXPECT_TRUE (menu->resolve (menu->getCurrentFile()).isAChildOf (root)) << menu->getCurrentFile();
    }
}

TEST (ZendraOptionMenuTree, ADeepOrCrowdedTreeIsListedToItsBoundsPromptly)
{
    const auto timedBuild = [] (ZendraOptionMenuTree& menu, const char* what)
    {
        const auto ms = 1000.0 * ThreadCpuTime::of ([&] { menu.refreshMenuTree(); }).count();
        ::testing::Test::RecordProperty (what, juce::String (ms, 1).toStdString());
        return ms;
    };
    // A guard against a walk without end, with room for sanitisers: a bounded
    // build reads at most 10 000 entries (about 150 ms of the thread's CPU time;
    // waiting for a core on a busy machine does not count).
    constexpr double promptMs = 5000.0;

    {
        SCOPED_TRACE ("40 levels, one preset on each");
        TempTree tree;
        juce::String path;
        for (int level = 0; level <= 40; ++level)
        {
            tree.add (path + "p" + juce::String (level) + ".zspr");
            path += "d/";
        }
        auto menu = makeMenu (tree);
        EXPECT_LT (timedBuild (*menu, "deepBuildMs"), promptMs);

        // The root and 16 levels below it, each with its folder and preset.
        const int shown = ZendraOptionMenuTree::maxFolderDepth + 1;
        EXPECT_EQ (menu->getMenuCount(), shown);
        ASSERT_EQ (menu->getNextItemId() - 1, shown);
        EXPECT_EQ (menu->getItemName (0), "p16") << "the deepest first";
        EXPECT_EQ (menu->getItemName (shown - 1), "p0");

        // A preset below the bound is not found: shown by its name from the path, as any missing file.
        menu->setCurrentFile (juce::String::repeatedString ("d\\", 20) + "p20.zspr");
        EXPECT_EQ (menu->getText(), "p20");
        EXPECT_EQ (menu->getCurrentIndex(), 0);
    }

    const struct
    {
        const char* what;
        const char* timing;
        int folders, filesEach, rootFiles;
        int expectedItems;
    } crowds[] = {
        // Every entry read counts: files, folders and files the wildcard skips.
        { "one folder with more presets than the bound", "oneFolderBuildMs", 0, 0, ZendraOptionMenuTree::maxScannedEntries + 50,
          ZendraOptionMenuTree::maxScannedEntries },
        // The root's 20 folders are read first, then the folders in order until the bound.
        { "presets spread over sub-folders", "spreadBuildMs", 20, 600, 0, ZendraOptionMenuTree::maxScannedEntries - 20 },
    };
    for (const auto& crowd : crowds)
    {
        SCOPED_TRACE (crowd.what);
        TempTree tree;
        for (int i = 0; i < crowd.rootFiles; ++i)
            tree.add ("r" + juce::String (i) + ".zspr");
        for (int f = 0; f < crowd.folders; ++f)
            for (int i = 0; i < crowd.filesEach; ++i)
                tree.add ("f" + juce::String (f) + "/p" + juce::String (i) + ".zspr");

        auto menu = makeMenu (tree);
        EXPECT_LT (timedBuild (*menu, crowd.timing), promptMs);
        ASSERT_EQ (menu->getNextItemId() - 1, crowd.expectedItems);
        for (int i = 0; i < crowd.expectedItems; i += 997)
            EXPECT_TRUE (juce::File (menu->getItemPath (i)).existsAsFile()) << i;
    }
}

TEST (ZendraOptionMenuTree, TheWildcardIgnoresCaseAsTheFrameworksFolderScanDoes)
{
    TempTree tree;
    for (auto* name : { "a.zspr", "B.ZSPR", "c.zspr.txt", "d.Zspr", "e.zspr/" })
        tree.add (name);

    auto menu = makeMenu (tree);
    menu->refreshMenuTree();
    juce::StringArray listed;
    for (int i = 0; i < menu->getNextItemId() - 1; ++i)
        listed.add (menu->getItemName (i));
    EXPECT_EQ (listed, juce::StringArray ({ "a", "B", "d" })) << "a folder named e.zspr is a folder";
}

TEST (ZendraOptionMenuTree, TheTreeIsReadAgainOnlyWhenAFolderItReadChanged)
{
    // Each case: its own tree, built, then left until its stamps are older
    // than the time resolution that is trusted (2 s); then a change anywhere
    // in it must be seen by the next look, and no look before it reads anything.
    struct Case
    {
        const char* what;
        std::function<void (const TempTree&)> change;
        juce::StringArray expectedNames;
    };
    const Case cases[] = {
        { "a preset added three levels down", [] (const TempTree& t) { t.add ("Warm/Deep/Deeper/y.zspr"); },
          { "Small", "y", "x", "Big", "A", "b9", "b10" } },
        { "a preset removed", [] (const TempTree& t) { ASSERT_TRUE (t.file ("Warm/Deep/x.zspr").deleteFile()); },
          { "Small", "Big", "A", "b9", "b10" } },
        { "a folder renamed", [] (const TempTree& t) { ASSERT_TRUE (t.file ("cold").moveFileTo (t.file ("zz"))); },
          { "x", "Big", "Small", "A", "b9", "b10" } },
        { "a preset renamed in the root", [] (const TempTree& t) { ASSERT_TRUE (t.file ("A.zspr").moveFileTo (t.file ("c.zspr"))); },
          { "Small", "x", "Big", "b9", "b10", "c" } },
        { "a folder made in the empty folder", [] (const TempTree& t) { t.add ("Empty/New/n.zspr"); },
          { "Small", "n", "x", "Big", "A", "b9", "b10" } },
    };

    std::vector<std::unique_ptr<SortedTree>> trees;
    std::vector<std::unique_ptr<ZendraOptionMenuTree>> menus;
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        trees.push_back (std::make_unique<SortedTree>());
        menus.push_back (makeMenu (*trees.back()));
        menus.back()->setCurrentFile ("A.zspr");
        ASSERT_EQ (menus.back()->getBuildCount(), 1);
    }

    // Changed just now: not yet trusted, so looked at again.
    EXPECT_TRUE (menus[0]->folderMayHaveChanged());
    juce::Thread::sleep (2100);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        auto& menu = *menus[i];
        SCOPED_TRACE (c.what);

        menu.refreshMenuTree(); // stamps that are older than the trusted resolution now
        const int builds = menu.getBuildCount();
        PopupStandIn popup;
        popup.attach (menu);

        // Unchanged: setting a listed or an unlisted file, stepping and opening read nothing.
        menu.setCurrentFile ("b9.zspr");
        menu.setCurrentFile ("Nowhere\\None.zspr");
        menu.setCurrentFile ("A.zspr");
        menu.selectNextItem();
        menu.selectPreviousItem();
        menu.showPopupMenu();
        EXPECT_FALSE (menu.folderMayHaveChanged());
        EXPECT_EQ (menu.getBuildCount(), builds);
        EXPECT_EQ (menu.getText(), "A");

        // Changed: the next look reads the tree once, and the steps follow it.
        c.change (*trees[i]);
        EXPECT_TRUE (menu.folderMayHaveChanged());
        menu.selectNextItem();
        EXPECT_EQ (menu.getBuildCount(), builds + 1);
        juce::StringArray names;
        for (int id = 1; id < menu.getNextItemId(); ++id)
            names.add (menu.getItemName (id - 1));
        EXPECT_EQ (names, c.expectedNames);
    }
}

} // namespace SOLMIRA_TEST_UNIT
