#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class Automation;

/** Runs audio through a plug-in instance block by block, as a DAW's render does. */
class Renderer
{
public:
    struct Settings
    {
        double sampleRate = 44100.0;
        int blockSize = 512;
        double seconds = 10.0;
        int numChannels = 2;
        juce::MemoryBlock presetFile;    // a .vstpreset loaded before the values below, when not empty
        juce::StringPairArray rawValues; // parameter name -> value text, set before the first block
    };

    /** Receives each processed block (its first numSamples samples); false stops the render. */
    using Sink = std::function<bool (const juce::AudioBuffer<float>& block, int numSamples)>;

    /** Renders totalSamples samples of the input (looped when shorter, which a caller asks for
        explicitly; channels fitted as fitChannels does) and hands each block to the sink.
        Automation, when given, reaches the plug-in at each block's start. Calls progress
        (0..1) now and then. False and a message when a parameter is refused, the layout is
        refused, or the sink stops. */
    static bool renderInto (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, juce::int64 totalSamples,
                            const Settings& settings, Automation* automation, const Sink& sink, juce::String& error,
                            const std::function<void (double)>& progress = {});

    /** Renders `seconds` of audio into one buffer: the input loops if it is shorter; channels
        beyond the input's repeat its last channel. Returns the output, or an empty buffer (and
        a message) when a parameter is refused. */
    static juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                            const Settings& settings, juce::String& error, std::function<void (double)> progress = {});

    /** Loads a .vstpreset file into the instance as a VST3 host loads a preset (component and
        controller state, through Steinberg's preset reader); false and a message on failure. */
    static bool loadPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& presetFile, juce::String& error);

    /** Loops or cuts the input to numSamples samples and numChannels channels. */
    static juce::AudioBuffer<float> loopTo (const juce::AudioBuffer<float>& input, int numChannels, int numSamples);

    /** The input with numChannels channels: one channel is the average of all the input's, as
        the plug-in folds; two from one repeat it; two from more take the first two. */
    static juce::AudioBuffer<float> fitChannels (const juce::AudioBuffer<float>& input, int numChannels);
};
