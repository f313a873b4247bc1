#pragma once

#include <juce_core/juce_core.h>

/** What the framework's VST3 hosting opens for a bundle, one implementation per platform in
    tools/bundle-hosting/platform: the bundle folder itself on Linux; on Windows the module inside it
    (the framework's hosting there opens the module, not the folder around it that hosts scan).
    A module given directly is taken as it is. */
class BundleModule
{
public:
    static juce::File fileOf (const juce::File& bundle);
};
