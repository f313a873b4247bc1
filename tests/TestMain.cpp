#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Which framework the tests were compiled with: the JUCE 8 check refuses a run that is not.
    std::cout << "framework: " << juce::SystemStats::getJUCEVersion() << std::endl;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
