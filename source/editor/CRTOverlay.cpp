/*
 * Paints a translucent screen effect over the editor and animates it on a 33 ms tick that moves
 * the sweep band and draws a new flicker level. Each tick either repaints or, when onMoved is set,
 * reports only what changed. Painting lays down the scan lines, then the band, then a finishing
 * layer of flicker, glow and vignette. That layer comes from a small cache keyed by tint, bounds
 * and scale, which resized empties. visibleBandArea finds the band's painted rows by rendering the
 * band into a one-pixel column.
 */
#include "editor/CRTOverlay.h"
#include "editor/ScannerPalette.h"

#include <cmath>
#include <functional>

CRTOverlay::CRTOverlay()
{
    // Clicks pass through to the controls beneath. The timer runs until tickOnOwnersClock stops
    // it.
    setInterceptsMouseClicks (false, false);
    startTimer (33);
}

void CRTOverlay::timerCallback()
{
    // Taken before the move, so that the report covers both where the band was and where it now
    // is.
    const auto bandBefore = bandArea();
    const auto tintBefore = flickerColour();

    sweepPosition += 2.0f;

    // The band leaves the bottom with room to spare, then starts again just above the top.
    if (sweepPosition > (float) getHeight() + 160.0f)
        sweepPosition = -40.0f;

    // Uniform in 0.8 to 1.2.
    flickerLevel = rng.nextFloat() * 0.4f + 0.8f;

    if (onMoved == nullptr)
        repaint();
    else
        onMoved (flickerColour() != tintBefore ? getLocalBounds() : bandBefore.getUnion (bandArea()));
}

juce::Rectangle<int> CRTOverlay::bandArea() const
{
    // The same centre paintSweepBand uses. For height 520 and position 700: 700 mod 640 = 60,
    // centre 20, rows 0 to 120, widened to -1 to 121.
    const auto c = std::fmod (sweepPosition, (float) getHeight() + 120.0f) - 40.0f;
    return juce::Rectangle<float> (0.0f, c - 20.0f, (float) getWidth(), 120.0f).getSmallestIntegerContainer().expanded (0, 1);
}

juce::Rectangle<int> CRTOverlay::visibleBandArea (float scale)
{
    // Rows in physical pixels, at least one: height 520 at scale 1.5 gives 780.
    const auto rows = juce::jmax (1, (int) std::ceil ((float) getHeight() * scale));
    juce::Image column (juce::Image::ARGB, 1, rows, true, juce::SoftwareImageType());

    {
        juce::Graphics g (column);
        g.addTransform (juce::AffineTransform::scale (scale));
        // A width of 1/scale units covers exactly one pixel once scaled.
        paintSweepBand (g, 1.0f / scale, (float) getHeight());
    }

    int first = rows, last = -1;
    const juce::Image::BitmapData pixels (column, juce::Image::BitmapData::readOnly);

    // Only the first and last rows with any non-zero pixel are kept, so the result is one span
    // from the first to the last.
    for (int y = 0; y < rows; ++y)
        if (pixels.getPixelColour (0, y).getARGB() != 0)
        {
            first = juce::jmin (first, y);
            last = y;
        }

    // Nothing visible at this position: an empty rectangle.
    if (last < 0)
        return {};

    // Back from pixels to units, outward with a spare row, and never outside bandArea.
    return juce::Rectangle<float> (0.0f, (float) first / scale, (float) getWidth(), (float) (last + 1 - first) / scale)
        .getSmallestIntegerContainer()
        .expanded (0, 1)
        .getIntersection (bandArea());
}

void CRTOverlay::paint (juce::Graphics& g)
{
    // Set while a compositor renders what lies beneath, so that rendering leaves the overlay out.
    if (hidden)
        return;

    const auto area = getLocalBounds();

    paintScanLines (g, area.getWidth(), area.getHeight());
    paintSweepBand (g, (float) area.getWidth(), (float) area.getHeight());
    paintFinish (g, area);
}

void CRTOverlay::paintAllButTheBand (juce::Graphics& g)
{
    const auto area = getLocalBounds();
    paintScanLines (g, area.getWidth(), area.getHeight());
    paintFinish (g, area);
}

void CRTOverlay::paintFinish (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Vector devices, and frames with the cache off, get the fills themselves rather than a bitmap
    // layer.
    if (useGradientCache && ! g.isVectorDevice())
    {
        finishingLayerFor (flickerColour(), g.getInternalContext().getPhysicalPixelScaleFactor()).draw (g);
    }
    else
    {
        paintFlicker (g, area);
        paintCentreGlow (g, area);
        paintVignette (g, area);
    }
}

