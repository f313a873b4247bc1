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

    /** The whole buffer converted from one rate to the other (a copy when they are equal). */
    juce::AudioBuffer<float> convert (const juce::AudioBuffer<float>& input, double fromRate, double toRate) const;

    /** The length a buffer of `numSamples` at fromRate has at toRate. */
    static int convertedLength (int numSamples, double fromRate, double toRate) noexcept;

private:
    float kernel (double distance) const noexcept;

    std::vector<float> table; // the windowed sinc from 0 to zeroCrossings, tableSteps entries a unit
};
