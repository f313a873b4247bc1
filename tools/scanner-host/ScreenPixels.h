#pragma once

#include <juce_graphics/juce_graphics.h>

/** The screen's pixels, as the window system gives them: one implementation per window system
    in tools/scanner-host/platform (Xlib on Linux, GDI on Windows, which under Wine is what Wine's
    display shows). */
class ScreenPixels
{
public:
    /** Must run before the framework is initialised: on Linux it needs an X display and readies
        Xlib for the framework's threads. */
    static bool prepare (juce::String& error);

    /** The pixels of an area of the screen; an invalid image when they cannot be read. */
    static juce::Image grab (juce::Rectangle<int> area);

    /** An RGB picture from packed 0xRRGGBB pixels, as GDI and Xlib both give them. */
    template <typename PixelAt>
    static juce::Image pictureOf (int width, int height, PixelAt&& pixelAt)
    {
        juce::Image image (juce::Image::RGB, width, height, false);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const auto pixel = (juce::uint32) pixelAt (x, y);
                image.setPixelAt (
                    x, y,
                    juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
            }

        return image;
    }
};
