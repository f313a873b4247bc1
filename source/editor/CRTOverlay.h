#pragma once

#include "editor/SparseLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

/** A transparent screen effect over the whole editor: scan lines, a rolling sweep band,
    a faint flicker, a centre glow and a vignette. It lets every mouse click through. */
class CRTOverlay : public juce::Component, private juce::Timer
{
public:
    CRTOverlay();

    void paint (juce::Graphics&) override;

    /** One 33 ms tick: moves the sweep band down, draws a new flicker level, repaints. */
    void timerCallback() override;

    void resized() override;

    /** Stops its own timer: its owner calls timerCallback on a 33 ms clock it shares (one wake-up
        and one repaint of the window a frame instead of two). */
    void tickOnOwnersClock() { stopTimer(); }

    float sweepPosition = 0.0f;
    float flickerLevel = 1.0f;

    /** The tint the flicker lays over the whole window: white at an alpha byte of 1 or 2. */
    juce::Colour flickerColour() const;

    /** The rows the sweep band can touch at its current position (whole units, a row to spare). */
    juce::Rectangle<int> bandArea() const;

    /** The rows the band changes at all when painted at a scale (in whole units): its faint
        ends round to nothing. Found by painting it one pixel wide: it is the same along a row. */
    juce::Rectangle<int> visibleBandArea (float scale);

    /** Everything but the band, in the order the full effect paints it: the scan lines, then
        the flicker, glow and vignette. Where the band draws nothing this is the whole effect. */
    void paintAllButTheBand (juce::Graphics&);

    /** When set, a tick reports what it changed here instead of repainting: the rows the band
        left and entered, or the whole overlay when the flicker's tint changed. */
    std::function<void (juce::Rectangle<int>)> onMoved;

    /** While set, the overlay paints nothing (what lies beneath it is being rendered). */
    bool hidden = false;

    /** The flicker, centre glow and vignette are blended into one layer per flicker colour,
        size and scale, and the layer blended over the frame in one pass (within one unit per
        channel of filling them one after the other). Off, every frame fills them. */
    bool useGradientCache = true;

private:
    void paintScanLines (juce::Graphics&, int width, int height);
    void paintSweepBand (juce::Graphics&, float width, float height);
    void paintFlicker (juce::Graphics&, juce::Rectangle<int> area);
    static void paintCentreGlow (juce::Graphics&, juce::Rectangle<int> area);
    static void paintVignette (juce::Graphics&, juce::Rectangle<int> area);

    void paintFinish (juce::Graphics&, juce::Rectangle<int> area);
    const SparseLayer& finishingLayerFor (juce::Colour flicker, float scale);
    static SparseLayer renderLayer (juce::Rectangle<int> area, float scale, const std::function<void (juce::Graphics&)>& paintLayer);

    juce::Random rng;
    std::vector<std::pair<juce::Colour, SparseLayer>> finishingLayers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CRTOverlay)
};
