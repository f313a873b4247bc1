#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Which framework the tests were compiled with: the JUCE 8 check refuses a run that is not.
    std::cout << "framework: " << juce::SystemStats::getJUCEVersion() << std::endl;

    // The editor remembers the user's zoom in the per-user settings folder: each test program
    // gets a folder of its own, so that no test reads another's zoom (or the user's).
    const auto configHome = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("scanner-tests-config", {});
    configHome.createDirectory();
    setenv ("XDG_CONFIG_HOME", configHome.getFullPathName().toRawUTF8(), 1);

    testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();
    configHome.deleteRecursively();
    return result;
}
