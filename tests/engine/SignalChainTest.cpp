/*
 * Checks the engine's signal chain through EngineHarness by recomputing the expected output sample
 * for sample. The recomputation uses an independent state-variable band-pass, the station
 * recordings and the tanh saturation to 0.7. The cases cover bleeding neighbours, the lofi hold
 * across block edges, the dry mix, channel folding, buffers without channels, weak reception, the
 * saturation bound, the static's statistics, prepare and non-finite input. Station positions are
 * read with playsFrom, which itself processes a probe block. Successive probes of the stations
 * therefore expect each one probeLength further on.
 */
#include "EngineHarness.h"
#include "engine/StaticNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>

namespace
{
    /** The band-pass the tuning filter is: a topology-preserving state-variable filter,
        written out here independently of the plug-in. */
    struct ReferenceBandPass
    {
        // g is the prewarped tan(pi·fc/fs), r2 is the damping 1/resonance and h normalises the
        // implicit one-step solve. At dial 0.40, fc = 1400 Hz gives g ≈ tan(0.0997) ≈ 0.100, and a
        // resonance of 2 gives r2 = 0.5.
        ReferenceBandPass (double sampleRate, float cutoff, float resonance)
        {
            g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
            r2 = (float) (1.0 / resonance);
            h = (float) (1.0 / (1.0 + r2 * g + g * g));
        }

        // Solves for the high-pass first, then advances the two integrator states by trapezoidal
        // steps. s1 must be updated only after bp is taken from its old value, and s2 only after
        // lp; the order matches the float operations that the exact comparisons need.
        float process (float x)
        {
            const auto hp = h * (x - s1 * (g + r2) - s2);
            const auto bp = hp * g + s1;
            s1 = hp * g + bp;
            const auto lp = bp * g + s2;
            s2 = bp * g + lp;
            return bp;
        }

        // The states start at zero, as a freshly made engine's filter is expected to.
        float g, r2, h, s1 = 0.0f, s2 = 0.0f;
    };

    std::vector<float> recordingOf (int station)
    {
        const auto& buffer = (*StationRecordings::acquire())[(size_t) station];
        // Returns a copy of the station's samples as a plain vector.
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }
} // namespace

TEST (SignalChain, onAStationTheOutputIsTheSaturatedMixOfFilteredInputAndRecording)
{
    // On two dials that tune a station and one slightly off it, so the strength used below is
    // below its maximum there.
    for (const auto dial : { 0.40f, 0.395f, 0.75f })
    {
        SCOPED_TRACE (dial);
        EngineHarness engine;
        engine.quiet (dial);
        const auto dialInUse = engine.raw ("dial");
        const auto reception = findStrongestStation (dialInUse);
        const auto recording = recordingOf (reception.index);

        const auto input = EngineHarness::tones (2, 2000);
        const auto output = engine.run (input, 64);

        // Cutoff dial·3000 + 200 and resonance (1 − 1)·8 + 2 = 2. At 0.40 that is 1400 Hz.
        ReferenceBandPass filter (44100.0, dialInUse * 3000.0f + 200.0f, (1.0f - 1.0f) * 8.0f + 2.0f);

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto mono = (input.getSample (0, i) + input.getSample (1, i)) / 2.0f;
            const auto f = filter.process (mono);
            // A new engine's stations start at sample 0, so output sample i carries recording
            // sample i.
            const auto s = recording[(size_t) i];
            // Filtered input at 0.25 plus recording at 0.7, scaled by the strength, a factor of 1
            // and a drive of 2, saturated by tanh and scaled to 0.7. For large sums the result
            // tends to ±0.7. The equality below is exact, so the order of the products must follow
            // the engine's.
            const auto expected = std::tanh ((f * 0.25f + s * 0.7f) * reception.strength * 1.0f * 2.0f) * 0.7f;

            ASSERT_EQ (output.getSample (0, i), expected) << "sample " << i;
            ASSERT_EQ (output.getSample (1, i), expected) << "sample " << i;
        }
    }
}

