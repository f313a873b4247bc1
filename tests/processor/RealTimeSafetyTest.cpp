/*
 * Checks that processBlock makes no heap allocation, using AllocationCounter::allocationsMadeBy,
 * which counts the allocations made while a given function runs. The first test proves the counter
 * itself: each allocation path the audio code might take is seen, and another thread's allocation
 * during the count is not charged to the counting thread. The second runs processBlock over
 * several channel counts and block lengths, zero included, with auto-scan on and off, and demands
 * zero allocations each time.
 */
#include "RawParameters.h"
#include "allocations/AllocationCounter.h"
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    void* volatile sink = nullptr; // keeps the compiler from leaving out a new/delete pair

    using AllocationCounter::allocationsMadeBy;
} // namespace

TEST (RealTimeSafety, theCounterSeesEveryAllocationPathTheAudioThreadCouldTake)
{
    struct alignas (64) Aligned
    {
        float samples[16];
    };

    juce::AudioBuffer<float> buffer (2, 64);
    juce::HeapBlock<float> block;
    std::vector<float> vector;

    // Each path must really allocate: the buffer grows from 64 to 8192 samples, the vector from
    // empty, and realloc goes far past the calloc; a path that fitted existing storage would count
    // nothing and fail.
    const std::pair<const char*, std::function<void()>> paths[] = {
        { "AudioBuffer resized", [&] { buffer.setSize (2, 8192); } },
        { "HeapBlock calloc", [&] { block.calloc (4096); } },
        { "HeapBlock realloc", [&] { block.realloc (1 << 20); } },
        { "std::vector grows", [&] { vector.resize (4096); } },
        { "operator new",
          [&]
          {
              sink = new float[16];
              delete[] static_cast<float*> (sink);
          } },
        { "aligned new",
          [&]
          {
              // The 64-byte alignment sends this through the aligned form of operator new, a
              // separate path from plain new.
              sink = new Aligned;
              delete static_cast<Aligned*> (sink);
          } },
    };

    for (const auto& [path, work] : paths)
        EXPECT_GT (allocationsMadeBy (work), 0) << path;

    // Another thread's allocations, made while the audio thread counts, are not the audio thread's.
    std::atomic<bool> go { false };
    // The thread spins until go is set, so its malloc happens only after counting has begun inside
    // the measured lambda.
    std::thread other (
        [&]
        {
            while (! go)
                std::this_thread::yield();

            sink = std::malloc (256);
            std::free (sink);
        });
    // join waits for both malloc and free to finish, so both fall inside the count; a result of
    // zero shows that only the calling thread's allocations are counted.
    EXPECT_EQ (allocationsMadeBy (
                   [&]
                   {
                       go = true;
                       other.join();
                   }),
               0);
}

TEST (RealTimeSafety, processBlockAllocatesNothing)
{
    ScannerProcessor processor;
    // Prepared once for 4096 samples, the largest block among the cases, so no case exceeds the
    // prepared size.
    processor.prepareToPlay (44100.0, 4096);
    // Each case is channels, samples, dial, autoScan; they include zero channels, zero samples,
    // four channels on a stereo processor and an odd length of 7.
    const std::tuple<int, int, float, float> cases[] = {
        { 2, 512, 0.40f, 0.0f }, { 2, 512, 0.15f, 0.0f }, { 2, 4096, 0.5f, 1.0f },
        { 1, 7, 0.58f, 1.0f },   { 0, 64, 0.22f, 0.0f },  { 4, 0, 0.9f, 1.0f },
    };

    for (const auto& [channels, samples, dial, autoScan] : cases)
    {
        RawParameters::set (processor.parameters, "dial", dial);
        RawParameters::set (processor.parameters, "autoScan", autoScan);
        // The buffer is built outside the counted lambda, so its own allocation is not charged to
        // processBlock.
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, 0.8f * std::sin (0.05f * (float) ((c + 1) * i)));

        juce::MidiBuffer midi;

        EXPECT_EQ (allocationsMadeBy ([&] { processor.processBlock (buffer, midi); }), 0)
            << channels << " channels, " << samples << " samples";
    }
}
