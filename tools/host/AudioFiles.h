#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reading a user's audio files for the command-line host. */
namespace AudioFiles
{
    constexpr int mostChannels = 64;
    constexpr double lowestRate = 8000.0, highestRate = 768000.0;

    /** More samples than this (all channels together, 4 GB as floats, about three hours of
        stereo at 48 kHz) are refused rather than allocated. */
    constexpr juce::int64 mostSamples = (juce::int64) 1 << 30;

    /** What the renderer reads: WAV, AIFF, FLAC, Ogg Vorbis and MP3. */
    constexpr const char* acceptedFormats = "WAV, AIFF, FLAC, Ogg Vorbis or MP3";

    /** A file's audio as it is, at its own rate. */
    struct Audio
    {
        juce::AudioBuffer<float> samples;
        double sampleRate = 0.0;
        juce::String formatName;
        int bitsPerSample = 0;
    };

    /** Reads a file in any accepted format. A header that lies about its channels, rate or
        sizes is refused; one whose data runs short of what it declares is read for what the
        file holds, with a warning. False and a message (that starts with the file's name and
        says what was wrong and what is accepted) otherwise. */
    bool read (const juce::File& file, Audio& out, juce::StringArray& warnings, juce::String& error);

    /** Reads a file and converts it to sampleRate (band-limited); false and a message on failure. */
    bool read (const juce::File& file, double sampleRate, juce::AudioBuffer<float>& out, juce::String& error);

    /** Empty when a channel count and a rate are ones the renderer takes; else what is wrong. */
    juce::String checkShape (int numChannels, double sampleRate);

    /** Peak and RMS over all channels, in dBFS. */
    struct Levels
    {
        float peakDb, rmsDb;
    };
    Levels measure (const juce::AudioBuffer<float>& audio);
} // namespace AudioFiles