TEST (SignalChain, awayFromStationsTheInputIsNotHeard)
{
    for (const auto dial : { 0.31f, 0.0f, 1.0f, 0.66f })
    {
        SCOPED_TRACE (dial);
        EngineHarness loud, silent;
        loud.quiet (dial);
        silent.quiet (dial);

        // quiet() sets the static to zero, so the only way loud input could change the output is
        // through the signal path, which off-station must be closed.
        const auto heard = loud.run (EngineHarness::tones (2, 3000), 256);
        const auto nothing = silent.run (EngineHarness::silence (2, 3000), 256);

        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (heard.getSample (0, i), nothing.getSample (0, i)) << "sample " << i;

        if (std::equal_to<float>() (dial, 1.0f)) // no station bleeds at the very end of the band
        {
            EXPECT_EQ (heard.getMagnitude (0, 3000), 0.0f);
        }
    }
}

TEST (SignalChain, neighboursBleedFromTheSampleTheyJustPassed)
{
    struct Case
    {
        float dial;
        int startPositionOfStationZero;
    };

    // 0.15 lies 0.07 from stations 0 and 1: both bleed. In the second case every station has
    // played to one sample before station 0's end, so its first sample wraps and bleeds its
    // sample 0.
    for (const auto& c : { Case { 0.15f, 0 }, Case { 0.15f, -1 }, Case { 0.115f, 5 } })
    {
        EngineHarness engine;
        const auto recordings = StationRecordings::acquire();
        const auto length = (*recordings)[0].getNumSamples();
        // A start position of -1 means playing up to one sample before station 0's end.
        const auto preRoll = c.startPositionOfStationZero < 0 ? length - 1 : c.startPositionOfStationZero;
        // Parks the dial at 0.31, where the previous test shows no input is heard, while every
        // station plays through the pre-roll.
        engine.quiet (0.31f);
        engine.run (EngineHarness::silence (2, preRoll), 4096);

        engine.quiet (c.dial);
        const auto dialInUse = engine.raw ("dial");

        std::vector<std::pair<int, float>> bleeding;

        // stationBleedGain reports each station that reaches the dial and its gain, and the
        // expected output is built from those alone.
        for (int k = 0; k < numStations; ++k)
            if (float gain; stationBleedGain (dialInUse, k, gain))
                bleeding.emplace_back (k, gain);

        ASSERT_FALSE (bleeding.empty());
        const auto output = engine.run (EngineHarness::tones (2, 1000), 100);

        for (int i = 0; i < 1000; ++i)
        {
            auto out = 0.0f;

            for (const auto& [k, gain] : bleeding)
            {
                const auto& recording = (*recordings)[(size_t) k];
                // After i + 1 further steps, the sample heard is the one just passed, clamped at
                // 0. With preRoll 5 and i 0, position is 6 and sample 5 is heard. A station that
                // has just wrapped to position 0 bleeds its sample 0.
                const auto position = (preRoll + i + 1) % recording.getNumSamples();
                out += gain * recording.getSample (0, juce::jmax (position - 1, 0));
            }

            // Only the bleeding recordings appear: the loud tones at the input contribute nothing.
            ASSERT_EQ (output.getSample (0, i), std::tanh (out * 2.0f) * 0.7f) << "dial " << c.dial << " sample " << i;
        }
    }
}

TEST (SignalChain, theLofiHoldTakesAValueEveryHoldLengthSamplesAcrossBlocks)
{
    struct Case
    {
        float lofi;
        int holdLength;
    };

    // A lofi of 0 holds each value for 1 sample, 50 for 16 and 100 for 31.
    for (const auto& c : { Case { 0.0f, 1 }, Case { 50.0f, 16 }, Case { 100.0f, 31 } })
    {
        SCOPED_TRACE (c.lofi);
        EngineHarness engine;
        engine.set ("dial", 0.40f);
        engine.set ("lofi", c.lofi);
        // Blocks of 7 samples make most holds straddle a block edge.
        const auto output = engine.run (EngineHarness::tones (2, 1000), 7);

        std::vector<int> changes;

        for (int i = 0; i < 1000; ++i)
            if (! std::equal_to<float>() (output.getSample (0, i), i == 0 ? 0.0f : output.getSample (0, i - 1)))
                changes.push_back (i);

        ASSERT_GT (changes.size(), 10u);
        // The output stays at zero until sample holdLength − 1: for a hold of 16, the first change
        // is at 15. After that it changes every holdLength samples.
        EXPECT_EQ (changes.front(), c.holdLength - 1);

        for (size_t j = 1; j < changes.size(); ++j)
            ASSERT_EQ (changes[j] - changes[j - 1], c.holdLength);
    }
}

