/*
 * Points the editor's preset loading, and its settings read, factory copy and settings write, at a
 * FIFO and at a 64 GiB sparse file. Each action runs through runInChild, so a read that blocks
 * past the deadline or ends the process shows up as a failure carrying the child's ending. The
 * child returns its findings as a byte block. writeView and readView encode and decode a
 * PresetView in one fixed field order. Preset loads must raise an alert naming the file and its
 * reason and leave the preset view unchanged. The settings run must still copy the factory presets
 * without overwriting the user's own.
 */
#include "tests/editor/EditorTestSupport.h"
#include "editor/EditorSettings.h"
#include "tests/support/ChildProcess.h"
#include "tests/widgets/MenuTestSupport.h"
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace SOLMIRA_TEST_UNIT {

// Files in the user's folders that would block or exhaust a plain reader: a
// FIFO where a preset or the settings file should be, and a sparse file of
// 64 GB. Each action runs in a child process with a deadline, so a reader
// that blocks or aborts fails its test instead of hanging or ending the run.

using EditorTest::EditorFixture;
using EditorTest::PresetView;
using Processor = SolmiraHX2719AudioProcessor;

namespace
{
    using ChildProcess::runInChild;
    // 64 << 30 = 68,719,476,736 bytes; the shift is done in int64 because the result does not fit
    // in an int.
    constexpr juce::int64 hugeFileBytes = (juce::int64) 64 << 30;

    using Maker = std::function<bool (const juce::File&)>;

    // Creates a named pipe with mode 0644; opening it for reading waits for a writer, which is the
    // blocking case the child deadline guards.
    bool makeFifo (const juce::File& file)
    {
        return mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
    }

    // Creates an empty file, then truncate extends it to 64 GiB without writing data. The size
    // check confirms the length was actually set before any test relies on it.
    bool makeHugeSparseFile (const juce::File& file)
    {
        return file.create() && truncate (file.getFullPathName().toRawUTF8(), (off_t) hugeFileBytes) == 0
               && file.getSize() == hugeFileBytes;
    }

    /** Each file, and the reason the alert gives for refusing it as a preset. */
    const std::tuple<const char*, Maker, const char*> hostileFiles[] = {
        { "a FIFO", makeFifo, "It is not a regular file." },
        { "a sparse 64 GB file", makeHugeSparseFile, "It is too large: a preset holds at most 1 MiB." },
    };

    // Field order must match readView exactly, since the stream carries no field names.
    void writeView (juce::MemoryOutputStream& out, const PresetView& view)
    {
        out.writeString (view.label);
        out.writeString (view.menuFile);
        out.writeString (view.presetPath);
        out.writeInt (view.menuIndex);
        out.writeBool (view.modified);
        out.writeInt ((int) view.values.size());
        for (const float value : view.values)
            out.writeFloat (value);
    }

    // Decodes what writeView wrote, in the same order; the float count comes from the child's
    // report.
    PresetView readView (juce::MemoryInputStream& in)
    {
        PresetView view;
        view.label = in.readString();
        view.menuFile = in.readString();
        view.presetPath = in.readString();
        view.menuIndex = in.readInt();
        view.modified = in.readBool();
        const int count = in.readInt();
        // At most 64 floats are read, so a damaged count cannot make the vector grow without
        // limit.
        for (int i = 0; i < count && i < 64; ++i)
            view.values.push_back (in.readFloat());
        return view;
    }
} // namespace

class EditorHostileFiles : public EditorFixture
{
};

// Both paths to the hostile file are tried for each file kind, with the preset folder rebuilt
// every time.
TEST_F (EditorHostileFiles, AHostilePresetFileIsRefusedInTimeAndChangesNothing)
{
    // The two ways a user reaches a.zspr: the next arrow from Init, and choosing it from the open
    // popup menu.
    const std::pair<const char*, std::function<void (SolmiraHX2719AudioProcessorEditor&, MenuTestSupport::PopupStandIn&)>>
        actions[] = {
            { "next arrow", [] (SolmiraHX2719AudioProcessorEditor& e, MenuTestSupport::PopupStandIn&) { e.loadNextPreset(); } },
            { "pick from the menu", [] (SolmiraHX2719AudioProcessorEditor&, MenuTestSupport::PopupStandIn& popup) { popup.choose (1); } },
        };

    for (const auto& [what, make, reason] : hostileFiles)
    {
        for (const auto& [how, act] : actions)
        {
            SCOPED_TRACE (juce::String (what) + ", " + how);

            // a.zspr sorts first, so the next arrow wraps from Init to it.
            folders.presetFolder().deleteRecursively();
            // Alpha and Init are saved with different reverb values, and Init is made current, so
            // any load that got through would change the view.
            setParameter (Processor::reverbIndex, 0.3f);
            savePreset ("Alpha.zspr");
            setParameter (Processor::reverbIndex, 0.5f);
            savePreset ("Init.zspr");
            processor.setCurrentPresetPath ("Init.zspr");
            // The hostile file is named a.zspr so it sorts first, ahead of Alpha and Init.
            ASSERT_TRUE (make (folders.presetFolder().getChildFile ("a.zspr")));
            openEditor();
            settle();

            auto& menu = widget<ZendraPresetMenu> ("presetMenu_");
            MenuTestSupport::PopupStandIn popup;
            popup.attach (menu);
            menu.showPopupMenu();
            ASSERT_EQ (menu.getItemName (0), "a");
            // Snapshot of the label, menu, path, modified mark and values, taken before the child
            // acts.
            const auto before = presetView();

            // act is copied into the capture because a structured binding cannot be captured
            // directly in C++17. The child writes the alert text first and then the view.
            const auto run = runInChild ([&, act = act]
            {
                act (*editor, popup);
                juce::MemoryOutputStream out;
                out.writeString (shownAlert());
                writeView (out, presetView());
                return out.getMemoryBlock();
            });

            // The parent's editor never ran the action, so the child's report is the only record
            // of what the load did.
            editor.reset();
            // A child that outlived its deadline or ended abnormally gives no usable report, so
            // its ending is logged and the case is skipped.
            if (! run.finishedInTime || ! run.exitedCleanly)
            {
                ADD_FAILURE() << run.ending;
                continue;
            }
            juce::MemoryInputStream in (run.report, false);
            // The alert names the file in quotes, says it could not be loaded, and gives the
            // reason from hostileFiles.
            EXPECT_EQ (in.readString(), "\"a.zspr\"\ncould not be loaded.\n" + juce::String (reason));
            // The preset view after the refused load must equal the snapshot in every field.
            EXPECT_EQ (readView (in), before);
        }
    }
}

TEST_F (EditorHostileFiles, AHostileSettingsFileIsPassedOverInTimeAndTheUsersPresetsAreKept)
{
    for (const auto& [what, make, reason] : hostileFiles)
    {
        SCOPED_TRACE (what);
        const auto locations = folders.locations();
        folders.presetFolder().deleteRecursively();
        locations.settingsFile().getParentDirectory().deleteRecursively();
        // The files hold short marker texts; only their contents are compared afterwards, so they
        // need not be valid presets.
        for (const auto& [file, text] : { std::pair (locations.factoryPresetFolder().getChildFile ("Init.zspr"), "factory init"),
                                          std::pair (locations.factoryPresetFolder().getChildFile ("Hall/Large Hall.zspr"), "hall"),
                                          std::pair (folders.presetFolder().getChildFile ("Init.zspr"), "my init") })
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText (text));
        }
        ASSERT_TRUE (locations.settingsFile().getParentDirectory().createDirectory());
        // The settings file itself is replaced by the hostile file, inside a freshly created
        // settings folder.
        ASSERT_TRUE (make (locations.settingsFile()));

        // What an editor does with its files when it opens and when it closes;
        // the child builds no window, as it shares the parent's display connection.
        const auto run = runInChild ([&]
        {
            // copied starts false; the assertion below requires that reading an unusable settings
            // file leaves it that way, so the copy step runs.
            bool copied = false;
            EditorSettings::readSettingsFile (locations, copied);
            EditorSettings::copyFactoryPresetsOnce (locations, copied);
            EditorSettings::writeSettingsFile (locations, copied);
            juce::MemoryOutputStream out;
            out.writeBool (copied);
            return out.getMemoryBlock();
        });

        // The FIFO or huge file is removed here so that it cannot affect the next case or the
        // folders' cleanup.
        locations.settingsFile().deleteFile();
        if (! run.finishedInTime || ! run.exitedCleanly)
        {
            ADD_FAILURE() << run.ending;
            continue;
        }
        juce::MemoryInputStream in (run.report, false);
        EXPECT_TRUE (in.readBool()) << "an unusable settings file counts as not copied, so the copy runs";
        // The factory Hall preset was copied into the user's folder.
        EXPECT_EQ (folders.presetFolder().getChildFile ("Hall/Large Hall.zspr").loadFileAsString(), "hall");
        // The user's own Init was kept, not overwritten by the factory Init.
        EXPECT_EQ (folders.presetFolder().getChildFile ("Init.zspr").loadFileAsString(), "my init");
    }
}

} // namespace SOLMIRA_TEST_UNIT
