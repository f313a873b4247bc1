#pragma once

#include "SlotQueue.h"

#include <functional>
#include <thread>

/** Reads ahead of the plug-in on a thread of its own: the input's decoding and conversion fill
    slots while the plug-in processes the ones before, so that the two run on two cores. */
class ReadAhead
{
public:
    /** Fills the first numSamples samples of every channel of the slot and returns how many it
        filled: fewer than asked only where the input ends. */
    using Producer = std::function<int (juce::AudioBuffer<float>& slot, int numSamples)>;

    ReadAhead (int numChannels, Producer producer);

    /** Stops reading ahead and waits for the thread. */
    ~ReadAhead();

    /** The next numSamples samples into the block's channels; fewer only at the input's end. */
    int read (juce::AudioBuffer<float>& into, int numSamples);

    /** Ends the thread now; what it read stays unread. */
    void stop();

private:
    SlotQueue queue;
    Producer producer;
    const juce::AudioBuffer<float>* reading = nullptr;
    int readable = 0, readPosition = 0;
    std::thread thread;
};
