#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Band-limited sample-rate conversion: a Kaiser-windowed sinc whose cut-off sits just below
    the lower of the two Nyquist frequencies, so that a downward conversion filters out what the
    new rate cannot carry instead of folding it back. */
class Resampler
{
public:
    Resampler();

    /** The whole buffer converted from one rate to the other; when they are equal, the buffer
        itself (moved in, a long file is then held once). */
    juce::AudioBuffer<float> convert (juce::AudioBuffer<float> input, double fromRate, double toRate) const;

    /** The length a buffer of `numSamples` at fromRate has at toRate. */
    static int convertedLength (int numSamples, double fromRate, double toRate) noexcept;

private:
    float kernel (double distance) const noexcept;

    /** Output positions fall on `phases` fractional offsets only when both rates are whole
        numbers with a small ratio: then each offset's weights are computed once. */
    void convertPolyphase (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, juce::int64 upFactor,
                           juce::int64 downFactor, double scale, int reach) const;
    void convertDirect (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, double step, double scale,
                        double reach) const;

    std::vector<float> table; // the windowed sinc from 0 to zeroCrossings, tableSteps entries a unit
};
