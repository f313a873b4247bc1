#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/** Hands audio from the thread that makes it to a thread of its own that consumes it (the
    output's conversion, metering and encoding), so that the plug-in and the file's writing run
    on two cores. Blocks are gathered into slots of 8192 samples: a handover costs little a
    sample, and four slots bound what waits in between. */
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
    void handOver();
    void consume();

    static constexpr int slotSamples = 8192, numSlots = 4;
    std::array<juce::AudioBuffer<float>, numSlots> slots;
    std::array<int, numSlots> filled {};
    Consumer consumer;
    std::mutex lock;
    std::condition_variable changed;
    int head = 0, tail = 0, ready = 0;
    bool closing = false, failed = false;
    std::thread thread;
};
