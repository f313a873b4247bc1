/*
 * Turns an in-memory WAV image into a mono float recording at the rate the caller asks for, and
 * gives a player either a recording of its own or one shared with others. decode reads the WAV
 * through the framework's reader, averages several channels into one and converts the rate by
 * linear interpolation. loadFromMemory and play then swap the player's shared pointer, refresh the
 * raw data pointer and length that the inline playback methods read, and reset the read position
 * to 0. samples returns a static empty buffer while nothing is loaded.
 */
#include "engine/StationPlayer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
    // Averages every channel into channel 0 of mono, which must already hold numSamples samples.
    // Each channel is added with gain 1/numChannels, so a stereo pair of 0.6 and 0.2 gives 0.4.
    // The clear is needed because addFrom adds to what is already there.
    void foldToMono (const juce::AudioBuffer<float>& source, juce::AudioBuffer<float>& mono)
    {
        const auto numChannels = source.getNumChannels();
        const auto numSamples = source.getNumSamples();

        mono.clear();
        const auto gain = 1.0f / (float) numChannels;

        for (int channel = 0; channel < numChannels; ++channel)
            mono.addFrom (0, 0, source, channel, 0, numSamples, gain);
    }

    // Output sample i reads the input at position i / ratio and blends the two neighbours by the
    // fractional part. For example, with ratio 2 (22050 Hz to 44100 Hz), output 3 sits at input
    // 1.5 and gets half of in[1] plus half of in[2]. The output length is n * ratio, truncated. A
    // position whose right neighbour lies past the end takes the last sample alone.
    juce::AudioBuffer<float> resampleLinear (const juce::AudioBuffer<float>& input, double ratio)
    {
        const auto n = input.getNumSamples();
        const auto m = (int) ((double) n * ratio);
        juce::AudioBuffer<float> output (1, m);
        const auto* in = input.getReadPointer (0);
        auto* out = output.getWritePointer (0);

        for (int i = 0; i < m; ++i)
        {
            const auto p = (double) i / ratio;
            const auto j = (int) p;
            const auto f = (float) (p - (double) j);

            if (j + 1 < n)
                out[i] = in[j] * (1.0f - f) + in[j + 1] * f;
            else if (j < n)
                out[i] = in[j];
        }

        return output;
    }
} // namespace

// The reader takes over the stream, which is deleted even when opening fails. The stream reads the
// caller's bytes in place, so they must stay valid until decoding ends. False is returned only
// when no reader can be made; the destination is touched only after that check.
bool StationPlayer::decode (const void* data, int sizeInBytes, double targetSampleRate, juce::AudioBuffer<float>& destination)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (data, (size_t) juce::jmax (0, sizeInBytes), false), true));

    if (reader == nullptr)
        return false;

    // The header's sample count sizes both buffers. Each read asks for every sample from position
    // 0, for both the left and the right channel.
    const auto n = (int) reader->lengthInSamples;
    const auto numChannels = (int) reader->numChannels;

    if (numChannels == 1)
    {
        // A mono file goes straight into the destination: the same samples as a copy through
        // a temporary buffer, without touching twice the memory.
        destination.setSize (1, n);
        reader->read (&destination, 0, n, 0, true, true);
    }
    else
    {
        juce::AudioBuffer<float> decoded (numChannels, n);
        reader->read (&decoded, 0, n, 0, true, true);
        destination.setSize (1, n);
        foldToMono (decoded, destination);
    }

    // A damaged header can claim a rate of 0, which has no meaningful conversion.
    const auto sourceRate = reader->sampleRate;

    // A 48000 Hz file for a 44100 Hz target gets ratio 0.91875, so 48000 samples become 44100.
    // Rates within 1 Hz of the target are kept as they are.
    if (sourceRate > 0.0 && std::abs (sourceRate - targetSampleRate) > 1.0)
        destination = resampleLinear (destination, targetSampleRate / sourceRate);

    return true;
}

// The decode goes into a fresh buffer first, so a failed decode leaves the old recording, pointer
// and position in place. A WAV with zero samples is still taken, with data null and length 0,
// which the playback methods treat as empty.
void StationPlayer::loadFromMemory (const void* wavData, int sizeInBytes, double targetSampleRate)
{
    auto own = std::make_shared<juce::AudioBuffer<float>>();

    if (! decode (wavData, sizeInBytes, targetSampleRate, *own))
        return;

    recording = std::move (own);
    data = recording->getNumSamples() > 0 ? recording->getReadPointer (0) : nullptr;
    length = recording->getNumSamples();
    readPosition = 0;
}

// Unlike loadFromMemory, this refuses an empty recording, so data is never null after a call that
// succeeds.
void StationPlayer::play (std::shared_ptr<const juce::AudioBuffer<float>> sharedRecording)
{
    if (sharedRecording == nullptr || sharedRecording->getNumSamples() == 0)
        return;

    recording = std::move (sharedRecording);
    data = recording->getReadPointer (0);
    length = recording->getNumSamples();
    readPosition = 0;
}

const juce::AudioBuffer<float>& StationPlayer::samples() const noexcept
{
    // Being a function-local static, the empty buffer outlives every call, so the returned
    // reference stays valid before anything is loaded.
    static const juce::AudioBuffer<float> none;
    return recording != nullptr ? *recording : none;
}
