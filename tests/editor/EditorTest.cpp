/*
 * Tests the scanner editor as it is drawn and wired: exact child bounds and stacking order at its
 * default 700 × 520, layout and opaque painting at sizes that are too small, the two-way binding
 * between sliders and parameters, and the ticker's per-tick step together with the repaint area it
 * requests. It also checks that the caches paint what uncached drawing paints. Most tests share
 * one fixture with a processor and its editor. The cache comparison builds two editors and applies
 * every change to both. The last test opens and closes editors while a background thread runs
 * audio.
 */
#include "BackgroundAudio.h"
#include "EditorDeleter.h"
#include "MessagePump.h"
#include "PixelProbe.h"
#include "RawParameters.h"
#include "editor/ScannerEditor.h"
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <thread>

namespace
{
    struct EditorFixture : ::testing::Test
    {
        // Reads the parameter's atomic raw value, in the parameter's own units, not normalised.
        float raw (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

        void setRaw (const char* id, float value) { RawParameters::set (processor.parameters, id, value); }

        ScannerProcessor processor;
        ScannerEditor editor { processor };
    };
} // namespace

TEST_F (EditorFixture, laysOutEveryChildToThePixel)
{
    using R = juce::Rectangle<int>;
    // Bounds at the default size; the overlay is the only child that covers the whole editor.
    const std::pair<juce::Component*, R> expected[] = {
        { &editor.panel.radioDisplay, R (16, 63, 668, 159) },   { &editor.panel.dialSlider, R (116, 230, 568, 36) },
        { &editor.panel.autoScanButton, R (16, 276, 200, 36) }, { &editor.panel.staticLabel, R (16, 320, 133, 16) },
        { &editor.panel.staticSlider, R (16, 336, 133, 148) },  { &editor.panel.signalLabel, R (149, 320, 133, 16) },
        { &editor.panel.signalSlider, R (149, 336, 133, 148) }, { &editor.panel.lofiLabel, R (282, 320, 133, 16) },
        { &editor.panel.lofiSlider, R (282, 336, 133, 148) },   { &editor.panel.rateLabel, R (415, 320, 133, 16) },
        { &editor.panel.rateSlider, R (415, 336, 133, 148) },   { &editor.panel.mixLabel, R (548, 320, 136, 16) },
        { &editor.panel.mixSlider, R (548, 336, 136, 148) },    { &editor.panel.crtOverlay, R (0, 0, 700, 520) },
    };

    EXPECT_EQ (editor.getWidth(), 700);
    EXPECT_EQ (editor.getHeight(), 520);

    for (const auto& [child, bounds] : expected)
        EXPECT_EQ (child->getBounds(), bounds) << child->getBounds().toString().toStdString();
}

TEST_F (EditorFixture, stacksTheChildrenWithTheOverlayInFront)
{
    // Children are listed from back to front, so the overlay last means it is drawn over every
    // control.
    const juce::Component* order[] = { &editor.panel.dialSlider,   &editor.panel.staticSlider, &editor.panel.staticLabel,
                                       &editor.panel.signalSlider, &editor.panel.signalLabel,  &editor.panel.lofiSlider,
                                       &editor.panel.lofiLabel,    &editor.panel.rateSlider,   &editor.panel.rateLabel,
                                       &editor.panel.mixSlider,    &editor.panel.mixLabel,     &editor.panel.autoScanButton,
                                       &editor.panel.radioDisplay, &editor.panel.crtOverlay };

    ASSERT_EQ (editor.panel.getNumChildComponents(), (int) std::size (order));

    for (int i = 0; i < editor.panel.getNumChildComponents(); ++i)
        EXPECT_EQ (editor.panel.getChildComponent (i), order[i]) << i;
}

TEST_F (EditorFixture, aTooSmallPanelKeepsItsControlsInsideAndApart)
{
    auto& panel = editor.panel;

    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (10, 60), juce::Point<int> (700, 100), juce::Point<int> (40, 520),
                              juce::Point<int> (300, 300) })
    {
        panel.setSize (size.x, size.y);
        std::vector<juce::Component*> controls;

        // Every child with an area lies inside the window (one squeezed to nothing may sit
        // anywhere); the controls, the labels and the display (all but the overlay over
        // everything) do not overlap one another.
        for (auto* child : editor.panel.getChildren())
        {
            // A child squeezed to an empty rectangle may sit anywhere; every other child must fit
            // inside the panel's local bounds.
            EXPECT_TRUE (child->getBounds().isEmpty() || panel.getLocalBounds().contains (child->getBounds()))
                << child->getBounds().toString() << " outside " << size.toString();

            // The overlay is left out of the overlap check because it covers the whole panel on
            // purpose.
            if (child != &editor.panel.crtOverlay)
                controls.push_back (child);
        }

        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE (controls[i]->getBounds().intersects (controls[j]->getBounds()))
                    << controls[i]->getBounds().toString() << " and " << controls[j]->getBounds().toString() << " at " << size.toString();

        // Whatever the size, the panel covers the whole window: no pixel is left for the host's
        // own background to show through.
        const auto image = PixelProbe::renderAlone (panel);
        // The image is the panel's own size, so at 0 × 0 the pixel loop below checks nothing.
        ASSERT_EQ (image.getBounds(), panel.getLocalBounds());

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y << " at " << size.toString();
    }
}

