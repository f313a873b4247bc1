/*
 * Checks the six station WAV files against what the engine plays, one parameterised case per
 * Recording row. One case compares the set shared through StationRecordings::acquire, bit for bit,
 * with the same file decoded by StationPlayer::loadFromMemory. Another compares a player's output
 * with the framework's own WAV reader, and a third walks the RIFF header by hand. The last two
 * tests check that the shared set expires once its last holder is gone and decodes alike a second
 * time, and that each file's seam step, peak and RMS stay within bounds.
 */
#include "engine/RadioEngine.h"
#include "engine/StationRecordings.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    // One row per file: the station index it must be embedded as and its exact length in samples.
    // 882000 is 20 s and 661500 is 15 s at 44.1 kHz.
    struct Recording
    {
        const char* file;
        int station;
        int samples;
    };

    // The station indices run 0 to 5 once each, so every slot of the shared set is compared with
    // exactly one file.
    const Recording recordings[] = {
        { "station_creepy.wav", 0, 882000 },  { "station_morse.wav", 1, 661500 }, { "station_voice.wav", 2, 882000 },
        { "station_poacher.wav", 3, 882000 }, { "station_gong.wav", 4, 661500 },  { "station_military.wav", 5, 661500 },
    };

    juce::File resources()
    {
        return juce::File (SCANNER_RESOURCES_DIR);
    }

    // Mean-square power in dB from the sum of squares. A constant 0.1, for example, gives
    // 10·log10(0.01) = -20 dB.
    double rmsDb (const float* data, int n)
    {
        double sum = 0.0;

        for (int i = 0; i < n; ++i)
            sum += (double) data[i] * data[i];

        return 10.0 * std::log10 (sum / n);
    }

    /** The player that a file in resources/ decodes to. */
    StationPlayer decodeCommitted (const char* file)
    {
        juce::MemoryBlock bytes;
        // If the file cannot be read, the block stays empty and the player gets zero bytes; the
        // size assertions in the callers then fail.
        resources().getChildFile (file).loadFileAsData (bytes);
        StationPlayer player;
        player.loadFromMemory (bytes.getData(), (int) bytes.getSize(), 44100.0);
        return player;
    }

    /** The committed file decoded by the framework's WAV reader alone, as the test's own reference. */
    juce::AudioBuffer<float> independentDecoding (const char* file)
    {
        // The released stream passes to the reader, which the unique_ptr then owns. If no reader
        // is made, the returned buffer is empty and the channel and size assertions fail.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (resources().getChildFile (file).createInputStream().release(), true));
        juce::AudioBuffer<float> samples;

        if (reader != nullptr)
        {
            samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            // Reads every sample of every channel the file has, so a stereo file would show up as
            // two channels rather than being folded.
            reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        }

        return samples;
    }

    /** One case per station, named after its file. */
    struct EachRecording : ::testing::TestWithParam<Recording>
    {};

    std::string recordingName (const ::testing::TestParamInfo<Recording>& info)
    {
        // Test names may hold only letters, digits and underscores, so the extension is cut at its
        // dot: "station_creepy.wav" becomes "station_creepy".
        return juce::File::createLegalFileName (info.param.file).upToFirstOccurrenceOf (".", false, false).toStdString();
    }
} // namespace

INSTANTIATE_TEST_SUITE_P (Recordings, EachRecording, ::testing::ValuesIn (recordings), recordingName);

TEST_P (EachRecording, isTheEmbeddedRecordingOfItsStation)
{
    // What every instance plays: the shared set an engine holds.
    RadioEngine radio;
    const auto& r = GetParam();
    const auto shared = StationRecordings::acquire();
    const auto& played = (*shared)[(size_t) r.station];
    ASSERT_EQ (played.getNumChannels(), 1);
    ASSERT_EQ (played.getNumSamples(), r.samples);
    // A level above -30 dB keeps two silent buffers from passing the comparison below as "equal".
    EXPECT_GT (rmsDb (played.getReadPointer (0), r.samples), -30.0);

    // The very recording of that file, not another station's.
    const auto committed = decodeCommitted (r.file);
    ASSERT_EQ (committed.samples().getNumSamples(), r.samples);
    // memcmp compares the float bit patterns, which is stricter than ==: it also tells -0.0 from
    // 0.0.
    EXPECT_EQ (std::memcmp (committed.samples().getReadPointer (0), played.getReadPointer (0), sizeof (float) * (size_t) r.samples), 0);
}

TEST_P (EachRecording, playsEverySampleOfAnIndependentDecodingOfItsFile)
{
    const auto& r = GetParam();
    const auto reference = independentDecoding (r.file);
    ASSERT_EQ (reference.getNumChannels(), 1);
    ASSERT_EQ (reference.getNumSamples(), r.samples);

    // Two instances at once hold the one shared copy; players of it each keep their own position.
    RadioEngine first, second;
    const auto shared = StationRecordings::acquire();
    EXPECT_EQ (shared, StationRecordings::acquire());
    // The aliasing constructor shares ownership of the whole set while pointing at one station's
    // buffer, so both players keep the set alive.
    const std::shared_ptr<const juce::AudioBuffer<float>> recording (shared, &(*shared)[(size_t) r.station]);
    StationPlayer player, other;
    player.play (recording);
    other.play (recording);
    // Advancing the second player first proves the players keep independent positions: the first
    // still starts at sample 0, and the second reads sample 1000 at the end.
    other.advanceBy (1000);

    for (int i = 0; i < r.samples; ++i)
        ASSERT_EQ (player.nextSample(), reference.getSample (0, i)) << "sample " << i;

    EXPECT_EQ (player.nextSample(), reference.getSample (0, 0)); // wrapped once, back at the start
    EXPECT_EQ (other.nextSample(), reference.getSample (0, 1000));
}

