/*
 * Answers every question about readable input from constants: the two format lists switch on
 * readsMp3, the extension list is fixed, and checkShape turns a channel count and a rate into a
 * message, or into an empty string when both are taken.
 */
#include "ReadableAudio.h"

#include "engine/SampleRates.h"

juce::String ReadableAudio::formats()
{
    return readsMp3 ? "WAV, AIFF, FLAC, Ogg Vorbis or MP3" : "WAV, AIFF, FLAC or Ogg Vorbis";
}

juce::String ReadableAudio::formatsInShort()
{
    return readsMp3 ? "WAV, AIFF, FLAC, Ogg, MP3" : "WAV, AIFF, FLAC, Ogg";
}

const juce::StringArray& ReadableAudio::extensions()
{
    // .mp3 on every build: where it cannot be decoded, the file is reported, not passed over.
    static const juce::StringArray all { ".wav", ".wave", ".aif", ".aiff", ".flac", ".ogg", ".mp3" };
    return all;
}

juce::String ReadableAudio::checkShape (int channels, double rate)
{
    if (channels < 1 || channels > mostChannels)
        return "has " + juce::String (channels) + " channels: the renderer takes 1 to " + juce::String (mostChannels);

    // Written as a negation so that a NaN rate, which fails both comparisons, is refused as well.
    if (! (rate >= SampleRates::lowest && rate <= SampleRates::highest))
        return "has a sample rate of " + juce::String ((juce::int64) rate) + " Hz: the renderer takes 8 kHz to 768 kHz";

    return {};
}
