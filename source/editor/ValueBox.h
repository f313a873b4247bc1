#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A knob's value box ("40.0%"), drawn and typed into as the framework's own, but reachable by
    screen readers: the framework's box hides itself from them (the knob already says its value),
    which left a user who cannot see the screen no way to the box a sighted user types into. It
    reads as editable text titled after its knob ("STATIC value"), and takes a value typed to it. */
class ValueBox : public juce::Label
{
public:
    /** Takes over the text, justification, keyboard type and colours of the framework's box. */
    explicit ValueBox (const juce::Label& frameworkBox);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
