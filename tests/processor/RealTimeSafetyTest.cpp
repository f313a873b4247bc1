#include "RawParameters.h"
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

// Every way a thread can take memory from the heap ends in glibc's allocator: operator new
// through malloc, the framework's HeapBlock through malloc, calloc and realloc, aligned
// allocations through memalign. Replacing those entry points (and passing each call on to
// glibc's own) counts them all, whichever library makes the call. Only the thread that
// turned counting on is counted: the audio thread, here the test's own.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
    thread_local bool countingThisThread = false;
    void* volatile sink = nullptr; // keeps the compiler from leaving out a new/delete pair
    thread_local int allocationsOnThisThread = 0;

    void noteAllocation() noexcept
    {
        if (countingThisThread)
            ++allocationsOnThisThread;
    }

    /** How many heap allocations `work` makes on the calling thread. */
    int allocationsMadeBy (const std::function<void()>& work)
    {
        allocationsOnThisThread = 0;
        countingThisThread = true;
        work();
        countingThisThread = false;
        return allocationsOnThisThread;
    }
} // namespace

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();

        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }
}

TEST (RealTimeSafety, theCounterSeesEveryAllocationPathTheAudioThreadCouldTake)
{
    struct alignas (64) Aligned
    {
        float samples[16];
    };

    juce::AudioBuffer<float> buffer (2, 64);
    juce::HeapBlock<float> block;
    std::vector<float> vector;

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
              sink = new Aligned;
              delete static_cast<Aligned*> (sink);
          } },
    };

    for (const auto& [path, work] : paths)
        EXPECT_GT (allocationsMadeBy (work), 0) << path;

    // Another thread's allocations, made while the audio thread counts, are not the audio thread's.
    std::atomic<bool> go { false };
    std::thread other (
        [&]
        {
            while (! go)
                std::this_thread::yield();

            sink = std::malloc (256);
            std::free (sink);
        });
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
    processor.prepareToPlay (44100.0, 4096);
    const std::tuple<int, int, float, float> cases[] = {
        { 2, 512, 0.40f, 0.0f }, { 2, 512, 0.15f, 0.0f }, { 2, 4096, 0.5f, 1.0f },
        { 1, 7, 0.58f, 1.0f },   { 0, 64, 0.22f, 0.0f },  { 4, 0, 0.9f, 1.0f },
    };

    for (const auto& [channels, samples, dial, autoScan] : cases)
    {
        RawParameters::set (processor.parameters, "dial", dial);
        RawParameters::set (processor.parameters, "autoScan", autoScan);
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, 0.8f * std::sin (0.05f * (float) ((c + 1) * i)));

        juce::MidiBuffer midi;

        EXPECT_EQ (allocationsMadeBy ([&] { processor.processBlock (buffer, midi); }), 0)
            << channels << " channels, " << samples << " samples";
    }
}
