#pragma once

#include "engine/RadioEngine.h"
#include "engine/StationRecordings.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>

/** A radio engine prepared at a given rate, with the values it is handed each block (set
    by parameter ID, as a host would), and helpers to push audio through it block by block. */
struct EngineHarness
{
    /** Without a seed, the static and the pauses are drawn as in the plug-in: differently each time. */
    explicit EngineHarness (double sampleRate = 44100.0, int maxBlock = 512, juce::int64 seed = juce::Random().nextInt64()) : radio (seed)
    {
        radio.prepare (sampleRate, maxBlock);
    }

    /** Sets one of the values by its parameter ID. */
    void set (const juce::String& id, float raw) { settings[indexOf (id)] = raw; }

    /** The value the engine is handed. */
    float raw (const juce::String& id) { return settings[indexOf (id)]; }

    /** Settings that take the noise out: no static, full signal, no hold, fully wet. */
    void quiet (float dial)
    {
        set ("dial", dial);
        set ("staticAmt", 0.0f);
        set ("signal", 100.0f);
        set ("lofi", 0.0f);
        set ("mix", 100.0f);
    }

    void process (juce::AudioBuffer<float>& block) { radio.process (block, settings); }

    /** Processes `input` in blocks of blockSize samples and returns the output. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
    {
        juce::AudioBuffer<float> output (input);

        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, input.getNumSamples() - start);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
            process (block);
        }

        return output;
    }

    const EngineReadouts& readouts() const noexcept { return radio.getReadouts(); }

    /** The dial the engine worked at in its last block, as it publishes it. */
    float dialInUse() const noexcept { return readouts().currentDial.load(); }

    // A probe block: what a held value may still take (the longest hold is 31 samples), then
    // the samples compared.
    static constexpr int probeSettle = 32, probeWindow = 2048, probeLength = probeSettle + probeWindow;

    /** Whether station k's recording plays from `position` now, found as a listener finds it:
        the engine's filter is cleared and the dial set on the station's centre with nothing
        else heard (no static, full signal, no hold, fully wet, silent input) for a block of
        probeLength samples, which must be the recording from there, saturated as the engine
        does, and not the recording from one sample further. Every station moves on by the
        block, and the settings change: the last thing a test asks, or one of a row. */
    testing::AssertionResult playsFrom (int station, int position)
    {
        const auto centre = stationTable[(size_t) station].position;
        quiet (centre);
        set ("autoScan", 0.0f);
        radio.reset();
        auto block = silence (2, probeLength);
        process (block);

        const auto recordings = StationRecordings::acquire();
        const auto& recording = (*recordings)[(size_t) station];
        const auto length = recording.getNumSamples();
        const auto strength = findStrongestStation (centre).strength;
        const auto heard = [&] (int from, int i)
        { return std::tanh (recording.getSample (0, (from + i) % length) * 0.7f * strength * 1.0f * 2.0f) * 0.7f; };

        if (length == 0)
            return testing::AssertionFailure() << "station " << station << " has no recording";

        const std::equal_to<float> same;
        auto tellsApart = false, audible = false;

        for (int i = probeSettle; i < probeLength; ++i)
        {
            if (! same (block.getSample (0, i), heard (position, i)))
                return testing::AssertionFailure() << "station " << station << " does not play from " << position << ": sample " << i
                                                   << " is " << block.getSample (0, i) << ", not " << heard (position, i);

            tellsApart = tellsApart || ! same (heard (position + 1, i), heard (position, i));
            audible = audible || ! same (heard (position, i), 0.0f);
        }

        if (! audible || ! tellsApart)
            return testing::AssertionFailure() << "station " << station << "'s recording from " << position
                                               << " is too plain to tell where it plays from";

        return testing::AssertionSuccess();
    }

    /** n samples of silence in numChannels channels. */
    static juce::AudioBuffer<float> silence (int numChannels, int n)
    {
        juce::AudioBuffer<float> buffer (numChannels, n);
        buffer.clear();
        return buffer;
    }

    /** n samples of a loud, different sine in each channel. */
    static juce::AudioBuffer<float> tones (int numChannels, int n, float gain = 0.8f)
    {
        juce::AudioBuffer<float> buffer (numChannels, n);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, gain * std::sin (0.05f * (float) (c + 1) * (float) i + (float) c));

        return buffer;
    }

    RadioEngine radio;
    RadioEngine::Settings settings;

private:
    static ParameterTable::Index indexOf (const juce::String& id)
    {
        const auto index = ParameterTable::indexOf (id.toRawUTF8());
        jassert (index != ParameterTable::numParameters);
        return index;
    }
};
