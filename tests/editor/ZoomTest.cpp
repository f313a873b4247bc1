/*
 * Checks the editor's zoom. Every step in EditorZoom::steps scales the 700 x 520 panel as a whole.
 * The cached, composited rendering must match painting everything directly. A 200 % render
 * averaged down must match 100 %. Sizes set by the host or by dragging the corner become the
 * user's zoom and are remembered through EditorSettingsFile, and the zoom menu ticks the current
 * step. The settings file must cope with a missing, damaged, oversized or blocked file. Tests that
 * write the shared settings file set it back to 1.0 at their end, so later tests and new instances
 * start at 100 %.
 */
#include "MessagePump.h"
#include "PixelProbe.h"
#include "editor/EditorSettingsFile.h"
#include "editor/EditorZoom.h"
#include "editor/ScannerEditor.h"
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
    // The image size is the component's size times the scale, rounded, and the transform scales
    // all drawing to match: a 700-wide editor at 2.0 fills 1400 pixels.
    juce::Image render (juce::Component& component, float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
        return image;
    }

    /** The smallest rectangle holding every pixel in which two pictures differ. */
    std::string whereTheyDiffer (const juce::Image& a, const juce::Image& b)
    {
        // Each differing pixel is added as its own 1 x 1 rectangle, and getBounds then gives the
        // box around all of them, or an empty rectangle when none differ. b must be at least as
        // large as a.
        juce::RectangleList<int> differing;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                    differing.addWithoutMerging ({ x, y, 1, 1 });

        return differing.getBounds().toString().toStdString();
    }

    /** Where a control of the panel lies in the editor's own pixels. */
    juce::Rectangle<float> inEditor (ScannerEditor& editor, juce::Component& control)
    {
        // Maps the control's bounds through each parent's position and transform, so controls
        // inside a scaled panel come out in the editor's zoomed pixels.
        return editor.getLocalArea (&control, control.getLocalBounds().toFloat());
    }

    std::vector<juce::Component*> controlsOf (ScannerEditor& editor)
    {
        auto& p = editor.panel;
        // The order of this list gives the indices printed in failure messages.
        return { &p.radioDisplay, &p.dialSlider, &p.autoScanButton, &p.staticLabel, &p.staticSlider, &p.signalLabel, &p.signalSlider,
                 &p.lofiLabel,    &p.lofiSlider, &p.rateLabel,      &p.rateSlider,  &p.mixLabel,     &p.mixSlider };
    }
} // namespace

TEST (EditorZoom, everyStepScalesTheWholeLayoutAndKeepsItInsideAndApart)
{
    ScannerProcessor processor;
    ScannerEditor editor (processor);
    const auto controls = controlsOf (editor);
    std::vector<juce::Rectangle<int>> atOneHundred;

    // Reference bounds within the panel, taken before any setZoom.
    for (auto* control : controls)
        atOneHundred.push_back (control->getBoundsInParent());

    for (const auto zoom : EditorZoom::steps)
    {
        editor.setZoom (zoom);
        // The size is rounded to whole pixels: 1.25 gives 875 x 650.
        EXPECT_EQ (editor.getWidth(), juce::roundToInt (700.0f * zoom)) << zoom;
        EXPECT_EQ (editor.getHeight(), juce::roundToInt (520.0f * zoom)) << zoom;
        // A zoom set in code leaves the processor's stored zoom at 1.0; only sizes taken as the
        // user's choice change it, as the host-size test shows.
        EXPECT_EQ (processor.getEditorZoom(), 1.0f) << "the editor's own setting is not the user's choice";

        for (size_t i = 0; i < controls.size(); ++i)
        {
            const auto bounds = inEditor (editor, *controls[i]);
            const auto expected = atOneHundred[i].toFloat() * zoom;
            // A one-pixel tolerance absorbs rounding of the scaled positions.
            EXPECT_NEAR (bounds.getX(), expected.getX(), 1.0f) << zoom << " " << i;
            EXPECT_NEAR (bounds.getY(), expected.getY(), 1.0f) << zoom << " " << i;
            EXPECT_NEAR (bounds.getWidth(), expected.getWidth(), 1.0f) << zoom << " " << i;
            EXPECT_NEAR (bounds.getHeight(), expected.getHeight(), 1.0f) << zoom << " " << i;
            EXPECT_TRUE (editor.getLocalBounds().toFloat().contains (bounds)) << zoom << " " << i;

            // Shrinking both rectangles by 0.01 lets controls that only touch edge to edge pass,
            // while any real overlap fails.
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE (bounds.reduced (0.01f).intersects (inEditor (editor, *controls[j]).reduced (0.01f)))
                    << zoom << " " << i << " " << j;
        }
    }
}

