/*
 * Streams audio through a libsoxr converter that keeps one buffer per channel. process() and
 * flush() both go through run(), which keeps counts of the input taken and the output given since
 * the start and sizes each output from them. That way the running total follows the ratio, and
 * flush() brings it to exactly the converted length of all the input. convert() uses the pair once
 * for a whole buffer.
 */
#include "RateConverter.h"

#include <soxr.h>

#include <cmath>

RateConverter::RateConverter (double fromRate, double toRate, int channels) : numChannels (channels), ratio (toRate / fromRate)
{
    const auto io = soxr_io_spec (SOXR_FLOAT32_S, SOXR_FLOAT32_S); // one buffer a channel, as the framework keeps them
    const auto quality = soxr_quality_spec (SOXR_VHQ, 0);
    soxr_error_t failure = nullptr;
    converter = soxr_create (fromRate, toRate, (unsigned) channels, &failure, &io, &quality, nullptr);

    // On failure the handle is deleted and nulled, so isReady() reports false; the message names
    // both rates.
    if (failure != nullptr)
    {
        errorText = juce::String ("cannot convert ") + juce::String (fromRate) + " Hz to " + juce::String (toRate) + " Hz: " + failure;
        soxr_delete (converter);
        converter = nullptr;
    }
}

RateConverter::~RateConverter()
{
    soxr_delete (converter);
}

juce::int64 RateConverter::convertedLength (juce::int64 numSamples, double fromRate, double toRate) noexcept
{
    // Rounds to the nearest frame: 1000 samples from 48000 to 44100 Hz give 918.75, which becomes
    // 919.
    return (juce::int64) std::llround ((double) numSamples * toRate / fromRate);
}

int RateConverter::run (const float* const* input, int numSamples, juce::AudioBuffer<float>& out)
{
    // Room for what this block brings the output to, counted from the start; at the end, just
    // what the whole input converts to, so that the output's length never drifts.
    const auto ending = input == nullptr;
    // For a block, the room is ceil((consumed + n) * ratio) + 16, minus what has been produced: at
    // ratio 2, the first 512-sample block gets 1040. At the end the target is the rounded length
    // of the whole input, so the total output equals convertedLength().
    const auto due =
        ending ? convertedLength (consumed, 1.0, ratio) : (juce::int64) std::ceil ((double) (consumed + numSamples) * ratio) + 16;
    const auto room = (int) juce::jmax ((juce::int64) 0, due - produced);
    // At least one frame is kept so the write pointers are valid; the last argument keeps the
    // existing allocation when the size shrinks.
    out.setSize (numChannels, juce::jmax (1, room), false, false, true);
    std::vector<float*> outputs ((size_t) numChannels);
    std::vector<const float*> inputs ((size_t) numChannels, nullptr);
    auto total = 0;

    for (int channel = 0; channel < numChannels && ! ending; ++channel)
        inputs[(size_t) channel] = input[channel];

    // soxr may take only part of the input or fill only part of the room on each call, so the loop
    // repeats until the room is full.
    for (auto taken = (size_t) 0; total < room;)
    {
        for (int channel = 0; channel < numChannels; ++channel)
            outputs[(size_t) channel] = out.getWritePointer (channel, total);

        size_t given = 0;
        const auto offered = ending ? 0 : (size_t) numSamples - taken;
        size_t used = 0;
        const auto failure = soxr_process (converter, ending ? nullptr : inputs.data(), offered, &used,
                                           reinterpret_cast<soxr_out_t> (outputs.data()), (size_t) (room - total), &given);

        // On an error, errorText is set and the samples produced so far are still counted and
        // returned.
        if (failure != nullptr)
        {
            errorText = failure;
            break;
        }

        // What soxr took is gone from the front of each channel.
        for (auto& pointer : inputs)
            pointer = pointer == nullptr ? nullptr : pointer + used;

        taken += used;
        consumed += (juce::int64) used;
        total += (int) given;

        // The loop stops when a call gives nothing and the input is used up, or when the input is
        // ending; without this check, a drained filter at the end would loop forever.
        if (given == 0 && (ending || taken >= (size_t) numSamples))
            break;
    }

    produced += total;
    return total;
}

int RateConverter::process (const juce::AudioBuffer<float>& input, int numSamples, juce::AudioBuffer<float>& out)
{
    return run (input.getArrayOfReadPointers(), numSamples, out);
}

int RateConverter::flush (juce::AudioBuffer<float>& out)
{
    return run (nullptr, 0, out);
}

juce::AudioBuffer<float> RateConverter::convert (const juce::AudioBuffer<float>& input, double fromRate, double toRate)
{
    RateConverter converter (fromRate, toRate, input.getNumChannels());
    const auto total = (int) convertedLength (input.getNumSamples(), fromRate, toRate);
    juce::AudioBuffer<float> result (input.getNumChannels(), total), part;
    result.clear();
    auto done = 0;

    const auto append = [&] (int n)
    {
        // Clamps to the expected total. The result was cleared beforehand, so any shortfall stays
        // silent.
        n = juce::jmin (n, total - done);

        for (int channel = 0; channel < result.getNumChannels(); ++channel)
            result.copyFrom (channel, done, part, channel, 0, n);

        done += n;
    };

    append (converter.process (input, input.getNumSamples(), part));
    append (converter.flush (part));
    return result;
}
