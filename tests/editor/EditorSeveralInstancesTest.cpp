#include "tests/editor/EditorTestSupport.h"
#include "tests/widgets/ImageProbes.h"
#include "tests/widgets/ImageWidgetTestSupport.h"
#include "tests/widgets/MenuTestSupport.h"
#include <array>

namespace SOLMIRA_TEST_UNIT {

// Several instances of the plug-in in one host, each with its editor open in a
// window of its own: what one editor does (closing, showing an alert) must not
// change how the others look or stop them taking clicks.

namespace
{
    using ImageWidgetTestSupport::render;
    using MenuTestSupport::childAs;
    using MenuTestSupport::pumpUntil;

    constexpr int editorsOpen = 3;
    const juce::Point<float> footswitchCentre { 238 + 55 / 2, 357 + 96 / 2 };

    /** One instance: a processor and its editor in a desktop window of its own. */
    struct Instance
    {
        Instance (const PresetLocations& locations, int slot) : editor (processor, locations)
        {
            editor.stopTimer(); // the tests tick it when they need to
            editor.openExternally = [] (const juce::String&) {};
            editor.setTopLeftPosition (40 + 340 * slot, 40);
            editor.addToDesktop (0);
            editor.setVisible (true);
        }

        ~Instance() { editor.removeFromDesktop(); }

        template <typename Type>
        Type& widget (const juce::String& name)
        {
            return childAs<Type> (editor, name);
        }

        float bypass() const { return processor.onBypassParameter->get() ? 1.0f : 0.0f; }

        SolmiraHX2719AudioProcessor processor;
        SolmiraHX2719AudioProcessorEditor editor;
    };

    /** Hides the blinking text caret, so that two drawings of the same state compare equal. */
    void hideCarets (juce::Component& c)
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*> (&c))
            caret->setVisible (false);
        for (auto* child : c.getChildren())
            hideCarets (*child);
    }

    /** The popup menu window that is up (the top modal component), or null. */
    juce::Component* menuWindow()
    {
        auto* top = juce::Component::getCurrentlyModalComponent();
        return top != nullptr && top->getParentComponent() == nullptr && top->isOnDesktop() ? top : nullptr;
    }

    /** What an editor shows through the look-and-feel, each drawn on its own:
        the options menu, the preset menu, the save browser (list, path box,
        go-up button, file box), the new-folder prompt over it and an alert. */
    struct Drawings
    {
        juce::Image optionsMenu, presetMenu, browser, newFolder, alert;
    };

    /** Draws what the editor shows; foreignLooks counts the menus and
        children that draw with another look-and-feel than the editor's. */
    Drawings draw (Instance& instance, int& foreignLooks)
    {
        auto& editor = instance.editor;
        Drawings drawn;
        const auto drawMenu = [&] (juce::Image& image)
        {
            auto* window = menuWindow();
            if (window == nullptr)
            {
                ADD_FAILURE() << "no menu window";
                return;
            }
            foreignLooks += &window->getLookAndFeel() == &editor.getLookAndFeel() ? 0 : 1;
            image = render (*window);
            juce::PopupMenu::dismissAllActiveMenus();
            EXPECT_TRUE (pumpUntil ([] { return menuWindow() == nullptr; }));
        };

        editor.showOptionsMenu();
        drawMenu (drawn.optionsMenu);
        instance.widget<ZendraPresetMenu> ("presetMenu_").showPopupMenu();
        drawMenu (drawn.presetMenu);

        auto& browser = instance.widget<ZendraPresetBrowser> ("savePresetBrowser_");
        editor.handleOptionMenuAction (SolmiraHX2719AudioProcessorEditor::savePresetAsItem);
        // The list is read by a background thread: wait until it shows the folder's two entries.
        auto* list = dynamic_cast<juce::ListBox*> (browser.getBrowserComponent()->getDisplayComponent());
        EXPECT_TRUE (pumpUntil ([list] { return list != nullptr && list->getModel()->getNumRows() == 2; }));
        MenuTestSupport::pump (50);
        hideCarets (editor);
        drawn.browser = render (editor);

        browser.newFolderButtonClicked();
        hideCarets (editor);
        drawn.newFolder = render (editor);
        childAs<ZendraNewFolderComponent> (browser, "newFolderComponent_").hideDialog();
        browser.hideDialog();

        auto& alert = instance.widget<ZendraAlertComponent> ("alert_");
        alert.setMessage ("A message in the look's font");
        alert.showDialog (1, 1);
        drawn.alert = render (editor);
        alert.hideDialog();

        for (auto* c : editor.getChildren())
            foreignLooks += &c->getLookAndFeel() == &editor.getLookAndFeel() ? 0 : 1;
        return drawn;
    }

    void expectSameDrawings (const Drawings& actual, const Drawings& expected)
    {
        EXPECT_TRUE (ImageProbes::samePixels (actual.optionsMenu, expected.optionsMenu)) << "options menu";
        EXPECT_TRUE (ImageProbes::samePixels (actual.presetMenu, expected.presetMenu)) << "preset menu";
        EXPECT_TRUE (ImageProbes::samePixels (actual.browser, expected.browser)) << "save browser";
        EXPECT_TRUE (ImageProbes::samePixels (actual.newFolder, expected.newFolder)) << "new-folder prompt";
        EXPECT_TRUE (ImageProbes::samePixels (actual.alert, expected.alert)) << "alert";
    }

    class EditorSeveralInstances : public ::testing::Test
    {
    protected:
        EditorSeveralInstances()
        {
            // A preset file and a folder, so the preset menu and the save browser list something.
            const auto presets = folders.presetFolder();
            EXPECT_TRUE (presets.getChildFile ("Warm").createDirectory());
            SolmiraHX2719AudioProcessor writer;
            EXPECT_TRUE (writer.savePresetFile (presets.getChildFile ("Init.zspr")));
        }

        std::unique_ptr<Instance> open (int slot) { return std::make_unique<Instance> (folders.locations(), slot); }

        EditorTest::TemporaryFolders folders;
    };
} // namespace

