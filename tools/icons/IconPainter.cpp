/*
 * Renders the application icon as vector shapes into a transparent square ARGB image of any pixel
 * size. paint runs the layers in a fixed order: the rounded body, then the dial's baseline with
 * its ticks and station marks, then the needle over them, and last the scan lines. The scan lines'
 * clip reduction stays on the context, so that layer must come after everything else. All geometry
 * scales with the image width, with minimum stroke sizes so that thin lines still show at 16 px.
 */
#include "IconPainter.h"

#include "editor/ScannerPalette.h"

namespace
{
    constexpr int numStations = 6;
    // Where the needle rests: the third station's mark, as the editor's dial opens near it.
    constexpr int needleStation = 2;
    // Sizes from 32 up get the fine ticks and the scan lines; 16, 22 and 24 get neither.
    constexpr int smallestWithDetail = 32;

    float cornerOf (juce::Rectangle<float> area)
    {
        return area.getWidth() * 0.18f;
    }

    float stationX (juce::Rectangle<float> dial, int station)
    {
        // Centres a station in its sixth of the dial: at 32 px the dial starts at 5.12 and is
        // 21.76 wide, so station 2 sits at 5.12 + 21.76 × 2.5 / 6 ≈ 14.19.
        return dial.getX() + dial.getWidth() * ((float) station + 0.5f) / (float) numStations;
    }
} // namespace

juce::Image IconPainter::paint (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const auto area = juce::Rectangle<float> ((float) size, (float) size);
    const auto detailed = size >= smallestWithDetail;

    paintBody (g, area);
    const auto dial = area.reduced (area.getWidth() * 0.16f).withSizeKeepingCentre (area.getWidth() * 0.68f, area.getHeight() * 0.36f);
    paintScale (g, dial, detailed);
    paintNeedle (g, dial);

    if (detailed)
        paintScanLines (g, area);

    return image;
}

void IconPainter::paintBody (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto corner = cornerOf (area);
    const auto border = juce::jmax (1.0f, area.getWidth() * 0.045f);
    // Inset by half the stroke so that the border, drawn centred on this outline, stays inside the
    // image; at 16 px the stroke is raised from 0.72 to 1.
    const auto inner = area.reduced (border * 0.5f);

    g.setGradientFill (juce::ColourGradient (ScannerPalette::grid(), inner.getCentreX(), inner.getY(), ScannerPalette::screen(),
                                             inner.getCentreX(), inner.getBottom(), false));
    g.fillRoundedRectangle (inner, corner);
    g.setColour (ScannerPalette::purple());
    g.drawRoundedRectangle (inner, corner, border);
}

void IconPainter::paintScale (juce::Graphics& g, juce::Rectangle<float> dial, bool fineTicks)
{
    const auto line = juce::jmax (1.0f, dial.getWidth() * 0.025f);
    const auto baseline = dial.getBottom() - line;

    g.setColour (ScannerPalette::deepPurple());
    g.fillRect (dial.getX(), baseline, dial.getWidth(), line);

    if (fineTicks)
    {
        constexpr int numTicks = 25;
        g.setColour (ScannerPalette::purple (0xB0));

        for (int tick = 0; tick < numTicks; ++tick)
        {
            const auto x = dial.getX() + dial.getWidth() * (float) tick / (float) (numTicks - 1);
            // Every fourth tick is drawn twice as tall, which is 7 of the 25 ticks counting both
            // ends.
            const auto height = dial.getHeight() * (tick % 4 == 0 ? 0.45f : 0.22f);
            g.fillRect (x - line * 0.25f, baseline - height, line * 0.5f, height);
        }
    }

    const auto mark = juce::jmax (2.0f, dial.getWidth() * 0.07f);

    for (int station = 0; station < numStations; ++station)
    {
        g.setColour (ScannerPalette::cyan());
        g.fillEllipse (juce::Rectangle<float> (mark, mark).withCentre ({ stationX (dial, station), dial.getY() + mark * 0.5f }));
    }
}

void IconPainter::paintNeedle (juce::Graphics& g, juce::Rectangle<float> dial)
{
    const auto x = stationX (dial, needleStation);
    const auto width = juce::jmax (1.0f, dial.getWidth() * 0.04f);
    const auto top = dial.getY() - dial.getHeight() * 0.35f;
    const auto bottom = dial.getBottom() + dial.getHeight() * 0.35f;

    // The glow first, then the needle's core on it.
    g.setColour (ScannerPalette::pink (0x50));
    g.fillRoundedRectangle (x - width * 1.5f, top, width * 3.0f, bottom - top, width);
    g.setColour (ScannerPalette::pink());
    g.fillRoundedRectangle (x - width * 0.5f, top, width, bottom - top, width * 0.5f);
}

void IconPainter::paintScanLines (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Stripes are pitch tall with equal gaps. At 32 px, 32 / 64 = 0.5 is raised to 2, giving 8
    // stripes; at 256 px the pitch is 4, giving 32 stripes.
    const auto pitch = juce::jmax (2.0f, area.getHeight() / 64.0f);
    juce::Path screen;
    screen.addRoundedRectangle (area, cornerOf (area));
    g.reduceClipRegion (screen);
    g.setColour (ScannerPalette::black (0x30));

    for (auto y = area.getY(); y < area.getBottom(); y += pitch * 2.0f)
        g.fillRect (area.getX(), y, area.getWidth(), pitch);
}
