#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

/** A rounded panel in the editor's neon look: filled, then outlined by a purple glow drawn as
    strokes from the widest and faintest to the finest and brightest. */
class NeonPanel
{
public:
    struct Stroke
    {
        juce::uint8 alpha; // of the palette's purple
        float width;
        float inset = 0.0f; // the stroke's outline, this far inside the panel's
    };

    static void paint (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour fill,
                       std::initializer_list<Stroke> glow);
};
