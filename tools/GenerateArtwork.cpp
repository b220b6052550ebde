// Draws every image of the user interface and writes them as PNG files:
//   solmira_artwork <outputFolder> [--preview <file.png>]
// The checked-in resources/images/*.png are this program's output; the
// ArtworkIsUpToDate test runs it again and compares the files byte for byte.
// Text comes from the DejaVu font files (Debian's fonts-dejavu-core), loaded
// from memory, so the pixels do not depend on a display or on fontconfig.

#include "artwork/Artwork.h"
#include "artwork/ArtworkKit.h"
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

int run (const juce::StringArray& args)
{
    const bool previewAsked = args.size() == 3 && args[1] == "--preview";
    if (args.size() != 1 && ! previewAsked)
    {
        std::cerr << "usage: solmira_artwork <outputFolder> [--preview <file.png>]\n";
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