TEST (EditorZoom, atOneHundredTheWindowIsThePanelAloneAndTheCompositorsFramesAreThoseOfPaintingItAll)
{
    ScannerProcessor composedProcessor, directProcessor;
    ScannerEditor composed (composedProcessor), direct (directProcessor);
    // The panel's cached image is the only difference between the two editors, so any pixel
    // difference comes from the compositing path.
    direct.panel.setCachedComponentImage (nullptr); // every other cache on in both

    // Before any zoom, the panel fills the editor with no transform.
    EXPECT_EQ (composed.getLocalBounds(), composed.panel.getBounds());
    EXPECT_TRUE (composed.panel.getTransform().isIdentity());

    for (const auto zoom : { 1.0f, 1.25f, 1.5f, 2.0f })
    {
        composed.setZoom (zoom);
        direct.setZoom (zoom);

        // Frames in a row, as the timers make them: the band moves, the tint changes, the
        // ticker scrolls, a station comes in, a knob turns.
        for (int frame = 0; frame < 8; ++frame)
        {
            for (auto* editor : { &composed, &direct })
            {
                auto& overlay = editor->panel.crtOverlay;
                // Both editors receive the same changes each frame: the band moves 37 pixels
                // further from -40, the flicker alternates between two levels, and the ticker
                // moves 0.8 further with only its strip repainted, so part of the picture is
                // invalidated rather than all of it.
                overlay.sweepPosition = 37.0f * (float) frame - 40.0f;
                overlay.flickerLevel = frame % 3 == 0 ? 0.85f : 1.15f;
                overlay.repaint();
                editor->panel.tickerOffset += 0.8f;
                editor->panel.repaint (editor->panel.tickerStrip());

                // Frame 3 brings in a station and frame 5 turns a knob; the other frames change
                // only the overlay and the ticker.
                if (frame == 3)
                {
                    editor->panel.radioDisplay.displayStation = 2;
                    editor->panel.radioDisplay.displayStrength = 0.9f;
                    editor->panel.radioDisplay.repaint();
                }

                if (frame == 5)
                    editor->panel.lofiSlider.setValue (80.0);
            }

            const auto a = render (composed), b = render (direct);
            // On failure, the message names the box that encloses every differing pixel.
            EXPECT_EQ (PixelProbe::countDifferentPixels (a, b), 0)
                << "zoom " << zoom << ", frame " << frame << ": they differ in " << whereTheyDiffer (a, b);
        }
    }
}

TEST (EditorZoom, atTwoHundredScaledDownItMatchesOneHundred)
{
    ScannerProcessor processor;
    ScannerEditor editor (processor);
    const auto atOne = render (editor);
    editor.setZoom (2.0f);
    const auto atTwo = render (editor);
    // ASSERT rather than EXPECT, because the loop below reads pixels up to x 1399 and y 1039.
    ASSERT_EQ (atTwo.getWidth(), 1400);

    // Each 2 x 2 block of the large picture averaged, against the pixel at 100 %. Lines and
    // fills land on the same pixels; only the edges of text and curves, antialiased and hinted
    // at twice the size, differ: by a few units on average, more on a glyph's edge.
    double total = 0.0;
    int largeDifferences = 0;

    for (int y = 0; y < 520; ++y)
        for (int x = 0; x < 700; ++x)
        {
            const auto small = atOne.getPixelAt (x, y);
            float red = 0, green = 0, blue = 0;

            // Averages the 2 x 2 block of the large picture in floating point, one quarter per
            // pixel.
            for (auto [dx, dy] : { std::pair (0, 0), std::pair (1, 0), std::pair (0, 1), std::pair (1, 1) })
            {
                const auto big = atTwo.getPixelAt (2 * x + dx, 2 * y + dy);
                red += big.getFloatRed() / 4.0f;
                green += big.getFloatGreen() / 4.0f;
                blue += big.getFloatBlue() / 4.0f;
            }

            // The mean of the three channel differences, in 0 to 255 units: channel errors of
            // 0.03, 0 and 0.03 give 0.06 x 255 / 3, about 5.1 units.
            const auto difference =
                (std::abs (red - small.getFloatRed()) + std::abs (green - small.getFloatGreen()) + std::abs (blue - small.getFloatBlue()))
                * 255.0f / 3.0f;
            total += difference;
            largeDifferences += difference > 32.0f ? 1 : 0;
        }

    const auto mean = total / (700.0 * 520.0);
    std::cout << "200 % scaled down against 100 %: mean difference " << mean << " units, " << largeDifferences << " pixels over 32 units\n";
    EXPECT_LT (mean, 2.0);
    // 700 x 520 / 50 = 7280 pixels.
    EXPECT_LT (largeDifferences, 700 * 520 / 50); // under 2 % of the pixels, all on text and curve edges
}

