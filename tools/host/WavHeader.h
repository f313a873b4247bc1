#pragma once

#include <juce_core/juce_core.h>

/** What a WAV file's own chunks say, read before the framework's reader sees the file, so that
    a header that lies (about its channels, its rate or its sizes) is refused or bounded by what
    the file really holds instead of being believed. */
class WavHeader
{
public:
    /** Reads the RIFF chunks of a file that starts with "RIFF....WAVE" (or RF64). */
    static WavHeader inspect (const juce::File& file);

    /** True when the file starts like a WAV file at all. */
    static bool looksLikeWav (const juce::File& file);

    juce::String error;   // empty when the header can be used
    juce::String warning; // set when the data chunk claims more than the file holds
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    int bytesPerFrame = 0;
    juce::int64 numFrames = 0; // the whole frames the file holds, never more than the header claims
};
