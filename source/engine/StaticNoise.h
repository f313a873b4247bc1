#pragma once

#include <juce_core/juce_core.h>

/** Radio static: uniform noise with an occasional crackle. */
struct StaticNoise
{
    static constexpr float noiseGain = 0.35f;
    static constexpr float crackleProbability = 0.003f;
    static constexpr float crackleGain = 0.8f;

    /** One sample, from two or three draws of random (the third only for a crackle). */
    static float draw (juce::Random& random) noexcept
    {
        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        auto crackle = 0.0f;

        if (random.nextFloat() < crackleProbability)
            crackle = (random.nextFloat() * 2.0f - 1.0f) * crackleGain;

        return noise * noiseGain + crackle;
    }
};
