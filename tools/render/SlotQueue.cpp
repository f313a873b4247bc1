/*
 * Four slots shared by one filler and one emptier under one mutex and one condition variable: head
 * is the next slot to fill, tail the next to empty, and ready how many are filled. Every call that
 * changes them notifies all waiters, and close wakes both sides for good.
 */
#include "SlotQueue.h"

SlotQueue::SlotQueue (int numChannels)
{
    for (auto& slot : slots)
        slot.setSize (numChannels, slotSamples);
}

juce::AudioBuffer<float>* SlotQueue::slotToFill()
{
    std::unique_lock<std::mutex> guard (lock);
    // The filler waits only while all four slots are full.
    changed.wait (guard, [this] { return ready < numSlots || closed; });
    return closed ? nullptr : &slots[(size_t) head];
}

void SlotQueue::handOver (int numSamples, bool last)
{
    std::lock_guard<std::mutex> guard (lock);
    filled[(size_t) head] = numSamples;
    head = (head + 1) % numSlots;
    ++ready;
    ended = last;
    changed.notify_all();
}

const juce::AudioBuffer<float>* SlotQueue::nextFilled (int& numSamples)
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return ready > 0 || ended || closed; });

    // Filled slots still drain after the end is signalled; only an empty queue then returns
    // nullptr.
    if (closed || ready == 0)
        return nullptr;

    numSamples = filled[(size_t) tail];
    return &slots[(size_t) tail];
}

void SlotQueue::release()
{
    std::lock_guard<std::mutex> guard (lock);
    tail = (tail + 1) % numSlots;
    --ready;
    changed.notify_all();
}

void SlotQueue::close()
{
    std::lock_guard<std::mutex> guard (lock);
    closed = true;
    changed.notify_all();
}
