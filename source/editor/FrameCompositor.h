#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class CRTOverlay;

/** Puts each frame of the panel together from images, painting only what changed.

    The screen effect lies over everything and is the same from frame to frame but for its
    sweep band (120 rows) and its flicker, which takes one of two faint tints; under it, only
    the ticker moves while nobody touches a control and no station comes in. So the panel keeps
    what lies under the effect (`under`), and that with the effect but the band over it, one image
    per tint (`finished`), each brought up to date only where something beneath changed. A frame
    copies the finished image and paints the band's rows live over `under`. Every pixel comes
    from the same drawing operations as when the whole panel is painted directly, so the frame
    is the same, pixel for pixel; it costs a copy of the window where the tint changed and the
    band's rows, where painting it all cost a dozen passes over the window. */
class FrameCompositor : public juce::CachedComponentImage
{
public:
    FrameCompositor (juce::Component& panel, CRTOverlay& overlay);
    ~FrameCompositor() override;

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

private:
    struct Finished
    {
        juce::Colour tint;
        juce::Image image;
        juce::RectangleList<int> stale; // in the panel's units
    };

    void overlayMoved (juce::Rectangle<int> area);
    void startOver (float scale);
    void renderUnder (float scale);
    Finished& finishedFor (juce::Colour tint, float scale);
    void drawImage (juce::Graphics&, const juce::Image&, float scale) const;

    juce::Component& panel;
    CRTOverlay& overlay;
    juce::Image under;
    juce::RectangleList<int> staleUnder;
    std::vector<Finished> finished;
    float imageScale = 0.0f;
    juce::Rectangle<int> imageBounds;
    bool repaintingForOverlay = false;
};
