#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

/** The X server's own pixels of a rectangle of the screen, as a person sees
    them (every window that lies there, embedded plug-in windows included). */
namespace XDisplayCapture
{
    /** The display the tests run on, or null when there is none. */
    struct Connection final
    {
        Connection() : display (XOpenDisplay (nullptr)) {}
        ~Connection()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        ::Display* get() const noexcept { return display; }

        ::Display* display;

        JUCE_DECLARE_NON_COPYABLE (Connection)
    };

    inline int shiftOf (unsigned long mask)
    {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        return shift;
    }

    inline juce::uint8 channel (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;
        const auto value = (pixel & mask) >> shiftOf (mask);
        const auto maximum = mask >> shiftOf (mask);
        return (juce::uint8) ((value * 255u) / maximum);
    }

    /** Reads the screen rectangle (in screen pixels) from the root window; an
        invalid image when the rectangle is off screen or the read fails. */
    inline juce::Image grab (const Connection& display, juce::Rectangle<int> area)
    {
        auto* d = display.get();
        if (d == nullptr || area.isEmpty())
            return {};

        XImage* x = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(),
                               (unsigned int) area.getWidth(), (unsigned int) area.getHeight(),
                               AllPlanes, ZPixmap);
        if (x == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int py = 0; py < area.getHeight(); ++py)
        {
            for (int px = 0; px < area.getWidth(); ++px)
            {
                const auto pixel = XGetPixel (x, px, py);
                image.setPixelAt (px, py, juce::Colour (channel (pixel, x->red_mask),
                                                        channel (pixel, x->green_mask),
                                                        channel (pixel, x->blue_mask)));
            }
        }

        XDestroyImage (x);
        return image;
    }

    /** Sampled pixels of the picture that differ from its top-left corner: an
        empty window has none, the painted panel many. */
    inline int differingPixels (const juce::Image& picture)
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
} // namespace XDisplayCapture

// Xlib's macros would clash with names in JUCE and GoogleTest.
#undef Bool
#undef Status
#undef None
#undef True
#undef False
#undef Always
#undef Success
