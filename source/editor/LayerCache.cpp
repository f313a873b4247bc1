/*
 * Renders the layer into an opaque image laid on the window's physical pixel grid. It renders
 * again only when the bounds, origin or scale change, then copies the image back one to one.
 */
#include "editor/LayerCache.h"

#include <cmath>

void LayerCache::draw (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Point<int> origin, const Painter& paintBackdrop,
                       const Painter& paintLayer)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // Any difference in scale, however small, renders again. The first call always renders because
    // the default image is invalid.
    if (! image.isValid() || imageBounds != bounds || imageOrigin != origin || ! std::equal_to<float>() (imageScale, scale))
    {
        // Example: bounds 0,0,100,50 at origin (10,5) and scale 1.5 give 15,7.5 to 165,82.5,
        // rounded out to x 15, y 7, 150 by 76. jmax keeps an empty layer at one pixel.
        physicalArea = ((bounds + origin).toFloat() * scale).getSmallestIntegerContainer();
        image = juce::Image (juce::Image::RGB, juce::jmax (1, physicalArea.getWidth()), juce::jmax (1, physicalArea.getHeight()), true,
                             juce::SoftwareImageType());
        juce::Graphics layer (image);
        layer.addTransform (juce::AffineTransform::translation (origin.toFloat())
                                .scaled (scale)
                                .translated ((float) -physicalArea.getX(), (float) -physicalArea.getY()));

        if (paintBackdrop != nullptr)
            paintBackdrop (layer);

        paintLayer (layer);
        imageBounds = bounds;
        imageOrigin = origin;
        imageScale = scale;
    }

    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f); // images are drawn at the opacity of the current colour
    g.drawImageTransformed (
        image,
        juce::AffineTransform::translation (physicalArea.getPosition().toFloat()).scaled (1.0f / scale).translated (-origin.toFloat()));
}