TEST_F (EditorFixture, controlsAndParametersMoveTogether)
{
    const std::pair<juce::Slider*, const char*> bindings[] = {
        { &editor.panel.dialSlider, "dial" }, { &editor.panel.staticSlider, "staticAmt" }, { &editor.panel.signalSlider, "signal" },
        { &editor.panel.lofiSlider, "lofi" }, { &editor.panel.rateSlider, "scanRate" },    { &editor.panel.mixSlider, "mix" }
    };

    for (const auto& [slider, id] : bindings)
    {
        SCOPED_TRACE (id);
        // Before anything moves, each slider starts at its parameter's raw value.
        EXPECT_FLOAT_EQ ((float) slider->getValue(), raw (id));

        const auto range = processor.parameters.getParameterRange (id);
        // With a 0 to 100 range this is 25; the synchronous notification carries it to the
        // parameter at once, and one interval of tolerance allows for snapping to the parameter's
        // step.
        slider->setValue (range.start + 0.25 * (range.end - range.start), juce::sendNotificationSync);
        EXPECT_NEAR (raw (id), range.start + 0.25f * (range.end - range.start), range.interval);

        setRaw (id, range.start + 0.75f * (range.end - range.start));
        // A parameter change reaches the slider only after the message loop runs, so the loop is
        // pumped before the slider is read.
        MessagePump::runFor (50);
        EXPECT_NEAR (slider->getValue(), range.start + 0.75 * (range.end - range.start), range.interval);
    }

    editor.panel.autoScanButton.setToggleState (true, juce::sendNotificationSync);
    // A toggle switched on stores a raw value of exactly 1.
    EXPECT_EQ (raw ("autoScan"), 1.0f);
    setRaw ("autoScan", 0.0f);
    MessagePump::runFor (50);
    EXPECT_FALSE (editor.panel.autoScanButton.getToggleState());
}

TEST_F (EditorFixture, knobsShowTheirValueWithAPercentSign)
{
    setRaw ("staticAmt", 12.3f);
    MessagePump::runFor (50);

    EXPECT_EQ (editor.panel.staticSlider.getTextFromValue (editor.panel.staticSlider.getValue()), "12.3%");
    EXPECT_EQ (editor.panel.mixSlider.getTextFromValue (editor.panel.mixSlider.getValue()), "100.0%");
    // The dial shows no text box, and the switch carries no text of its own.
    EXPECT_EQ (editor.panel.dialSlider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (editor.panel.staticLabel.getText(), "STATIC");
    EXPECT_EQ (editor.panel.lofiLabel.getText(), "LO-FI");
    EXPECT_EQ (editor.panel.autoScanButton.getButtonText(), juce::String());
}

TEST_F (EditorFixture, theOverlayNeverTakesAClick)
{
    editor.setVisible (true);
    juce::Component* controls[] = { &editor.panel.dialSlider,    &editor.panel.staticSlider, &editor.panel.signalSlider,
                                    &editor.panel.lofiSlider,    &editor.panel.rateSlider,   &editor.panel.mixSlider,
                                    &editor.panel.autoScanButton };

    for (auto* control : controls)
    {
        const auto centre = control->getBounds().getCentre();
        // getComponentAt returns the front-most child under the point, so an overlay that took
        // clicks would be found here.
        auto* hit = editor.getComponentAt (centre);
        ASSERT_NE (hit, nullptr);
        // A hit on a child of the control, such as a knob's value box, still counts as the
        // control.
        EXPECT_TRUE (hit == control || control->isParentOf (hit)) << control->getBounds().toString().toStdString();
        EXPECT_NE (hit, &editor.panel.crtOverlay);
    }
}

namespace
{
    /** Stands in for the editor's image cache to hear what the editor asks to have repainted. */
    struct RepaintRecorder : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            // A 2^20-square rectangle stands for a full repaint, so any call to it makes the
            // recorded bounds far larger than the strip and fails the comparison.
            areas.add (juce::Rectangle<int> (0, 0, 1 << 20, 1 << 20));
            return true;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            areas.add (area);
            return true;
        }
        void releaseResources() override {}

        juce::RectangleList<int> areas;
    };
} // namespace