TEST (SignalChain, mixZeroReturnsTheInputWhileTheEngineRuns)
{
    // Two engines whose static comes from the same seed; one ran dry first.
    EngineHarness dryFirst (44100.0, 512, 42), wetOnly (44100.0, 512, 42);

    dryFirst.set ("mix", 0.0f);
    dryFirst.set ("dial", 0.15f);
    const auto input = EngineHarness::tones (2, 5000);
    const auto output = dryFirst.run (input, 512);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));

    // Every station went on playing through the dry run (a twin, as probing moves it).
    EngineHarness twin (44100.0, 512, 42);
    twin.set ("mix", 0.0f);
    twin.set ("dial", 0.15f);
    twin.run (input, 512);

    for (int k = 0; k < numStations; ++k)
        EXPECT_TRUE (twin.playsFrom (k, 5000 + k * EngineHarness::probeLength));

    // The dry run drew its static all the same: the wet blocks that follow differ from those
    // of the engine that did not run.
    dryFirst.set ("mix", 100.0f);
    wetOnly.set ("dial", 0.15f);
    const auto after = dryFirst.run (input, 512);
    const auto fresh = wetOnly.run (input, 512);
    int same = 0;

    for (int i = 0; i < 5000; ++i)
        same += std::equal_to<float>() (after.getSample (0, i), fresh.getSample (0, i)) ? 1 : 0;

    // Fewer than 100 equal samples out of 5000 leaves room for chance coincidences without calling
    // the two streams alike.
    EXPECT_LT (same, 100);
}

namespace
{
    /** The fold and the written channels, for one channel count. */
    struct AnyChannelCount : ::testing::TestWithParam<int>
    {};
} // namespace

// Names the cases "1Channels", "2Channels" and "4Channels".
INSTANTIATE_TEST_SUITE_P (SignalChain, AnyChannelCount, ::testing::Values (1, 2, 4),
                          [] (const ::testing::TestParamInfo<int>& row) { return std::to_string (row.param) + "Channels"; });

TEST_P (AnyChannelCount, isFoldedToMonoAndOnlyTheFirstTwoAreWritten)
{
    const float dial = 0.40f;
    const auto numChannels = GetParam();
    EngineHarness multi, mono;
    multi.quiet (dial);
    mono.quiet (dial);

    const auto input = EngineHarness::tones (numChannels, 1500);
    juce::AudioBuffer<float> folded (1, 1500);

    for (int i = 0; i < 1500; ++i)
    {
        auto sum = 0.0f;

        for (int c = 0; c < numChannels; ++c)
            sum += input.getSample (c, i);

        // The mean of all channels: the fold that the engine's mono path is expected to match.
        folded.setSample (0, i, sum / (float) numChannels);
    }

    const auto output = multi.run (input, 128);
    const auto reference = mono.run (folded, 128);

    for (int i = 0; i < 1500; ++i)
    {
        ASSERT_EQ (output.getSample (0, i), reference.getSample (0, i));

        if (numChannels > 1)
        {
            ASSERT_EQ (output.getSample (1, i), reference.getSample (0, i));
        }

        // Channels from index 2 up must come back untouched.
        for (int c = 2; c < numChannels; ++c)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));
    }
}

TEST (SignalChain, aBufferWithoutChannelsStillRunsTheEngine)
{
    EngineHarness engine;
    engine.set ("dial", 0.58f);
    juce::AudioBuffer<float> none (0, 300);
    // A buffer of 300 samples with no channels at all.
    engine.process (none);

    // At dial 0.58 the engine reports station 3 as the one tuned.
    EXPECT_EQ (engine.readouts().currentStation.load(), 3);
    EXPECT_TRUE (engine.playsFrom (3, 300));
    // The first probe moved every station on by probeLength, so station 0 is found further still.
    EXPECT_TRUE (engine.playsFrom (0, 300 + EngineHarness::probeLength));
}

TEST (SignalChain, aBarelyReceivedStationNeitherPlaysNorMoves)
{
    // The dial parameter's interval cannot reach such a value; the tuner, standing still, can.
    EngineHarness engine;
    // A dial just inside station 2's reach, where its strength is above 0 but at most 0.01.
    const auto dial = 0.40f + 0.0349f;
    const auto reception = findStrongestStation (dial);
    ASSERT_EQ (reception.index, 2);
    ASSERT_GT (reception.strength, 0.0f);
    ASSERT_LE (reception.strength, 0.01f);

    engine.set ("dial", dial);
    auto block = EngineHarness::tones (2, 400);
    engine.process (block);

    for (int k = 0; k < numStations; ++k)
        EXPECT_TRUE (engine.playsFrom (k, (k == 2 ? 0 : 400) + k * EngineHarness::probeLength));
}

