#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

/** A host's audio callback in miniature: feeds the demo loop through a processor in real time,
    block by block on a thread of its own, until destroyed. */
class RealTimeFeed
{
public:
    RealTimeFeed (juce::AudioProcessor& processor, double sampleRate, int blockSize);
    ~RealTimeFeed();

private:
    void run();

    juce::AudioProcessor& processor;
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> loop;
    std::atomic<bool> running { true };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (RealTimeFeed)
};
