/*
 * Moves audio blocks to a consumer running on its own thread through a SlotQueue. push() copies
 * samples into slots of slotSamples frames and hands over each full slot. finish() hands over the
 * last, partial slot marked as final, then joins the thread. When the consumer fails, the thread
 * closes the queue and exits, and push() and finish() then report false.
 */
#include "BlockPipe.h"

BlockPipe::BlockPipe (int numChannels, Consumer c) : queue (numChannels), consumer (std::move (c))
{
    thread = std::thread (
        [this]
        {
            int n = 0;

            while (const auto* slot = queue.nextFilled (n))
            {
                const auto ok = consumer (*slot, n);
                // The slot is released before the result is checked, so it returns to the queue
                // even when the consumer has failed.
                queue.release();

                if (! ok)
                {
                    failed = true;
                    queue.close(); // the producer stops waiting for room
                    return;
                }
            }
        });
}

BlockPipe::~BlockPipe()
{
    finish();
}

bool BlockPipe::push (const juce::AudioBuffer<float>& block, int numSamples)
{
    for (int done = 0; done < numSamples && ! failed;)
    {
        // A null slot means the queue is closed, so the loop stops.
        if (filling == nullptr && (filling = queue.slotToFill()) == nullptr)
            break;

        const auto n = juce::jmin (numSamples - done, SlotQueue::slotSamples - used);

        for (int channel = 0; channel < filling->getNumChannels(); ++channel)
            filling->copyFrom (channel, used, block, channel, done, n);

        used += n;
        done += n;

        if (used == SlotQueue::slotSamples)
        {
            queue.handOver (used, false);
            filling = nullptr;
            used = 0;
        }
    }

    return ! failed;
}

bool BlockPipe::finish()
{
    if (thread.joinable())
    {
        // Even an empty final slot is handed over, so the thread sees the end and the join
        // returns.
        if (filling == nullptr && ! failed)
            filling = queue.slotToFill();

        if (filling != nullptr)
            queue.handOver (used, true);

        thread.join();
    }

    return ! failed;
}
