#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>
#include "support/DisplayAtoms.h"
#include "support/TestFolders.h"
#include "XDisplayCapture.h" // last: it undoes Xlib's macros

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

    /** A home of its own for the hosted plug-in, so the real documents folder
        is never touched; JUCE finds the documents folder under HOME. */
    struct TemporaryHome final
    {
        TemporaryHome()
        {
            folder.createDirectory();
            documents.createDirectory();
            for (const char* name : { "HOME", "XDG_DOCUMENTS_DIR" })
                if (const char* value = std::getenv (name))
                    saved.set (name, value);
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            setenv ("XDG_DOCUMENTS_DIR", documents.getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryHome()
        {
            for (const char* name : { "HOME", "XDG_DOCUMENTS_DIR" })
            {
                if (saved.containsKey (name))
                    setenv (name, saved[name].toRawUTF8(), 1);
                else
                    unsetenv (name);
            }
            folder.deleteRecursively();
        }

        const juce::File folder { TestFolders::createUnique ("solmira-user-home") };
        const juce::File documents { folder.getChildFile ("Documents") };
        juce::StringPairArray saved;
    };

    void pump (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    /** Pumps the message loop until the condition holds or the time is up. */
    template <typename Condition>
    bool pumpUntil (Condition condition, int timeoutMs = 3000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (20);
        }
        return true;
    }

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

    /** Sampled pixels of the picture that differ from its top-left corner: an
        empty window has none, the painted panel many. */
    int differingPixels (const juce::Image& picture)
    {
        if (! picture.isValid())
            return 0;
        const auto corner = picture.getPixelAt (0, 0);
        int differing = 0;
        for (int y = 0; y < picture.getHeight(); y += 4)
            for (int x = 0; x < picture.getWidth(); x += 4)
                differing += picture.getPixelAt (x, y) != corner ? 1 : 0;
        return differing;
    }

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
} // namespace

TEST (PluginEditorUser, ClicksAndDragsReachTheParametersThroughTheHost)
{
    XDisplayCapture::Connection display;
    if (display.get() == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run to drive the editor with real pointer events";

    TemporaryHome home;

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle().getFullPathName());
    ASSERT_EQ (types.size(), 1) << bundle().getFullPathName();
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 512);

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

    // The editor's settings went to the temporary home, not the real one.
    EXPECT_TRUE (home.documents.getChildFile ("Zendra/Settings/SolmiraHX2719.setting").existsAsFile());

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
