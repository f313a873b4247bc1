#include "WindowGrab.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::cout << "framework: " << juce::SystemStats::getJUCEVersion() << std::endl;

    testing::InitGoogleTest (&argc, argv);

    // The editors open on the display the tests run with, as a host's windows do (a listing
    // of the tests needs none).
    juce::String error;

    if (! GTEST_FLAG_GET (list_tests) && ! WindowGrab::prepareDisplay (error))
    {
        std::cerr << error << std::endl;
        return 1;
    }

    return RUN_ALL_TESTS();
}
