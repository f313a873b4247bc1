/*
 * Tests RadioDisplay: how its timer eases the shown dial towards the engine's readouts and takes
 * over the station and strength, how a weak signal randomly breaks up the station name, its static
 * helpers for frequency text, lit meter bars and shown names, its layout Geometry at the editor's
 * size, and the colours it paints for meter bars, station dots and needle. The fixture sizes the
 * display to 668 x 159 and shares one EngineReadouts with it. show() sets the displayed values
 * directly and zeroes glitchNoise, so renders are repeatable without running the timer.
 */
#include "editor/RadioDisplay.h"
#include "PixelProbe.h"
#include "engine/StationTable.h"

#include <gtest/gtest.h>

namespace
{
    struct DisplayFixture : ::testing::Test
    {
        // The same size is passed to geometryFor below, so pixel positions worked out from geo
        // land on what the display draws.
        DisplayFixture() { display.setSize (668, 159); }

        void show (int station, float strength, float dial = 0.5f)
        {
            display.displayStation = station;
            display.displayStrength = strength;
            display.displayDial = dial;
            display.glitchNoise = 0.0f;
        }

        EngineReadouts readouts;
        RadioDisplay display { readouts };
        // Geometry comes from the static function, independent of the component, and serves to
        // locate the pixels to probe.
        const RadioDisplay::Geometry geo = RadioDisplay::geometryFor (668.0f, 159.0f);
    };
} // namespace

TEST_F (DisplayFixture, startsCentredAndEasesTheNeedleTowardsTheDial)
{
    EXPECT_EQ (display.displayDial, 0.5f);
    EXPECT_EQ (display.displayStation, -1);
    EXPECT_EQ (display.displayStrength, 0.0f);

    readouts.currentDial = 1.0f;
    readouts.currentStation = 5;
    readouts.signalStrength = 0.25f;
    auto expected = 0.5f;

    // Each tick closes 15 % of the remaining gap: 0.5, then 0.575, then 0.63875 and so on. The
    // expected value uses the same float expression, so ASSERT_EQ can demand exact equality.
    for (int tick = 1; tick <= 29; ++tick)
    {
        display.timerCallback();
        expected = expected + (1.0f - expected) * 0.15f;
        ASSERT_EQ (display.displayDial, expected) << tick;
    }

    // After 29 ticks the gap is 0.5 x 0.85^29, about 0.0045, under the 0.005 bound.
    EXPECT_LT (1.0f - display.displayDial, 0.01f * 0.5f); // within 1 % of the jump after 29 ticks
    // Unlike the eased dial, the station and strength end exactly equal to the readouts.
    EXPECT_EQ (display.displayStation, 5);
    EXPECT_EQ (display.displayStrength, 0.25f);
}

TEST_F (DisplayFixture, aWeakSignalBreaksTheNameUpOnSomeTicksAndAStrongOneNever)
{
    readouts.currentStation = 2;
    readouts.signalStrength = 0.3f;
    int brokenTicks = 0;

    for (int tick = 0; tick < 200; ++tick)
    {
        display.timerCallback();
        // A tick counts as broken when glitchNoise exceeds 0.5.
        brokenTicks += display.glitchNoise > 0.5f ? 1 : 0;
    }

    // About one tick in two, drawn afresh each tick: a flicker, neither frozen nor constant.
    EXPECT_GT (brokenTicks, 60);
    // Between 60 and 140 broken ticks out of 200 rules out both a frozen value and one that never
    // changes.
    EXPECT_LT (brokenTicks, 140);

    // Renders the name with noise 0, then with noise 0.9, and counts the differing pixels. At
    // strength 0.3 the noise must show; at 0.9 it must change nothing.
    const auto pixelsTheBreakUpChanges = [this] (float strength)
    {
        show (2, strength);
        const auto clean = PixelProbe::renderAlone (display);
        display.glitchNoise = 0.9f;
        return PixelProbe::countDifferentPixels (clean, PixelProbe::renderAlone (display));
    };

    EXPECT_GT (pixelsTheBreakUpChanges (0.3f), 0);
    EXPECT_EQ (pixelsTheBreakUpChanges (0.9f), 0);
}

TEST (RadioDisplayArithmetic, readoutsBarsAndNames)
{
    // The dial maps linearly from 88 to 110 and is shown with one decimal: 88 + 0.4 x 22 = 96.8.
    const std::pair<float, const char*> frequencies[] = { { 0.5f, "99.0" }, { 0.0f, "88.0" }, { 1.0f, "110.0" }, { 0.4f, "96.8" } };

    for (const auto& [dial, text] : frequencies)
        EXPECT_EQ (RadioDisplay::frequencyText (dial), text);

    // The table fits floor(strength x 8): 0.124 x 8 = 0.992 gives 0, 0.125 gives 1, and 0.857 x 8
    // = 6.86 gives 6.
    const std::pair<float, int> bars[] = {
        { 0.0f, 0 }, { 0.1f, 0 }, { 0.124f, 0 }, { 0.125f, 1 }, { 0.5f, 4 }, { 0.857f, 6 }, { 1.0f, 8 }
    };

    for (const auto& [strength, lit] : bars)
        EXPECT_EQ (RadioDisplay::litBars (strength), lit) << strength;

    // Strength 0.1, or station -1 at any strength, shows the scanning text, while 0.11 already
    // shows the station's name.
    EXPECT_EQ (RadioDisplay::shownName (2, 0.1f), "[ SCANNING... ]");
    EXPECT_EQ (RadioDisplay::shownName (2, 0.11f), "SWEDISH");
    EXPECT_EQ (RadioDisplay::shownName (-1, 1.0f), "[ SCANNING... ]");
    EXPECT_EQ (RadioDisplay::shownName (5, 1.0f), "MILITARY");
}

