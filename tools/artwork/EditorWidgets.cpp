/*
 * Renders the editor's control images. The knobs, the reverb type selector, the footswitch, the
 * A/B switch and the stereo button become frame strips; the preset, copy and file buttons go
 * through pushButton and textButton. Each draw…Frame function paints one frame, given its index,
 * into a cell of the size its strip() call names. The meaning of each frame index therefore lives
 * both in that function and in the frame count passed in editorWidgets. knobBody is the turned
 * knob shared by the four value knobs and the type selector, differing only in centre, radius and
 * angle.
 */
#include "tools/artwork/Artwork.h"
#include "tools/artwork/ArtworkKit.h"
#include "tools/artwork/PanelLayout.h"

namespace Artwork
{
    namespace
    {
        using juce::Rectangle;
        using Point = juce::Point<float>;

        /** A knurled, skirted knob body turned to angle, with its pointer line. */
        void knobBody (juce::Graphics& g, Point centre, float radius, float angle)
        {
            // outline is the knob's square bounds. Its shadow is a copy shifted 1.5 pixels down
            // and grown by 1.5, drawn before the body so that only a dark crescent shows below it.
            const auto outline = Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (outline.translated (0.0f, 1.5f).expanded (1.5f));

            // The gradient runs corner to corner, lighter at the top left, so the body looks lit
            // from there at any angle.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3e42), outline.getX(), outline.getY(),
                                                     juce::Colour (0xff0e0e10), outline.getRight(), outline.getBottom(), false));
            g.fillEllipse (outline);

            // Knurling: fine ridges around the skirt that turn with the knob.
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            for (int i = 0; i < 36; ++i)
            {
                // Ridges sit every 10 degrees (a full turn over 36) and are offset by angle, so
                // they move with the pointer from frame to frame. Each runs from 80 percent of the
                // radius to 0.8 pixels short of the rim.
                const float a = angle + (float) i * juce::MathConstants<float>::twoPi / 36.0f;
                g.drawLine (juce::Line<float> (PanelLayout::polar (centre, radius * 0.80f, a),
                                               PanelLayout::polar (centre, radius - 0.8f, a)), 0.8f);
            }