TEST (SignalChain, theWetSignalNeverExceedsItsOutputLevel)
{
    EngineHarness engine;
    engine.set ("staticAmt", 100.0f);
    engine.set ("signal", 100.0f);
    engine.set ("lofi", 0.0f);
    engine.set ("dial", 0.40f);

    // A gain of 1000 drives the chain far into saturation.
    const auto output = engine.run (EngineHarness::tones (2, 20000, 1000.0f), 512);
    EXPECT_LE (output.getMagnitude (0, 20000), 0.7f);
    // For such large arguments tanh rounds to exactly 1 in float, so the peak is exactly 0.7.
    EXPECT_EQ (output.getMagnitude (0, 20000), 0.7f); // a very loud input saturates fully
}

TEST (SignalChain, staticHasTheMeanVarianceAndCrackleRateOfItsFormula)
{
    juce::Random random;
    // Two million draws, so that the bounds below can be tight.
    constexpr int n = 2'000'000;
    double sum = 0.0, sumSquares = 0.0;
    int beyondNoise = 0;

    for (int i = 0; i < n; ++i)
    {
        const auto x = (double) StaticNoise::draw (random);
        sum += x;
        sumSquares += x * x;
        beyondNoise += std::abs (x) > 0.35 ? 1 : 0;
    }

    const auto mean = sum / n;
    // Variance as E[x²] − mean².
    const auto variance = sumSquares / n - mean * mean;
    // noise uniform in [-0.35, 0.35): 0.35^2 / 3; crackle with p = 0.003, uniform in [-0.8, 0.8): p * 0.8^2 / 3
    const auto expectedVariance = 0.35 * 0.35 / 3.0 + 0.003 * 0.64 / 3.0;

    // Only a crackle takes a sample beyond the noise's reach; how often it does, numerically.
    double pastReach = 0.0;
    // A 2000 × 2000 midpoint grid over noise in ±0.35 and crackle in ±0.8 gives the share of their
    // sums whose magnitude exceeds 0.35.
    constexpr int grid = 2000;

    for (int a = 0; a < grid; ++a)
        for (int b = 0; b < grid; ++b)
            pastReach += std::abs (0.35 * (2.0 * (a + 0.5) / grid - 1.0) + 0.8 * (2.0 * (b + 0.5) / grid - 1.0)) > 0.35 ? 1 : 0;

    const auto expectedRate = 0.003 * pastReach / (grid * grid);
    const auto rate = (double) beyondNoise / n;

    // The mean must lie within five standard errors of zero.
    EXPECT_NEAR (mean, 0.0, 5.0 * std::sqrt (expectedVariance / n));
    EXPECT_NEAR (variance, expectedVariance, expectedVariance * 0.01);
    // The crackle count is close to Poisson, so its standard error is about sqrt(rate / n); five
    // of them are allowed.
    EXPECT_NEAR (rate, expectedRate, 5.0 * std::sqrt (expectedRate / n));
}

TEST (SignalChain, prepareResetsOnlyTheScanPosition)
{
    // The hold keeps a value for 31 samples; 100 samples leave it 7 samples into one.
    EngineHarness engine;
    engine.set ("dial", 0.9f);
    engine.set ("lofi", 100.0f);
    auto block = EngineHarness::tones (2, 100);
    engine.process (block);
    // The value held at the end of the block, which should carry over.
    const auto held = block.getSample (0, 99);

    engine.radio.prepare (48000.0, 256);
    // Right after prepare, the published dial is still the raw dial.
    EXPECT_EQ (engine.readouts().currentDial.load(), engine.raw ("dial"));

    // The held value and the hold's count go on where they were.
    auto next = EngineHarness::tones (2, 31);
    engine.process (next);

    // Changes come at samples 30, 61 and 92, so the next is due at 123: sample 23 of this block.
    // Samples 0 to 22 must still hold.
    for (int i = 0; i < 23; ++i)
        ASSERT_EQ (next.getSample (0, i), held) << "sample " << i;

    EXPECT_NE (next.getSample (0, 23), held);

    // And auto-scan now moves at the new rate: 4800 samples are 0.1 s at 48 kHz.
    engine.set ("autoScan", 1.0f);
    engine.set ("scanRate", 100.0f);
    // Prepares again with a maximum block of 4800 so that the tenth of a second fits in one block.
    engine.radio.prepare (48000.0, 4800);
    auto tenth = EngineHarness::silence (2, 4800);
    engine.process (tenth);
    // Prepare put the scan back at 0.5, and a tenth of a second at this rate moves it by 0.04.
    EXPECT_NEAR (engine.dialInUse(), 0.5f + 0.04f, 1.0e-6f);

    // The stations went on from where they were: 100 samples, 31, then a tenth of a second.
    EXPECT_TRUE (engine.playsFrom (0, 100 + 31 + 4800));
}

