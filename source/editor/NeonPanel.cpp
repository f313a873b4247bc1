/*
 * Fills the rounded area, then draws each glow stroke in the order given, in the palette's purple
 * at the stroke's alpha, shrunk by its inset.
 */
#include "editor/NeonPanel.h"

#include "editor/ScannerPalette.h"

void NeonPanel::paint (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour fill,
                       std::initializer_list<Stroke> glow)
{
    g.setColour (fill);
    g.fillRoundedRectangle (area, cornerSize);

    for (const auto& stroke : glow)
    {
        g.setColour (ScannerPalette::purple (stroke.alpha));
        g.drawRoundedRectangle (area.reduced (stroke.inset), cornerSize, stroke.width);
    }
}
