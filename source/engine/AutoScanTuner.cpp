#include "engine/AutoScanTuner.h"

#include "engine/StationTable.h"

#include <limits>

namespace
{
    // Full speed sweeps 0.4 dial units per second; the rate parameter is a percentage of it.
    constexpr float fullScanSpeed = 0.4f;
    constexpr float percent = 100.0f;

    // A station locks the tuner above this strength.
    constexpr float lockStrength = 0.85f;

    /** Truncates toward zero; the limits only guard absurd or broken host sample rates. */
    int truncateToSampleCount (double samples) noexcept
    {
        if (! (samples > 0.0))
            return 0;

        return samples < (double) std::numeric_limits<int>::max() ? (int) samples : std::numeric_limits<int>::max();
    }
} // namespace

float AutoScanTuner::step (int numSamples, float scanRatePercent, double sampleRate, juce::Random& random) noexcept
{
    const auto distance = scanRatePercent / percent * fullScanSpeed / (float) sampleRate * (float) numSamples;

    if (dwelling)
    {
        dwellSamplesRemaining -= numSamples;

        if (dwellSamplesRemaining <= 0)
            dwelling = false;

        return position;
    }

    position = distance * direction + position;
    lockIfOnAStation (sampleRate, random);
    bounceAtTheEnds();
    return position;
}

void AutoScanTuner::lockIfOnAStation (double sampleRate, juce::Random& random) noexcept
{
    for (int k = 0; k < numStations; ++k)
    {
        if (stationStrength (position, k) > lockStrength)
        {
            dwelling = true;
            const auto r = random.nextFloat();
            // A pause of 1 to just under 4 seconds.
            dwellSamplesRemaining = truncateToSampleCount (((double) r * 3.0 + 1.0) * sampleRate);
            return;
        }
    }
}

void AutoScanTuner::bounceAtTheEnds() noexcept
{
    if (position >= 1.0f)
    {
        position = 1.0f;
        direction = -1.0f;
    }

    if (position <= 0.0f)
    {
        position = 0.0f;
        direction = 1.0f;
    }
}
