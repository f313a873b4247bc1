/*
 * Runs a processor on its own thread, copying successive blocks of the demo loop into a stereo
 * buffer and calling processBlock at the pace real audio would arrive.
 */
#include "RealTimeFeed.h"

#include "DemoSignal.h"

#include <chrono>

RealTimeFeed::RealTimeFeed (juce::AudioProcessor& p, double rate, int block)
    : processor (p), sampleRate (rate), blockSize (block), loop (DemoSignal::createLoop (rate))
{
    // The thread starts last, once every member it reads is initialised.
    thread = std::thread ([this] { run(); });
}

RealTimeFeed::~RealTimeFeed()
{
    // The loop sees the flag at its next check, after the current block and sleep, and join waits
    // for that.
    running = false;
    thread.join();
}

void RealTimeFeed::run()
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // One block's duration: 512 samples at 44100 Hz is 11609 µs.
    const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
    auto next = std::chrono::steady_clock::now();

    // Position wraps modulo the loop length minus blockSize, so each copy of blockSize samples
    // stays inside the loop.
    for (int position = 0; running; position = (position + blockSize) % (loop.getNumSamples() - blockSize))
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, loop, channel, position, blockSize);

        processor.processBlock (block, midi);
        // Waking at accumulated deadlines, rather than sleeping a fixed period, keeps processing
        // time from adding drift.
        next += period;
        std::this_thread::sleep_until (next);
    }
}
