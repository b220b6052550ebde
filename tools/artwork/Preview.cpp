/*
 * Builds preview images of the plug-in's editor and its dialogs from a named image set. editor()
 * starts from editorBackground, stacks each strip listed in placedWidgets at one frame chosen by a
 * callback, then writes a sample preset name. panelPreview picks frame 0 everywhere. viewsPreview
 * puts four views side by side on a grey sheet: the editor in a mid state, an alert over the
 * resting panel, the about box over the mid state, and the save browser. Every image is looked up
 * by name through find, and everyImage joins the background and the widget, dialog and panel sets
 * into one list.
 */
#include "tools/artwork/Artwork.h"
#include "tools/artwork/ArtworkKit.h"
#include "tools/artwork/PanelLayout.h"

namespace Artwork
{
    namespace
    {
        using juce::Rectangle;
        namespace L = PanelLayout;

        // One image widget: the strip's name in the image set, how many frames it stacks
        // vertically, and its bounds in the editor.
        struct Placed
        {
            const char* image;
            int frames;
            Rectangle<int> bounds;
        };

        // The editor's image widgets in stacking order.
        const Placed placedWidgets[] {
            { "options_button", 2, L::fileButton },
            { "preset_previous", 2, L::presetPrevious },
            { "preset_next", 2, L::presetNext },
            { "ab_switch", 2, L::abSwitch },
            { "copy_a_to_b", 2, L::abCopy },
            { "footswitch", 4, L::footswitch },
            { "stereo_button", 2, L::stereoButton },
            { "knob_reverb", 101, L::knobs[0] },
            { "knob_tone", 101, L::knobs[1] },
            { "knob_wet_level", 101, L::knobs[2] },
            { "knob_dry_level", 101, L::knobs[3] },
            { "type_selector", 5, L::typeSelector },
        };

        /** The editor's labels keep JUCE's 15-pixel default font: capitals of about 9 pixels. */
        juce::Font labelFont()
        {
            return font (Face::regular, 9.0f);
        }

        /** Draws frame k of a strip scaled into bounds, as the widgets do. */
        void drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int k, Rectangle<int> bounds)
        {
            // Frames share equal heights, and integer division drops any leftover rows; for
            // example, a 101-frame strip 6060 pixels tall gives 60-pixel frames, and frame 50
            // starts at row 3000.
            const int frameHeight = strip.getHeight() / frames;
            // The source frame is scaled to fill bounds, whatever the strip's own frame size.
            g.drawImage (strip, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                         0, k * frameHeight, strip.getWidth(), frameHeight);
        }

        // Draws a named image unscaled with its top-left corner at (x, y), by default the panel's
        // corner.
        void drawWhole (juce::Graphics& g, const ImageSet& images, const char* name, int x = 0, int y = 0)
        {
            g.drawImageAt (find (images, name), x, y);
        }

        /** The editor with each widget at the frame chosen by frameOf (name, frame count). */
        juce::Image editor (const ImageSet& images, const std::function<int (const juce::String&, int)>& frameOf)
        {
            auto image = editorBackground();
            juce::Graphics g (image);
            // Painting follows placedWidgets order, so a later entry covers an earlier one where
            // their bounds overlap.
            for (const auto& w : placedWidgets)
                drawFrame (g, find (images, w.image), w.frames, frameOf (w.image, w.frames), w.bounds);

            // The preset menu writes the preset name in black over its window.
            caption (g, "Large Hall", L::presetMenu.toFloat().reduced (6.0f, 0.0f), labelFont(),
                     juce::Colours::black, juce::Justification::centredLeft);
            return image;
        }

