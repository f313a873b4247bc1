/*
 * The loadable module of a bundle here is simply the bundle path itself.
 */
#include "BundleModule.h"

juce::File BundleModule::fileOf (const juce::File& bundle)
{
    return bundle;
}
