#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>
#include <iostream>
#include <map>
#include "editor/EditorLayout.h"
#include "processor/ProductInfo.h"
#include "tests/support/DisplayAtoms.h"
#include "tests/support/TestFolders.h"
#include "tests/editor/HostedPluginHome.h"
#include "tests/widgets/MenuTestSupport.h"
#include "tests/editor/XDisplayCapture.h" // last: it undoes Xlib's macros

namespace SOLMIRA_TEST_UNIT {

// The built VST3 module in a host, used as a person uses it: its editor in a
// real window, clicked and dragged with real X pointer events, its parameters
// read back through the host.

namespace
{
    constexpr int onBypass = 0;
    constexpr int reverbType = 1;
    constexpr int reverb = 3;

    // Centres of the widgets inside the editor.
    const juce::Point<int> footswitch { 238 + 55 / 2, 357 + 96 / 2 };
    const juce::Point<int> plateName { 105 + 54 / 2, 261 + 13 / 2 };
    const juce::Point<int> reverbKnob { 16 + 32, 122 + 32 };

    juce::File bundle()
    {
        // <bundle>/Contents/<arch>-linux/<name>.so
        return juce::File (SOLMIRA_VST3_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    using HostedPluginHome::factoryPresetRoot;
    using HostedPluginHome::TemporaryHome;

    using MenuTestSupport::pump;
    using MenuTestSupport::pumpUntil; // waits up to 10 s, for what normally takes milliseconds

    /** Runs xdotool with real pointer events; true when it succeeded. */
    bool xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command { "xdotool" };
        command.addArray (arguments);
        juce::ChildProcess process;
        if (! process.start (command))
            return false;
        process.waitForProcessToFinish (10000);
        return process.getExitCode() == 0;
    }

    bool moveTo (juce::Point<int> p)
    {
        return xdotool ({ "mousemove", "--sync", juce::String (p.x), juce::String (p.y) });
    }

    bool clickAt (juce::Point<int> p)
    {
        return moveTo (p) && xdotool ({ "click", "1" });
    }

    /** A top-level window holding the host's view of the plug-in's editor. */
    struct HostWindow final : public juce::Component
    {
        explicit HostWindow (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            addAndMakeVisible (*editor);
            setSize (editor->getWidth(), editor->getHeight());
            setTopLeftPosition (40, 40);
            addToDesktop (0);
            setVisible (true);
        }

        ~HostWindow() override
        {
            if (editor != nullptr)
                removeChildComponent (editor.get());
        }

        void childBoundsChanged (juce::Component* child) override
        {
            setSize (child->getWidth(), child->getHeight());
        }

        /** A point of the editor in screen pixels. */
        juce::Point<int> screenPoint (juce::Point<int> local) const
        {
            return editor->localPointToGlobal (local);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    using XDisplayCapture::differingPixels;

    constexpr int paintedPanel = 100;

    /** Pumps until the plug-in's embedded window shows its panel on the screen,
        so that pointer events reach it rather than the empty host window. */
    bool waitUntilPainted (const XDisplayCapture::Connection& display, const HostWindow& window)
    {
        return pumpUntil ([&]
        {
            return window.isShowing() && window.editor->getWidth() == 325 && window.editor->getHeight() == 454
                   && differingPixels (XDisplayCapture::grab (display, window.editor->getScreenBounds())) > paintedPanel;
        }, 10000);
    }

    float value (juce::AudioPluginInstance& plugin, int index)
    {
        return plugin.getParameters()[index]->getValue();
    }

    /** The built module's plug-in, prepared at 48 kHz; null with the reason in error. */
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::String& error)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle().getFullPathName());
        if (types.size() != 1)
        {
            error = juce::String (types.size()) + " plug-ins in " + bundle().getFullPathName();
            return nullptr;
        }
        auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        if (plugin != nullptr)
            plugin->prepareToPlay (48000.0, 512);
        return plugin;
    }

