#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
    /** Processes one block of silence of n samples. */
    void block (EngineHarness& engine, int n)
    {
        auto buffer = EngineHarness::silence (2, n);
        engine.process (buffer);
    }

    /** Parks the tuner at a dial value with auto-scan off, then turns auto-scan on. */
    void startScanningFrom (EngineHarness& engine, float dial, float rate)
    {
        engine.set ("autoScan", 0.0f);
        engine.set ("dial", dial);
        block (engine, 0);
        engine.set ("scanRate", rate);
        engine.set ("autoScan", 1.0f);
    }
} // namespace

TEST (AutoScan, sweepsAtItsRateWhateverTheBlockSize)
{
    struct Case
    {
        float rate;
        int blockSize;
    };

    for (const auto& c : { Case { 30.0f, 64 }, Case { 30.0f, 441 }, Case { 30.0f, 4410 }, Case { 100.0f, 64 }, Case { 100.0f, 4410 } })
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " block " << c.blockSize);
        EngineHarness engine;
        startScanningFrom (engine, 0.45f, c.rate);

        int done = 0;

        for (; done < 4410; done += c.blockSize)
            block (engine, c.blockSize);

        // About 0.1 s at 0.4 * rate / 100 dial units per second.
        const auto seconds = (float) done / 44100.0f;
        EXPECT_NEAR (engine.dialInUse(), engine.raw ("dial") + seconds * 0.4f * c.rate / 100.0f, 2.0e-5f);
    }

    // An instance that scans from its first block starts at the centre of the band, going up.
    EngineHarness fresh;
    fresh.set ("scanRate", 30.0f);
    fresh.set ("autoScan", 1.0f);

    for (int done = 0; done < 4410; done += 441)
        block (fresh, 441);

    EXPECT_NEAR (fresh.dialInUse(), 0.5f + 0.1f * 0.4f * 0.3f, 2.0e-5f);
}

TEST (AutoScan, locksOntoAStationAgainAndAgainWhileInsideTheLockZone)
{
    struct Case
    {
        float rate;
        int fewestLocks, mostLocks;
    };

    for (const auto& c : { Case { 30.0f, 7, 8 }, Case { 100.0f, 2, 3 } })
    {
        SCOPED_TRACE (c.rate);
        EngineHarness engine;
        startScanningFrom (engine, 0.57f, c.rate);

        // A lock shows as the dial standing still from one block to the next while scanning;
        // it stands while pausing and in the block the pause ends.
        int locks = 0, standingBlocks = 0;
        auto before = engine.raw ("dial");

        while (before < 0.59f)
        {
            block (engine, 512);
            const auto now = engine.dialInUse();

            if (std::equal_to<float>() (now, before))
            {
                if (standingBlocks++ == 0)
                {
                    ++locks;
                    EXPECT_GT (stationStrength (now, 3), 0.85f);
                }
            }
            else if (standingBlocks > 0)
            {
                // The pause lasted one to four seconds.
                EXPECT_GE (standingBlocks * 512, 44100 - 512);
                EXPECT_LE (standingBlocks * 512, 4 * 44100 + 512);
                standingBlocks = 0;
            }

            before = now;
        }

        EXPECT_GE (locks, c.fewestLocks);
        EXPECT_LE (locks, c.mostLocks);
    }
}

TEST (AutoScan, pausesForOneToFourSeconds)
{
    juce::Random random;
    std::vector<int> pauses;

    for (int round = 0; round < 20; ++round)
    {
        AutoScanTuner tuner; // in the lock zone: the first step locks where it lands
        tuner.followDial (0.40f);
        const auto locked = tuner.step (64, 100.0f, 44100.0, random);
        int paused = 0;

        // The dial stands until the pause is over, then moves on at full speed.
        while (std::equal_to<float>() (tuner.step (64, 100.0f, 44100.0, random), locked) && paused < 5 * 44100)
            paused += 64;

        pauses.push_back (paused);
    }

    const auto [shortest, longest] = std::minmax_element (pauses.begin(), pauses.end());
    EXPECT_GE (*shortest, 44100);
    EXPECT_LT (*longest, 4 * 44100 + 128);
    EXPECT_NE (*shortest, *longest);
}

TEST (AutoScan, bouncesAtBothEndsOfTheBand)
{
    EngineHarness engine;
    startScanningFrom (engine, 0.95f, 100.0f);
    block (engine, 8192); // a step of 0.4 * 8192 / 44100, past 1.0

    EXPECT_EQ (engine.dialInUse(), 1.0f);
    block (engine, 512);
    EXPECT_LT (engine.dialInUse(), 1.0f); // on its way back down

    startScanningFrom (engine, 0.03f, 100.0f);
    block (engine, 8192);
    EXPECT_EQ (engine.dialInUse(), 0.0f);
    block (engine, 512);
    EXPECT_GT (engine.dialInUse(), 0.0f);
}

namespace
{
    /** Blocks of 512 processed, auto-scan on, until the dial moves: how long a pause still has. */
    int blocksUntilTheDialMoves (EngineHarness& engine)
    {
        const auto standing = engine.dialInUse();
        int blocks = 0;

        do
        {
            block (engine, 512);
            ++blocks;
        } while (std::equal_to<float>() (engine.dialInUse(), standing) && blocks < 1000);

        return blocks;
    }
} // namespace