            // The cap shrinks the outline by 24 percent of the radius on each side: at radius 22
            // it is about 33.4 pixels across.
            const auto cap = outline.reduced (radius * 0.24f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5d62), cap.getX(), cap.getY(),
                                                     juce::Colour (0xff1e1f22), cap.getRight(), cap.getBottom(), false));
            g.fillEllipse (cap);
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.drawEllipse (cap.reduced (0.5f), 1.0f);

            g.setColour (Palette::print);
            // The pointer runs along angle from a quarter of the radius to one pixel inside the
            // rim, drawn last so it lies over the cap.
            g.drawLine (juce::Line<float> (PanelLayout::polar (centre, radius * 0.25f, angle),
                                           PanelLayout::polar (centre, radius - 1.0f, angle)), 2.2f);
        }

        void drawKnobFrame (juce::Graphics& g, int frame)
        {
            const Point centre { 32.0f, 32.0f };
            // The strip has 101 frames, so frame runs 0 to 100 and travel 0 to 1; frame 50 gives
            // the angle halfway between knobStart and knobEnd.
            const float travel = (float) frame / 100.0f;
            const float angle = PanelLayout::knobStart + travel * (PanelLayout::knobEnd - PanelLayout::knobStart);

            juce::Path track;
            // The track's radius 28.5 plus half its 3-pixel stroke reaches 30 pixels from the
            // centre at 32, so the arc stays inside the 64-pixel cell.
            track.addCentredArc (centre.x, centre.y, 28.5f, 28.5f, 0.0f, PanelLayout::knobStart, PanelLayout::knobEnd, true);
            const juce::PathStrokeType stroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            g.setColour (juce::Colour (0xff121214));
            g.strokePath (track, stroke);

            // At frame 0 the lit arc would have no length, so it is skipped and only the dark
            // track shows.
            if (frame > 0)
            {
                juce::Path lit;
                // The accent arc covers the track from the start stop up to the knob's current
                // angle.
                lit.addCentredArc (centre.x, centre.y, 28.5f, 28.5f, 0.0f, PanelLayout::knobStart, angle, true);
                g.setColour (Palette::accent);
                g.strokePath (lit, stroke);
            }

            // A 22-pixel radius leaves the track visible as a ring between the knob's rim and
            // radius 28.5.
            knobBody (g, centre, 22.0f, angle);
        }

        void drawSelectorFrame (juce::Graphics& g, int frame)
        {
            // frame is the reverb type index. selectorAngle turns it into one angle used both for
            // the lit dot at selectorMarkRadius and for the knob's pointer, so dot and pointer
            // face the same way.
            const auto centre = PanelLayout::selectorCentre;
            const auto mark = PanelLayout::polar (centre, PanelLayout::selectorMarkRadius, PanelLayout::selectorAngle (frame));
            g.setColour (Palette::accent);
            g.fillEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (mark));
            knobBody (g, centre, 31.0f, PanelLayout::selectorAngle (frame));
        }

        void drawFootswitchFrame (juce::Graphics& g, int frame)
        {
            // Four frames encode two states: bit 0 is pressed, and frames 2 and 3 are on. So 0 is
            // off and up, 1 off and pressed, 2 on and up, 3 on and pressed.
            const bool pressed = (frame & 1) != 0;
            const bool on = frame >= 2;
            led (g, { 27.5f, 12.0f }, 5.0f, on);

            // Hex nut, then the chrome plunger that sinks when pressed.
            const Point centre { 27.5f, 60.0f };
            juce::Path nut;
            // A six-sided nut of radius 22 surrounds the plunger. It is filled first in black,
            // shifted 2 pixels down, as its shadow, then in place with a vertical gradient
            // spanning y 38 to 82, the nut's extent.
            nut.addPolygon (centre, 6, 22.0f, juce::MathConstants<float>::pi / 6.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillPath (nut, juce::AffineTransform::translation (0.0f, 2.0f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9da2), 0.0f, 38.0f, juce::Colour (0xff3a3c40), 0.0f, 82.0f, false));
            g.fillPath (nut);

            // Pressing sinks the dome 1.5 pixels and shrinks it from 29 to 27 pixels. It also
            // pulls the shadow in from 3 pixels to 1, lightens it, and dims the highlight, so the
            // pressed frames read as pushed in.
            const float sink = pressed ? 1.5f : 0.0f;
            const auto dome = Rectangle<float> (pressed ? 27.0f : 29.0f, pressed ? 27.0f : 29.0f).withCentre (centre.translated (0.0f, sink));
            g.setColour (juce::Colours::black.withAlpha (pressed ? 0.3f : 0.55f));
            g.fillEllipse (dome.translated (0.0f, pressed ? 1.0f : 3.0f).expanded (1.0f));
            // A radial gradient centred 6 and 5 pixels in from the dome's top-left corner gives an
            // off-centre highlight.
            g.setGradientFill (juce::ColourGradient (juce::Colour (pressed ? 0xffb0b3b8 : 0xffeef0f3), dome.getX() + 6.0f, dome.getY() + 5.0f,
                                                     juce::Colour (pressed ? 0xff404246 : 0xff55585d), dome.getRight(), dome.getBottom(), true));
            g.fillEllipse (dome);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.drawEllipse (dome.reduced (4.0f), 1.0f);
        }

        juce::Image arrowButton (int width, int height, int direction)
        {
            // direction is captured by value into the lambda given to pushButton; editorWidgets
            // passes -1 for the previous-preset arrow and 1 for the next.
            return pushButton (width, height, { 1.0f, 1.0f }, 4.0f, [=] (juce::Graphics& g, Rectangle<float> area, juce::Colour colour) {
                triangle (g, Rectangle<float> (8.0f, 10.0f).withCentre (area.getCentre()), direction, colour);
            });
        }

        juce::Image copyButton (const juce::String& from, const juce::String& to)
        {
            // The two letters sit 17 pixels either side of the button's centre with a direction-1
            // arrow between them, reading from one to the other.
            return pushButton (70, 24, { 1.0f, 1.0f }, 4.0f, [=] (juce::Graphics& g, Rectangle<float> area, juce::Colour colour) {
                const auto letters = font (Face::bold, 8.0f);
                const auto centre = area.getCentre();
                caption (g, from, Rectangle<float> (20.0f, area.getHeight()).withCentre (centre.translated (-17.0f, 0.0f)), letters, colour);
                triangle (g, Rectangle<float> (7.0f, 9.0f).withCentre (centre), 1, colour);
                caption (g, to, Rectangle<float> (20.0f, area.getHeight()).withCentre (centre.translated (17.0f, 0.0f)), letters, colour);
            });
        }

        void drawAbSwitchFrame (juce::Graphics& g, int frame)
        {
            const auto slot = Rectangle<float> (1.0f, 3.0f, 35.0f, 13.0f);
            g.setColour (juce::Colour (0xff0c0c0d));
            g.fillRoundedRectangle (slot, 6.5f);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawRoundedRectangle (slot.reduced (0.5f), 6.0f, 1.0f);

            // Frame 0 puts the lever at the left end (x 10.5), frame 1 at the right (x 26.5); a
            // 17-pixel lever then spans x 2 to 18 or 18 to 35, inside the slot's 1 to 36.
            const auto lever = Rectangle<float> (17.0f, 17.0f).withCentre ({ frame == 0 ? 10.5f : 26.5f, 9.5f });
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            // The shadow is the lever shifted 1 pixel down; the lever itself is filled 1 pixel
            // smaller, so a rim of shadow stays visible around it.
            g.fillEllipse (lever.translated (0.0f, 1.0f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8dade), lever.getX() + 4.0f, lever.getY() + 3.0f,
                                                     juce::Colour (0xff5c5f64), lever.getRight(), lever.getBottom(), true));
            g.fillEllipse (lever.reduced (1.0f));
            g.setColour (Palette::accent);
            g.fillEllipse (Rectangle<float> (4.0f, 4.0f).withCentre (lever.getCentre()));
        }

        void drawStereoFrame (juce::Graphics& g, int frame)
        {
            buttonFace (g, { 0.5f, 0.5f, 52.0f, 19.0f }, 4.0f, false);
            // The caption at its least height fills the face: set a little narrower.
            led (g, { 7.5f, 10.0f }, 2.5f, frame == 1);
            caption (g, "STEREO", { 11.0f, 1.0f, 39.0f, 18.0f }, font (Face::condensedBold, 7.0f).withHorizontalScale (0.9f),
                     Palette::print);
        }
    } // namespace

    ImageSet editorWidgets()
    {
        // The 101-frame knob strip is built once and used for all four knob entries; juce::Image
        // copies share their pixel data.
        const auto knob = strip (64, 64, 101, drawKnobFrame);
        // Each entry pairs an asset name with its image. Strip frame counts must match what each
        // draw function reads: 2 for the A/B switch and stereo button, 4 for the footswitch, and
        // one per reverb type for the selector.
        return {
            { "options_button", textButton (60, 29, { 1.0f, 1.0f }, 4.0f, "FILE", font (Face::bold, 8.0f)) },
            { "preset_previous", arrowButton (29, 29, -1) },
            { "preset_next", arrowButton (30, 29, 1) },
            { "ab_switch", strip (37, 19, 2, drawAbSwitchFrame) },
            { "copy_a_to_b", copyButton ("A", "B") },
            { "copy_b_to_a", copyButton ("B", "A") },
            { "footswitch", strip (55, 96, 4, drawFootswitchFrame) },
            { "stereo_button", strip (53, 20, 2, drawStereoFrame) },
            { "knob_reverb", knob },
            { "knob_tone", knob },
            { "knob_wet_level", knob },
            { "knob_dry_level", knob },
            { "type_selector", strip (101, 109, ParameterTable::numReverbTypes, drawSelectorFrame) },
        };
    }
} // namespace Artwork
