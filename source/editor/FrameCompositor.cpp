#include "editor/FrameCompositor.h"

#include "editor/CRTOverlay.h"

#include <cmath>

namespace
{
    // The flicker takes two tints; room for both and for a size change's stragglers.
    constexpr size_t tintsKept = 2;

    /** Physical pixels of a context at a scale: the panel's units times the scale, outward. */
    juce::RectangleList<int> inPixels (const juce::RectangleList<int>& areas, float scale)
    {
        juce::RectangleList<int> pixels;

        for (const auto& area : areas)
            pixels.add ((area.toFloat() * scale).getSmallestIntegerContainer());

        return pixels;
    }
} // namespace

FrameCompositor::FrameCompositor (juce::Component& panelToCompose, CRTOverlay& overlayOnTop)
    : panel (panelToCompose), overlay (overlayOnTop)
{
    overlay.onMoved = [this] (juce::Rectangle<int> area) { overlayMoved (area); };
}

FrameCompositor::~FrameCompositor()
{
    overlay.onMoved = nullptr;
}

void FrameCompositor::overlayMoved (juce::Rectangle<int> area)
{
    // What the overlay changed needs painting again, but nothing beneath it does.
    const juce::ScopedValueSetter<bool> forOverlay (repaintingForOverlay, true);
    panel.repaint (overlay.getBoundsInParent().getIntersection (area + overlay.getPosition()));
}

bool FrameCompositor::invalidateAll()
{
    return invalidate (panel.getLocalBounds());
}

bool FrameCompositor::invalidate (const juce::Rectangle<int>& area)
{
    if (! repaintingForOverlay)
    {
        staleUnder.add (area);

        for (auto& image : finished)
            image.stale.add (area);
    }

    return true;
}

void FrameCompositor::releaseResources()
{
    under = {};
    finished.clear();
    imageScale = 0.0f;
}

void FrameCompositor::paint (juce::Graphics& g)
{
    if (g.isVectorDevice() || panel.getLocalBounds().isEmpty())
    {
        panel.paintEntireComponent (g, false);
        return;
    }

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! under.isValid() || ! std::equal_to<float>() (scale, imageScale) || imageBounds != panel.getLocalBounds())
        startOver (scale);

    renderUnder (scale);

    if (! overlay.isVisible())
    {
        drawImage (g, under, scale);
        return;
    }

    auto& frame = finishedFor (overlay.flickerColour(), scale);

    // The band's rows live, everything else from the finished image of this tint.
    const auto band = overlay.visibleBandArea (scale) + overlay.getPosition();

    {
        const juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (band);
        drawImage (g, frame.image, scale);
    }

    const juce::Graphics::ScopedSaveState state (g);

    if (g.reduceClipRegion (band))
    {
        drawImage (g, under, scale);
        g.setOrigin (overlay.getPosition());
        overlay.paint (g);
    }
}

void FrameCompositor::startOver (float scale)
{
    const auto pixels = (panel.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
    under = juce::Image (juce::Image::RGB, juce::jmax (1, pixels.getWidth()), juce::jmax (1, pixels.getHeight()), false,
                         juce::SoftwareImageType());
    finished.clear();
    staleUnder = panel.getLocalBounds();
    imageScale = scale;
    imageBounds = panel.getLocalBounds();
}

void FrameCompositor::renderUnder (float scale)
{
    if (staleUnder.isEmpty())
        return;

    // Clipped in whole pixels before the scale is set, as a window clips what it repaints.
    juce::Graphics g (under);
    g.reduceClipRegion (inPixels (staleUnder, scale));
    g.addTransform (juce::AffineTransform::scale (scale));

    // The panel and its children as the window paints them, but for the overlay.
    const juce::ScopedValueSetter<bool> withoutOverlay (overlay.hidden, true);
    panel.paintEntireComponent (g, false);
    staleUnder.clear();
}

FrameCompositor::Finished& FrameCompositor::finishedFor (juce::Colour tint, float scale)
{
    auto found = std::find_if (finished.begin(), finished.end(), [tint] (const Finished& f) { return f.tint == tint; });

    if (found == finished.end())
    {
        if (finished.size() >= tintsKept)
            finished.erase (finished.begin());

        finished.push_back ({ tint, juce::Image (juce::Image::RGB, under.getWidth(), under.getHeight(), false, juce::SoftwareImageType()),
                              juce::RectangleList<int> (panel.getLocalBounds()) });
        found = std::prev (finished.end());
    }

    if (! found->stale.isEmpty())
    {
        // `under` with the overlay but its band: the band is painted live in every frame.
        juce::Graphics g (found->image);
        g.reduceClipRegion (inPixels (found->stale, scale));
        g.drawImageAt (under, 0, 0);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (overlay.getPosition());
        overlay.paintAllButTheBand (g);
        found->stale.clear();
    }

    return *found;
}

void FrameCompositor::drawImage (juce::Graphics& g, const juce::Image& image, float scale) const
{
    g.setOpacity (1.0f); // images are drawn at the opacity of the current colour
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}
