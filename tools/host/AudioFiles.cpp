/*
 * Loads an audio file into memory after screening it, and measures levels. read() first checks
 * that the file exists, is readable and is not empty. WavHeader then inspects any WAV header for
 * errors, warnings and a frame count. A framework reader is opened next, unsupported channel
 * counts or rates are refused, and the length is clamped before allocating. The overload taking a
 * sample rate reads the same way, then resamples; measure() reports peak and RMS in dB.
 */
#include "AudioFiles.h"

#include "Resampler.h"
#include "WavHeader.h"

#include <cmath>

namespace
{
    juce::String describe (const juce::File& file)
    {
        return file.getFullPathName();
    }

    bool refuse (const juce::File& file, const juce::String& why, juce::String& error)
    {
        error = describe (file) + " " + why;
        return false;
    }

    /** Bounds what an uncompressed reader will read by what the file can hold, whatever its
        header claims. */
    void boundByFileSize (juce::AudioFormatReader& reader, const juce::File& file)
    {
        // Only AIFF is bounded here. The whole file size, header included, gives an upper bound: a
        // 6,000,000-byte stereo 24-bit file yields at most 1,000,000 frames. jmax keeps the
        // divisor at least 1.
        if (reader.getFormatName().containsIgnoreCase ("AIFF") && reader.bitsPerSample > 0)
        {
            const auto bytesPerFrame = (juce::int64) juce::jmax (1u, reader.numChannels * ((reader.bitsPerSample + 7) / 8));
            reader.lengthInSamples = juce::jmin (reader.lengthInSamples, file.getSize() / bytesPerFrame);
        }
    }
} // namespace

juce::String AudioFiles::checkShape (int numChannels, double sampleRate)
{
    if (numChannels < 1 || numChannels > mostChannels)
        return "has " + juce::String (numChannels) + " channels: the renderer takes 1 to " + juce::String (mostChannels);

    // Written as a negation so that a NaN rate is refused too.
    if (! (sampleRate >= lowestRate && sampleRate <= highestRate))
        return "has a sample rate of " + juce::String ((juce::int64) sampleRate) + " Hz: the renderer takes 8 kHz to 768 kHz";

    return {};
}

bool AudioFiles::read (const juce::File& file, Audio& out, juce::StringArray& warnings, juce::String& error)
{
    // Cheap file-system checks come first, so each gives its own message before any decoder runs.
    if (file.isDirectory())
        return refuse (file, "is a folder, not an audio file", error);

    if (! file.existsAsFile())
        return refuse (file, "does not exist", error);

    if (! file.hasReadAccess())
        return refuse (file, "cannot be read (permission denied)", error);

    if (file.getSize() == 0)
        return refuse (file, "is empty", error);

    // -1 means no WAV frame count is known.
    juce::int64 wavFrames = -1;

    if (WavHeader::looksLikeWav (file))
    {
        const auto header = WavHeader::inspect (file);

        if (header.error.isNotEmpty())
            return refuse (file, header.error, error);

        if (header.warning.isNotEmpty())
            warnings.add (describe (file) + " " + header.warning);

        wavFrames = header.numFrames;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
        return refuse (file, juce::String ("is not audio the renderer reads: it takes ") + acceptedFormats, error);

    const auto shape = checkShape ((int) reader->numChannels, reader->sampleRate);

    if (shape.isNotEmpty())
        return refuse (file, shape, error);

    // A smaller frame count from the WAV header wins over the reader's length.
    if (wavFrames >= 0)
        reader->lengthInSamples = juce::jmin (reader->lengthInSamples, wavFrames);

    boundByFileSize (*reader, file);

    if (reader->lengthInSamples <= 0)
        return refuse (file, "holds no audio", error);

    // Checked before the cast to int below, so the length fits and the allocation stays bounded.
    if (reader->lengthInSamples * reader->numChannels > mostSamples)
        return refuse (file, "is longer than the renderer takes (2^30 samples in all, about three hours of stereo at 48 kHz)", error);

    const auto length = (int) reader->lengthInSamples;
    out.samples.setSize ((int) reader->numChannels, length);

    // A failed read is only a warning; the buffer keeps its full length.
    if (! reader->read (&out.samples, 0, length, 0, true, true))
        warnings.add (describe (file) + ": the decoder stopped early; the rest is silence");

    out.sampleRate = reader->sampleRate;
    out.formatName = reader->getFormatName();
    out.bitsPerSample = (int) reader->bitsPerSample;
    return true;
}

bool AudioFiles::read (const juce::File& file, double sampleRate, juce::AudioBuffer<float>& out, juce::String& error)
{
    Audio audio;
    juce::StringArray warnings;

    if (! read (file, audio, warnings, error))
        return false;

    // Reading warnings are dropped here. The samples are moved into the resampler and converted
    // from the file's rate to the one asked for.
    out = Resampler().convert (std::move (audio.samples), audio.sampleRate, sampleRate);
    return true;
}

AudioFiles::Levels AudioFiles::measure (const juce::AudioBuffer<float>& audio)
{
    auto peak = 0.0f;
    auto sumSquares = 0.0;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        peak = juce::jmax (peak, audio.getMagnitude (channel, 0, audio.getNumSamples()));
        const auto rms = audio.getRMSLevel (channel, 0, audio.getNumSamples());
        // Per-channel RMS values combine as the root of their mean square: channels at 0.5 and 0
        // give sqrt(0.125) = 0.354, about -9 dB.
        sumSquares += (double) rms * rms;
    }

    // jmax avoids dividing by zero for a buffer with no channels. Silence reports the -200 dB
    // floor.
    const auto channels = juce::jmax (1, audio.getNumChannels());
    return { juce::Decibels::gainToDecibels (peak, -200.0f),
             juce::Decibels::gainToDecibels ((float) std::sqrt (sumSquares / channels), -200.0f) };
}
