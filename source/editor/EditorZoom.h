#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>

/** The editor's zoom: the factor by which its 700 x 520 picture is scaled as a whole. The menu
    offers the steps; dragging a corner, where the host lets it, gives any factor in between. */
struct EditorZoom
{
    static constexpr float minimum = 0.75f, maximum = 2.0f, standard = 1.0f;
    static constexpr std::array<float, 6> steps { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };

    /** Whether a factor read from outside (a saved state, the settings file) can be used as it is. */
    static bool isValid (float zoom) noexcept { return std::isfinite (zoom) && zoom >= minimum && zoom <= maximum; }

    static float limited (float zoom) noexcept { return std::isfinite (zoom) ? juce::jlimit (minimum, maximum, zoom) : standard; }

    /** The window's size at a zoom, for a picture of the given size. */
    static juce::Rectangle<int> sizeFor (float zoom, int width, int height) noexcept
    {
        return { juce::roundToInt ((float) width * zoom), juce::roundToInt ((float) height * zoom) };
    }

    /** The zoom at which a picture fits a window, whole and in proportion. */
    static float fitting (juce::Rectangle<int> window, int width, int height) noexcept
    {
        return limited (juce::jmin ((float) window.getWidth() / (float) width, (float) window.getHeight() / (float) height));
    }

    /** "150 %" */
    static juce::String percentText (float zoom) { return juce::String (juce::roundToInt (zoom * 100.0f)) + " %"; }
};
