#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** What the conformance checks do with the built bundle, as a host does it: load it, prepare
    it, run audio through it and judge what comes out. The bundle is a black box here. */
namespace HostedPlugIn
{
    /** An instance from the built bundle; nullptr (and a test failure saying why) if none. */
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512);

    /** The module's file name as the system lists it once the bundle is loaded. */
    const char* moduleFileName();

    /** Prepares the instance for a rate and a largest block, as a host does. */
    void prepare (juce::AudioPluginInstance& instance, double sampleRate, int maximumBlockSize);

    /** Fills a block of `numChannels` with the demo loop from `position` on (its own rate). */
    void fillWithInput (juce::AudioBuffer<float>& block, double sampleRate, int position);

    /** Samples of a block processed from `input` that are not finite or louder than the
        plug-in can make them (its wet path peaks at 0.7; the dry path gives the input back). */
    int badSamples (const juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& input);

    /** Runs `numSamples` of the demo loop through the instance in blocks of `blockSize`,
        calling `beforeBlock (index)` before each; the bad samples it gave. */
    int processInput (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, int numSamples,
                      const std::function<void (int)>& beforeBlock = {});

    /** The text each of the plug-in's own parameters shows (the host's bypass left out). */
    juce::StringArray texts (juce::AudioPluginInstance& instance);

    /** The plug-in's own parameters (the host's bypass, which the framework's wrapper adds, left out). */
    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance);
} // namespace HostedPlugIn
