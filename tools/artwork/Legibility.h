#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

/** The check that keeps every printed text readable at the panel's real size:
    caption() logs each text it draws onto the image of the innermost
    PrintSheet, and measureText() reads that text's size and contrast back
    from the finished pixels. */
namespace Artwork
{
    /** Where a caption went and how it was set. */
    struct PrintedText
    {
        juce::Image image;            // shares the pixels, so it is read once finished
        juce::Image underlay;         // what the image is laid over in the editor, or invalid
        juce::Rectangle<int> frame;   // the cell of image that the text was drawn into
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;  // in the cell's coordinates
        juce::Justification justification { juce::Justification::centred };
    };

    /** While one exists, caption() logs every text it draws as printed onto
        frame of image (the whole image by default), laid over underlay. */
    class PrintSheet
    {
    public:
        explicit PrintSheet (const juce::Image& image, juce::Rectangle<int> frame = {}, const juce::Image& underlay = {});
        ~PrintSheet();

    private:
        PrintSheet* outer;
        PrintedText where;

        friend void logPrintedText (const juce::String&, const juce::Font&, juce::Rectangle<float>, juce::Justification);
        JUCE_DECLARE_NON_COPYABLE (PrintSheet)
    };

    /** Called by caption(); does nothing outside a PrintSheet. */
    void logPrintedText (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                         juce::Justification justification);

    /** Every text logged since the last call, in drawing order. */
    std::vector<PrintedText> takePrintedTexts();

    /** The single line of text as caption() sets it: the line cut at the area's
        width, justified, and its baseline moved onto a whole pixel row so
        that hinted capitals keep the height their font names. */
    juce::GlyphArrangement arrangeText (const juce::String& text, const juce::Font& font,
                                        juce::Rectangle<float> area, juce::Justification justification);

    /** What a reader sees of a printed text, measured from pixels. Ink is the
        text drawn alone onto a transparent layer; solid ink is where that
        layer is at least half covered. */
    struct TextMeasure
    {
        bool complete = false;      // every character fitted into the area, all ink inside the frame
        bool onOpaque = false;      // the panel under the text has no transparent pixel
        int capRows = 0;            // pixel rows holding solid ink of its capitals and figures
        bool figuresOnly = false;   // a scale figure: digits only
        juce::Colour ink, ground;   // mean of the finished panel over the solid ink / around it in the box
        double contrast = 0.0;      // WCAG contrast ratio of ink against ground
        juce::Rectangle<int> box;   // the ink's bounds, in image coordinates
    };

    TextMeasure measureText (const PrintedText& printed);

    /** WCAG relative luminance of an sRGB colour, and the contrast ratio of two. */
    double relativeLuminance (juce::Colour colour);
    double contrastRatio (juce::Colour a, juce::Colour b);

    // The least a printed text may have: capitals over this many pixel rows
    // (scale figures one less), at this contrast against the panel.
    constexpr int minimumCapRows = 7;
    constexpr int minimumFigureRows = 6;
    constexpr double minimumContrast = 4.5;

    /** Empty when measure meets the limits above; otherwise why not. */
    juce::String legibilityFault (const TextMeasure& measure);
} // namespace Artwork
