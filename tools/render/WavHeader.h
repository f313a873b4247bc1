#pragma once

#include <juce_core/juce_core.h>

/** What a WAV file's own chunks say, read before the decoder opens it. The decoder refuses a
    hostile header too, but without saying what is wrong ("Too many channels specified."), and
    it believes a frame size that contradicts the channels and bits; this names the lie
    ("has 65535 channels", "claims 7 bytes a frame") and refuses it. */
class WavHeader
{
public:
    /** Reads the RIFF chunks of a stream that starts with "RIFF....WAVE" (or RF64), up to its
        data chunk; streamSize is -1 for a pipe, whose length nobody knows. */
    static WavHeader inspect (juce::InputStream& in, juce::int64 streamSize);

    /** True when the stream starts like a WAV file at all; the position is left as it was. */
    static bool looksLikeWav (juce::InputStream& in);

    juce::String error;   // empty when the header can be used
    juce::String warning; // set when the data chunk claims more than the file holds
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    int bytesPerFrame = 0;
    juce::int64 numFrames = 0;       // the whole frames the file holds, never more than the header claims
    juce::int64 declaredFrames = -1; // what the header claims; -1 for a size a pipe's writer left unknown
    juce::int64 dataOffset = 0;      // where the samples start
    bool isFloat = false;
};