TEST_F (EditorFixture, theTickerScrollsAndRepaintsOnlyItsStrip)
{
    editor.setVisible (true);                   // a hidden component repaints nothing
    editor.panel.crtOverlay.setVisible (false); // its tick, on the same clock, repaints it all
    auto* recorder = new RepaintRecorder();
    // The panel takes ownership of the recorder; clearing the cache below deletes it, and the
    // recorder is not touched after that.
    editor.panel.setCachedComponentImage (recorder);

    // The ticker's box (0, 496, 700 x 20) and the footer bar (0, 494, 700 x 26) are what moves.
    const juce::Rectangle<int> strip (0, 492, 700, 28);
    // The running total is compared exactly, so the panel's offset must grow by the same float
    // additions of 0.8.
    auto expected = 0.0f;
    int repaintedTicks = 0;

    for (int tick = 1; tick <= 1000; ++tick)
    {
        recorder->areas.clear();
        // tickerX turns the float offset into the text's whole-pixel x, which decides whether this
        // tick moved anything visible.
        const auto xBefore = ScannerPanel::tickerX (editor.panel.tickerOffset, ScannerPanel::tickerTextWidth());
        editor.panel.timerCallback();
        expected += 0.8f;
        ASSERT_EQ (editor.panel.tickerOffset, expected);
        const auto x = ScannerPanel::tickerX (editor.panel.tickerOffset, ScannerPanel::tickerTextWidth());
        const auto moved = x != xBefore;
        // A tick that moves the text must invalidate exactly the strip; a tick that does not move
        // it must invalidate nothing.
        ASSERT_EQ (recorder->areas.getBounds(), moved ? strip : juce::Rectangle<int>())
            << "tick " << tick << ": " << recorder->areas.getBounds().toString();
        repaintedTicks += moved ? 1 : 0;

        // The text's x stays in the range from just above minus its width up to zero.
        ASSERT_LE (x, 0);
        ASSERT_GT ((float) x, -ScannerPanel::tickerTextWidth());
    }

    // At 0.8 px a tick the text moves a whole pixel four ticks in five, and only then repaints.
    EXPECT_NEAR (repaintedTicks, 800, 2);

    // Its pixels follow the offset: two ticks apart, only the strip differs.
    editor.panel.setCachedComponentImage (nullptr);
    // Two ticks advance the offset by 1.6 px, enough for at least one whole-pixel move inside the
    // strip.
    const auto before = PixelProbe::renderAlone (editor);
    editor.panel.timerCallback();
    editor.panel.timerCallback();
    const auto after = PixelProbe::renderAlone (editor);
    EXPECT_GT (PixelProbe::countDifferentPixels (before.getClippedImage (strip), after.getClippedImage (strip)), 0);
    const auto above = juce::Rectangle<int> (0, 0, 700, strip.getY());
    // Everything above the strip must be identical, so the two ticks change only the ticker area.
    EXPECT_EQ (PixelProbe::countDifferentPixels (before.getClippedImage (above), after.getClippedImage (above)), 0);
}

TEST_F (EditorFixture, theCachedPanelPaintsExactlyTheSamePixels)
{
    // The panel behind the controls is the one cache that must be bit-exact on its own (the
    // overlay's one-pass layer is held to one unit per channel below).
    for (const auto offset : { 0.0f, 333.3f })
    {
        // Two offsets and a strong station, so the ticker, sweep and radio are drawn in different
        // non-default states.
        editor.panel.tickerOffset = offset;
        editor.panel.crtOverlay.sweepPosition = offset;
        editor.panel.radioDisplay.displayStation = 4;
        editor.panel.radioDisplay.displayStrength = 0.9f;

        editor.panel.useBackgroundCache = true;
        const auto cached = PixelProbe::renderAlone (editor);

        editor.panel.useBackgroundCache = false;
        const auto direct = PixelProbe::renderAlone (editor);

        // The background cache must match direct painting exactly, not merely to within a unit.
        EXPECT_EQ (PixelProbe::countDifferentPixels (cached, direct), 0);
    }
}

namespace
{
    juce::Image renderAtScale (juce::Component& component, float scale)
    {
        // Cleared to transparent, in a software image so each pixel can be read back.
        juce::Image image (juce::Image::ARGB, (int) scale * component.getWidth(), (int) scale * component.getHeight(), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // Passing false makes the component's own alpha apply, just as it would on screen.
        component.paintEntireComponent (g, false);
        return image;
    }

    struct ChannelDifference
    {
        int largest = 0, pixels = 0;
    };

    // The images are assumed to be the same size, since both come from editors of the same size
    // drawn at the same scale.
    ChannelDifference compare (const juce::Image& a, const juce::Image& b)
    {
        ChannelDifference difference;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                // A pixel's difference is its largest single-channel gap; the result keeps the
                // worst gap seen and counts every pixel whose gap is nonzero.
                const auto largest = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                                 std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
                difference.largest = juce::jmax (difference.largest, largest);
                difference.pixels += largest > 0 ? 1 : 0;
            }

        return difference;
    }

