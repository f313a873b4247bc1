#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/** Reads ahead of the plug-in on a thread of its own: the input's decoding and conversion fill
    slots of 8192 samples while the plug-in processes the ones before, so that the two run on
    two cores. Four slots bound what is read ahead. */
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
    void produce();

    static constexpr int slotSamples = 8192, numSlots = 4;
    std::array<juce::AudioBuffer<float>, numSlots> slots;
    std::array<int, numSlots> filled {};
    Producer producer;
    std::mutex lock;
    std::condition_variable changed;
    int tail = 0, ready = 0, readPosition = 0;
    bool ended = false, stopping = false;
    std::thread thread;
};