    /** Presses at a point, moves the pointer up by dy pixels (down for a
        negative dy) in steps, and releases: a drag as a hand makes it. */
    bool dragUp (juce::Point<int> from, int dy, int steps = 8)
    {
        if (! (moveTo (from) && xdotool ({ "mousedown", "1" })))
            return false;
        for (int step = 1; step <= steps; ++step)
        {
            if (! moveTo (from.translated (0, -dy * step / steps)))
                return false;
            pump (30);
        }
        return xdotool ({ "mouseup", "1" });
    }

    /** What the host hears of each of the plug-in's parameters: edit gesture
        begins and ends (beginEdit, endEdit) and value changes (performEdit),
        with every change made outside a gesture on its parameter counted. */
    struct GestureCounter final : public juce::AudioProcessorParameter::Listener
    {
        explicit GestureCounter (juce::AudioPluginInstance& p) : plugin (p)
        {
            const int n = plugin.getParameters().size();
            begins.resize ((size_t) n);
            ends.resize ((size_t) n);
            changes.resize ((size_t) n);
            open.resize ((size_t) n);
            for (auto* parameter : plugin.getParameters())
                parameter->addListener (this);
        }

        ~GestureCounter() override
        {
            for (auto* parameter : plugin.getParameters())
                parameter->removeListener (this);
        }

        void parameterValueChanged (int index, float) override
        {
            const juce::ScopedLock sl (lock);
            if (! isIndex (index))
                return;
            ++changes[(size_t) index];
            outsideGesture += open[(size_t) index] ? 0 : 1;
        }

        void parameterGestureChanged (int index, bool starting) override
        {
            const juce::ScopedLock sl (lock);
            if (! isIndex (index))
                return;
            auto& counts = starting ? begins : ends;
            ++counts[(size_t) index];
            unbalanced += open[(size_t) index] == starting ? 1 : 0;
            open[(size_t) index] = starting;
        }

        void reset()
        {
            const juce::ScopedLock sl (lock);
            std::fill (begins.begin(), begins.end(), 0);
            std::fill (ends.begin(), ends.end(), 0);
            std::fill (changes.begin(), changes.end(), 0);
            outsideGesture = unbalanced = 0;
        }

        int beginsOf (int index) const { const juce::ScopedLock sl (lock); return begins[(size_t) index]; }
        int endsOf (int index) const { const juce::ScopedLock sl (lock); return ends[(size_t) index]; }
        int changesOf (int index) const { const juce::ScopedLock sl (lock); return changes[(size_t) index]; }

        int totalBegins() const
        {
            const juce::ScopedLock sl (lock);
            int total = 0;
            for (const int b : begins)
                total += b;
            return total;
        }

        /** "name begins/ends (changes)" for every parameter the host heard of. */
        std::string describe() const
        {
            const juce::ScopedLock sl (lock);
            juce::StringArray parts;
            for (size_t i = 0; i < begins.size(); ++i)
                if (begins[i] + ends[i] + changes[i] > 0)
                    parts.add (plugin.getParameters()[(int) i]->getName (32) + " " + juce::String (begins[i]) + "/"
                               + juce::String (ends[i]) + " (" + juce::String (changes[i]) + ")");
            return (parts.isEmpty() ? juce::String ("nothing") : parts.joinIntoString (", ")).toStdString();
        }

        /** Exactly one gesture on each parameter named, none on any other, and
            every value change inside a gesture; the counts are printed. */
        void expectOneGestureOn (std::initializer_list<int> edited, const char* what) const
        {
            std::cout << "gestures, " << what << ": " << describe() << std::endl;
            const juce::ScopedLock sl (lock);
            for (size_t i = 0; i < begins.size(); ++i)
            {
                const bool named = std::find (edited.begin(), edited.end(), (int) i) != edited.end();
                EXPECT_EQ (begins[i], named ? 1 : 0) << what << ", parameter " << i;
                EXPECT_EQ (ends[i], named ? 1 : 0) << what << ", parameter " << i;
                if (named)
                {
                    EXPECT_GE (changes[i], 1) << what << ", parameter " << i;
                }
            }
            EXPECT_EQ (outsideGesture, 0) << what;
            EXPECT_EQ (unbalanced, 0) << what;
        }

