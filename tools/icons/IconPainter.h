#pragma once

#include <juce_graphics/juce_graphics.h>

/** The app's icon, drawn in the editor's look at any size: a dark rounded screen with the
    purple dial scale, the six stations as cyan marks, the pink needle on the third and the
    CRT's scan lines. Drawn as vectors at each size (never a scaled bitmap), so the small sizes
    stay sharp; below 32 px the scale's fine ticks and the scan lines are left out. */
class IconPainter
{
public:
    static juce::Image paint (int size);

private:
    static void paintBody (juce::Graphics& g, juce::Rectangle<float> area);
    static void paintScale (juce::Graphics& g, juce::Rectangle<float> dial, bool fineTicks);
    static void paintNeedle (juce::Graphics& g, juce::Rectangle<float> dial);
    static void paintScanLines (juce::Graphics& g, juce::Rectangle<float> area);
};
