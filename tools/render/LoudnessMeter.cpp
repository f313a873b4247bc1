/*
 * Wraps a libebur128 state in integrated-loudness and true-peak mode. add() interleaves each block
 * and feeds it in, the two readers query the state afterwards, and gainFor() turns their readings
 * into a gain. When init fails the state stays null: add() then does nothing, and both readers
 * report -inf.
 */
#include "LoudnessMeter.h"

#include <ebur128.h>

#include <cmath>

LoudnessMeter::LoudnessMeter (int channels, double sampleRate) : numChannels (channels)
{
    state = ebur128_init ((unsigned) channels, (unsigned long) sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
}

LoudnessMeter::~LoudnessMeter()
{
    if (state != nullptr)
        ebur128_destroy (&state);
}

void LoudnessMeter::add (const juce::AudioBuffer<float>& block, int numSamples)
{
    if (state == nullptr || numSamples <= 0)
        return;

    // The interleaved buffer grows only when a longer block arrives and is kept afterwards, so a
    // run of equal-sized blocks allocates once.
    if (capacity < numSamples)
    {
        capacity = numSamples;
        interleaved.malloc ((size_t) capacity * (size_t) numChannels);
    }

    using Samples = juce::AudioData::Format<juce::AudioData::Float32, juce::AudioData::NativeEndian>;
    // libebur128 takes frames interleaved, while the framework keeps one array per channel.
    juce::AudioData::interleaveSamples (juce::AudioData::NonInterleavedSource<Samples> { block.getArrayOfReadPointers(), numChannels },
                                        juce::AudioData::InterleavedDest<Samples> { interleaved.get(), numChannels }, numSamples);

    ebur128_add_frames_float (state, interleaved, (size_t) numSamples);
}

double LoudnessMeter::integratedLufs() const
{
    auto lufs = -HUGE_VAL;

    if (state == nullptr || ebur128_loudness_global (state, &lufs) != EBUR128_SUCCESS)
        return -HUGE_VAL;

    return lufs;
}

double LoudnessMeter::truePeakDb() const
{
    auto peak = 0.0;

    for (int channel = 0; channel < numChannels && state != nullptr; ++channel)
    {
        auto channelPeak = 0.0;

        if (ebur128_true_peak (state, (unsigned) channel, &channelPeak) == EBUR128_SUCCESS)
            peak = juce::jmax (peak, channelPeak);
    }

    // Takes the largest linear true peak over all channels in dB: 0.5 gives about -6.02 dBTP, and
    // a zero peak gives -inf.
    return peak > 0.0 ? 20.0 * std::log10 (peak) : -HUGE_VAL;
}

double LoudnessMeter::gainFor (double measuredLufs, double truePeakDb, double targetLufs, double ceilingDb, bool& limitedByPeak)
{
    const auto gain = targetLufs - measuredLufs;
    // For example, measured -20 LUFS and target -14 ask for +6 dB; a true peak of -3 dBTP would
    // then reach +3 and pass a -1 ceiling, so the gain becomes -1 - (-3) = 2 dB. An infinite peak,
    // as from silence, never limits.
    limitedByPeak = std::isfinite (truePeakDb) && truePeakDb + gain > ceilingDb;
    return limitedByPeak ? ceilingDb - truePeakDb : gain;
}