void CRTOverlay::resized()
{
    finishingLayers.clear();
}

juce::Colour CRTOverlay::flickerColour() const
{
    return ScannerPalette::white().withAlpha (flickerLevel * 0.006f);
}

const SparseLayer& CRTOverlay::finishingLayerFor (juce::Colour flicker, float scale)
{
    // The flicker, the centre glow and the vignette, blended one over the other once into a
    // layer of their own, which the frame then blends in one pass. The flicker's colour takes
    // only a couple of alpha bytes (1 and 2), so a layer is kept for each one met.
    for (const auto& [colour, layer] : finishingLayers)
        if (colour == flicker && layer.getBounds() == getLocalBounds() && std::equal_to<float>() (layer.getScale(), scale))
            return layer;

    // At most four layers are held; the oldest is dropped to make room.
    if (finishingLayers.size() >= 4)
        finishingLayers.erase (finishingLayers.begin());

    const auto area = getLocalBounds();
    // The flicker is filled inline because the painter captures only the colour and the area.
    finishingLayers.emplace_back (flicker, renderLayer (area, scale,
                                                        [flicker, area] (juce::Graphics& g)
                                                        {
                                                            g.setColour (flicker);
                                                            g.fillRect (area);
                                                            paintCentreGlow (g, area);
                                                            paintVignette (g, area);
                                                        }));
    return finishingLayers.back().second;
}

SparseLayer CRTOverlay::renderLayer (juce::Rectangle<int> area, float scale, const std::function<void (juce::Graphics&)>& paintLayer)
{
    // An empty area gives an empty layer. Otherwise the size rounds up to whole pixels: 700 × 1.25
    // = 875 and 520 × 1.25 = 650.
    if (area.isEmpty())
        return {};

    // Filling a cleared image stores the gradient's own premultiplied pixels, which then
    // blend onto the screen exactly as the gradient fill would.
    juce::Image layer (juce::Image::ARGB, (int) std::ceil ((float) area.getWidth() * scale),
                       (int) std::ceil ((float) area.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (layer);
    g.addTransform (juce::AffineTransform::scale (scale));
    paintLayer (g);
    return SparseLayer (layer, scale);
}

void CRTOverlay::paintScanLines (juce::Graphics& g, int width, int height)
{
    // A dark row one unit high on every third unit: rows 0, 3, 6 and so on.
    for (int y = 0; y < height; y += 3)
    {
        g.setColour (ScannerPalette::black (0x1F));
        g.fillRect (0, y, width, 1);
    }
}

void CRTOverlay::paintSweepBand (juce::Graphics& g, float width, float height)
{
    // The centre c runs from -40 up to just under height + 80. The gradient spans c - 20 to c +
    // 100 and is brightest at its middle, c + 40.
    const auto m = std::fmod (sweepPosition, height + 120.0f);
    const auto c = m - 40.0f;

    juce::ColourGradient band (ScannerPalette::white (0x00), 0.0f, c - 20.0f, ScannerPalette::white (0x00), 0.0f, c + 100.0f, false);
    band.addColour (0.4, ScannerPalette::deepPurple (0x03));
    band.addColour (0.5, ScannerPalette::white (0x06));
    band.addColour (0.6, ScannerPalette::deepPurple (0x03));
    g.setGradientFill (band);
    g.fillRect (juce::Rectangle<float> (0.0f, c - 20.0f, width, 120.0f));
}

void CRTOverlay::paintFlicker (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (flickerColour());
    g.fillRect (area);
}

void CRTOverlay::paintCentreGlow (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto centre = area.toFloat().getCentre();
    g.setGradientFill (
        juce::ColourGradient (ScannerPalette::deepPurple (0x04), centre.x, centre.y, ScannerPalette::deepPurple (0x00), 0.0f, 0.0f, true));
    g.fillRect (area);
}

void CRTOverlay::paintVignette (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto centre = area.toFloat().getCentre();
    // Clear out to 65 % of the centre-to-corner distance, then darkening to 0x33 at 90 % and to
    // 0x80 at the corners.
    juce::ColourGradient vignette (ScannerPalette::black (0x00), centre.x, centre.y, ScannerPalette::black (0x80), 0.0f, 0.0f, true);
    vignette.addColour (0.65, ScannerPalette::black (0x00));
    vignette.addColour (0.9, ScannerPalette::black (0x33));
    g.setGradientFill (vignette);
    g.fillRect (area);
}
