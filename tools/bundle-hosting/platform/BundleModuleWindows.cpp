/*
 * Uses the module inside a bundle folder, under Contents/x86_64-win with the bundle's own name,
 * when it exists; otherwise returns the path as given.
 */
#include "BundleModule.h"

juce::File BundleModule::fileOf (const juce::File& bundle)
{
    const auto module = bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());

    if (bundle.isDirectory() && module.existsAsFile())
        return module;

    return bundle;
}
