/*
 * Renders the look-and-feel's rotary knob, linear tuning slider and toggle button, plus the CRT
 * overlay and the whole editor, into software ARGB images and checks exact pixels through
 * PixelProbe. Each look-and-feel method is called directly on a Graphics over a cleared,
 * transparent image, so the expected colours are only what that method paints. The overlay tests
 * call timerCallback by hand and read or set sweepPosition and flickerLevel directly, so no
 * message loop is needed.
 */
#include "PixelProbe.h"
#include "editor/CRTOverlay.h"
#include "editor/ScannerEditor.h"
#include "editor/ScannerLookAndFeel.h"
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // Paints into a new software image of the given size, cleared to transparent. A software image
    // keeps its pixels in memory, so getPixelAt afterwards reads exactly what the callback drew.
    juce::Image drawn (int width, int height, std::function<void (juce::Graphics&)> paint)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        paint (g);
        return image;
    }
} // namespace

TEST (LookAndFeel, theKnobsNeedleIsCyanAndItsHubPurple)
{
    ScannerLookAndFeel lnf;
    juce::Slider slider;
    // Slider position 0.5 between start angle -2.5 and end angle 2.5 gives angle 0, straight up
    // from the centre at (50, 50), which is why the probe at (49, 30) falls on the needle.
    const auto image = drawn (100, 100, [&] (juce::Graphics& g) { lnf.drawRotarySlider (g, 0, 0, 100, 100, 0.5f, -2.5f, 2.5f, slider); });

    EXPECT_EQ (PixelProbe::argbAt (image, 49, 30), 0xFF00FFEEu); // straight up at the middle position
    EXPECT_EQ (PixelProbe::argbAt (image, 50, 50), 0xFFBB44FFu); // the hub
    EXPECT_EQ (PixelProbe::argbAt (image, 30, 75), 0xFF030008u); // the body, off the needle's path
}

TEST (LookAndFeel, theTuningThumbAndPointer)
{
    ScannerLookAndFeel lnf;
    juce::Slider slider;
    // The slider position 150 is the thumb's pixel x, the middle of the 300-pixel band, so the
    // probes at x 148 and 150 hit the thumb and its pointer while x 250 is empty band.
    const auto image = drawn (300, 36,
                              [&] (juce::Graphics& g)
                              { lnf.drawLinearSlider (g, 0, 0, 300, 36, 150.0f, 0.0f, 300.0f, juce::Slider::LinearHorizontal, slider); });

    EXPECT_EQ (PixelProbe::argbAt (image, 148, 18), 0xFF00FFEEu); // thumb beside its highlight
    EXPECT_EQ (PixelProbe::argbAt (image, 150, 2), 0xFF00FFEEu);  // the pointer under the top edge
    EXPECT_EQ (PixelProbe::argbAt (image, 250, 18), 0xFF030008u); // the empty band to the right of the thumb
}

TEST (LookAndFeel, theToggleReadsOnAndOff)
{
    ScannerLookAndFeel lnf;
    juce::ToggleButton button;
    button.setSize (200, 36);

    // The off state is drawn with neither highlight nor press; the on state below is drawn with
    // both.
    const auto off = drawn (200, 36, [&] (juce::Graphics& g) { lnf.drawToggleButton (g, button, false, false); });
    EXPECT_EQ (PixelProbe::argbAt (off, 8, 8), 0xFF08000Fu);

    button.setToggleState (true, juce::dontSendNotification);
    const auto on = drawn (200, 36, [&] (juce::Graphics& g) { lnf.drawToggleButton (g, button, true, true); });
    EXPECT_EQ (PixelProbe::argbAt (on, 8, 8), PixelProbe::blendedPixel ({ 0x1F44FF88 }));

    // The text of each state lights some pixels in its colour family.
    int greenText = 0;

    // Row 18 is the vertical middle of the 36-pixel button, where the text sits; counting
    // bright-green pixels over x 20 to 179 works for any text length or font.
    for (int x = 20; x < 180; ++x)
        greenText += on.getPixelAt (x, 18).getGreen() > 0xC0 ? 1 : 0;

    EXPECT_GT (greenText, 5);
}

TEST (CRTOverlayLook, scanLinesDarkenEveryThirdRowAndTheCornersDarkest)
{
    CRTOverlay overlay;
    overlay.setSize (700, 520);
    overlay.sweepPosition = 400.0f; // the band well away from the probed rows
    const auto image = PixelProbe::renderAlone (overlay, 0xFF808080);

    // On a mid-grey background, rows 201 and 202 differ by the scan line, and row 200 must equal
    // the plain row, so only one row in three is darkened.
    const auto lined = image.getPixelAt (350, 201).getRed(), plain = image.getPixelAt (350, 202).getRed();
    EXPECT_GE (plain - lined, 12);
    EXPECT_LE (plain - lined, 18);
    EXPECT_EQ (image.getPixelAt (350, 200).getRed(), plain);
    // The top-left corner must be much darker than the grey background.
    EXPECT_LT (image.getPixelAt (1, 1).getRed(), 0x50);
    // With no children and no mouse clicks for itself or its children, the overlay can lie over
    // the panel without taking any input.
    EXPECT_EQ (overlay.getNumChildComponents(), 0);
    bool clicks = true, childClicks = true;
    overlay.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
}

TEST (CRTOverlayLook, ticksMoveTheBandAndDrawFlicker)
{
    CRTOverlay overlay;
    overlay.setSize (700, 520);
    EXPECT_EQ (overlay.sweepPosition, 0.0f);
    EXPECT_EQ (overlay.flickerLevel, 1.0f);

    int ticks = 0;
    // Starting at -40, each tick moves the band 2 pixels: -38, -36 ... 680 takes 360 ticks, and
    // the wrap back to -40 is tick 361, which ends the loop.
    overlay.sweepPosition = -40.0f;

    do
    {
        overlay.timerCallback();
        ++ticks;
        // Flicker stays within [0.8, 1.2) on every tick.
        ASSERT_GE (overlay.flickerLevel, 0.8f);
        ASSERT_LT (overlay.flickerLevel, 1.2f);
    } while (! std::equal_to<float>() (overlay.sweepPosition, -40.0f));

    EXPECT_EQ (ticks, 361); // -38 ... 680, then back to -40
}

TEST (EditorLook, theHeaderRuleOverTheGlow)
{
    ScannerProcessor processor;
    ScannerEditor editor (processor);
    // With the overlay hidden, the probed pixels are only the editor's and panel's own painting.
    editor.panel.crtOverlay.setVisible (false);
    const auto image = PixelProbe::renderAlone (editor);

    EXPECT_EQ (PixelProbe::argbAt (image, 10, 52), PixelProbe::blendedPixel ({ 0xFF030008, 0x0FBB44FF, 0x99BB44FF }));
    EXPECT_EQ (PixelProbe::argbAt (image, 10, 30), PixelProbe::blendedPixel ({ 0xFF030008, 0xEE000005 }));
    EXPECT_EQ (PixelProbe::argbAt (image, 32, 500),
               PixelProbe::blendedPixel ({ 0xFF030008, 0xFF0A0515, 0xEE000005 })); // grid under the footer bar
}
