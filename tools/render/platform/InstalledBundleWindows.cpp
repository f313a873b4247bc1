#include "InstalledBundle.h"

// The one folder every Windows host scans, where the installer puts the plug-in.
juce::Array<juce::File> InstalledBundle::searchFolders()
{
    return { juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory).getChildFile ("Common Files/VST3") };
}