TEST_F (EditorSeveralInstances, EachEditorKeepsItsLookWhenAnotherCloses)
{
    // The look one editor has always had: built and drawn with its
    // look-and-feel as the process's default.
    Drawings reference;
    {
        LookAndFeel_ZendraJ5 processDefault;
        juce::LookAndFeel::setDefaultLookAndFeel (&processDefault);
        int unused = 0;
        {
            auto single = open (0);
            reference = draw (*single, unused);
        }
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    ASSERT_TRUE (reference.browser.isValid());

    for (int closed = 0; closed < editorsOpen; ++closed)
    {
        SCOPED_TRACE ("editor " + juce::String (closed) + " of " + juce::String (editorsOpen) + " closed");
        std::array<std::unique_ptr<Instance>, editorsOpen> instances;
        for (int i = 0; i < editorsOpen; ++i)
            instances[(size_t) i] = open (i);
        instances[(size_t) closed].reset();

        for (auto& instance : instances)
        {
            if (instance == nullptr)
                continue;
            int foreignLooks = 0;
            expectSameDrawings (draw (*instance, foreignLooks), reference);
            EXPECT_EQ (foreignLooks, 0);
            EXPECT_NE (dynamic_cast<LookAndFeel_ZendraJ5*> (&instance->editor.getLookAndFeel()), nullptr);
        }

        // Opening another one changes nothing for those already open.
        auto reopened = open (closed);
        for (auto& instance : instances)
            if (instance != nullptr)
            {
                int foreignLooks = 0;
                expectSameDrawings (draw (*instance, foreignLooks), reference);
            }
    }

    // No editor makes its look the process's: the framework's own stays the default.
    EXPECT_EQ (dynamic_cast<LookAndFeel_ZendraJ5*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorSeveralInstances, APanelBlocksOnlyItsOwnEditor)
{
    struct Panel
    {
        const char* name;
        std::function<void (Instance&)> show, hide;
    };
    const Panel panels[] = {
        { "alert_", [] (Instance& i) { i.widget<ZendraAlertComponent> ("alert_").showDialog (1, 4); },
          [] (Instance& i) { i.widget<ZendraAlertComponent> ("alert_").hideDialog(); } },
        { "aboutContainer_", [] (Instance& i) { i.editor.showAboutScreen(); },
          [] (Instance& i) { i.widget<ZendraSplashScreen> ("aboutContainer_").hideDialog(); } },
        { "savePresetBrowser_",
          [] (Instance& i) { i.editor.handleOptionMenuAction (SolmiraHX2719AudioProcessorEditor::savePresetAsItem); },
          [] (Instance& i) { i.widget<ZendraPresetBrowser> ("savePresetBrowser_").hideDialog(); } },
    };

    for (const auto& panel : panels)
    {
        SCOPED_TRACE (panel.name);
        auto a = open (0);
        auto b = open (1);
        auto& aFootswitch = a->widget<juce::Component> ("bypassButton_");
        auto& bFootswitch = b->widget<juce::Component> ("bypassButton_");
        auto& aPanel = a->widget<juce::Component> (panel.name);

        panel.show (*a);
        ASSERT_TRUE (aPanel.isCurrentlyModal (false));

        // The other editor takes a click as if nothing were up.
        const float bBefore = b->bypass();
        EXPECT_FALSE (bFootswitch.isCurrentlyBlockedByAnotherModalComponent());
        ImageWidgetTestSupport::clickThroughPeer (b->editor, footswitchCentre, juce::ModifierKeys::leftButtonModifier);
        EXPECT_NE (b->bypass(), bBefore);

        // In its own editor the panel still blocks everything but itself.
        EXPECT_TRUE (aFootswitch.isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_TRUE (a->widget<juce::Component> ("fileButton_").isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_TRUE (a->editor.isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_FALSE (aPanel.isCurrentlyBlockedByAnotherModalComponent());
        for (auto* child : aPanel.getChildren())
            EXPECT_FALSE (child->isCurrentlyBlockedByAnotherModalComponent()) << child->getName();

        // A panel up in the other editor too, entered later, blocks its own
        // editor and leaves the first editor's panel blocking its own.
        auto& bAlert = b->widget<ZendraAlertComponent> ("alert_");
        bAlert.showDialog (1, 1);
        EXPECT_TRUE (bFootswitch.isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_TRUE (aFootswitch.isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_FALSE (aPanel.isCurrentlyBlockedByAnotherModalComponent());
        for (auto* child : aPanel.getChildren())
            EXPECT_FALSE (child->isCurrentlyBlockedByAnotherModalComponent()) << child->getName();

        bAlert.hideDialog();
        EXPECT_FALSE (bFootswitch.isCurrentlyBlockedByAnotherModalComponent());
        EXPECT_TRUE (aFootswitch.isCurrentlyBlockedByAnotherModalComponent());

        // Closed, it blocks nothing any more.
        panel.hide (*a);
        EXPECT_FALSE (aFootswitch.isCurrentlyBlockedByAnotherModalComponent());
        const float aBefore = a->bypass();
        ImageWidgetTestSupport::clickThroughPeer (a->editor, footswitchCentre, juce::ModifierKeys::leftButtonModifier);
        EXPECT_NE (a->bypass(), aBefore);
    }
}

} // namespace SOLMIRA_TEST_UNIT
