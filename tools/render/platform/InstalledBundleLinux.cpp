#include "InstalledBundle.h"

// VST3 hosts' own order on Linux: the user's folder, then the system's (a distribution's
// package, then a local install).
juce::Array<juce::File> InstalledBundle::searchFolders()
{
    return { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3"), juce::File ("/usr/lib/vst3"),
             juce::File ("/usr/local/lib/vst3") };
}