TEST_F (DisplayFixture, geometryAtTheEditorsSize)
{
    // The content is the display less 12 pixels on each side and 8 at top and bottom: 668 - 24 =
    // 644 and 159 - 16 = 143. The scale is half of 143, 71.5, ending at 8 + 71.5 = 79.5. The
    // readout starts 6 lower, at 85.5, and runs to 8 above the bottom: 151 - 85.5 = 65.5. Eight
    // bars of 8 pixels on a 12-pixel step span 7 x 12 + 8 = 92.
    EXPECT_EQ (geo.contentWidth, 644.0f);
    EXPECT_EQ (geo.contentHeight, 143.0f);
    EXPECT_EQ (geo.scaleHeight, 71.5f);
    EXPECT_EQ (geo.scaleBottom, 79.5f);
    EXPECT_EQ (geo.readoutTop, 85.5f);
    EXPECT_EQ (geo.readoutHeight, 65.5f);
    EXPECT_EQ (geo.xOfDial (0.0f), 12.0f);
    EXPECT_EQ (geo.xOfDial (1.0f), 656.0f);
    EXPECT_EQ (geo.barWidth, 8.0f);
    EXPECT_EQ (geo.barStep, 12.0f);
    EXPECT_EQ (geo.meterTotal, 92.0f);
    EXPECT_EQ ((geo.readoutHeight - 16.0f) * 1.0f, 49.5f);
}

TEST_F (DisplayFixture, meterBarsLightInTheirColours)
{
    const auto barPixel = [this] (const juce::Image& image, int bar)
    {
        // Probes 4 pixels into the given bar, 3 pixels above the readout's bottom edge.
        const auto bx = (float) bar * geo.barStep + geo.meterStart;
        return PixelProbe::argbAt (image, (int) (bx + 4.0f), (int) (geo.readoutTop + geo.readoutHeight - 3.0f));
    };

    // At strength 0.5 bars 0 to 3 are lit; unlit bars keep only a faint tint, in the same colour
    // that the full-strength render below shows lit.
    show (2, 0.5f);
    const auto half = PixelProbe::renderAlone (display);
    EXPECT_EQ (barPixel (half, 0), 0xFFBB44FFu);
    EXPECT_EQ (barPixel (half, 3), 0xFFBB44FFu);
    EXPECT_EQ (barPixel (half, 4), PixelProbe::blendedPixel ({ 0xFF010005, 0x0F44FF88 }));
    EXPECT_EQ (barPixel (half, 7), PixelProbe::blendedPixel ({ 0xFF010005, 0x0FFF2090 }));

    // At full strength bars 4 and 5 light in one colour and bars 6 and 7 in another.
    show (2, 1.0f);
    const auto full = PixelProbe::renderAlone (display);
    EXPECT_EQ (barPixel (full, 4), 0xFF44FF88u);
    EXPECT_EQ (barPixel (full, 5), 0xFF44FF88u);
    EXPECT_EQ (barPixel (full, 6), 0xFFFF2090u);
    EXPECT_EQ (barPixel (full, 7), 0xFFFF2090u);
}

TEST_F (DisplayFixture, stationDotsAndNeedle)
{
    show (2, 1.0f, 0.5f);
    const auto image = PixelProbe::renderAlone (display);
    // The dots sit 14 pixels above the bottom of the scale; 3 pixels right of a dot's x lands
    // beside its highlight.
    const auto dotY = (int) (geo.scaleBottom - 14.0f);

    // The received station's dot is solid green around its white highlight.
    const auto received = geo.xOfDial (stationTable[2].position);
    EXPECT_EQ (PixelProbe::argbAt (image, (int) received + 3, dotY), 0xFF44FF88u);

    // Another station's dot: the faint purple marker over its halo over the panel.
    const auto other = geo.xOfDial (stationTable[0].position);
    EXPECT_EQ (PixelProbe::argbAt (image, (int) other + 3, dotY), PixelProbe::blendedPixel ({ 0xFF010005, 0x33BB44FF, 0x4CBB44FF }));

    // The needle's core is cyan; its outer glow is the faintest cyan over the panel.
    const auto needle = image.getPixelAt ((int) geo.xOfDial (0.5f) - 1, 40);
    EXPECT_LT (needle.getRed(), 0x80);
    EXPECT_GT (needle.getGreen(), 0xE0);
    EXPECT_GT (needle.getBlue(), 0xD0);
    EXPECT_EQ (PixelProbe::argbAt (image, (int) geo.xOfDial (0.5f) - 8, 40), PixelProbe::blendedPixel ({ 0xFF010005, 0x0A00FFEE }));
}
