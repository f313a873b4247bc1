#include "WindowGrab.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::cout << "framework: " << juce::SystemStats::getJUCEVersion() << std::endl;

    // The editors open on the display the tests run with, as a host's windows do.
    juce::String error;

    if (! WindowGrab::prepareDisplay (error))
    {
        std::cerr << error << std::endl;
        return 1;
    }

    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
