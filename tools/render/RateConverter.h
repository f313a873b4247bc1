#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

struct soxr;

/** Streaming sample-rate conversion through libsoxr at its very high quality: band-limited,
    so that a downward conversion filters out what the new rate cannot carry instead of
    folding it back. Blocks go in as they come; what comes out is delayed by nothing (the
    filter's latency is taken out), and flush() gives the last of it. */
class RateConverter
{
public:
    RateConverter (double fromRate, double toRate, int numChannels);
    ~RateConverter();

    /** False (and error() says why) when libsoxr refused the rates. */
    bool isReady() const noexcept { return converter != nullptr; }
    juce::String error() const { return errorText; }

    /** Converts the first numSamples samples of the input's channels and appends what comes out
        to `out` (resized to hold it, capacity kept); returns how many samples that is. */
    int process (const juce::AudioBuffer<float>& input, int numSamples, juce::AudioBuffer<float>& out);

    /** Everything still inside the filter, once the input has ended; returns how many samples. */
    int flush (juce::AudioBuffer<float>& out);

    /** False when the two rates are the same and audio passes as it is. */
    static bool isNeeded (double fromRate, double toRate) noexcept { return ! std::equal_to<double>() (fromRate, toRate); }

    /** The length numSamples at fromRate has at toRate. */
    static juce::int64 convertedLength (juce::int64 numSamples, double fromRate, double toRate) noexcept;

    /** A whole buffer converted: for tests and short signals. */
    static juce::AudioBuffer<float> convert (const juce::AudioBuffer<float>& input, double fromRate, double toRate);

private:
    int run (const float* const* input, int numSamples, juce::AudioBuffer<float>& out);

    soxr* converter = nullptr;
    juce::String errorText;
    int numChannels;
    double ratio;
    juce::int64 consumed = 0, produced = 0;
};
