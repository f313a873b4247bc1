/*
 * Draws the radio's dial display: a scale labelled 88 to 110 with station markers, a needle, the
 * frequency, the station's name and an eight-bar signal meter. A timer reads the followed
 * readouts, eases the shown dial toward theirs, and repaints only when something visible changed.
 * It tells a screen reader when the spoken text changes too. Painting splits into a part that
 * depends on size alone (panel and scale marks), cached in a LayerCache when allowed, and moving
 * parts painted on every repaint from the layout geometryFor computes. A weakly received name may
 * be struck by a random bar, switched by noise drawn on each tick.
 */
#include "editor/RadioDisplay.h"

#include "editor/NeonPanel.h"
#include "editor/ScannerPalette.h"

#include "editor/ScannerFonts.h"
#include "engine/StationTable.h"

namespace
{
    // A station counts as received above this strength.
    constexpr float receivedStrength = 0.1f;
    // Weak stations break up below this strength.
    constexpr float breakUpBelow = 0.6f;
    constexpr int numBars = 8;

    // Bar b lights from strength (b + 1) / 8: bar 0 at 0.125, bar 7 only at 1.0.
    float barLevel (int bar) noexcept
    {
        return (float) (bar + 1) * 0.125f;
    }

    // Text too wide for its area ends in an ellipsis instead of spilling over.
    void drawCentred (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
    {
        g.drawText (text, area, juce::Justification::centred, true);
    }
} // namespace

RadioDisplay::RadioDisplay (const EngineReadouts& readoutsToFollow) : readouts (readoutsToFollow)
{
    setTitle ("RADIO");
    setInterceptsMouseClicks (false, false); // it takes no input: a click is one on the window's background
    // 41 ms is about 24 ticks a second.
    startTimer (41);
}

void RadioDisplay::timerCallback()
{
    // The shown values from before this tick, and whether the break-up bar was showing, are kept
    // for showsSomethingNew to compare against.
    const auto previousDial = displayDial, previousStrength = displayStrength;
    const auto previousStation = displayStation;
    const auto hadBreakUp = drawsBreakUp();

    // Moves 15% of the remaining distance each tick: from 0.2 toward 0.6 the dial shows 0.26, then
    // 0.311. It never lands exactly, so the needle's repaints end once a step falls below
    // showsSomethingNew's threshold.
    displayDial = displayDial + (readouts.currentDial.load() - displayDial) * 0.15f;
    displayStrength = readouts.signalStrength.load();
    displayStation = readouts.currentStation.load();
    // Fresh noise every tick, so while a weak station is received the break-up bar comes and goes
    // at random.
    glitchNoise = glitchRandom.nextFloat();

    // With nothing new to show, the display does not repaint at the timer's rate while idle.
    if (! showsSomethingNew (previousDial, previousStrength, previousStation, hadBreakUp))
        return;

    repaint();

    // What a screen reader hears changes only with what the display shows.
    if (spokenText (displayDial, displayStation, displayStrength) != spokenText (previousDial, previousStation, previousStrength))
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

bool RadioDisplay::drawsBreakUp() const noexcept
{
    // The same test paintStationName uses for its bar.
    return isReceived (displayStation, displayStrength) && displayStrength < breakUpBelow && glitchNoise > 0.5f;
}

bool RadioDisplay::showsSomethingNew (float previousDial, float previousStrength, int previousStation, bool hadBreakUp) const noexcept
{
    // The needle is drawn with subpixel precision; a move of 1/64 of a pixel at the largest
    // zoom (and scale 2) still counts.
    const auto needleMove = std::abs (displayDial - previousDial) * juce::jmax (1.0f, (float) getWidth()) * 8.0f;

    // Example: at width 400, a dial step of 0.00001 gives 0.00001 × 400 × 8 = 0.032, above 1/64 ≈
    // 0.0156, so it repaints. Any change in strength or station repaints too. hadBreakUp forces
    // one more repaint after the bar stops, so the bar is painted away.
    return needleMove >= 1.0f / 64.0f || ! std::equal_to<float>() (displayStrength, previousStrength) || displayStation != previousStation
           || hadBreakUp || drawsBreakUp();
}

juce::String RadioDisplay::spokenText (float dial, int station, float strength)
{
    // The outer test picks "no station" for the spoken text, so shownName's "[ SCANNING... ]" is
    // never spoken.
    return frequencyText (dial) + " MHz, " + (isReceived (station, strength) ? shownName (station, strength) : juce::String ("no station"));
}

// Role label with no actions. Setting the value does nothing, and each query reads the display's
// current shown values through the reference SpokenValue holds.
std::unique_ptr<juce::AccessibilityHandler> RadioDisplay::createAccessibilityHandler()
{
    // Read-only text: the frequency and the station in reach, as the display shows them.
    struct SpokenValue : public juce::AccessibilityTextValueInterface
    {
        explicit SpokenValue (const RadioDisplay& d) : display (d) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            return spokenText (display.displayDial, display.displayStation, display.displayStrength);
        }
        void setValueAsString (const juce::String&) override {}
        const RadioDisplay& display;
    };

    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::label, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<SpokenValue> (*this) });
}