TEST (EditorZoom, aSizeTheHostOrTheCornerGivesIsTheUsersZoomAndIsRemembered)
{
    ScannerProcessor processor;

    {
        ScannerEditor editor (processor);
        // 1050 x 780 is 1.5 times 700 x 520. A size set just after opening is taken as the host
        // restoring its kept size, and the processor takes 1.5.
        editor.setSize (1050, 780); // as a host sizes the window it opens to the size it kept
        EXPECT_FLOAT_EQ (processor.getEditorZoom(), 1.5f);
        // Runs the message loop so that the opening period is over and later sizes count as the
        // user's choice.
        MessagePump::runFor (1600); // later, a size is the user's choice
        editor.setSize (875, 650);  // as a host resizing its window, or the corner dragged, does
        // 875 / 700 = 1.25. The panel keeps its 700-pixel layout and is only scaled.
        EXPECT_FLOAT_EQ (editor.getZoom(), 1.25f);
        EXPECT_FLOAT_EQ (processor.getEditorZoom(), 1.25f);
        EXPECT_EQ (editor.panel.getWidth(), 700) << "the panel is scaled, never laid out anew";

        // Too large a size is limited to 2.0, while 910 / 700 = 1.3 shows that sizes between the
        // menu steps are kept as they are.
        editor.setSize (3000, 2000);
        EXPECT_FLOAT_EQ (editor.getZoom(), 2.0f) << "limited to 200 %";
        editor.setSize (910, 676);
        EXPECT_FLOAT_EQ (editor.getZoom(), 1.3f);
    } // closing the window writes what the user chose last, not what the host opened it at

    // Once the editor is destroyed, the file holds its last zoom, 1.3, not the 1.5 it was opened
    // at.
    EXPECT_FLOAT_EQ (EditorSettingsFile().readZoom(), 1.3f);
    ScannerProcessor newInstance;
    // A new processor has no zoom until an editor opens on it; that editor reads 1.3 from the file
    // and opens at 700 x 1.3 = 910.
    EXPECT_FALSE (newInstance.hasEditorZoom()) << "an instance reads no settings until its window opens";
    ScannerEditor opened (newInstance);
    EXPECT_EQ (opened.getWidth(), 910);
    EXPECT_FLOAT_EQ (newInstance.getEditorZoom(), 1.3f);
    // Sets the shared file back to 100 % for the tests that follow.
    EditorSettingsFile().writeZoom (1.0f);
}

TEST (EditorZoom, anOpenWindowFollowsARestoredZoomAndWritesADraggedSizeOnceItRests)
{
    // The file holds 1.0, so the restored state is the only source of 1.5.
    EditorSettingsFile().writeZoom (1.0f);
    ScannerProcessor saved;
    saved.setEditorZoom (1.5f);
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    ScannerProcessor processor;
    ScannerEditor editor (processor);
    ASSERT_EQ (editor.getWidth(), 700);

    // The host restores a project's state while the window is open: within a few ticks (100 ms).
    processor.setStateInformation (state.getData(), (int) state.getSize());
    // Drives the panel's timer directly; three ticks are enough for the open editor to follow the
    // restored zoom to 1050 pixels wide.
    const auto tick = [&editor] (int ticks)
    {
        for (int k = 0; k < ticks; ++k)
            editor.panel.timerCallback();
    };
    tick (3);
    EXPECT_EQ (editor.getWidth(), 1050);

    MessagePump::runFor (1600); // past the time a host takes to set the size it kept
    editor.setSize (875, 650);  // the corner dragged
    // Right after the resize the file still holds 1.0; after 18 more panel ticks it holds 1.25.
    EXPECT_FLOAT_EQ (EditorSettingsFile().readZoom(), 1.0f) << "written at every step of the drag";
    tick (3 * 6);
    EXPECT_FLOAT_EQ (EditorSettingsFile().readZoom(), 1.25f) << "not written once the drag rests";
    EditorSettingsFile().writeZoom (1.0f);
}

