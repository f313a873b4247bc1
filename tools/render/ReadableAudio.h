#pragma once

#include <juce_core/juce_core.h>

/** What the renderer reads, said once: the formats (the Windows build's libsndfile has no MP3
    libraries), the files a folder's listing takes, and the channel counts and rates it accepts.
    The decoder, the WAV header reader, the folder listing and the help all ask here. */
class ReadableAudio
{
public:
    static constexpr int mostChannels = 64;

    /** Whether this build's libsndfile decodes MP3 (set by the build). */
    static constexpr bool readsMp3 = SCANNER_READS_MP3 != 0;

    /** "WAV, AIFF, FLAC, Ogg Vorbis or MP3", for messages. */
    static juce::String formats();

    /** "WAV, AIFF, FLAC, Ogg, MP3", for the help. */
    static juce::String formatsInShort();

    /** The file extensions a folder's listing takes (lower case, with the dot). */
    static const juce::StringArray& extensions();

    /** Empty when a channel count and a rate are ones the renderer takes; else what is wrong. */
    static juce::String checkShape (int numChannels, double sampleRate);
};