RadioDisplay::Geometry RadioDisplay::geometryFor (float w, float h) noexcept
{
    // Example for 400 by 120: content 376 by 104, scale 52 high ending at 60, a gap of 6, readouts
    // from 66 and 46 high. Margins are 12 at the sides and 8 at top and bottom, and jmax keeps a
    // tiny window at zero size.
    Geometry geo;
    geo.contentWidth = juce::jmax (w - 24.0f, 0.0f);
    geo.contentHeight = juce::jmax (h - 16.0f, 0.0f);
    geo.scaleHeight = juce::jmin (0.5f * geo.contentHeight, geo.contentHeight);
    geo.scaleBottom = 8.0f + geo.scaleHeight;

    const auto gap = juce::jmin (geo.contentHeight - geo.scaleHeight, 6.0f);
    geo.readoutTop = geo.scaleBottom + gap;
    geo.readoutHeight = geo.contentHeight - geo.scaleHeight - gap;

    // The frequency takes 35% of the content width (131.6 in the example), the name 45% of the
    // rest (109.98), and the meter what remains (134.42).
    geo.frequencyWidth = juce::jmin (geo.contentWidth, 0.35f * geo.contentWidth);
    geo.nameLeft = 12.0f + geo.frequencyWidth;
    geo.nameWidth = juce::jmin (geo.contentWidth - geo.frequencyWidth, 0.45f * (geo.contentWidth - geo.frequencyWidth));
    geo.meterLeft = geo.nameLeft + geo.nameWidth;
    geo.meterWidth = geo.contentWidth - geo.frequencyWidth - geo.nameWidth;

    // Bars are an eighth-wider than... rather: a bar is at most 8 wide and spaced 1.5 widths
    // apart. The eight bars span 7 steps plus one width, and meterStart centres them in the meter
    // column: 274.79 in the example, for a span of 92.
    geo.barWidth = juce::jmin (geo.meterWidth / 12.0f, 8.0f);
    geo.barStep = 1.5f * geo.barWidth;
    geo.meterTotal = 8.0f * geo.barStep - 0.5f * geo.barWidth;
    geo.meterStart = 0.5f * geo.meterWidth + geo.meterLeft - 0.5f * geo.meterTotal;
    return geo;
}

juce::String RadioDisplay::frequencyText (float dial)
{
    // Formatted with one decimal place.
    return juce::String (megahertzOfDial (dial), 1);
}

bool RadioDisplay::isReceived (int station, float strength) noexcept
{
    // A station index out of the table's range, such as -1, never counts as received. That keeps
    // the stationTable lookups in shownName and paintStationName in range.
    return station >= 0 && station < numStations && strength > receivedStrength;
}

int RadioDisplay::litBars (float strength) noexcept
{
    // Counts the bars whose level the strength reaches: 0.3 lights bars 0 and 1, and 0.1 lights
    // none.
    int lit = 0;

    for (int bar = 0; bar < numBars; ++bar)
        lit += strength >= barLevel (bar) ? 1 : 0;

    return lit;
}

juce::String RadioDisplay::shownName (int station, float strength)
{
    return isReceived (station, strength) ? stationTable[(size_t) station].name : juce::String ("[ SCANNING... ]");
}

void RadioDisplay::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto geo = geometryFor (w, h);

    // The panel and the scale's marks depend on the size alone; the rest moves.
    if (useStaticLayerCache && LayerCache::canDrawInto (g))
    {
        // getPosition is the origin, so the cached pixels line up with the window's grid. The
        // backdrop is painted under the layer in the image. The lambda copies w, h and geo, and
        // draw calls it only when the image is stale.
        staticLayer.draw (g, getLocalBounds(), getPosition(), paintBackdrop,
                          [this, w, h, geo] (juce::Graphics& layer)
                          {
                              paintPanel (layer, w, h);
                              paintScaleMarks (layer, geo);
                          });
    }
    else
    {
        // Vector devices, or a turned-off cache, get the static part painted directly each time.
        paintPanel (g, w, h);
        paintScaleMarks (g, geo);
    }

    // The moving parts go over the static part in this order, so the needle lies over the station
    // markers.
    paintStationsAndNeedle (g, geo);
    paintFrequency (g, geo);
    paintStationName (g, geo);
    paintMeter (g, geo);
}

