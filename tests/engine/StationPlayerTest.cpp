/*
 * Checks that StationPlayer decodes a WAV image held in memory into a single channel at the 44100
 * Hz rate passed to loadFromMemory, then plays that buffer in a loop. Conversion covers channels
 * folded to their average and other rates resampled by linear interpolation, with rates within one
 * hertz left as they are. The helpers write a 16-bit PCM image byte by byte from ramps that
 * survive 16 bits exactly, so decoded samples can be compared with exact equality. The
 * play-position tests drive nextSample, previousSample, advance and advanceBy, and confirm that
 * the read position wraps and that empty or undecodable input stays silent.
 */
#include "engine/StationPlayer.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
    /** A 16-bit PCM WAV image, written byte by byte, of the given channels at the given rate.
        Samples must be multiples of 1/32768 so that they survive 16 bits exactly. */
    juce::MemoryBlock wavImage (double sampleRate, const std::vector<std::vector<float>>& channels)
    {
        const auto numChannels = (int) channels.size();
        const auto numSamples = channels.empty() ? 0 : (int) channels[0].size();
        // Two bytes per sample per channel: 100 mono samples give 200 data bytes.
        const auto dataBytes = numSamples * numChannels * 2;

        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.write ("RIFF", 4);
        // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of fmt chunk
        // header and body and 8 of data chunk header make 36, plus the data.
        out.writeInt (36 + dataBytes);
        out.write ("WAVEfmt ", 8);
        // The fmt chunk body is 16 bytes, and format tag 1 marks uncompressed PCM.
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) numChannels);
        out.writeInt ((int) sampleRate);
        // Byte rate is the rate times the block alignment of channels times 2 bytes, e.g. 44100 ×
        // 2 × 2 = 176400 for stereo.
        out.writeInt ((int) sampleRate * numChannels * 2);
        out.writeShort ((short) (numChannels * 2));
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (dataBytes);

        // Frames are interleaved: each sample index writes every channel in turn, and every
        // channel is read at the length of channel 0.
        for (int i = 0; i < numSamples; ++i)
            for (const auto& channel : channels)
                out.writeShort ((short) std::lround (channel[(size_t) i] * 32768.0f));

        out.flush();
        return block;
    }

    /** n samples of a ramp exactly representable in 16 bits. */
    std::vector<float> ramp (int n)
    {
        std::vector<float> samples;

        for (int i = 0; i < n; ++i)
            samples.push_back ((float) (i * 64 - 2048) / 32768.0f);

        return samples;
    }

    StationPlayer load (const juce::MemoryBlock& image)
    {
        StationPlayer player;
        // Every test loads for a 44100 Hz target, so 44100 Hz images come back unconverted.
        player.loadFromMemory (image.getData(), (int) image.getSize(), 44100.0);
        return player;
    }

    std::vector<float> contents (const StationPlayer& player)
    {
        // Reads channel 0 only, since loading folds everything into one channel.
        const auto* data = player.samples().getReadPointer (0);
        return { data, data + player.samples().getNumSamples() };
    }
} // namespace

TEST (StationPlayer, storesA441kMonoFileSampleForSample)
{
    const auto samples = ramp (100);
    const auto player = load (wavImage (44100.0, { samples }));

    ASSERT_EQ (player.samples().getNumChannels(), 1);
    EXPECT_EQ (contents (player), samples);
}

TEST (StationPlayer, convertsOtherRatesByLinearInterpolation)
{
    const auto samples = ramp (480);
    const auto player = load (wavImage (48000.0, { samples }));
    // 44100/48000 = 0.91875, so 480 input samples give 441 output samples.
    const auto ratio = 44100.0 / 48000.0;

    ASSERT_EQ (player.samples().getNumSamples(), (int) (480 * ratio));

    for (int i = 0; i < player.samples().getNumSamples(); ++i)
    {
        // Output sample i sits at input position i/ratio: i = 1 gives p ≈ 1.0884, j = 1 and f ≈
        // 0.0884.
        const auto p = (double) i / ratio;
        const auto j = (int) p;
        const auto f = (float) (p - j);
        // When j is the last input sample there is no neighbour to blend with, so that sample is
        // expected unchanged.
        const auto expected = j + 1 < 480 ? samples[(size_t) j] * (1.0f - f) + samples[(size_t) j + 1] * f : samples[(size_t) j];
        EXPECT_EQ (player.samples().getSample (0, i), expected) << "sample " << i;
    }
}

