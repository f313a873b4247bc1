#pragma once

#include "SlotQueue.h"

#include <atomic>
#include <functional>
#include <thread>

/** Hands audio from the thread that makes it to a thread of its own that consumes it (the
    output's conversion, metering and encoding), so that the plug-in and the file's writing run
    on two cores. */
class BlockPipe
{
public:
    /** Receives the first numSamples samples of a slot; false stops the pipe. */
    using Consumer = std::function<bool (const juce::AudioBuffer<float>& audio, int numSamples)>;

    BlockPipe (int numChannels, Consumer consumer);
    ~BlockPipe();

    /** Copies the block in; false once the consumer has failed. */
    bool push (const juce::AudioBuffer<float>& block, int numSamples);

    /** Hands over what is left, waits until all of it is consumed and ends the thread; false
        when the consumer failed. */
    bool finish();

private:
    SlotQueue queue;
    Consumer consumer;
    juce::AudioBuffer<float>* filling = nullptr;
    int used = 0;
    std::atomic<bool> failed { false };
    std::thread thread;
};