TEST (AutoScan, aPauseFreezesWhileAutoScanIsOffAndResumesAfterwards)
{
    // Two engines drawing from the same seed lock onto SWEDISH with the same pause; one of them
    // spends a second with auto-scan off in the middle of it.
    EngineHarness straight (44100.0, 512, 7), interrupted (44100.0, 512, 7);

    for (auto* engine : { &straight, &interrupted })
    {
        startScanningFrom (*engine, 0.40f, 30.0f);
        block (*engine, 512);
        const auto locked = engine->dialInUse();
        EXPECT_GT (stationStrength (locked, 2), 0.85f);
        block (*engine, 512);
        ASSERT_EQ (engine->dialInUse(), locked); // pausing: standing where it locked
    }

    interrupted.set ("autoScan", 0.0f);
    interrupted.set ("dial", 0.7f);

    for (int i = 0; i < 86; ++i)
    {
        block (interrupted, 512);
        ASSERT_EQ (interrupted.dialInUse(), 0.7f); // the dial, as auto-scan is off
    }

    // Back on, the pause goes on from where it stood, at the dial the user left.
    interrupted.set ("autoScan", 1.0f);
    block (interrupted, 512);
    EXPECT_EQ (interrupted.dialInUse(), 0.7f);
    EXPECT_EQ (1 + blocksUntilTheDialMoves (interrupted), blocksUntilTheDialMoves (straight));
}

TEST (AutoScan, ignoresTheDialWhileScanning)
{
    EngineHarness engine;
    startScanningFrom (engine, 0.45f, 30.0f);
    block (engine, 512);
    const auto position = engine.dialInUse();

    engine.set ("dial", 0.9f);
    block (engine, 512);
    EXPECT_GT (engine.dialInUse(), position);
    EXPECT_LT (engine.dialInUse(), 0.46f);
}

TEST (AutoScan, anEmptyBlockMovesNothingButPublishesTheReadouts)
{
    EngineHarness engine;
    startScanningFrom (engine, 0.395f, 100.0f);
    block (engine, 0);

    EXPECT_EQ (engine.readouts().currentDial.load(), engine.raw ("dial"));
    EXPECT_EQ (engine.readouts().currentStation.load(), 2);

    engine.set ("autoScan", 0.0f);
    engine.set ("dial", 0.75f);
    block (engine, 0);
    EXPECT_EQ (engine.readouts().currentDial.load(), engine.raw ("dial"));
    EXPECT_EQ (engine.readouts().currentStation.load(), 4);
    EXPECT_EQ (engine.readouts().signalStrength.load(), findStrongestStation (engine.raw ("dial")).strength);
}

TEST (Readouts, holdTheirInitialValuesUntilTheFirstBlockThenFollowTheDial)
{
    EngineHarness engine;
    EXPECT_EQ (engine.readouts().currentDial.load(), 0.5f);
    EXPECT_EQ (engine.readouts().currentStation.load(), -1);
    EXPECT_EQ (engine.readouts().signalStrength.load(), 0.0f);

    const std::tuple<float, int, float> cases[] = { { 0.40f, 2, 1.0f }, { 0.31f, -1, 0.0f }, { 0.0f, -1, 0.0f }, { 0.9f, 5, 1.0f } };

    for (const auto& [dial, station, strength] : cases)
    {
        engine.set ("dial", dial);
        block (engine, 32);
        EXPECT_EQ (engine.readouts().currentDial.load(), engine.raw ("dial"));
        EXPECT_EQ (engine.readouts().currentStation.load(), station);
        EXPECT_NEAR (engine.readouts().signalStrength.load(), strength, 1.0e-5f);
        EXPECT_EQ (engine.readouts().signalStrength.load(), findStrongestStation (engine.raw ("dial")).strength);
    }
}

TEST (Readouts, theOneBlockExample)
{
    EngineHarness engine;
    engine.set ("dial", 0.395f);
    block (engine, 16);

    EXPECT_EQ (engine.readouts().currentDial.load(), engine.raw ("dial"));
    EXPECT_NEAR (engine.raw ("dial"), 0.395f, 1.0e-6f);
    EXPECT_EQ (engine.readouts().currentStation.load(), 2);
    EXPECT_NEAR (engine.readouts().signalStrength.load(), 0.857f, 0.001f);
    const auto filter = RadioEngine::filterSettingsFor (engine.raw ("dial"), engine.raw ("signal") / 100.0f);
    EXPECT_FLOAT_EQ (filter.cutoffHz, 1385.0f);
    EXPECT_FLOAT_EQ (filter.resonance, 5.2f);
    EXPECT_EQ (RadioEngine::holdLengthFor (engine.raw ("lofi")), 16);
}

TEST (Readouts, theOneBlockExampleHoldsEachValueForSixteenSamples)
{
    EngineHarness engine;
    engine.set ("dial", 0.395f);
    const auto output = engine.run (EngineHarness::tones (2, 16 * 8), 16);

    // The hold takes its first value at the 16th sample, then every 16 samples: 16 equal
    // samples at a time (the static makes consecutive held values differ).
    EXPECT_EQ (output.getSample (0, 14), 0.0f);
    EXPECT_NE (output.getSample (0, 15), 0.0f);

    for (int i = 15; i < 16 * 8; ++i)
        ASSERT_EQ (std::equal_to<float>() (output.getSample (0, i), output.getSample (0, i - 1)), (i - 15) % 16 != 0) << "sample " << i;
}