TEST_P (EachRecording, isA16BitMonoPcmWavAt44kWithExactSizes)
{
    const auto& r = GetParam();
    juce::MemoryBlock bytes;
    ASSERT_TRUE (resources().getChildFile (r.file).loadFileAsData (bytes));
    const auto* b = static_cast<const char*> (bytes.getData());
    const auto le32 = [b] (size_t at) { return juce::ByteOrder::littleEndianInt (b + at); };
    const auto le16 = [b] (size_t at) { return juce::ByteOrder::littleEndianShort (b + at); };

    // The canonical 44-byte header: a 16-byte fmt chunk, format 1, one channel, 44100 Hz. Its byte
    // rate is 44100 × 1 channel × 2 bytes = 88200, with a block align of 2 and 16 bits per sample.
    EXPECT_EQ (std::string (b, 4), "RIFF");
    EXPECT_EQ (le32 (4), bytes.getSize() - 8);
    EXPECT_EQ (std::string (b + 8, 4), "WAVE");
    EXPECT_EQ (std::string (b + 12, 4), "fmt ");
    EXPECT_EQ (le32 (16), 16u);
    EXPECT_EQ (le16 (20), 1); // integer PCM
    EXPECT_EQ (le16 (22), 1); // mono
    EXPECT_EQ (le32 (24), 44100u);
    EXPECT_EQ (le32 (28), 88200u);
    EXPECT_EQ (le16 (32), 2);
    EXPECT_EQ (le16 (34), 16);

    // After the format chunk: optional chunks (INFO), then the data.
    size_t at = 36;

    // Each chunk is an 8-byte id and size, then a body padded to an even length. A LIST chunk of
    // size 27, for example, is skipped by 8 + 27 + 1 = 36 bytes. If there is no data chunk, the
    // walk runs past the end and the ASSERT_LE stops the test.
    while (at + 8 <= bytes.getSize() && std::string (b + at, 4) != "data")
        at += 8 + le32 (at + 4) + (le32 (at + 4) & 1);

    ASSERT_LE (at + 8, bytes.getSize());
    EXPECT_EQ (le32 (at + 4), (juce::uint32) r.samples * 2);
    // The data chunk must end the file exactly, with nothing after it.
    EXPECT_EQ (at + 8 + (size_t) r.samples * 2, bytes.getSize());
}

TEST (SharedRecordings, areFreedWithTheLastInstanceAndDecodedAgainAlike)
{
    // A weak_ptr watches the set without keeping it alive, so expired() shows whether any owner is
    // left.
    std::weak_ptr<const StationRecordings::Set> shared;
    std::vector<float> firstSamples;

    {
        RadioEngine radio;
        auto held = StationRecordings::acquire();
        shared = held;
        const auto& samples = (*held)[2];
        firstSamples.assign (samples.getReadPointer (0), samples.getReadPointer (0) + samples.getNumSamples());
        // Drops the test's own reference so that only the engine's ownership remains.
        held.reset();
        EXPECT_FALSE (shared.expired()); // the engine holds it
    }

    // The engine left scope with the block, and the set went with it.
    EXPECT_TRUE (shared.expired());

    RadioEngine again;
    const auto held = StationRecordings::acquire();
    const auto& samples = (*held)[2];
    ASSERT_EQ ((size_t) samples.getNumSamples(), firstSamples.size());
    // Station 2 decoded afresh must match the first decoding bit for bit.
    EXPECT_EQ (std::memcmp (samples.getReadPointer (0), firstSamples.data(), firstSamples.size() * sizeof (float)), 0);
}

TEST (Recordings, loopWithoutAClickAndSitAtEvenLevels)
{
    std::vector<double> rmsLevels;

    for (const auto& r : recordings)
    {
        SCOPED_TRACE (r.file);
        const auto player = decodeCommitted (r.file);
        const auto* data = player.samples().getReadPointer (0);
        const auto n = player.samples().getNumSamples();

        auto largestStep = 0.0f, peak = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            peak = juce::jmax (peak, std::abs (data[i]));

            if (i > 0)
                largestStep = juce::jmax (largestStep, std::abs (data[i] - data[i - 1]));
        }

        // The step from the last sample back to the first may be no larger than the largest step
        // inside the file.
        EXPECT_LE (std::abs (data[0] - data[n - 1]), largestStep);

        const auto peakDb = juce::Decibels::gainToDecibels (peak);
        // Peaks must sit between -6 and -1 dBFS: loud enough, with headroom.
        EXPECT_GE (peakDb, -6.0f);
        EXPECT_LE (peakDb, -1.0f);
        rmsLevels.push_back (rmsDb (data, n));
    }

    const auto [quietest, loudest] = std::minmax_element (rmsLevels.begin(), rmsLevels.end());
    // All six RMS levels must lie within 3 dB of one another.
    EXPECT_LE (*loudest - *quietest, 3.0);
}
