#include "tests/widgets/MenuTestSupport.h"
#include "processor/PatchLoadResult.h"
#include "processor/PresetAccess.h"
#include "widgets/ZendraAlertComponent.h"
#include "widgets/ZendraPresetBrowser.h"
#include "widgets/ZendraPresetMenu.h"

namespace SOLMIRA_TEST_UNIT {

// The preset widgets driven through a stand-in for the processor: what they
// ask of it, in which order, and that a refusal stops what would follow.

using namespace MenuTestSupport;

namespace
{
    /** Records every request; a save that succeeds writes a small file, as the processor would. */
    struct RecordingPresets final : PresetAccess
    {
        int loadPreset (const juce::File& file, juce::String& refusal) override
        {
            asked.add ("load " + file.getFullPathName());
            refusal = "why " + juce::String (loadResult);
            return loadResult;
        }

        bool savePreset (const juce::File& file) override
        {
            asked.add ("save " + file.getFullPathName());
            return saves && file.replaceWithText ("<saved/>");
        }

        bool differsFromPreset (const juce::File& file) const override
        {
            asked.add ("differs " + file.getFullPathName());
            return differs;
        }

        void setCurrentPreset (const juce::String& storedPath) override { asked.add ("current " + storedPath); }
        void refreshHostDisplay() override { asked.add ("host display"); }

        /** What was asked since the last call, one request a line; then forgets it. */
        juce::String take()
        {
            const auto result = asked.joinIntoString ("\n");
            asked.clear();
            return result;
        }

        mutable juce::StringArray asked;
        int loadResult = PatchLoadResult::loaded;
        bool saves = true;
        bool differs = false;
    };

    juce::String requests (std::initializer_list<juce::String> lines)
    {
        juce::StringArray all;
        for (const auto& line : lines)
            all.add (line);
        return all.joinIntoString ("\n");
    }

    struct PresetWidgetsFixture : ::testing::Test
    {
        PresetWidgetsFixture()
        {
            presets.add ("Warm/Old.zspr", "<old/>");
            menu.setRootFolder (presets.path());
            menu.setWildcard ("*.zspr");
            menu.setCurrentFile ("Warm\\Old.zspr");
        }

        juce::String full (const char* relative) const { return presets.file (relative).getFullPathName(); }

