/*
 * Checks the editor as it first comes up. It has a fixed size, and every child has the expected
 * name, bounds, visibility and stacking order. Opening it with non-default parameter values sends
 * nothing to the host and shows each value in its widget. The A/B switch and copy button show the
 * active set from the first paint, and the background is drawn unscaled. Each editor has its own
 * look-and-feel, and the factory presets are copied only on the first opening. render paints a
 * component offscreen so that widget output can be compared pixel by pixel with an image drawn
 * directly.
 */
#include "tests/editor/EditorTestSupport.h"
#include "tests/widgets/ImageProbes.h"
#include "widgets/ZendraImages.h"

namespace SOLMIRA_TEST_UNIT {

// Building the editor: what it shows from the first paint, where every widget
// lies, and that opening it changes nothing and tells the host nothing.

using EditorTest::EditorFixture;
using Processor = SolmiraHX2719AudioProcessor;

namespace
{
    // Paints c and all its children into a transparent ARGB image of c's own size, with the
    // component's alpha applied; the image is returned for pixel comparison.
    juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }
} // namespace

using EditorConstruction = EditorFixture;

// The full child list is checked in order, so adding, removing, moving or reordering any widget
// fails this test.
TEST_F (EditorConstruction, IsAFixedPanelWithEveryWidgetWhereTheLayoutPutsIt)
{
    auto& e = openEditor();
    // The panel is 325 by 454 and cannot be resized, which is why every overlay row below covers
    // exactly { 0, 0, 325, 454 }.
    EXPECT_EQ (e.getWidth(), 325);
    EXPECT_EQ (e.getHeight(), 454);
    EXPECT_FALSE (e.isResizable());

    // One expected child: its component name, its bounds in editor coordinates, and whether it is
    // visible right after construction.
    struct Row
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool visible;
    };
    // Construction order is stacking order, overlays last.
    const Row table[] = {
        { "fileButton_", { 4, 3, 60, 29 }, true },
        { "presetDecButton_", { 262, 3, 29, 29 }, true },
        { "presetIncButton_", { 291, 3, 29, 29 }, true },
        { "presetMenu_", { 67, 3, 192, 26 }, true },
        { "abButton_", { 105, 37, 37, 19 }, true },
        { "abCopyButton_", { 165, 33, 70, 24 }, true },
        { "bypassButton_", { 238, 357, 55, 96 }, true },
        { "stereoOnButton_", { 265, 63, 53, 20 }, true },
        { "reverbKnob_", { 16, 122, 64, 64 }, true },
        { "toneKnob_", { 92, 122, 64, 64 }, true },
        { "wetLevelKnob_", { 169, 122, 64, 64 }, true },
        { "dryLevelKnob_", { 245, 122, 64, 64 }, true },
        { "typeKnob_", { 8, 256, 101, 109 }, true },
        { "type1ShortcutButton_", { 105, 229, 54, 13 }, true },
        { "type2ShortcutButton_", { 105, 245, 54, 13 }, true },
        { "type3ShortcutButton_", { 105, 261, 54, 13 }, true },
        { "type4ShortcutButton_", { 105, 277, 54, 13 }, true },
        { "type5ShortcutButton_", { 105, 293, 54, 13 }, true },
        { "aboutShowButton_", { 15, 379, 109, 58 }, true },
        { "aboutContainer_", { 0, 0, 325, 454 }, false },
        { "savePresetBrowser_", { 0, 0, 325, 454 }, false },
        { "overwritePresetComponent_", { 0, 0, 325, 454 }, false },
        { "alert_", { 0, 0, 325, 454 }, false },
    };

    // ASSERT rather than EXPECT, because the loop below indexes getChildComponent(i) for every row
    // and would read past the real children if the counts differed.
    ASSERT_EQ (e.getNumChildComponents(), (int) std::size (table));
    for (int i = 0; i < (int) std::size (table); ++i)
    {
        const auto* child = e.getChildComponent (i);
        // Matching by position pins the stacking order, so two widgets with correct bounds but
        // swapped creation order still fail here.
        EXPECT_EQ (child->getName(), table[i].name) << "stacking position " << i;
        EXPECT_EQ (child->getBounds(), table[i].bounds) << table[i].name;
        // The four overlays start hidden even though each one spans the whole panel.
        EXPECT_EQ (child->isVisible(), table[i].visible) << table[i].name;
    }
}

