#include "engine/RadioEngine.h"

#include "engine/StaticNoise.h"
#include "engine/StationRecordings.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The engine treats the four percentage parameters as fractions.
    constexpr float percent = 100.0f;

    // Gains of the signal chain.
    constexpr float tunedInputGain = 0.25f;
    constexpr float recordingGain = 0.7f;
    constexpr float staticShareAtFullStrength = 0.7f;
    constexpr float saturationDrive = 2.0f;
    constexpr float outputLevel = 0.7f;

    // Strength thresholds: the received station is heard above 0.01; neighbours bleed in
    // only below 0.3.
    constexpr float audibleStrength = 0.01f;
    constexpr float bleedBelowStrength = 0.3f;

    // The dial maps to a band-pass centre from 200 Hz to 3200 Hz.
    constexpr float lowestCutoffHz = 200.0f;
    constexpr float cutoffSpanHz = 3000.0f;
} // namespace

RadioEngine::RadioEngine()
{
    loadStations();
}

RadioEngine::RadioEngine (juce::int64 seed) : random (seed)
{
    loadStations();
}

void RadioEngine::loadStations()
{
    // Every instance plays from one decoded copy of the recordings; each keeps its own
    // positions. The players' references keep the copy alive as long as this engine lives.
    const auto recordings = StationRecordings::acquire();

    for (size_t k = 0; k < stations.size(); ++k)
        stations[k].play (std::shared_ptr<const juce::AudioBuffer<float>> (recordings, &(*recordings)[k]));
}

void RadioEngine::prepare (double sampleRate, int maximumBlockSize)
{
    currentSampleRate = sampleRate;
    tuningFilter.prepare ({ sampleRate, (juce::uint32) maximumBlockSize, 1 });
    tuningFilter.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
    tuner.centre();
}

void RadioEngine::reset() noexcept
{
    tuningFilter.reset();
}

RadioEngine::FilterSettings RadioEngine::filterSettingsFor (float dial, float signalFraction) noexcept
{
    return { dial * cutoffSpanHz + lowestCutoffHz, (1.0f - signalFraction) * 8.0f + 2.0f };
}

int RadioEngine::holdLengthFor (float lofiPercent) noexcept
{
    return 1 - (int) (lofiPercent / percent * -30.0f);
}

void RadioEngine::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const auto staticAmt = settings[ParameterTable::staticAmt] / percent;
    const auto signal = settings[ParameterTable::signalAmt] / percent;
    const auto mix = settings[ParameterTable::mix] / percent;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    const auto dial = findDialInUse (settings, numSamples);
    const auto reception = findStrongestStation (dial);
    readouts.publish (dial, reception.index, reception.strength);
    configureFilter (dial, signal);

    const auto holdLength = holdLengthFor (settings[ParameterTable::lofi]);
    const auto staticGain = (1.0f - reception.strength * staticShareAtFullStrength) * staticAmt;
    const auto channelDivisor = numChannels > 0 ? (float) numChannels : 1.0f;
    const auto dryGain = 1.0f - mix;
    const auto bleeds = findBleedingStations (dial, reception);

    // The saturated value changes only when the hold takes a new value.
    auto wet = saturate (lofiHoldValue);
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        auto sum = 0.0f;

        // A sample that is no finite number counts as silence, in the fold and the dry path
        // alike: 0 x NaN is NaN, so even a fully wet mix would pass it to the host's bus.
        for (int channel = 0; channel < numChannels; ++channel)
        {
            channels[channel][i] = finiteOrSilence (channels[channel][i]);
            sum += channels[channel][i];
        }

        const auto mono = sum / channelDivisor;
        const auto dryL = numChannels > 0 ? channels[0][i] : 0.0f;
        const auto dryR = numChannels > 1 ? channels[1][i] : 0.0f;

        const auto filtered = filterInput (mono);
        const auto tuned = tuneStation (reception, filtered);

        // Of the stations not received, only the bleeding ones are heard within the block;
        // the others move on all at once after it.
        for (const auto& bleed : bleeds)
            stations[(size_t) bleed.station].advance();

        auto out = tuned * reception.strength * signal + StaticNoise::draw (random) * staticGain;

        for (const auto& bleed : bleeds)
            out += bleed.gain * stations[(size_t) bleed.station].previousSample();

        if (holdLofi (out, holdLength))
            wet = saturate (lofiHoldValue);

        if (numChannels > 0)
            channels[0][i] = dryGain * dryL + wet * mix;

        if (numChannels > 1)
            channels[1][i] = dryGain * dryR + wet * mix;
    }

    advanceSilentStations (reception.index, bleeds, numSamples);
}

RadioEngine::BleedList RadioEngine::findBleedingStations (float dial, StationReception reception) noexcept
{
    BleedList bleeds;

    if (reception.strength < bleedBelowStrength)
        for (int k = 0; k < numStations; ++k)
            if (float gain; stationBleedGain (dial, k, gain))
                bleeds.add ({ k, gain });

    return bleeds;
}

float RadioEngine::finiteOrSilence (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}

float RadioEngine::saturate (float held) noexcept
{
    return std::tanh (held * saturationDrive) * outputLevel;
}

float RadioEngine::findDialInUse (const Settings& settings, int numSamples) noexcept
{
    if (! (settings[ParameterTable::autoScan] > 0.5f))
    {
        tuner.followDial (settings[ParameterTable::dial]);
        return settings[ParameterTable::dial];
    }

    return tuner.step (numSamples, settings[ParameterTable::scanRate], currentSampleRate, random);
}

void RadioEngine::configureFilter (float dial, float signalFraction) noexcept
{
    const auto filter = filterSettingsFor (dial, signalFraction);
    tuningFilter.setCutoffFrequency (filter.cutoffHz);
    tuningFilter.setResonance (filter.resonance);
}

float RadioEngine::filterInput (float mono) noexcept
{
    const auto filtered = tuningFilter.processSample (0, mono);

    // A non-finite input would otherwise stay in the filter's state until the host
    // prepares again, and every later block would come out as NaN.
    if (! std::isfinite (filtered))
        tuningFilter.reset();

    return filtered;
}

float RadioEngine::tuneStation (StationReception reception, float filtered) noexcept
{
    if (reception.index < 0 || reception.strength <= audibleStrength)
        return 0.0f;

    const auto recording = stations[(size_t) reception.index].nextSample();
    return filtered * tunedInputGain + recording * recordingGain;
}

void RadioEngine::advanceSilentStations (int receivedIndex, const BleedList& bleeds, int numSamples) noexcept
{
    for (int k = 0; k < numStations; ++k)
    {
        const auto bleeding = std::any_of (bleeds.begin(), bleeds.end(), [k] (const Bleed& b) { return b.station == k; });

        if (k != receivedIndex && ! bleeding)
            stations[(size_t) k].advanceBy (numSamples);
    }
}

bool RadioEngine::holdLofi (float value, int holdLength) noexcept
{
    if (++lofiHoldCounter < holdLength)
        return false;

    lofiHoldCounter = 0;

    // A non-finite value would be held into later blocks.
    if (! std::isfinite (value))
        return false;

    lofiHoldValue = value;
    return true;
}
