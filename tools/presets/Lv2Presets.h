#pragma once

#include <juce_core/juce_core.h>

/** The LV2 bundle's presets: the factory bank written as pset:Preset resources into
    presets.ttl and listed in manifest.ttl, in place of the unnamed one the framework writes,
    each carrying the plug-in's state as the framework's LV2 wrapper restores it. Also drops
    the empty author homepage and e-mail the framework writes as relative URIs. */
class Lv2Presets
{
public:
    /** Rewrites the bundle's manifest.ttl, presets.ttl and dsp.ttl; running it again changes
        nothing. False and a message when the bundle's files cannot be read or written. */
    static bool writeInto (const juce::File& bundle, const juce::String& pluginUri, juce::String& error);

    /** The URI of the k-th preset (from 0). */
    static juce::String presetUri (const juce::String& pluginUri, int k);
};