TEST_F (EditorConstruction, OpeningChangesNoParameterAndTellsTheHostNothing)
{
    // Every widget is set from a value that differs from its default.
    const float values[] = { 0.0f, 0.75f, 1.0f, 0.2f, 0.9f, 0.33f, 0.66f };
    // values is indexed by parameter index and holds seven entries, so this loop relies on
    // numHostParameters being no more than seven.
    for (int i = 0; i < Processor::numHostParameters; ++i)
        setParameter (i, values[i]);
    // Clears the host counters after the setup calls, so only what opening and settling cause is
    // counted below.
    host.reset();

    openEditor();
    settle();

    EXPECT_EQ (host.parameterChanges, 0);
    EXPECT_EQ (host.displayUpdates, 0);
    for (int i = 0; i < Processor::numHostParameters; ++i)
        EXPECT_FLOAT_EQ (parameter (i), values[i]) << i;

    // From the checks below, index 0 (0.0) drives the bypass switch and index 2 (1.0) turns the
    // stereo switch on.
    EXPECT_FALSE (widget<Zendra4StateButton3PDT> ("bypassButton_").getToggleState());
    EXPECT_TRUE (widget<Zendra2StateButton> ("stereoOnButton_").getToggleState());
    EXPECT_DOUBLE_EQ (widget<ZendraKnob> ("typeKnob_").getValue(), 0.75);
    // 0.75 on a selector of five positions spaced 0.25 apart maps to frame 0.75 * 4 = 3.
    EXPECT_EQ (widget<ZendraKnob> ("typeKnob_").getFrameIndex(), 3);
    // The continuous knobs are compared within 1e-5 because each value passes from a float
    // parameter into a double slider value.
    EXPECT_NEAR (widget<ZendraKnob> ("reverbKnob_").getValue(), 0.2, 1e-5);
    EXPECT_NEAR (widget<ZendraKnob> ("toneKnob_").getValue(), 0.9, 1e-5);
    EXPECT_NEAR (widget<ZendraKnob> ("wetLevelKnob_").getValue(), 0.33, 1e-5);
    EXPECT_NEAR (widget<ZendraKnob> ("dryLevelKnob_").getValue(), 0.66, 1e-5);
}

TEST_F (EditorConstruction, ShowsTheActiveSetFromTheFirstPaint)
{
    // One starting state: the active set index, the A/B switch state expected for it, and the
    // image strip the copy button should draw.
    struct Case
    {
        int activeSet;
        bool switchOn;
        juce::Image (*copyImage)();
    };
    // Set A (0) shows the switch off and the A-to-B copy image; set B (1) shows it on and the
    // B-to-A image.
    const Case cases[] = { { 0, false, &ZendraImages::copyAToB }, { 1, true, &ZendraImages::copyBToA } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.activeSet);
        // The active set is changed before the editor exists, so only construction can carry it
        // into the widgets.
        processor.getProgram (processor.getCurrentProgram()).setActiveChannel (c.activeSet);
        openEditor();

        auto& ab = widget<Zendra2StateButton> ("abButton_");
        EXPECT_EQ (ab.getToggleState(), c.switchOn);

        // The copy button shows its image's first frame before any tick.
        auto& copy = widget<Zendra2StateKickButton> ("abCopyButton_");
        const auto strip = c.copyImage();
        juce::Image expected (juce::Image::ARGB, copy.getWidth(), copy.getHeight(), true);
        {
            juce::Graphics g (expected);
            // The strip's top half is its first frame; it is scaled to the button's size, just as
            // the button is expected to draw it.
            g.drawImage (strip, 0, 0, copy.getWidth(), copy.getHeight(), 0, 0, strip.getWidth(), strip.getHeight() / 2);
        }
        EXPECT_TRUE (ImageProbes::samePixels (render (copy), expected));
        // Closed so that the next case constructs a fresh editor rather than updating this one.
        editor.reset();
    }
}