void RadioDisplay::paintPanel (juce::Graphics& g, float w, float h)
{
    // Three glow strokes, widest and faintest first: alpha 0x0A at width 5, 0x1F at width 2, then
    // 0x59 at width 1, half a unit inside.
    NeonPanel::paint (g, { 0.0f, 0.0f, w, h }, 6.0f, ScannerPalette::screen(), { { 0x0A, 5.0f }, { 0x1F, 2.0f }, { 0x59, 1.0f, 0.5f } });
}

void RadioDisplay::paintScaleMarks (juce::Graphics& g, const Geometry& geo)
{
    const auto yb = geo.scaleBottom;
    g.setFont (ScannerFonts::monospaced (10.0f, false));

    // Twelve labelled marks, one every 2 from 88 to 110, spread evenly: 88 at x 12, 110 at 12 plus
    // the content width. The (int) casts put lines and labels on whole pixels.
    for (int mhz = 88; mhz <= 110; mhz += 2)
    {
        const auto x = (float) (mhz - 88) / 22.0f * geo.contentWidth + 12.0f;
        g.setColour (ScannerPalette::deepPurple (0x66));
        g.drawVerticalLine ((int) x, 22.0f, yb);
        g.setColour (ScannerPalette::purple (0x80));
        drawCentred (g, juce::String (mhz), { (float) (int) (x - 15.0f), 8.0f, 30.0f, 14.0f });
    }

    g.setColour (ScannerPalette::deepPurple (0x26));

    // 23 short ticks, one per 1/22 of the width, so every other tick falls on a labelled mark.
    for (int j = 0; j <= 22; ++j)
        g.drawVerticalLine ((int) ((float) j / 22.0f * geo.contentWidth + 12.0f), yb - 8.0f, yb);
}

void RadioDisplay::paintStationsAndNeedle (juce::Graphics& g, const Geometry& geo)
{
    const auto yb = geo.scaleBottom;

    for (int k = 0; k < numStations; ++k)
    {
        // A station's position is a fraction of the content width, placed the same way as the
        // dial.
        const auto x = geo.contentWidth * stationTable[(size_t) k].position + 12.0f;
        // Only the shown station, above receivedStrength, gets the column glow, the green marker
        // and the white core.
        const auto received = k == displayStation && displayStrength > receivedStrength;

        if (received)
        {
            // The glow's alpha grows with strength: 0.5 gives 0.04.
            g.setColour (ScannerPalette::green().withAlpha (displayStrength * 0.08f));
            g.fillRect (juce::Rectangle<float> (x - 15.0f, 22.0f, 30.0f, geo.scaleHeight - 14.0f));
        }

        const auto marker = received ? ScannerPalette::green() : ScannerPalette::purple (0x4C);
        g.setColour (marker.withAlpha ((juce::uint8) 0x33));
        g.fillEllipse (x - 6.0f, yb - 20.0f, 12.0f, 12.0f);
        g.setColour (marker);
        g.fillEllipse (x - 4.0f, yb - 18.0f, 8.0f, 8.0f);

        if (received)
        {
            g.setColour (ScannerPalette::white (0x4C));
            g.fillEllipse (x - 2.0f, yb - 16.0f, 4.0f, 4.0f);
        }
    }

    // The needle is four rectangles centred on the dial's x, from a half-width of 10 in faint cyan
    // down to a 0.5 lavender core. At dial 0.5 and content width 376 it stands at x 200.
    const auto nx = geo.contentWidth * displayDial + 12.0f;
    const auto needleHeight = geo.scaleHeight - 14.0f;
    const std::pair<float, juce::Colour> needleLayers[] = {
        { 10.0f, ScannerPalette::cyan (0x0A) },
        { 3.0f, ScannerPalette::cyan (0x1A) },
        { 1.0f, ScannerPalette::cyan() },
        { 0.5f, ScannerPalette::lavender (0x66) },
    };

    for (const auto& [halfWidth, colour] : needleLayers)
    {
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (nx - halfWidth, 22.0f, 2.0f * halfWidth, needleHeight));
    }
}

