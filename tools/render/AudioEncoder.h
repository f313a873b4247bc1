#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>

struct sf_private_tag;

/** Writes rendered audio, block by block, through libsndfile: WAV at 16 bits (with TPDF
    dither) or 24 bits (rounded to the nearest step) or 32-bit float (in the header every
    common reader takes silently), switching to RF64 past 4 GB; FLAC at 16 or 24 bits; or WAV onto standard output,
    whose header then gives no length (as a WAV written into a pipe does). */
class AudioEncoder
{
public:
    struct Format
    {
        bool flac = false;
        int bits = 24; // 32 means float (WAV only)
    };

    /** The format an output's name and a --bits value ask for ("-" is WAV on standard output);
        false and a message when they do not make one. */
    static bool formatFor (const juce::File& output, int bits, Format& format, juce::String& error);

    /** Creates the file at `path`; nullptr and a message naming `shownAs` on failure. */
    static std::unique_ptr<AudioEncoder> create (const juce::File& path, const juce::String& shownAs, Format format, int numChannels,
                                                 double sampleRate, juce::String& error);

    /** WAV onto standard output; its header gives the length when numFrames says it beforehand
        (exactly that many frames must then be written), else none. */
    static std::unique_ptr<AudioEncoder> createForStandardOutput (Format format, int numChannels, double sampleRate,
                                                                  std::optional<juce::int64> numFrames, juce::String& error);

    ~AudioEncoder();

    /** Appends the first numSamples samples of every channel; false (and error()) on failure. */
    bool write (const juce::AudioBuffer<float>& audio, int numSamples);

    /** Completes and closes the file; false (and error()) on failure. */
    bool finish();

    juce::String error() const { return errorText; }

    /** The value a sample becomes at an integer bit depth (what the decoder will read back),
        as a left-justified 32-bit integer; dither is the TPDF offset in steps. Clipped to the
        depth's range, halves rounded away from zero. Inline, so that the 24-bit loop vectorises. */
    static int quantise (float sample, int bits, float dither) noexcept
    {
        // In floats: a sample's 24-bit mantissa times a power of two is exact.
        const auto steps = (float) (1 << (bits - 1));
        const auto level = juce::jlimit (-steps, steps - 1.0f, sample * steps + dither);
        return (int) (level + (level < 0.0f ? -0.5f : 0.5f)) * (1 << (32 - bits));
    }

private:
    struct StandardOutput;

    AudioEncoder (Format format, int numChannels, const juce::String& shownAs);
    bool failWith (const juce::String& why);
    float nextDither() noexcept;

    sf_private_tag* file = nullptr;
    std::unique_ptr<StandardOutput> pipe;
    juce::File path; // the file's, when it is one
    Format format;
    int numChannels;
    juce::String shownAs, errorText;
    juce::Random ditherSource { 0x5ca77e4 }; // fixed: two renders of the same job are identical
    juce::HeapBlock<int> integers;
    juce::HeapBlock<float> floats;
    int capacity = 0;
};