        // Lays the alert panel over a copy of behind, with OK at rest (frame 0) and CANCEL pressed
        // (frame 1), so one sheet shows both button frames.
        juce::Image alertView (const ImageSet& images, const juce::Image& behind)
        {
            auto image = behind.createCopy();
            juce::Graphics g (image);
            drawWhole (g, images, "dialog_background");
            drawWhole (g, images, "icon_warning", 0, 12);
            // The message label wraps its text as a juce::Label does.
            g.setFont (labelFont());
            g.setColour (juce::Colours::white);
            // The box matches the bounds ZendraAlertComponent gives its message label; the line
            // limit is the box height over the font height, so a 9-pixel-high font allows 181 / 9
            // = 20 lines.
            g.drawFittedText ("This preset was saved by a newer version.", { 32, 136, 261, 181 }, juce::Justification::centred,
                              (int) (181.0f / labelFont().getHeight()), 1.0f);
            drawFrame (g, find (images, "dialog_button_ok"), 2, 0, { 16, 307, 132, 51 });
            drawFrame (g, find (images, "dialog_button_cancel"), 2, 1, { 179, 307, 132, 51 });
            return image;
        }

        // Lays the about image over a copy of behind and writes the version text into its 95 x 15
        // slot, bottom-left aligned.
        juce::Image aboutView (const ImageSet& images, const juce::Image& behind)
        {
            auto image = behind.createCopy();
            juce::Graphics g (image);
            drawWhole (g, images, "about");
            caption (g, "1.1.0 (64bit)", { 155.0f, 112.0f, 95.0f, 15.0f }, labelFont(),
                     juce::Colours::white, juce::Justification::bottomLeft);
            return image;
        }

        // Starts from a blank panel-sized image rather than the editor, adds a one-pixel grey
        // border and fills the list area in the same near-black the look-and-feel uses for lists.
        juce::Image browserView (const ImageSet& images)
        {
            auto image = blank (L::width, L::height);
            juce::Graphics g (image);
            drawWhole (g, images, "browser_background");
            drawWhole (g, images, "caption_save_as");
            g.setColour (juce::Colour (0xff808080));
            g.drawRect (image.getBounds(), 1);
            g.setColour (juce::Colour (0xff121011));
            g.fillRect (12, 59, 300, 275);
            drawFrame (g, find (images, "dialog_button_new_folder"), 2, 0, { 16, 336, 132, 51 });
            drawFrame (g, find (images, "dialog_button_save"), 2, 0, { 179, 336, 132, 51 });
            // CANCEL sits in a second row, under SAVE.
            drawFrame (g, find (images, "dialog_button_cancel"), 2, 0, { 179, 386, 132, 51 });
            return image;
        }
    } // namespace

    juce::Image panelPreview (const ImageSet& images)
    {
        return editor (images, [] (const juce::String&, int) { return 0; });
    }

    juce::Image viewsPreview (const ImageSet& images)
    {
        // Knobs (101 frames) show frame 50, mid travel; the type selector shows position 2 of 5;
        // the footswitch shows frame 2 of 4; each remaining 2-frame widget shows its last frame,
        // 1.
        const auto mid = editor (images, [] (const juce::String& name, int frames) {
            if (frames == 101)
                return 50;
            if (name == "type_selector")
                return 2;
            return name == "footswitch" ? 2 : frames - 1;
        });
        const juce::Image views[] { mid, alertView (images, panelPreview (images)), aboutView (images, mid), browserView (images) };

        constexpr int gap = 10;
        // The sheet holds four panels with a gap before, between and after them; for a 325 x 454
        // panel that is 10 + 4 * 335 = 1350 by 474 pixels.
        auto sheet = blank (gap + 4 * (L::width + gap), L::height + 2 * gap);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff707478));
        for (int i = 0; i < 4; ++i)
            g.drawImageAt (views[i], gap + i * (L::width + gap), gap);
        return sheet;
    }

    ImageSet everyImage()
    {
        ImageSet all { { "editor_background", editorBackground() } };
        // Sets are appended in this order after the background, so find, which takes the first
        // match, prefers the earlier set when a name repeats.
        for (auto set : { editorWidgets(), dialogImages(), panelImages() })
            all.insert (all.end(), set.begin(), set.end());
        return all;
    }

    // Linear search by exact name; when no name matches, the result is a null juce::Image.
    juce::Image find (const ImageSet& images, const juce::String& name)
    {
        for (const auto& named : images)
            if (named.name == name)
                return named.image;
        return {};
    }
} // namespace Artwork
