/*
 * Draws the auto-scan switch, the horizontal tuning slider, the rotary knobs and the window's
 * resize corner as neon strokes over the framework's dark default look, and wraps each slider's
 * text box in a ValueBox. Each glow is made by painting the same shape several times, from wide
 * and faint to narrow and opaque. The order of the fill and stroke calls in each method therefore
 * decides what ends up on top. All colours come from ScannerPalette, and the tuning band is drawn
 * by NeonPanel.
 */
#include "editor/ScannerLookAndFeel.h"

#include "editor/NeonPanel.h"
#include "editor/ScannerPalette.h"

#include "editor/ScannerFonts.h"
#include "editor/ValueBox.h"

#include <cmath>

namespace
{
    void strokeArc (juce::Graphics& g, const juce::Path& arc, juce::Colour colour, float width)
    {
        // Curved joints and rounded caps give every stacked arc layer the same round ends, so the
        // widths line up at the tips.
        g.setColour (colour);
        g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
} // namespace

void ScannerLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    constexpr float corner = 4.0f;
    // Outlines are stroked centred on the box's edge, so the 2 px inset keeps most of the widest
    // stroke inside the button; jmax keeps the box at zero size rather than negative on a button
    // under 4 px.
    const juce::Rectangle<float> box (2.0f, 2.0f, juce::jmax ((float) button.getWidth() - 4.0f, 0.0f),
                                      juce::jmax ((float) button.getHeight() - 4.0f, 0.0f));
    const auto on = button.getToggleState();

    g.setColour ((on ? ScannerPalette::green (0x1F) : ScannerPalette::switchOff()));
    g.fillRoundedRectangle (box, corner);

    if (on)
    {
        // Three outlines, 6, 3 and 1.5 px wide, each narrower and more opaque than the one before,
        // stack into the lit switch's glow.
        g.setColour (ScannerPalette::green (0x0F));
        g.drawRoundedRectangle (box, corner, 6.0f);
        g.setColour (ScannerPalette::green (0x33));
        g.drawRoundedRectangle (box, corner, 3.0f);
        g.setColour (ScannerPalette::green());
        g.drawRoundedRectangle (box, corner, 1.5f);
    }
    else
    {
        g.setColour (ScannerPalette::purple (0x4C));
        g.drawRoundedRectangle (box, corner, 1.5f);
    }

    g.setFont (ScannerFonts::monospaced (14.0f, true));
    const juce::String text (on ? "AUTO SCAN://ON" : "AUTO SCAN://OFF");
    g.setColour ((on ? ScannerPalette::green() : ScannerPalette::purple (0x80)));
    g.drawText (text, box, juce::Justification::centred, true);

    if (on)
    {
        // A faint white pass over the green text lightens it, so the label reads brighter than the
        // outline.
        g.setColour (ScannerPalette::white (0x1F));
        g.drawText (text, box, juce::Justification::centred, true);
    }
}

void ScannerLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                           juce::Slider::SliderStyle, juce::Slider&)
{
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // The band: the middle 30 % of the track area.
    const auto d = fh * -0.35f;
    // With a 36 px track, d is -12.6: the band starts 12.6 px down and is 10.8 px tall. jmax keeps
    // the height from going negative.
    const juce::Rectangle<float> band (fx, fy - d, fw, juce::jmax (d + d + fh, 0.0f));

    NeonPanel::paint (g, band, 4.0f, ScannerPalette::body(), { { 0x0A, 4.0f }, { 0x33, 1.0f } });

    g.setColour (ScannerPalette::purple (0x26));
    // The filled part runs from the track's left edge to the thumb, so at the minimum position it
    // is zero wide.
    g.fillRoundedRectangle (fx, band.getY(), sliderPos - fx, band.getHeight(), 4.0f);

    // The thumb is four bars centred on sliderPos, 16, 8, 4 and 2 px wide, each brighter than the
    // last; the inner two are inset 2 and 4 px from top and bottom.
    g.setColour (ScannerPalette::cyan (0x0F));
    g.fillRoundedRectangle (sliderPos - 8.0f, fy, 16.0f, fh, 3.0f);
    g.setColour (ScannerPalette::cyan (0x26));
    g.fillRoundedRectangle (sliderPos - 4.0f, fy, 8.0f, fh, 2.0f);
    g.setColour (ScannerPalette::cyan());
    g.fillRoundedRectangle (sliderPos - 2.0f, fy + 2.0f, 4.0f, fh - 4.0f, 2.0f);
    g.setColour (ScannerPalette::lavender (0x66));
    g.fillRoundedRectangle (sliderPos - 1.0f, fy + 4.0f, 2.0f, fh - 8.0f, 1.0f);

    juce::Path pointer;
    // A 12 px wide, 8 px deep triangle on the top edge points down at the value.
    pointer.addTriangle (sliderPos - 6.0f, fy, sliderPos + 6.0f, fy, sliderPos, fy + 8.0f);
    g.setColour (ScannerPalette::cyan());
    g.fillPath (pointer);
}

void ScannerLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // An 8 px margin on every side leaves room for the halo, whose outer ring lies 8 px beyond the
    // radius; the knob is a circle in the smaller remaining dimension.
    const auto areaWidth = (float) juce::jmax (width - 16, 0);
    const auto areaHeight = (float) juce::jmax (height - 16, 0);
    const auto radius = 0.5f * juce::jmin (areaWidth, areaHeight);
    const auto cx = (float) x + 8.0f + 0.5f * areaWidth;
    const auto cy = (float) y + 8.0f + 0.5f * areaHeight;
    // Maps the 0..1 position linearly between the start and end angles; 0.5 lands midway.
    const auto angle = (rotaryEndAngle - rotaryStartAngle) * sliderPosProportional + rotaryStartAngle;

    // The halo: the outermost ring is the strongest.
    for (int i = 4; i >= 1; --i)
    {
        // i = 4 gives a ring 8 px out at alpha 0.08; i = 1 gives one 2 px out at 0.02.
        const auto ringRadius = radius + 2.0f * (float) i;
        g.setColour (ScannerPalette::purple().withAlpha ((float) i * 0.02f));
        g.drawEllipse (cx - ringRadius, cy - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius, 2.0f);
    }

    // The body fill covers the halo's inner edge and whatever lies behind the knob before the arcs
    // go on.
    g.setColour (ScannerPalette::body());
    g.fillEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius);

    juce::Path track;
    track.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    strokeArc (g, track, ScannerPalette::purple (0x14), 2.5f);

    juce::Path value;
    // The value arc runs from the start angle to the current angle over the full-range track,
    // drawn in four widths from 14 down to 0.8 px.
    value.addCentredArc (cx, cy, radius, radius, 0.0f, rotaryStartAngle, angle, true);
    strokeArc (g, value, ScannerPalette::purple (0x0A), 14.0f);
    strokeArc (g, value, ScannerPalette::purple (0x1A), 6.0f);
    strokeArc (g, value, ScannerPalette::purple(), 2.5f);
    strokeArc (g, value, ScannerPalette::lavender (0x33), 0.8f);

    const auto needle = 0.7f * radius;
    // Angles here go clockwise from twelve o'clock, so sin gives x and minus cos gives y; the
    // needle reaches 70 % of the radius.
    const auto tipX = cx + needle * std::sin (angle);
    const auto tipY = cy - needle * std::cos (angle);
    g.setColour (ScannerPalette::cyan (0x1F));
    g.drawLine (cx, cy, tipX, tipY, 5.0f);
    g.setColour (ScannerPalette::cyan());
    g.drawLine (cx, cy, tipX, tipY, 2.0f);

    // The hub is drawn last so it covers the needle's root.
    g.setColour (ScannerPalette::purple());
    g.fillEllipse (cx - 3.0f, cy - 3.0f, 6.0f, 6.0f);
}

void ScannerLookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDragging)
{
    if (! isMouseOver && ! isMouseDragging)
        return;

    // Three short diagonals towards the corner, in the brackets' cyan.
    g.setColour (ScannerPalette::cyan (isMouseDragging ? 0xCC : 0x80));
    const auto w = (float) width, h = (float) height;

    // Each line joins a point on the bottom edge to one on the right edge; in a 16 px corner the
    // lines run from (4, 14) to (14, 4), from (8, 14) to (14, 8) and from (12, 14) to (14, 12).
    for (float inset : { 0.25f, 0.5f, 0.75f })
        g.drawLine (w * inset, h - 2.0f, w - 2.0f, h * inset, 1.5f);
}

juce::Label* ScannerLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The framework's box exists only to build the ValueBox from; the unique_ptr deletes it on
    // return, and the returned ValueBox goes to the slider.
    const std::unique_ptr<juce::Label> frameworkBox (LookAndFeel_V4::createSliderTextBox (slider));
    return new ValueBox (*frameworkBox);
}