        TempTree presets;
        RecordingPresets access;
        ZendraPresetMenu menu { "presetMenu_" };
    };
} // namespace

TEST_F (PresetWidgetsFixture, TheMenuHandsOnResolvedFilesAndTheAnswersAsTheyCome)
{
    // Every spelling of a stored path reaches the processor as the one file;
    // one that climbs out of the folder as no file at all, so nothing is read.
    const std::pair<juce::String, juce::String> loads[] = {
        { "Warm\\Old.zspr", full ("Warm/Old.zspr") },
        { "Warm/Old.zspr", full ("Warm/Old.zspr") },
        { full ("Warm/Old.zspr"), full ("Warm/Old.zspr") },
        { "..\\Up.zspr", "" },
        { presets.root.getSiblingFile ("Beside.zspr").getFullPathName(), "" },
    };
    for (const int answer : { (int) PatchLoadResult::loaded, (int) PatchLoadResult::newerVersion,
                              (int) PatchLoadResult::otherProduct })
    {
        access.loadResult = answer;
        for (const auto& [path, file] : loads)
        {
            EXPECT_EQ (menu.loadPreset (&access, path), answer) << path;
            EXPECT_EQ (access.take(), requests ({ "load " + file })) << path;
        }

        // The processor's reason reaches the caller as it was given.
        juce::String refusal;
        EXPECT_EQ (menu.loadPreset (&access, "Warm\\Old.zspr", refusal), answer);
        EXPECT_EQ (refusal, "why " + juce::String (answer));
        access.take();
    }
    EXPECT_EQ (menu.getText(), "Old") << "loading changes nothing in the menu";

    // The comparison is asked of the current file, and the mark follows its answer both ways.
    for (const auto& [differs, shown] : { std::pair (false, "Old"), std::pair (true, "Old*"), std::pair (true, "Old*"),
                                          std::pair (false, "Old") })
    {
        access.differs = differs;
        menu.checkPresetModified (&access);
        EXPECT_EQ (access.take(), requests ({ "differs " + full ("Warm/Old.zspr") }));
        EXPECT_EQ (menu.getText(), shown);
        EXPECT_EQ (menu.isModified(), differs);
    }

    // A current file that the tree does not hold keeps its mark: there is nothing to compare with.
    menu.setCurrentFile ("Warm\\Gone.zspr");
    ASSERT_EQ (menu.getText(), "Gone*");
    access.differs = false;
    menu.checkPresetModified (&access);
    EXPECT_EQ (menu.getText(), "Gone*");
    menu.setCurrentFile ("Warm\\Old.zspr");
    access.take();

    // A refused save makes nothing current; an accepted one makes its file current.
    access.saves = false;
    EXPECT_FALSE (menu.savePreset (&access, "Warm\\New.zspr"));
    EXPECT_EQ (access.take(), requests ({ "save " + full ("Warm/New.zspr") }));
    EXPECT_EQ (menu.getCurrentFile(), "Warm\\Old.zspr");
    access.saves = true;
    EXPECT_TRUE (menu.savePreset (&access, "Warm/New.zspr"));
    EXPECT_EQ (access.take(), requests ({ "save " + full ("Warm/New.zspr") }));
    EXPECT_EQ (menu.getCurrentFile(), "Warm\\New.zspr");
    EXPECT_EQ (menu.getText(), "New");
}

TEST_F (PresetWidgetsFixture, TheOverwritePanelMakesASaveCurrentThenTellsTheHostAndAFailureNeither)
{
    Window window;
    ZendraOverwriteComponent overwrite { "overwriteComponent_", &access, &menu };
    window.holdHidden (overwrite);
    const auto target = full ("Warm/Old.zspr");

    for (const bool saves : { false, true })
    {
        SCOPED_TRACE (saves ? "saved" : "refused");
        access.saves = saves;
        overwrite.askToOverwrite (presets.file ("Warm/Old.zspr"), presets.root);
        overwrite.okButtonClicked();
        const auto expected = saves ? requests ({ "save " + target, "current Warm\\Old.zspr", "host display" })
                                    : requests ({ "save " + target });
        EXPECT_EQ (access.take(), expected);
        EXPECT_EQ (overwrite.isReportingFailure(), ! saves);
        EXPECT_EQ (overwrite.isVisible(), ! saves);

        if (! saves)
        {
            // OK on the report only closes it.
            overwrite.okButtonClicked();
            EXPECT_FALSE (overwrite.isVisible());
            EXPECT_EQ (access.take(), "");
        }
    }
}

TEST_F (PresetWidgetsFixture, TheSaveBrowserTellsTheHostAfterOkWhateverTheSaveDid)
{
    Window window;
    ZendraPresetBrowser browser { "savePresetBrowser_", "Save", presets.root, "*.zspr", &access, &menu };
    window.holdHidden (browser);

    const struct
    {
        const char* what;
        const char* typed;
        bool saves;
        juce::String expected;
        bool staysOpen;
    } cases[] = {
        { "refused", "My Hall", false, requests ({ "save " + full ("My Hall.zspr"), "host display" }), true },
        { "saved", "My Hall", true,
          requests ({ "save " + full ("My Hall.zspr"), "current My Hall.zspr", "host display" }), false },
        { "existing, so only asked about", "My Hall", true, requests ({ "host display" }), true },
        { "no name", "", true, requests ({ "host display" }), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        access.saves = c.saves;
        browser.showDialog();
        browser.getBrowserComponent()->setRoot (presets.root);
        browser.getBrowserComponent()->setFileName (c.typed);
        EXPECT_TRUE (pumpUntilTick (childAs<juce::Button> (browser, "OK")));

        browser.okButtonClicked();
        EXPECT_EQ (access.take(), c.expected);
        EXPECT_EQ (browser.isVisible(), c.staysOpen);

        browser.getOverwriteComponent().hideDialog();
        browser.hideDialog();
    }
}

} // namespace SOLMIRA_TEST_UNIT