        juce::AudioPluginInstance& plugin;
        juce::CriticalSection lock;
        std::vector<int> begins, ends, changes;
        std::vector<bool> open;
        int outsideGesture = 0;
        int unbalanced = 0;

    private:
        bool isIndex (int index) const { return index >= 0 && index < (int) begins.size(); }
    };

    /** A preset file as the editor's menu lists it. */
    bool writePreset (const juce::File& file, const std::map<juce::String, juce::String>& values)
    {
        juce::String elements;
        for (const auto& [name, text] : values)
            elements << "<Value property=\"" << name << "\" type=\""
                     << (text == "true" || text == "false" ? "boolean" : "number") << "\">" << text << "</Value>";
        return file.getParentDirectory().createDirectory()
               && file.replaceWithText ("<zendraPatch version=\"1.0\"><DeviceName>" + juce::String (ProductInfo::name)
                                        + "</DeviceName><Properties deviceProductID=\"" + ProductInfo::productIdentifier
                                        + "\" deviceVersion=\"1.1.0\" presetVersion=\"1.0\">" + elements
                                        + "</Properties></zendraPatch>");
    }
} // namespace

TEST (PluginEditorUser, ClicksAndDragsReachTheParametersThroughTheHost)
{
    XDisplayCapture::Connection display;
    if (display.get() == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run to drive the editor with real pointer events";

    TemporaryHome home;
    // A factory preset in the test's own root: the first opening copies it.
    const juce::String factoryPreset ("Zendra/Default Presets/SolmiraHX2719/Ver.1.0.0/Own/Factory.zspr");
    ASSERT_TRUE (writePreset (factoryPresetRoot().getChildFile (factoryPreset), { { "reverb", "0.70000" } }));

    juce::String error;
    auto plugin = loadPlugin (error);
    ASSERT_NE (plugin, nullptr) << error;

    ASSERT_FLOAT_EQ (value (*plugin, onBypass), 1.0f);
    ASSERT_FLOAT_EQ (value (*plugin, reverbType), 0.0f);
    ASSERT_FLOAT_EQ (value (*plugin, reverb), 0.5f);

    {
        auto window = std::make_unique<HostWindow> (*plugin);
        ASSERT_NE (window->editor, nullptr);
        ASSERT_TRUE (waitUntilPainted (display, *window))
            << window->editor->getWidth() << " x " << window->editor->getHeight();

        // The footswitch turns the effect off.
        ASSERT_TRUE (clickAt (window->screenPoint (footswitch)));
        EXPECT_TRUE (pumpUntil ([&] { return value (*plugin, onBypass) == 0.0f; })) << value (*plugin, onBypass);

        // The printed name PLATE selects the third type.
        ASSERT_TRUE (clickAt (window->screenPoint (plateName)));
        EXPECT_TRUE (pumpUntil ([&] { return value (*plugin, reverbType) == 0.5f; })) << value (*plugin, reverbType);

        // Dragging the reverb knob upwards turns it up.
        const auto knob = window->screenPoint (reverbKnob);
        ASSERT_TRUE (moveTo (knob));
        ASSERT_TRUE (xdotool ({ "mousedown", "1" }));
        for (int step = 1; step <= 8; ++step)
        {
            ASSERT_TRUE (moveTo (knob.translated (0, -8 * step)));
            pump (30);
        }
        ASSERT_TRUE (xdotool ({ "mouseup", "1" }));
        EXPECT_TRUE (pumpUntil ([&] { return value (*plugin, reverb) > 0.55f; })) << value (*plugin, reverb);
        const float draggedReverb = value (*plugin, reverb);

        // What the person sees, kept in the build tree.
        pump (200);
        const auto screenshot = XDisplayCapture::grab (display, window->editor->getScreenBounds());
        ASSERT_TRUE (screenshot.isValid());
        const juce::File file (SOLMIRA_SCREENSHOT_FILE);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (screenshot, out));

        EXPECT_GT (differingPixels (screenshot), paintedPanel);

        // Closing keeps every value.
        window.reset();
        pump (200);
        EXPECT_FLOAT_EQ (value (*plugin, onBypass), 0.0f);
        EXPECT_FLOAT_EQ (value (*plugin, reverbType), 0.5f);
        EXPECT_FLOAT_EQ (value (*plugin, reverb), draggedReverb);
    }

    // The editor's settings went to the temporary home, not the real one, and
    // its factory presets came from the test's root, not from /opt.
    EXPECT_TRUE (home.documents.getChildFile ("Zendra/Settings/SolmiraHX2719.setting").existsAsFile());
    const auto copied = home.documents.getChildFile ("Zendra/Presets/SolmiraHX2719")
                            .findChildFiles (juce::File::findFiles, true, "*.zspr");
    ASSERT_EQ (copied.size(), 1);
    EXPECT_EQ (copied[0], home.documents.getChildFile ("Zendra/Presets/SolmiraHX2719/Own/Factory.zspr"));

    {
        // Reopened, the footswitch shows the effect off, so a click turns it on again.
        auto window = std::make_unique<HostWindow> (*plugin);
        ASSERT_NE (window->editor, nullptr);
        ASSERT_TRUE (waitUntilPainted (display, *window));
        ASSERT_TRUE (clickAt (window->screenPoint (footswitch)));
        EXPECT_TRUE (pumpUntil ([&] { return value (*plugin, onBypass) == 1.0f; })) << value (*plugin, onBypass);
        EXPECT_FLOAT_EQ (value (*plugin, reverbType), 0.5f);
    }

    plugin->releaseResources();
}

TEST (PluginEditorUser, EveryEditIsOneGestureOnItsParameterAndTheHostsLoadsNone)
{
    XDisplayCapture::Connection display;
    if (display.get() == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run to drive the editor with real pointer events";

    TemporaryHome home;
    // The one preset the menu lists: it keeps the switches and the tone and dry
    // level of the initial values and changes the type, reverb and wet level.
    ASSERT_TRUE (writePreset (home.documents.getChildFile ("Zendra/Presets/SolmiraHX2719/Gesture.zspr"),
                              { { "onBypass", "true" }, { "reverbType", "4" }, { "stereoOn", "false" },
                                { "reverb", "0.25000" }, { "tone", "0.50000" }, { "wetLevel", "0.30000" },
                                { "dryLevel", "0.50000" } }));

    juce::String error;
    auto plugin = loadPlugin (error);
    ASSERT_NE (plugin, nullptr) << error;

    constexpr int stereoOn = 2;
    constexpr int tone = 4;
    constexpr int wetLevel = 5;
    namespace L = EditorLayout;

    GestureCounter host (*plugin);
    auto window = std::make_unique<HostWindow> (*plugin);
    ASSERT_NE (window->editor, nullptr);
    ASSERT_TRUE (waitUntilPainted (display, *window));
    const auto at = [&] (juce::Rectangle<int> widget) { return window->screenPoint (widget.getCentre()); };
    const auto settled = [&] (int index, int ends) { return pumpUntil ([&] { return host.endsOf (index) >= ends; }); };

    // A whole drag of a knob is one gesture, however many values it passes.
    host.reset();
    ASSERT_TRUE (dragUp (at (L::knobs[0]), 64));
    EXPECT_TRUE (settled (reverb, 1));
    pump (100);
    host.expectOneGestureOn ({ reverb }, "reverb knob dragged");
    EXPECT_GE (host.changesOf (reverb), 2);
    EXPECT_GT (value (*plugin, reverb), 0.55f);

    // A double-click returns the tone to the middle: one gesture (its first
    // click changes nothing and tells the host nothing).
    ASSERT_TRUE (dragUp (at (L::knobs[1]), -40));
    ASSERT_TRUE (settled (tone, 1));
    pump (100);
    ASSERT_LT (value (*plugin, tone), 0.45f);
    host.reset();
    ASSERT_TRUE (moveTo (at (L::knobs[1])));
    ASSERT_TRUE (xdotool ({ "click", "--repeat", "2", "--delay", "80", "1" }));
    EXPECT_TRUE (settled (tone, 1));
    pump (300);
    host.expectOneGestureOn ({ tone }, "tone knob double-clicked");
    EXPECT_FLOAT_EQ (value (*plugin, tone), 0.5f);

    // A wheel step on the wet level.
    host.reset();
    ASSERT_TRUE (moveTo (at (L::knobs[2])));
    ASSERT_TRUE (xdotool ({ "click", "4" }));
    EXPECT_TRUE (settled (wetLevel, 1));
    pump (100);
    host.expectOneGestureOn ({ wetLevel }, "wet level wheel step");

    // Clicks: the footswitch, the printed name PLATE, the STEREO switch.
    const std::pair<juce::Rectangle<int>, int> clicks[] = { { L::footswitch, onBypass },
                                                            { L::typeShortcut (2), reverbType },
                                                            { L::stereoButton, stereoOn } };
    for (const auto& [widget, index] : clicks)
    {
        host.reset();
        ASSERT_TRUE (clickAt (at (widget)));
        EXPECT_TRUE (settled (index, 1)) << index;
        pump (100);
        host.expectOneGestureOn ({ index }, ("click on parameter " + std::to_string (index)).c_str());
    }
    EXPECT_FLOAT_EQ (value (*plugin, reverbType), 0.5f);

    // The type selector dragged up from PLATE across SPRING to SHIMMER: one gesture.
    host.reset();
    ASSERT_TRUE (dragUp (at (L::typeSelector), 150, 10));
    EXPECT_TRUE (settled (reverbType, 1));
    pump (100);
    host.expectOneGestureOn ({ reverbType }, "type selector dragged");
    EXPECT_FLOAT_EQ (value (*plugin, reverbType), 1.0f);
    EXPECT_EQ (host.changesOf (reverbType), 2);

    // The host's own state of this moment, for the restore below.
    juce::MemoryBlock edited;
    plugin->getStateInformation (edited);
    float editedValues[7];
    for (int i = 0; i < 7; ++i)
        editedValues[i] = value (*plugin, i);

    // The A/B switch to set B, which holds the initial values: one gesture
    // per value that differs (all but the tone, reset to the middle, and the
    // dry level, never moved).
    host.reset();
    ASSERT_TRUE (clickAt (at (L::abSwitch)));
    EXPECT_TRUE (settled (reverb, 1));
    pump (200);
    host.expectOneGestureOn ({ onBypass, reverbType, stereoOn, reverb, wetLevel }, "A/B switch");
    EXPECT_FLOAT_EQ (value (*plugin, reverb), 0.5f);

    // The preset picked with the next arrow: gestures on the type, reverb and
    // wet level it changes, none on what it keeps.
    host.reset();
    ASSERT_TRUE (clickAt (at (L::presetNext)));
    EXPECT_TRUE (settled (wetLevel, 1));
    pump (200);
    host.expectOneGestureOn ({ reverbType, reverb, wetLevel }, "preset loaded with the next arrow");
    EXPECT_FLOAT_EQ (value (*plugin, reverb), 0.25f);

    // The copy changes no parameter: the host hears nothing.
    host.reset();
    ASSERT_TRUE (clickAt (at (L::abCopy)));
    pump (300);
    host.expectOneGestureOn ({}, "copy");

    // The host's own program change and state restore: values change, no gesture.
    host.reset();
    plugin->setCurrentProgram (5);
    EXPECT_TRUE (pumpUntil ([&] { return value (*plugin, reverb) == 0.5f; })) << value (*plugin, reverb);
    pump (200);
    std::cout << "gestures, host program change: " << host.describe() << std::endl;
    EXPECT_EQ (host.totalBegins(), 0);
    EXPECT_EQ (plugin->getCurrentProgram(), 5);

    host.reset();
    plugin->setStateInformation (edited.getData(), (int) edited.getSize());
    EXPECT_TRUE (pumpUntil ([&] { return value (*plugin, reverb) == editedValues[reverb]; })) << value (*plugin, reverb);
    pump (200);
    std::cout << "gestures, host state restore: " << host.describe() << std::endl;
    EXPECT_EQ (host.totalBegins(), 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ (value (*plugin, i), editedValues[i]) << i;

    window.reset();
    pump (200);
    EXPECT_EQ (host.totalBegins(), 0);
    plugin->releaseResources();
}

} // namespace SOLMIRA_TEST_UNIT
