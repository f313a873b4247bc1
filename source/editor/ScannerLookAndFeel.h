#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The neon-on-black terminal style of the auto-scan switch, the tuning slider and the knobs.
    Everything else keeps the framework's dark default look. */
class ScannerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ScannerLookAndFeel() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider&) override;

    /** The knobs' value boxes, as the framework's but reachable by screen readers (ValueBox). */
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** The window's resizing corner lies over the frame's corner bracket and shows only while
        the pointer is on it: at rest the window looks as it does in a host that cannot resize. */
    void drawCornerResizer (juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDragging) override;
};
