#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <ebur128.h>

/** Integrated loudness (EBU R128, in LUFS) and true peak (in dBTP) of a render, measured
    block by block through libebur128. */
class LoudnessMeter
{
public:
    LoudnessMeter (int numChannels, double sampleRate);
    ~LoudnessMeter();

    void add (const juce::AudioBuffer<float>& block, int numSamples);

    /** -inf for silence or a render shorter than one 400 ms gating block. */
    double integratedLufs() const;
    double truePeakDb() const;

    /** The gain (in dB) that brings a render to `targetLufs` without its true peak passing
        `ceilingDb`; limitedByPeak says whether the ceiling lowered it. */
    static double gainFor (double measuredLufs, double truePeakDb, double targetLufs, double ceilingDb, bool& limitedByPeak);

private:
    ebur128_state* state = nullptr;
    int numChannels;
    juce::HeapBlock<float> interleaved;
    int capacity = 0;
};
