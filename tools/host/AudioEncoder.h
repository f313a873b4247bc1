#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Encodes rendered audio, block by block, into a stream: WAV at 16 or 24 bits (16 with TPDF
    dither, 24 rounded to the nearest step) or 32-bit float, or FLAC at 16 or 24 bits. */
class AudioEncoder
{
public:
    struct Format
    {
        bool flac = false;
        int bits = 24; // 32 means float (WAV only)
    };

    /** The format an output file's extension and a --bits value ask for; false and a message
        when they do not make one. */
    static bool formatFor (const juce::File& output, int bits, Format& format, juce::String& error);

    AudioEncoder (juce::OutputStream& stream, Format format, int numChannels, double sampleRate);
    ~AudioEncoder();

    /** Appends the first numSamples samples of every channel; false when the stream failed. */
    bool write (const juce::AudioBuffer<float>& audio, int numSamples);

    /** Completes the file's header; false when the stream failed. */
    bool finish();

    /** The value a sample becomes at an integer bit depth (what the decoder will read back),
        as a left-justified 32-bit integer; dither is the TPDF offset in steps. */
    static int quantise (float sample, int bits, float dither) noexcept;

private:
    void writeWavHeader();
    float nextDither() noexcept;

    juce::OutputStream& stream;
    Format format;
    int numChannels;
    double sampleRate;
    juce::int64 framesWritten = 0;
    juce::Random ditherSource { 0x5ca77e4 }; // fixed: two renders of the same job are identical
    std::unique_ptr<juce::AudioFormatWriter> flacWriter;
    juce::HeapBlock<int> integers;
    int integerCapacity = 0;
};
