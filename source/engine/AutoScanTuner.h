#pragma once

#include <juce_core/juce_core.h>

/** Auto-scan: sweeps the dial back and forth across the band and pauses for one to four
    seconds whenever it locks onto a station. It moves once per block. */
class AutoScanTuner
{
public:
    /** While auto-scan is off the tuner stands where the dial is. */
    void followDial (float dial) noexcept { position = dial; }

    /** Back to the centre of the band, as when the host prepares; direction and pause stay. */
    void centre() noexcept { position = 0.5f; }

    /** One step for a block of numSamples samples at scanRate percent of full speed; a lock
        draws the pause's length from random. Returns the dial value the block works at. */
    float step (int numSamples, float scanRatePercent, double sampleRate, juce::Random& random) noexcept;

private:
    void lockIfOnAStation (double sampleRate, juce::Random& random) noexcept;
    void bounceAtTheEnds() noexcept;

    float position = 0.5f;
    float direction = 1.0f;
    bool dwelling = false;
    int dwellSamplesRemaining = 0;
};
