/*
 * Fills a SlotQueue's slots from the producer on a background thread, while read() copies from the
 * filled slots on the caller's thread, so input is read ahead of the render. A short fill marks
 * the end and the thread returns. stop() closes the queue and joins the thread, and the destructor
 * calls it.
 */
#include "ReadAhead.h"

ReadAhead::ReadAhead (int numChannels, Producer p) : queue (numChannels), producer (std::move (p))
{
    thread = std::thread (
        [this]
        {
            while (auto* slot = queue.slotToFill())
            {
                const auto n = producer (*slot, SlotQueue::slotSamples);
                // A fill shorter than a slot is handed over flagged as the last.
                queue.handOver (n, n < SlotQueue::slotSamples);

                if (n < SlotQueue::slotSamples)
                    return;
            }
        });
}

ReadAhead::~ReadAhead()
{
    stop();
}

void ReadAhead::stop()
{
    queue.close();

    if (thread.joinable())
        thread.join();
}

int ReadAhead::read (juce::AudioBuffer<float>& into, int numSamples)
{
    auto got = 0;

    while (got < numSamples)
    {
        // The current slot and readPosition persist between calls, so one slot can serve several
        // reads.
        if (reading == nullptr && (reading = queue.nextFilled (readable)) == nullptr)
            break;

        const auto n = juce::jmin (numSamples - got, readable - readPosition);

        for (int channel = 0; channel < into.getNumChannels(); ++channel)
            into.copyFrom (channel, got, *reading, channel, readPosition, n);

        got += n;
        readPosition += n;

        // A slot that has been fully copied out goes back to the queue to be refilled.
        if (readPosition == readable)
        {
            queue.release();
            reading = nullptr;
            readPosition = 0;
        }
    }

    return got;
}