    /** Two windows side by side, one with every cache and one with none, kept in one state. */
    struct CachedAndDirect : ::testing::TestWithParam<float>
    {
        // Only the direct editor has its caches turned off; the cached editor keeps its defaults.
        CachedAndDirect() { direct.panel.setCachesEnabled (false); }

        template <typename Change>
        void change (Change&& apply)
        {
            // Applying one change to both editors keeps them in the same state, so any pixel
            // difference comes from caching alone.
            apply (cached);
            apply (direct);
        }

        void expectWithinOneUnit (const std::string& state)
        {
            const auto scale = GetParam();
            const auto difference = compare (renderAtScale (cached, scale), renderAtScale (direct, scale));
            EXPECT_LE (difference.largest, 1) << state << ": " << difference.pixels << " pixels differ";
            differingPixels += difference.pixels;
        }

        ScannerProcessor cachedProcessor, directProcessor;
        ScannerEditor cached { cachedProcessor }, direct { directProcessor };
        int differingPixels = 0;
    };
} // namespace

// Each scale runs as its own case, named Scale1 and Scale2.
INSTANTIATE_TEST_SUITE_P (Editor, CachedAndDirect, ::testing::Values (1.0f, 2.0f),
                          [] (const ::testing::TestParamInfo<float>& row) { return "Scale" + std::to_string ((int) row.param); });

TEST_P (CachedAndDirect, differByAtMostOneUnitPerChannelInEveryState)
{
    expectWithinOneUnit ("as opened");

    for (const auto position : { 0.0f, 0.5f, 1.0f })
    {
        change (
            [position] (ScannerEditor& editor)
            {
                // proportionOfLengthToValue maps 0, 0.5 and 1 onto each knob's own range; the dial
                // is given the position as its value directly.
                for (auto* knob : { &editor.panel.staticSlider, &editor.panel.signalSlider, &editor.panel.lofiSlider,
                                    &editor.panel.rateSlider, &editor.panel.mixSlider })
                    knob->setValue (knob->proportionOfLengthToValue (position));

                editor.panel.dialSlider.setValue (position);
            });
        expectWithinOneUnit ("every knob at " + std::to_string (position));
    }

    for (const auto on : { true, false })
    {
        change ([on] (ScannerEditor& editor) { editor.panel.autoScanButton.setToggleState (on, juce::sendNotificationSync); });
        expectWithinOneUnit (on ? "the switch on" : "the switch off");
    }

    for (const auto step : { 1, 2, 3 })
    {
        change (
            [step] (ScannerEditor& editor)
            {
                // For step 1 this gives dial 0.15, station 1, strength 0.3, sweep 130 and flicker
                // 1.15; step 2 gives 0.25, 2, 0.6, 300 and 0.85.
                editor.panel.radioDisplay.displayDial = 0.1f * (float) step + 0.05f;
                editor.panel.radioDisplay.displayStation = step;
                editor.panel.radioDisplay.displayStrength = 0.3f * (float) step;
                // The fields are written directly, so repaints are asked for explicitly to drop
                // any cached image.
                editor.panel.radioDisplay.repaint();
                editor.panel.crtOverlay.sweepPosition = 170.0f * (float) step - 40.0f;
                editor.panel.crtOverlay.flickerLevel = step % 2 == 0 ? 0.85f : 1.15f; // both of the flicker's alpha bytes
                editor.panel.crtOverlay.repaint();
                // Each step also moves the ticker 13 px, so the cached ticker is compared at new
                // offsets.
                editor.panel.tickerOffset += 13.0f;
            });
        expectWithinOneUnit ("the needle and the sweep band, step " + std::to_string (step));
    }

    std::cout << "caches at scale " << GetParam() << ": " << differingPixels << " pixels differ over all states\n";
}

TEST (EditorLifetime, opensAndClosesManyTimesWhileAudioRuns)
{
    ScannerProcessor processor;
    // The processor is prepared before the background thread starts calling it.
    processor.prepareToPlay (44100.0, 256);
    BackgroundAudio audio (processor, 256);

    for (int round = 0; round < 25; ++round)
    {
        // Each round creates the editor through the processor and hands it to OwnedEditor; it must
        // be the scanner editor.
        OwnedEditor editor (processor.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<ScannerEditor*> (editor.get()), nullptr);
        MessagePump::runFor (20);
        PixelProbe::renderAlone (*editor);
        editor.reset();
        // Once the editor is destroyed, the processor no longer reports an active editor.
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }

    // Audio is stopped explicitly before the processor it runs goes out of scope.
    audio.stop();
}