TEST (SignalChain, aNonFiniteInputBlockLeavesTheNextBlocksFinite)
{
    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        EngineHarness engine;
        engine.set ("dial", 0.40f);
        engine.set ("lofi", 100.0f);
        auto poisoned = EngineHarness::tones (2, 512);
        // A single bad sample in one channel of one block.
        poisoned.setSample (0, 100, bad);
        engine.process (poisoned);

        // The three blocks that follow must all be finite: the bad value must not linger in the
        // filter or the hold.
        for (int round = 0; round < 3; ++round)
        {
            auto block = EngineHarness::tones (2, 512);
            engine.process (block);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (c, i))) << "round " << round << " sample " << i;
        }
    }
}

namespace
{
    struct NonFiniteCase
    {
        const char* name;
        float value;
    };

    // A subnormal of seven times the smallest one; the engine is expected to flush it to zero.
    const NonFiniteCase nonFiniteValues[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "PlusInfinity", std::numeric_limits<float>::infinity() },
        { "MinusInfinity", -std::numeric_limits<float>::infinity() },
        { "Denormal", std::numeric_limits<float>::denorm_min() * 7.0f },
    };

    /** A bad value in one channel at a few samples of a loud block, at one mix. */
    struct NonFiniteInput : ::testing::TestWithParam<std::tuple<NonFiniteCase, int, float>>
    {};

    std::string nonFiniteName (const ::testing::TestParamInfo<NonFiniteInput::ParamType>& row)
    {
        return std::string (std::get<0> (row.param).name) + "InChannel" + std::to_string (std::get<1> (row.param)) + "AtMix"
               + std::to_string ((int) std::get<2> (row.param));
    }
} // namespace

// Four values × two channels × three mixes gives 24 cases.
INSTANTIATE_TEST_SUITE_P (SignalChain, NonFiniteInput,
                          ::testing::Combine (::testing::ValuesIn (nonFiniteValues), ::testing::Values (0, 1),
                                              ::testing::Values (0.0f, 50.0f, 100.0f)),
                          nonFiniteName);

TEST_P (NonFiniteInput, countsAsSilenceAndEveryOutputSampleStaysFiniteAndBounded)
{
    const auto [bad, badChannel, mix] = GetParam();
    EngineHarness engine;
    engine.set ("dial", 0.40f);
    engine.set ("mix", mix);
    engine.set ("staticAmt", 100.0f);

    for (int round = 0; round < 4; ++round)
    {
        const auto dry = EngineHarness::tones (2, 512);
        auto block = dry;

        // Bad values at the first, second, middle and last samples, so both block edges are hit.
        for (const auto i : { 0, 1, 100, 511 })
            block.setSample (badChannel, i, bad.value);

        const auto input = block;
        engine.process (block);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
            {
                const auto in = input.getSample (c, i);
                const auto finiteDry = std::isfinite (in) ? in : 0.0f;
                const auto out = block.getSample (c, i);
                ASSERT_TRUE (std::isfinite (out)) << "round " << round << " channel " << c << " sample " << i;
                // At most the finite dry input plus a wet part of at most 0.7.
                ASSERT_LE (std::abs (out), std::abs (finiteDry) + 0.7f) << "round " << round << " channel " << c << " sample " << i;

                // Fully dry, the input comes back, but for the bad samples (and denormals, which
                // the engine flushes to zero).
                if (std::equal_to<float>() (mix, 0.0f))
                {
                    // The tolerance of 1e-30 lets a denormal input, about 1e-44, come back as
                    // zero.
                    ASSERT_NEAR (out, finiteDry, 1.0e-30f) << "round " << round << " channel " << c << " sample " << i;
                }
            }
    }
}
