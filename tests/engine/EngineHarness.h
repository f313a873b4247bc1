#pragma once

#include "engine/RadioEngine.h"

#include <juce_core/juce_core.h>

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
    const AutoScanTuner& tuner() const noexcept { return radio.getTuner(); }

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
