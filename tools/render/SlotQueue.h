#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <condition_variable>
#include <mutex>

/** Audio handed from one thread to another in four slots of 32768 samples: a handover costs
    little a sample, and the slots bound what waits in between. One thread fills slots, the
    other empties them, each waiting only when there is nothing for it. */
class SlotQueue
{
public:
    static constexpr int slotSamples = 32768;

    explicit SlotQueue (int numChannels);

    /** The filling side: the next slot to fill, once one is free; nullptr once closed. */
    juce::AudioBuffer<float>* slotToFill();

    /** The filling side: hands the slot over with numSamples samples; `last` ends the audio. */
    void handOver (int numSamples, bool last);

    /** The emptying side: the next filled slot and how many samples it holds, once there is
        one; nullptr at the end of the audio, or once closed. */
    const juce::AudioBuffer<float>* nextFilled (int& numSamples);

    /** The emptying side: gives the slot back to be filled again. */
    void release();

    /** Either side: ends the exchange; both sides stop waiting. */
    void close();

private:
    static constexpr int numSlots = 4;
    std::array<juce::AudioBuffer<float>, numSlots> slots;
    std::array<int, numSlots> filled {};
    std::mutex lock;
    std::condition_variable changed;
    int head = 0, tail = 0, ready = 0;
    bool ended = false, closed = false;
};
