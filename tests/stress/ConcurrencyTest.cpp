/*
 * Stress tests that drive a scanner processor from several threads at once and check that its
 * output and readouts stay in range. The first test runs three loops for about four seconds,
 * sharing only the processor and some atomics. An audio thread processes noise blocks of random
 * size. A host thread randomises every parameter and round-trips state that is sometimes
 * truncated. The main thread creates editors, pumps messages and paints them. The second test
 * keeps one instance playing in the background while four threads each create and drop six
 * engines, then checks that the live recording was never written and that every acquired set held
 * samples.
 */
#include "BackgroundAudio.h"
#include "EditorDeleter.h"
#include "MessagePump.h"
#include "engine/RadioEngine.h"
#include "engine/StationRecordings.h"
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// Hosts call from several threads at once: audio on one, state and automation on another,
// the editor on the message thread. Run all three together for a few seconds.
TEST (Concurrency, audioStateAutomationAndEditorTogether)
{
    ScannerProcessor processor;
    processor.prepareToPlay (48000.0, 1024);
    std::atomic<bool> running { true };
    // The audio thread writes these counters and the main thread reads them after the joins.
    std::atomic<int> badOutputs { 0 }, badReadouts { 0 }, blocks { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 1024);
            juce::MidiBuffer midi;
            juce::Random random (1);

            while (running)
            {
                // nextInt (1025) gives 0 to 1024 inclusive, so empty blocks and the full prepared
                // size both occur, and no block exceeds the 1024 passed to prepareToPlay.
                const auto n = random.nextInt (1025);
                // avoidReallocating reuses the 2 x 1024 storage, so resizing to n does not
                // allocate on the audio thread.
                buffer.setSize (2, n, false, false, true);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

                processor.processBlock (buffer, midi);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        if (! std::isfinite (buffer.getSample (c, i)) || std::abs (buffer.getSample (c, i)) > 1.0f)
                            ++badOutputs;

                const auto& readouts = processor.getReadouts();
                const auto dial = readouts.currentDial.load();
                const auto station = readouts.currentStation.load();
                const auto strength = readouts.signalStrength.load();

                // Any dial or strength outside 0..1, or a station outside -1..5, read while the
                // other threads move parameters and state, counts as a bad readout.
                if (dial < 0.0f || dial > 1.0f || station < -1 || station > 5 || strength < 0.0f || strength > 1.0f)
                    ++badReadouts;

                ++blocks;
            }
        });

    std::thread host (
        [&]
        {
            juce::Random random (2);
            auto& parameters = processor.getParameters();

            while (running)
            {
                // Each parameter gets a random normalised value while the audio thread is inside
                // processBlock.
                for (auto* parameter : parameters)
                    parameter->setValueNotifyingHost (random.nextFloat());

                juce::MemoryBlock state;
                processor.getStateInformation (state);

                if (random.nextBool())
                    state.setSize ((size_t) random.nextInt ((int) state.getSize() + 1)); // sometimes damaged

                processor.setStateInformation (state.getData(), (int) state.getSize());
            }
        });

    const auto end = juce::Time::getMillisecondCounter() + 4000;

    while (juce::Time::getMillisecondCounter() < end)
    {
        // Each iteration builds a fresh editor scoped to the loop body, pumps 60 ms of messages so
        // its timers run against the other threads, then paints it into an offscreen image.
        OwnedEditor editor (processor.createEditorIfNeeded());
        MessagePump::runFor (60);
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    }

    // The flag must drop before the joins, or neither thread's loop would ever end.
    running = false;
    audio.join();
    host.join();

    // More than 100 blocks shows that the audio thread kept running rather than stalling behind
    // the other threads.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (badOutputs.load(), 0);
    EXPECT_EQ (badReadouts.load(), 0);
}

// Hosts such as Bitwig and Reaper create instances on several threads at once, while other
// instances already play. Every instance shares one decoding of the recordings.
TEST (Concurrency, instancesComeAndGoOnFourThreadsWhileOthersPlay)
{
    auto live = std::make_unique<ScannerProcessor>();
    live->prepareToPlay (44100.0, 256);
    auto recordings = StationRecordings::acquire(); // the very copy the live instance plays
    const auto& liveRecording = (*recordings)[3];
    // A copy of the first channel of recording 3, taken before any other instance exists, so that
    // any later write to the shared data shows up in the memcmp.
    const std::vector<float> before (liveRecording.getReadPointer (0), liveRecording.getReadPointer (0) + liveRecording.getNumSamples());
    std::atomic<int> badOutputs { 0 }, unloaded { 0 };

    BackgroundAudio audio (*live, 256,
                           [&badOutputs] (const juce::AudioBuffer<float>& block)
                           {
                               // Every sample of channel 0 must be finite and within 0.7 of zero;
                               // each one that is not counts once.
                               for (int i = 0; i < block.getNumSamples(); ++i)
                                   badOutputs +=
                                       std::isfinite (block.getSample (0, i)) && std::abs (block.getSample (0, i)) <= 0.7f ? 0 : 1;
                           });

    // Round 0 with the live instance holding the recordings; round 1 without, so that the
    // threads race to decode them and to free them.
    for (int round = 0; round < 2; ++round)
    {
        std::vector<std::thread> creators;

        // Four threads each create six engines, so each round makes 24 constructions that race on
        // the shared recordings.
        for (int t = 0; t < 4; ++t)
            creators.emplace_back (
                [&]
                {
                    for (int i = 0; i < 6; ++i)
                    {
                        RadioEngine created;
                        const auto playing = StationRecordings::acquire(); // the set the new instance holds

                        for (const auto& recording : *playing)
                            unloaded += recording.getNumSamples() > 0 ? 0 : 1;
                    }
                });

        for (auto& creator : creators)
            creator.join();

        if (round == 0)
        {
            // The background audio was given *live, so it stops before live is reset.
            audio.stop();
            EXPECT_EQ (std::memcmp (liveRecording.getReadPointer (0), before.data(), before.size() * sizeof (float)), 0);
            // Dropping both holders leaves no instance alive, so round 1 starts with the
            // recordings freed.
            recordings.reset();
            live.reset();
        }
    }

    EXPECT_EQ (badOutputs.load(), 0);
    EXPECT_EQ (unloaded.load(), 0);
}
