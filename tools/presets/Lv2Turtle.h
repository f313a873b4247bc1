#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The LV2 bundle's Turtle files, written from the parameter table and a preset bank: a plug-in with stereo audio ports, one control port per parameter and three readouts,
    its X11 UI, and each preset as the control-port values it sets. */
class Lv2Turtle
{
public:
    struct Preset
    {
        juce::String label, comment;
        juce::StringPairArray values; // parameter ID -> plain value
    };

    Lv2Turtle (juce::String pluginUri, juce::String binaryFileName, juce::Array<Preset> presets);

    juce::String manifest() const;
    juce::String plugin() const;
    juce::String ui() const;
    juce::String presets() const;

    /** Writes the four files into the bundle folder; a file already holding its text is left
        alone. False and a message when one cannot be written. */
    bool writeInto (const juce::File& bundle, juce::String& error) const;

    juce::String uiUri() const { return pluginUri + ":UI"; }
    juce::String inputGroupUri() const { return pluginUri + "#in"; }
    juce::String outputGroupUri() const { return pluginUri + "#out"; }
    juce::String presetUri (int k) const { return pluginUri + ":preset" + juce::String (k + 1); }

private:
    juce::String controlPorts() const;
    static juce::String readoutPorts();

    juce::String pluginUri, binary;
    juce::Array<Preset> bank;
};
