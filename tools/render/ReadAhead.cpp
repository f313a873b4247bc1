#include "ReadAhead.h"

ReadAhead::ReadAhead (int numChannels, Producer p) : producer (std::move (p))
{
    for (auto& slot : slots)
        slot.setSize (numChannels, slotSamples);

    thread = std::thread ([this] { produce(); });
}

ReadAhead::~ReadAhead()
{
    stop();
}

void ReadAhead::stop()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;
        changed.notify_all();
    }

    if (thread.joinable())
        thread.join();
}

void ReadAhead::produce()
{
    for (auto slot = 0;; slot = (slot + 1) % numSlots)
    {
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return ready < numSlots || stopping; });

            if (stopping)
                return;
        }

        const auto n = producer (slots[(size_t) slot], slotSamples);

        std::lock_guard<std::mutex> guard (lock);
        filled[(size_t) slot] = n;
        ++ready;
        ended = n < slotSamples;
        changed.notify_all();

        if (ended)
            return;
    }
}

int ReadAhead::read (juce::AudioBuffer<float>& into, int numSamples)
{
    auto got = 0;

    while (got < numSamples)
    {
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return ready > 0 || ended; });

            if (ready == 0)
                break;
        }

        const auto& slot = slots[(size_t) tail];
        const auto n = juce::jmin (numSamples - got, filled[(size_t) tail] - readPosition);

        for (int channel = 0; channel < into.getNumChannels(); ++channel)
            into.copyFrom (channel, got, slot, channel, readPosition, n);

        got += n;
        readPosition += n;

        if (readPosition == filled[(size_t) tail])
        {
            std::lock_guard<std::mutex> guard (lock);
            readPosition = 0;
            tail = (tail + 1) % numSlots;
            --ready;
            changed.notify_all();
        }
    }

    return got;
}
