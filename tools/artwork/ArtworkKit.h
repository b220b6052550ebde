#pragma once

#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <vector>

/** The drawing kit shared by every image of the generator: one palette, the
    typefaces (loaded from font files, so text renders the same without a
    display and on every machine) and the small pieces that recur (brushed
    metal, printed captions, button faces, LEDs, screws, filmstrips). */
namespace Artwork
{
    // One look throughout: dark brushed metal, light print, a warm red accent.
    namespace Palette
    {
        const juce::Colour metal { 0xff2c2e31 };
        const juce::Colour metalDark { 0xff1c1d1f };
        const juce::Colour print { 0xffe8e4da };
        const juce::Colour printDim { 0xffcac6bc };
        const juce::Colour accent { 0xffff5028 };
        const juce::Colour ledOff { 0xff3a1512 };
        const juce::Colour ledOn { 0xffff2a1a };
        const juce::Colour buttonFace { 0xff222326 };
        const juce::Colour edgeLight { 0x40ffffff };
        const juce::Colour edgeDark { 0xb0000000 };
        const juce::Colour display { 0xffcfd6c4 };
        const juce::Colour warning { 0xffffc21a };
        const juce::Colour error { 0xffd8261c };
    } // namespace Palette

    enum class Face
    {
        regular,
        bold,
        condensedBold
    };

    /** Loads the typefaces from the font files in folder (Debian's
        fonts-dejavu-core); false, with the reason in error, when one is missing. */
    bool loadFonts (const juce::File& folder, juce::String& error);

    /** A font of the given face whose capital letters are capHeight pixels tall:
        their ink covers that many pixel rows (rounded) when set by caption(). */
    juce::Font font (Face face, float capHeight);

    /** Throws away the loaded typefaces (before JUCE shuts down). */
    void releaseFonts();

    /** A transparent ARGB image drawn by the software renderer. */
    juce::Image blank (int width, int height);

    /** A vertical filmstrip: frame k of frameCount drawn by drawFrame (g, k)
        into its own frameWidth x frameHeight cell. */
    juce::Image strip (int frameWidth, int frameHeight, int frameCount,
                       const std::function<void (juce::Graphics&, int)>& drawFrame);

    /** Fills area of image with horizontally brushed metal of the given tone;
        the grain comes from a fixed seed, so every run gives the same pixels. */
    void brushMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour tone, juce::int64 seed);

    /** A dialog plate: darker brushed metal over area, lit from the top,
        framed by a light border with a dark inner line. */
    void plate (juce::Image& image, juce::Rectangle<int> area, juce::int64 seed);

    /** A single line of text justified in area, in the given colour, its
        baseline on a whole pixel row; logged for the legibility check. */
    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                  const juce::Font& font, juce::Colour colour,
                  juce::Justification justification = juce::Justification::centred);

    /** A dark rounded push-button face; pressed sinks it and darkens it. */
    void buttonFace (juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed);

    using LabelDrawer = std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>;

    /** A two-frame push button strip (normal, pressed): a face inset into each
        frame, and a label drawn by drawLabel into the face, bright normally and
        dimmed (and sunk) when pressed. */
    juce::Image pushButton (int width, int height, juce::Point<float> inset, float corner, const LabelDrawer& drawLabel);

    /** A push button strip whose label is a line of text. */
    juce::Image textButton (int width, int height, juce::Point<float> inset, float corner,
                            const juce::String& text, const juce::Font& font);

    /** A round LED with a bezel, lit or dark. */
    void led (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit);

    /** The maker's mark: a stroked Z inside a ring, size pixels across. */
    void makerMark (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour colour);

    /** A countersunk screw head. */
    void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

    /** A right-pointing (direction 1) or left-pointing (-1) filled triangle centred in area. */
    void triangle (juce::Graphics& g, juce::Rectangle<float> area, int direction, juce::Colour colour);
} // namespace Artwork
