#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A picture of the bundle's editor in a real window while audio runs, as a DAW shows it. */
namespace WindowGrab
{
    /** Loads the bundle as a DAW does, opens its editor in a real window on the display,
        lets it run for `seconds` and grabs the window's pixels from the screen into a PNG.
        Fails when no display is set or the grabbed window is all black. */
    bool grab (const juce::File& bundle, const juce::File& png, double seconds, const juce::StringPairArray& rawValues,
               juce::String& error);

    /** Must run before the framework is initialised whenever grab will be used: on Linux it
        needs an X display and readies Xlib for the framework's threads. */
    bool prepareDisplay (juce::String& error);
} // namespace WindowGrab