void RadioDisplay::paintFrequency (juce::Graphics& g, const Geometry& geo)
{
    const auto text = frequencyText (displayDial);
    const juce::Rectangle<float> box (12.0f, geo.readoutTop, geo.frequencyWidth, geo.readoutHeight);

    g.setFont (ScannerFonts::monospaced (32.0f, true));
    g.setColour (ScannerPalette::green (0x0F));

    // The halo is 25 faint copies, offset -2 to 2 each way. Then the sharp text is drawn in green,
    // with faint white over it.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            drawCentred (g, text, box.translated ((float) dx, (float) dy));

    g.setColour (ScannerPalette::green (0xCC));
    drawCentred (g, text, box);
    g.setColour (ScannerPalette::white (0x26));
    drawCentred (g, text, box);

    g.setFont (ScannerFonts::monospaced (11.0f, false));
    g.setColour (ScannerPalette::green (0x66));
    // The unit label is the frequency's box moved 24 down.
    drawCentred (g, "FM MHz", box.translated (0.0f, 24.0f));
}

void RadioDisplay::paintStationName (juce::Graphics& g, const Geometry& geo)
{
    const juce::Rectangle<float> box (geo.nameLeft, geo.readoutTop, geo.nameWidth, geo.readoutHeight);

    // Not received: the placeholder only, with no glow or break-up bar.
    if (! isReceived (displayStation, displayStrength))
    {
        g.setFont (ScannerFonts::monospaced (14.0f, false));
        g.setColour (ScannerPalette::purple (0x40));
        drawCentred (g, "[ SCANNING... ]", box);
        return;
    }

    const auto name = stationTable[(size_t) displayStation].name;
    g.setFont (ScannerFonts::monospaced (18.0f, true));
    // Two faint copies, one unit up-left and one down-right, make the name's glow.
    g.setColour (ScannerPalette::purple (0x14));
    drawCentred (g, name, box.translated (-1.0f, -1.0f));
    drawCentred (g, name, box.translated (1.0f, 1.0f));
    g.setColour (ScannerPalette::purple());
    drawCentred (g, name, box);

    // The bar's row comes from a new random draw at paint time, so it jumps on each repaint: r 0.5
    // with readouts 46 high from 66 puts it at row 89.
    if (displayStrength < breakUpBelow && glitchNoise > 0.5f)
    {
        g.setColour (ScannerPalette::body (0x80));
        const auto r = glitchRandom.nextFloat();
        g.fillRect ((int) geo.nameLeft, (int) (r * geo.readoutHeight + geo.readoutTop), (int) geo.nameWidth, 2);
    }
}

void RadioDisplay::paintMeter (juce::Graphics& g, const Geometry& geo)
{
    g.setFont (ScannerFonts::monospaced (9.0f, false));
    g.setColour (ScannerPalette::cyan (0x80));
    // The SIGNAL label sits over the bars' span, snapped to whole units.
    drawCentred (g, "SIGNAL", { (float) (int) geo.meterStart, (float) (int) geo.readoutTop, (float) (int) geo.meterTotal, 12.0f });

    const auto lit = litBars (displayStrength);

    for (int bar = 0; bar < numBars; ++bar)
    {
        const auto level = barLevel (bar);
        const auto bx = (float) bar * geo.barStep + geo.meterStart;
        // Bars grow with their level and share a bottom edge: with readouts 46 high, bar 7 is 30
        // high and bar 0 is 3.75.
        const auto bh = (geo.readoutHeight - 16.0f) * level;
        const auto by = geo.readoutTop + geo.readoutHeight - bh;
        // Bars 6 and 7 (0.875, 1.0) are pink, bars 4 and 5 (0.625, 0.75) green, and bars 0 to 3
        // purple.
        const auto colour = level > 0.85f ? ScannerPalette::pink() : level > 0.6f ? ScannerPalette::green() : ScannerPalette::purple();

        // A lit bar gets a faint halo one unit larger all round. An unlit one is only a faint fill
        // of its colour.
        if (bar < lit)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x26));
            g.fillRoundedRectangle (bx - 1.0f, by - 1.0f, geo.barWidth + 2.0f, bh + 2.0f, 1.0f);
            g.setColour (colour);
            g.fillRoundedRectangle (bx, by, geo.barWidth, bh, 1.0f);
        }
        else
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x0F));
            g.fillRoundedRectangle (bx, by, geo.barWidth, bh, 1.0f);
        }
    }
}
