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
        double seconds = 10.0; // what render() renders
        int numChannels = 2;
        juce::MemoryBlock presetFile;    // a .vstpreset loaded before the values below, when not empty
        juce::StringPairArray rawValues; // parameter name -> value text, set before the first block
    };

    /** Fills the first numSamples samples of every channel of the block and returns how many it
        filled: fewer than asked when the input ends there. */
    using Source = std::function<int (juce::AudioBuffer<float>& block, int numSamples)>;

    /** Receives each processed block (its first numSamples samples); false stops the render. */
    using Sink = std::function<bool (const juce::AudioBuffer<float>& block, int numSamples)>;

    /** Sets the instance's layout, preset and values and prepares it; false and a message when
        a parameter or the layout is refused. */
    static bool prepare (juce::AudioPluginInstance& instance, const Settings& settings, juce::String& error);

    /** Pulls blocks from the source until it runs dry (or `limit` samples, when not negative),
        processes them and hands each to the sink. Automation, when given, reaches the plug-in
        at each block's start. Calls progress (0..1 of the limit) now and then. The instance
        must have been prepared. False and a message when the sink stops. */
    static bool renderInto (juce::AudioPluginInstance& instance, const Settings& settings, Automation* automation, const Source& source,
                            const Sink& sink, juce::int64 limit, juce::String& error, const std::function<void (double)>& progress = {});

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

    /** fitChannels for a block: the first numSamples samples of `from` into `into`'s channels. */
    static void fitChannelsInto (const juce::AudioBuffer<float>& from, juce::AudioBuffer<float>& into, int numSamples);
};