TEST (EditorZoom, theMenuListsTheStepsWithTheCurrentOneTicked)
{
    ScannerProcessor processor;
    ScannerEditor editor (processor);
    editor.setZoom (1.5f);
    juce::StringArray items, ticked;

    const auto menu = editor.createZoomMenu();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        // Section headers are skipped, so only the zoom entries are compared.
        if (it.getItem().isSectionHeader)
            continue;

        items.add (it.getItem().text);

        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
    }

    // The steps run from 75 % to 200 % in steps of 25 %, and only the current 150 % is ticked.
    EXPECT_EQ (items, juce::StringArray ({ "75 %", "100 %", "125 %", "150 %", "175 %", "200 %" }));
    EXPECT_EQ (ticked, juce::StringArray ({ "150 %" }));
}

//==============================================================================
namespace
{
    struct SettingsFileFixture : ::testing::Test
    {
        // Each test gets a fresh temporary folder that does not yet exist, with the file two
        // levels below it, so a write has to create those folders; the destructor deletes the
        // folder again.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zoom-settings", {});
        juce::File file = folder.getChildFile ("Halvessa").getChildFile ("OmbrelKorrinScanner.xml");
        EditorSettingsFile settings { file };

        ~SettingsFileFixture() override { folder.deleteRecursively(); }
    };
} // namespace

TEST_F (SettingsFileFixture, noFileMeansOneHundredAndIsNotWrittenUntilTheUserZooms)
{
    // With no file the zoom reads as 1.0, and reading does not create the file.
    EXPECT_FLOAT_EQ (settings.readZoom(), 1.0f);
    EXPECT_FALSE (file.exists());

    ASSERT_TRUE (settings.writeZoom (1.75f));
    EXPECT_FLOAT_EQ (settings.readZoom(), 1.75f);
    // Exactly one file remains in its folder after a write.
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary file left";
}

TEST_F (SettingsFileFixture, aDamagedFileMeansOneHundredAndIsWrittenAnew)
{
    // Empty text, non-XML, truncated XML, the wrong root element, a missing attribute, a
    // non-number, nan, inf, values out of range on either side, an exponent that overflows, and
    // binary bytes: each must read as 1.0 and leave a file holding zoom 1.0.
    const char* damaged[] = {
        "",
        "not xml at all",
        "<OmbrelKorrinScannerSettings zo",
        "<SomethingElse zoom=\"1.5\"/>",
        "<OmbrelKorrinScannerSettings/>",
        "<OmbrelKorrinScannerSettings zoom=\"big\"/>",
        "<OmbrelKorrinScannerSettings zoom=\"nan\"/>",
        "<OmbrelKorrinScannerSettings zoom=\"inf\"/>",
        "<OmbrelKorrinScannerSettings zoom=\"0.5\"/>",
        "<OmbrelKorrinScannerSettings zoom=\"1.5e99999999999\"/>",
        "<OmbrelKorrinScannerSettings zoom=\"9\"/>",
        "\xff\xfe\x00\x01 binary",
    };

    for (const auto* text : damaged)
    {
        // The folder is made again in each round before the file is replaced.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_FLOAT_EQ (settings.readZoom(), 1.0f) << text;
        // A second read checks that the rewritten file also reads as 1.0.
        EXPECT_FLOAT_EQ (settings.readZoom(), 1.0f) << text;
        const auto rewritten = juce::parseXML (file);
        ASSERT_NE (rewritten, nullptr) << text;
        EXPECT_EQ (rewritten->getDoubleAttribute ("zoom"), 1.0) << text;
    }

    // A file far larger than ours is not read into memory at all.
    ASSERT_TRUE (file.replaceWithText ("<OmbrelKorrinScannerSettings zoom=\"1.5\"/>" + juce::String::repeatedString (" ", 100000)));
    // Although it begins with a valid zoom of 1.5, a file of over 100000 bytes reads as 1.0 and is
    // rewritten to under 200 bytes.
    EXPECT_FLOAT_EQ (settings.readZoom(), 1.0f);
    EXPECT_LT (file.getSize(), 200);
}

TEST_F (SettingsFileFixture, aFolderInItsPlaceIsLeftAlone)
{
    // Creating a file inside a folder at the settings path leaves a folder where the file should
    // be. Reading then gives 1.0, writing fails, and the folder's contents survive.
    ASSERT_TRUE (file.getChildFile ("someone's").create());
    ASSERT_TRUE (file.getChildFile ("someone's").replaceWithText ("keep me"));
    EXPECT_FLOAT_EQ (settings.readZoom(), 1.0f);
    EXPECT_FALSE (settings.writeZoom (1.5f));
    EXPECT_EQ (file.getChildFile ("someone's").loadFileAsString(), "keep me");
}
