#include "BlockPipe.h"

BlockPipe::BlockPipe (int numChannels, Consumer c) : consumer (std::move (c))
{
    for (auto& slot : slots)
        slot.setSize (numChannels, slotSamples);

    thread = std::thread ([this] { consume(); });
}

BlockPipe::~BlockPipe()
{
    finish();
}

bool BlockPipe::push (const juce::AudioBuffer<float>& block, int numSamples)
{
    for (int done = 0; done < numSamples;)
    {
        if (failed)
            return false;

        auto& slot = slots[(size_t) head];
        auto& used = filled[(size_t) head];
        const auto n = juce::jmin (numSamples - done, slotSamples - used);

        for (int channel = 0; channel < slot.getNumChannels(); ++channel)
            slot.copyFrom (channel, used, block, channel, done, n);

        used += n;
        done += n;

        if (used == slotSamples)
            handOver();
    }

    return ! failed;
}

void BlockPipe::handOver()
{
    std::unique_lock<std::mutex> guard (lock);
    ++ready;
    head = (head + 1) % numSlots;
    changed.notify_all();
    changed.wait (guard, [this] { return ready < numSlots || failed; });
    filled[(size_t) head] = 0;
}

void BlockPipe::consume()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return ready > 0 || closing; });

            if (ready == 0)
                return;
        }

        const auto ok = consumer (slots[(size_t) tail], filled[(size_t) tail]);

        std::lock_guard<std::mutex> guard (lock);
        failed = failed || ! ok;
        tail = (tail + 1) % numSlots;
        --ready;
        changed.notify_all();
    }
}

bool BlockPipe::finish()
{
    if (thread.joinable())
    {
        if (filled[(size_t) head] > 0 && ! failed)
        {
            std::lock_guard<std::mutex> guard (lock);
            ++ready;
            head = (head + 1) % numSlots;
        }

        {
            std::lock_guard<std::mutex> guard (lock);
            closing = true;
            changed.notify_all();
        }

        thread.join();
    }

    return ! failed;
}