TEST (StationPlayer, leavesRatesWithinOneHertzUnconverted)
{
    struct Case
    {
        double rate;
        int expectedLength;
    };

    // 44101 and 44099 keep all 1000 samples, 44102 converts to (int) 999.95 = 999, and 22050
    // doubles to 2000.
    const Case cases[] = {
        { 44100.0, 1000 }, { 44101.0, 1000 }, { 44099.0, 1000 }, { 44102.0, (int) (1000 * (44100.0 / 44102.0)) }, { 22050.0, 2000 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (load (wavImage (c.rate, { ramp (1000) })).samples().getNumSamples(), c.expectedLength) << c.rate << " Hz";
}

TEST (StationPlayer, foldsChannelsToTheirAverage)
{
    auto left = ramp (64), right = ramp (64);

    for (auto& sample : right)
        sample = -sample;

    // The right channel is the left one negated, so their average is exactly 0 at every sample.
    const auto opposite = load (wavImage (44100.0, { left, right }));
    ASSERT_EQ (opposite.samples().getNumChannels(), 1);

    for (const auto sample : contents (opposite))
        EXPECT_EQ (sample, 0.0f);

    // Two identical channels average back to the same values exactly.
    const auto same = load (wavImage (44100.0, { left, left }));
    EXPECT_EQ (contents (same), left);
}

TEST (StationPlayer, playsEveryCaseAsItsOperationsPromise)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock image;
        int length;
    };

    const juce::String notWav = "RIFF....this is not a wave file at all";
    // The 48 kHz case expects (int) (48 × 0.91875) = 44 samples; the last three cases decode to
    // nothing.
    Case cases[] = {
        { "mono 44.1 kHz", wavImage (44100.0, { ramp (10) }), 10 },
        { "48 kHz", wavImage (48000.0, { ramp (48) }), 44 },
        { "opposite stereo", wavImage (44100.0, { { 0.5f, 0.25f }, { -0.5f, -0.25f } }), 2 },
        { "empty data", wavImage (44100.0, { {} }), 0 },
        { "not a WAV", juce::MemoryBlock (notWav.toRawUTF8(), notWav.getNumBytesAsUTF8()), 0 },
        { "no bytes", juce::MemoryBlock(), 0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto player = load (c.image);
        EXPECT_EQ (player.samples().getNumSamples(), c.length);

        // Nothing to play: every read gives 0, and advancing a zero-length recording must not
        // fail.
        if (c.length == 0)
        {
            EXPECT_EQ (player.nextSample(), 0.0f);
            player.advance();
            player.advanceBy (3);
            EXPECT_EQ (player.previousSample(), 0.0f);
            EXPECT_EQ (player.nextSample(), 0.0f);
            continue;
        }

        // Each operation moves the read position by what it promises: the samples read next tell.
        const auto at = [&] (int index) { return player.samples().getSample (0, index % c.length); };
        EXPECT_EQ (player.previousSample(), at (0)); // right after loading
        EXPECT_EQ (player.nextSample(), at (0));
        EXPECT_EQ (player.previousSample(), at (0));
        // nextSample returned sample 0 and moved to 1; this moves to 2, and previousSample stays
        // on the last sample passed.
        player.advance();
        EXPECT_EQ (player.nextSample(), at (2));
        // From position 3 after the read of sample 2, five steps reach 8, which is 0 in the
        // two-sample case.
        player.advanceBy (5);
        EXPECT_EQ (player.nextSample(), at (8));
    }
}

TEST (StationPlayer, wrapsAroundAtTheEndOfTheRecording)
{
    const auto samples = ramp (37);
    auto player = load (wavImage (44100.0, { samples }));

    // Reading all 37 samples brings the position back to 0.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ (player.nextSample(), samples[i]) << i;

    // Back at the start: sample 0 after a wrap, not the last one.
    EXPECT_EQ (player.previousSample(), samples[0]);
    EXPECT_EQ (player.nextSample(), samples[0]);

    // 37 single steps from position 1 make a full turn back to position 1.
    for (size_t i = 0; i < samples.size(); ++i)
        player.advance();

    // Once round again: at sample 1.
    EXPECT_EQ (player.previousSample(), samples[0]);
    player.advance();
    EXPECT_EQ (player.previousSample(), samples[1]);
    EXPECT_EQ (player.nextSample(), samples[2]);

    // Many times round in one step, as one step at a time would go.
    player.advanceBy (37 * 1000 + 3);
    // From position 3, 37003 steps land on (3 + 37003) mod 37 = 6.
    EXPECT_EQ (player.nextSample(), samples[6]);
}

TEST (StationPlayer, aFailedLoadKeepsWhatThePlayerHad)
{
    auto player = load (wavImage (44100.0, { ramp (5) }));
    const juce::String garbage = "garbage";
    // The undecodable bytes must leave the earlier five-sample buffer and its start position in
    // place.
    player.loadFromMemory (garbage.toRawUTF8(), (int) garbage.getNumBytesAsUTF8(), 44100.0);

    EXPECT_EQ (player.samples().getNumSamples(), 5);
    EXPECT_EQ (player.nextSample(), ramp (5)[0]);
}

TEST (StationPlayer, aSharedRecordingPlaysFromItsStartAndAnEmptyOneLeavesTheStationSilent)
{
    auto shared = std::make_shared<juce::AudioBuffer<float>> (1, 3);
    shared->setSample (0, 0, 0.1f);
    shared->setSample (0, 1, 0.2f);
    shared->setSample (0, 2, 0.3f);

    StationPlayer first, second;
    // Both players hold the same buffer, as the address check below confirms, yet each keeps its
    // own read position.
    first.play (shared);
    second.play (shared);
    EXPECT_EQ (first.nextSample(), 0.1f);
    EXPECT_EQ (first.nextSample(), 0.2f);
    EXPECT_EQ (second.nextSample(), 0.1f); // positions are each player's own
    EXPECT_EQ (&first.samples(), shared.get());

    // What could not be decoded is empty: the station stays silent.
    StationPlayer silent;
    silent.play (std::make_shared<juce::AudioBuffer<float>>());
    // An empty buffer and a null pointer both leave the player with zero samples and silent reads.
    silent.play (nullptr);
    EXPECT_EQ (silent.nextSample(), 0.0f);
    EXPECT_EQ (silent.previousSample(), 0.0f);
    EXPECT_EQ (silent.samples().getNumSamples(), 0);
}
