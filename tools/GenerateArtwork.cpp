// Draws every image of the user interface and writes them as PNG files:
//   solmira_artwork <outputFolder> [--preview <file.png>] [--report]
// The checked-in resources/images/*.png are this program's output; the
// ArtworkIsUpToDate test runs it again and compares the files byte for byte.
// Before writing, it measures every printed text on the finished pixels and
// fails when one is too small or too faint to read at the panel's real size;
// --report lists every text's measures.
// Text comes from the DejaVu font files (Debian's fonts-dejavu-core), loaded
// from memory, so the pixels do not depend on a display or on fontconfig.

#include "tools/artwork/Artwork.h"
#include "tools/artwork/ArtworkKit.h"
#include "tools/artwork/Legibility.h"
#include <juce_events/juce_events.h>
#include <iostream>

namespace
{
const char* const fontFolder = "/usr/share/fonts/truetype/dejavu";

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return false;
    out.flush();
    return out.getStatus().wasOk();
}

juce::String whereDrawn (const Artwork::ImageSet& images, const Artwork::PrintedText& text)
{
    for (const auto& named : images)
        if (named.image == text.image)
            return text.frame == named.image.getBounds()
                       ? named.name
                       : named.name + " frame " + juce::String (text.frame.getY() / text.frame.getHeight());
    return "(an image not written)";
}

/** Measures every text printed on images; false when one is not legible. */
bool checkLegibility (const Artwork::ImageSet& images, bool report)
{
    bool allLegible = true;
    int fewestCapRows = 1000, fewestFigureRows = 1000;
    double lowestContrast = 1000.0;
    const auto texts = Artwork::takePrintedTexts();
    for (const auto& text : texts)
    {
        const auto measure = Artwork::measureText (text);
        const auto fault = Artwork::legibilityFault (measure);
        const auto line = whereDrawn (images, text) + " \"" + text.text + "\": capitals " + juce::String (measure.capRows)
                          + " rows, contrast " + juce::String (measure.contrast, 2) + ":1 (ink "
                          + measure.ink.toDisplayString (false) + " on " + measure.ground.toDisplayString (false) + ")";
        if (fault.isNotEmpty())
        {
            allLegible = false;
            std::cerr << "solmira_artwork: illegible text: " << line << ": " << fault << "\n";
        }
        else if (report)
        {
            std::cout << line << "\n";
        }
        auto& fewest = measure.figuresOnly ? fewestFigureRows : fewestCapRows;
        fewest = juce::jmin (fewest, measure.capRows);
        lowestContrast = juce::jmin (lowestContrast, measure.contrast);
    }
    std::cout << texts.size() << " printed texts: capitals over at least " << fewestCapRows << " rows (figures "
              << fewestFigureRows << "), contrast at least " << juce::String (lowestContrast, 2) << ":1\n";
    return allLegible && ! texts.empty();
}

int run (juce::StringArray args)
{
    const bool report = args.contains ("--report");
    args.removeString ("--report");
    const bool previewAsked = args.size() == 3 && args[1] == "--preview";
    if (args.size() != 1 && ! previewAsked)
    {
        std::cerr << "usage: solmira_artwork <outputFolder> [--preview <file.png>] [--report]\n";
        return 2;
    }

    juce::String error;
    if (! Artwork::loadFonts (juce::File (fontFolder), error))
    {
        std::cerr << "solmira_artwork: " << error << " (install fonts-dejavu-core)\n";
        return 1;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    if (! folder.createDirectory())
    {
        std::cerr << "solmira_artwork: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto images = Artwork::everyImage();
    if (! checkLegibility (images, report))
        return 1;
    for (const auto& named : images)
    {
        if (! writePng (named.image, folder.getChildFile (named.name + ".png")))
        {
            std::cerr << "solmira_artwork: cannot write " << named.name << ".png\n";
            return 1;
        }
    }

    if (previewAsked)
    {
        const auto panel = juce::File::getCurrentWorkingDirectory().getChildFile (args[2]);
        const auto views = panel.getSiblingFile (panel.getFileNameWithoutExtension() + "-views.png");
        if (! panel.getParentDirectory().createDirectory()
            || ! writePng (Artwork::panelPreview (images), panel)
            || ! writePng (Artwork::viewsPreview (images), views))
        {
            std::cerr << "solmira_artwork: cannot write the preview " << panel.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // No message loop and no display: the software renderer needs neither.
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (args);
        Artwork::releaseFonts();
    }
    return result;
}