TEST_F (EditorConstruction, PaintsTheBackgroundUnscaledAtTheOrigin)
{
    auto& e = openEditor();
    juce::Image painted (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    {
        juce::Graphics g (painted);
        // Calls only the editor's own paint, without its children, so widgets and overlays stay
        // out of the comparison.
        e.paint (g);
    }
    juce::Image expected (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    {
        juce::Graphics g (expected);
        // Drawn at (0, 0) at natural size, so any offset or scaling in the editor's paint changes
        // pixels.
        g.drawImageAt (ZendraImages::editorBackground(), 0, 0);
    }
    EXPECT_TRUE (ImageProbes::samePixels (painted, expected));
}

TEST_F (EditorConstruction, EachEditorDrawsWithItsOwnLookAndFeelAndLeavesTheDefaultAlone)
{
    auto& builtIn = juce::LookAndFeel::getDefaultLookAndFeel();
    // Precondition: the global default is not the custom class, so the later identity checks show
    // that no editor installed its look globally.
    EXPECT_EQ (dynamic_cast<LookAndFeel_ZendraJ5*> (&builtIn), nullptr);

    // Runs both closing orders, so the remaining editor is checked whether it was created first or
    // second.
    for (const bool closeFirstOpened : { true, false })
    {
        SCOPED_TRACE (closeFirstOpened ? "first closed first" : "last closed first");
        auto first = std::make_unique<SolmiraHX2719AudioProcessorEditor> (processor, folders.locations());
        auto second = std::make_unique<SolmiraHX2719AudioProcessorEditor> (processor, folders.locations());
        auto* firstLook = &first->getLookAndFeel();
        auto* secondLook = &second->getLookAndFeel();
        EXPECT_NE (dynamic_cast<LookAndFeel_ZendraJ5*> (firstLook), nullptr);
        EXPECT_NE (dynamic_cast<LookAndFeel_ZendraJ5*> (secondLook), nullptr);
        // Two editors on one processor must each hold a separate look-and-feel object.
        EXPECT_NE (firstLook, secondLook);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &builtIn);

        (closeFirstOpened ? first : second).reset();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &builtIn);

        // The editor left open keeps its own look, down to its overlays.
        auto& remaining = closeFirstOpened ? *second : *first;
        EXPECT_EQ (&remaining.getLookAndFeel(), closeFirstOpened ? secondLook : firstLook);
        // Every child, hidden overlays included, must resolve to the remaining editor's look
        // rather than the default.
        for (auto* child : remaining.getChildren())
            EXPECT_EQ (&child->getLookAndFeel(), &remaining.getLookAndFeel()) << child->getName();
        // Painting makes the remaining editor and its children use their look after the other
        // editor has been destroyed.
        render (remaining);
        (closeFirstOpened ? second : first).reset();
    }
}

// The factory folder's path includes a version folder; its contents are copied into the user's
// preset folder, keeping subfolders.
TEST_F (EditorConstruction, TheFirstOpeningInstallsTheFactoryPresetsBeforeThePresetMenuIsBuilt)
{
    // The factory set: Init at the top and one preset in a type folder.
    const auto factory = folders.common.getChildFile ("Zendra/Default Presets/SolmiraHX2719/Ver.1.0.0");
    // savePresetFile writes the processor's current state, so the file content does not matter;
    // only the two paths do.
    ASSERT_TRUE (processor.savePresetFile (factory.getChildFile ("Init.zspr")));
    ASSERT_TRUE (processor.savePresetFile (factory.getChildFile ("Room/Tight Room.zspr")));
    const auto settings = folders.documents.getChildFile ("Zendra/Settings/SolmiraHX2719.setting");

    openEditor();
    // The first opening sets the copied flag itself.
    EXPECT_TRUE (editor->isV100Copied());
    EXPECT_TRUE (folders.presetFolder().getChildFile ("Room/Tight Room.zspr").existsAsFile());
    // Found in the tree from the start, so shown without the modified mark.
    EXPECT_EQ (widget<ZendraPresetMenu> ("presetMenu_").getText(), "Init");

    // Closing the editor writes the flag into the settings file.
    editor.reset();
    EXPECT_TRUE (settings.loadFileAsString().contains ("v100Copied=\"true\""));

    // Later openings copy nothing: a preset the user removed stays removed.
    ASSERT_TRUE (folders.presetFolder().getChildFile ("Room/Tight Room.zspr").deleteFile());
    // The second opening reads the flag back and skips the copy, so the deleted preset is not
    // restored.
    openEditor();
    EXPECT_TRUE (editor->isV100Copied());
    EXPECT_FALSE (folders.presetFolder().getChildFile ("Room/Tight Room.zspr").exists());
}

} // namespace SOLMIRA_TEST_UNIT
