// Audio as hosts send it: at the common rates and block sizes (and odd ones), prepared again
// without a release between, with parameters fuzzed on every block and set from another thread
// while the audio thread processes. The output stays finite and within what the plug-in can
// make, and the audio thread takes no memory from the heap.
#include "HostedPlugIn.h"
#include "allocations/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    struct RateAndBlock
    {
        double sampleRate;
        int blockSize;
    };

    struct AtRateAndBlock : ::testing::TestWithParam<RateAndBlock>
    {};

    std::vector<RateAndBlock> ratesAndBlocks()
    {
        std::vector<RateAndBlock> rows;

        for (const auto rate : { 44100.0, 48000.0, 96000.0 })
            for (const auto block : { 64, 256, 1024, 1, 7, 333 })
                rows.push_back ({ rate, block });

        return rows;
    }

    /** Allocations the framework's VST3 wrapper inside the plug-in makes per process call:
        JUCE 7's copies the input bus's channel map (a vector of two ints) on every call; JUCE 8's
        reads it in place. Anything beyond is the plug-in's. */
    constexpr int wrapperAllocationsPerCall = JUCE_MAJOR_VERSION < 8 ? 1 : 0;
} // namespace

INSTANTIATE_TEST_SUITE_P (Audio, AtRateAndBlock, ::testing::ValuesIn (ratesAndBlocks()),
                          [] (const ::testing::TestParamInfo<RateAndBlock>& row)
                          { return std::to_string ((int) row.param.sampleRate) + "Hz_" + std::to_string (row.param.blockSize); });

TEST_P (AtRateAndBlock, isFiniteAndAllocatesNothingOnTheAudioThread)
{
    const auto [rate, blockSize] = GetParam();
    auto instance = HostedPlugIn::load (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (AllocationCounter::watch (HostedPlugIn::moduleFileName()));

    // Preparing may allocate (the counter must see it do so, through the module); processing must not.
    EXPECT_GT (AllocationCounter::allocationsMadeBy ([&] { HostedPlugIn::prepare (*instance, rate, blockSize); }), 0);

    // Half a second on the default settings, then on a station with auto-scan turning the dial.
    const auto halfSecond = (int) (rate / 2);
    int bad = 0;
    const auto allocations = AllocationCounter::allocationsMadeBy (
        [&]
        {
            bad += HostedPlugIn::processInput (*instance, rate, blockSize, halfSecond);
            bad += HostedPlugIn::processInput (*instance, rate, blockSize, halfSecond,
                                               [&] (int index)
                                               {
                                                   if (index == 0)
                                                       for (auto* parameter : HostedPlugIn::ownParameters (*instance))
                                                           parameter->setValue (0.85f);
                                               });
        });

    const auto calls = 2 * ((halfSecond + blockSize - 1) / blockSize);
    EXPECT_EQ (bad, 0);
    EXPECT_LE (allocations, calls * wrapperAllocationsPerCall) << "over " << calls << " process calls";
    instance->releaseResources();
}

TEST (Preparing, againWithoutAReleaseBetweenAtAnotherRateAndBlock)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    const RateAndBlock rows[] = { { 44100.0, 512 }, { 96000.0, 64 }, { 48000.0, 1024 }, { 48000.0, 1024 }, { 44100.0, 7 } };

    for (const auto& [rate, blockSize] : rows)
    {
        SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize);
        HostedPlugIn::prepare (*instance, rate, blockSize);
        EXPECT_EQ (HostedPlugIn::processInput (*instance, rate, blockSize, (int) (rate / 4)), 0);
    }

    instance->releaseResources();
    instance->releaseResources(); // twice, as some hosts do
    HostedPlugIn::prepare (*instance, 44100.0, 256);
    EXPECT_EQ (HostedPlugIn::processInput (*instance, 44100.0, 256, 11025), 0);
}

TEST (Fuzzing, randomValuesForEveryParameterOnEveryBlock)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    juce::Random random (20261214);

    for (const auto blockSize : { 256, 31 })
    {
        HostedPlugIn::prepare (*instance, 44100.0, blockSize);
        const auto bad = HostedPlugIn::processInput (*instance, 44100.0, blockSize, 44100 * 5,
                                                     [&] (int)
                                                     {
                                                         for (auto* parameter : HostedPlugIn::ownParameters (*instance))
                                                             parameter->setValue (random.nextFloat());
                                                     });
        EXPECT_EQ (bad, 0) << "blocks of " << blockSize;
    }

    instance->releaseResources();
}

TEST (ThreadSafety, parametersSetFromAnotherThreadWhileTheAudioThreadProcesses)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    HostedPlugIn::prepare (*instance, 44100.0, 128);
    const auto parameters = HostedPlugIn::ownParameters (*instance);

    std::atomic<bool> running { true }, automationDone { false };
    std::atomic<int> changes { 0 };
    std::thread automation (
        [&]
        {
            juce::Random random (7);

            // As a host's automation and its generic editor do: a value set, and a text read.
            while (running)
            {
                auto* parameter = parameters[random.nextInt (parameters.size())];
                parameter->setValue (random.nextFloat());
                parameter->getCurrentValueAsText();
                ++changes;
            }

            automationDone = true;
        });

    // The audio thread processes while the automation thread sets values and the message
    // thread, as in a host, hands them on to the plug-in's controller side: until the
    // automation has made its changes (reading a text waits for the message thread), or for
    // half a minute at most.
    constexpr int wantedChanges = 300;
    int bad = 0;
    std::atomic<bool> audioDone { false };
    std::thread audio (
        [&]
        {
            const auto end = juce::Time::getMillisecondCounter() + 30000;

            while (changes < wantedChanges && juce::Time::getMillisecondCounter() < end)
                bad += HostedPlugIn::processInput (*instance, 44100.0, 128, 128 * 16);

            audioDone = true;
        });

    while (! audioDone)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    // The automation thread may be waiting for the message thread (the framework's hosting
    // reads a text under the message manager's lock): it is let finish before it is joined.
    running = false;

    while (! automationDone)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    audio.join();
    automation.join();

    EXPECT_EQ (bad, 0);
    EXPECT_GE (changes.load(), wantedChanges);
    instance->releaseResources();
}
