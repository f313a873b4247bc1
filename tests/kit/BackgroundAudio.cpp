/*
 * Drives a processor from its own thread, clearing a two-channel buffer before each processBlock
 * call, until stop clears the running flag and joins.
 */
#include "BackgroundAudio.h"

BackgroundAudio::BackgroundAudio (juce::AudioProcessor& processor, int blockSize, Inspector inspect)
{
    thread = std::thread (
        [this, &processor, blockSize, inspect]
        {
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;

            while (running)
            {
                block.clear();
                processor.processBlock (block, midi);

                if (inspect)
                    inspect (block);
            }
        });
}

BackgroundAudio::~BackgroundAudio()
{
    // Joining here is required, since destroying a still-joinable std::thread calls
    // std::terminate.
    stop();
}

void BackgroundAudio::stop()
{
    running = false;

    if (thread.joinable())
        thread.join();
}
