#pragma once

#include "editor/SolmiraHX2719AudioProcessorEditor.h"
#include <gtest/gtest.h>
#include <atomic>
#include <ostream>
#include <vector>
#include "tests/support/DisplayAtoms.h"
#include "tests/support/TestFolders.h"

/** Fixtures for the editor's in-process tests: a processor, the editor's
    files in temporary folders (never the real home or /opt) and a stand-in
    host that counts what it is told. */
namespace EditorTest
{
    /** The host's side of the processor: counts parameter changes and display updates. */
    struct HostCounter final : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            ++parameterChanges;
            lastIndex = index;
            lastValue = value;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++displayUpdates; }

        void reset()
        {
            parameterChanges = 0;
            displayUpdates = 0;
            lastIndex = -1;
        }

        std::atomic<int> parameterChanges { 0 };
        std::atomic<int> displayUpdates { 0 };
        std::atomic<int> lastIndex { -1 };
        std::atomic<float> lastValue { 0.0f };
    };

    /** A user documents folder and a common application data folder of their own. */
    struct TemporaryFolders final
    {
        TemporaryFolders()
        {
            documents.createDirectory();
            common.createDirectory();
        }

        ~TemporaryFolders() { root.deleteRecursively(); }

        PresetLocations locations() const { return { documents, common }; }

        juce::File presetFolder() const { return documents.getChildFile ("Zendra/Presets/SolmiraHX2719"); }
        juce::File manualFile() const { return common.getChildFile ("Zendra/User Manuals/SolmiraHX2719 Manual.pdf"); }

        const juce::File root { TestFolders::createUnique ("solmira-editor-test") };
        const juce::File documents { root.getChildFile ("Documents") };
        const juce::File common { root.getChildFile ("opt") };
    };

    /** What the editor shows and holds of the current preset: the menu's
        label, mark, file and item, the processor's preset path and the seven
        parameter values. A preset that fails to load must leave all of it. */
    struct PresetView
    {
        juce::String label, menuFile, presetPath;
        int menuIndex = 0;
        bool modified = false;
        std::vector<float> values;

        bool operator== (const PresetView& other) const
        {
            return label == other.label && menuFile == other.menuFile && presetPath == other.presetPath
                   && menuIndex == other.menuIndex && modified == other.modified && values == other.values;
        }
    };

    inline void PrintTo (const PresetView& view, std::ostream* out)
    {
        *out << "label \"" << view.label << "\" modified " << view.modified << " menu \"" << view.menuFile << "\" #"
             << view.menuIndex << " path \"" << view.presetPath << "\" values";
        for (const float value : view.values)
            *out << " " << value;
    }

    /** A processor, a host counting its notices and the editor's folders; the
        editor is built by the test (after it has set the processor up). */
    class EditorFixture : public ::testing::Test
    {
    protected:
        EditorFixture() { processor.addListener (&host); }

        ~EditorFixture() override
        {
            editor.reset();
            processor.removeListener (&host);
        }

        /** Tests tick the editor themselves, so that a message loop pumped
            for a click runs no refresh in its midst; keepTimer leaves it running. */
        SolmiraHX2719AudioProcessorEditor& openEditor (bool keepTimer = false)
        {
            editor = std::make_unique<SolmiraHX2719AudioProcessorEditor> (processor, folders.locations());
            editor->openExternally = [this] (const juce::String& target) { opened.add (target); };
            if (! keepTimer)
                editor->stopTimer();
            return *editor;
        }

        template <typename WidgetType>
        WidgetType& widget (const juce::String& name) const
        {
            for (auto* child : editor->getChildren())
                if (child->getName() == name)
                    if (auto* w = dynamic_cast<WidgetType*> (child))
                        return *w;
            ADD_FAILURE() << "no widget " << name;
            throw std::runtime_error ("missing widget");
        }

        /** The text of the first label of a panel (its message or version). */
        juce::String labelText (const juce::String& panel) const
        {
            for (auto* child : widget<juce::Component> (panel).getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    return label->getText();
            return {};
        }

        /** Writes the processor's current set as a preset file inside the preset folder. */
        juce::File savePreset (const juce::String& relativePath) const
        {
            const auto file = folders.presetFolder().getChildFile (relativePath);
            EXPECT_TRUE (processor.savePresetFile (file)) << file.getFullPathName();
            return file;
        }

        PresetView presetView() const
        {
            const auto& menu = widget<ZendraPresetMenu> ("presetMenu_");
            PresetView view { menu.getText(), menu.getCurrentFile(), processor.getCurrentPresetPath(),
                              menu.getCurrentIndex(), menu.isModified(), {} };
            for (auto* p : processor.getParameters())
                view.values.push_back (p->getValue());
            return view;
        }

        /** The message of the alert panel while it is shown; empty when it is hidden. */
        juce::String shownAlert() const
        {
            return widget<juce::Component> ("alert_").isVisible() ? labelText ("alert_") : juce::String();
        }

        void setParameter (int index, float value) { processor.getParameters()[index]->setValueNotifyingHost (value); }
        float parameter (int index) const { return processor.getParameters()[index]->getValue(); }

        /** Ticks until the preset menu's resynchronisation after opening has run out. */
        void settle()
        {
            for (int i = 0; i < 4; ++i)
                editor->timerCallback();
        }

        TemporaryFolders folders;
        SolmiraHX2719AudioProcessor processor;
        HostCounter host;
        std::unique_ptr<SolmiraHX2719AudioProcessorEditor> editor;
        juce::StringArray opened;
    };
} // namespace EditorTest
