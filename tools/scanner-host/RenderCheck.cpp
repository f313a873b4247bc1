/*
 * Judges a render by comparing float buffers over their shared length: by a per-sample bound, by
 * the largest difference, by correlation, or by finding where a looped station recording lines up
 * with it. Each judgement returns a Verdict that pairs pass or fail with a line of numbers.
 * holdsRecording takes the loudest window of each quarter of the render and finds its best lag in
 * the looped recording with bestLag's FFT cross-correlation, normalised by the energy of each
 * stretch. It keeps the alignment whose correlation over the whole render is highest.
 * stationRecording reads that recording from the resources folder.
 */
#include "RenderCheck.h"

#include "engine/StationTable.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
    // The dot product over the square root of both energies, with no mean removed, in [-1, 1]; b =
    // 2a gives 1, b = -a gives -1, and a silent run gives 0 instead of a division by zero.
    double correlation (const float* a, const float* b, int n)
    {
        double ab = 0.0, aa = 0.0, bb = 0.0;

        for (int i = 0; i < n; ++i)
        {
            ab += (double) a[i] * b[i];
            aa += (double) a[i] * a[i];
            bb += (double) b[i] * b[i];
        }

        return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
    }

    // Every check covers only the shorter buffer's samples, so a render longer than its input is
    // judged on its head alone.
    int commonLength (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        return juce::jmin (a.getNumSamples(), b.getNumSamples());
    }

    /** The lag in [0, numLags) at which `window` best matches `signal` (largest dot product).
        Correlates through the FFT in overlapping blocks: a direct search over a 20 s recording
        takes about 1.8 G multiplications a call. */
    int bestLag (const float* window, int windowLength, const float* signal, int signalLength, int numLags)
    {
        // Order 13 is an 8192-point FFT; with holdsRecording's 2048-sample window, each block
        // serves 8192 - 2048 + 1 = 6145 lags.
        constexpr int order = 13;
        constexpr int size = 1 << order;
        jassert (windowLength < size);

        // Each block yields the lags whose window fits inside it without wrapping around.
        const auto lagsPerBlock = size - windowLength + 1;
        const juce::dsp::FFT fft (order);
        std::vector<std::complex<float>> windowSpectrum ((size_t) size), block ((size_t) size), spectrum ((size_t) size),
            products ((size_t) size);

        for (int i = 0; i < windowLength; ++i)
            block[(size_t) i] = window[i];

        fft.perform (block.data(), windowSpectrum.data(), false);
        auto best = -std::numeric_limits<double>::infinity();
        auto found = 0;

        // Each lag's product is divided by the energy of the stretch it covers: raw products
        // favour the recording's loudest stretches, which a periodic sound (a buzzer, a held
        // note) matches in part nearly everywhere.
        std::vector<double> energyBefore ((size_t) signalLength + 1, 0.0);

        // Prefix sums of squared samples, so the energy of any stretch [lag, end) is one
        // subtraction.
        for (int i = 0; i < signalLength; ++i)
            energyBefore[(size_t) i + 1] = energyBefore[(size_t) i] + (double) signal[i] * signal[i];

        for (int first = 0; first < numLags; first += lagsPerBlock)
        {
            for (int i = 0; i < size; ++i)
                block[(size_t) i] = first + i < signalLength ? signal[first + i] : 0.0f;

            fft.perform (block.data(), spectrum.data(), false);

            // Multiplying by the window's conjugate spectrum makes the inverse transform a
            // cross-correlation rather than a convolution: products[k] is the window's dot product
            // with the signal from first + k. Any constant scale is shared by every lag and leaves
            // the choice unchanged.
            for (size_t k = 0; k < (size_t) size; ++k)
                spectrum[k] *= std::conj (windowSpectrum[k]);

            fft.perform (spectrum.data(), products.data(), true);

            for (int k = 0; k < lagsPerBlock && first + k < numLags; ++k)
            {
                const auto lag = first + k;
                // holdsRecording passes a signal one window longer than numLags, so this clamp
                // never bites there.
                const auto end = std::min (signalLength, lag + windowLength);
                const auto energy = energyBefore[(size_t) end] - energyBefore[(size_t) lag];
                // The window's own energy is the same at every lag, so only the signal stretch
                // divides; 1e-9 keeps a silent stretch finite.
                const auto score = products[(size_t) k].real() / std::sqrt (energy + 1.0e-9);

                // The strict comparison keeps the earliest of equal scores.
                if (score > best)
                {
                    best = score;
                    found = lag;
                }
            }
        }

        return found;
    }
} // namespace

RenderCheck::Verdict RenderCheck::withinWetBound (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& input)
{
    const auto n = commonLength (rendered, input);
    int outside = 0;

    for (int c = 0; c < rendered.getNumChannels(); ++c)
        for (int i = 0; i < n; ++i)
        {
            const auto out = rendered.getSample (c, i);
            // The bound is the dry sample's magnitude, floored at 0.7: input 0.2 allows 0.7, input
            // 0.9 allows 0.9. A render channel beyond the input's channels uses the input's last
            // channel.
            const auto bound = juce::jmax (0.7f, std::abs (input.getSample (juce::jmin (c, input.getNumChannels() - 1), i)));
            outside += std::isfinite (out) && std::abs (out) <= bound * (1.0f + 1.0e-6f) ? 0 : 1;
        }

    return { outside == 0 && n > 0, juce::String (outside) + " of " + juce::String (n) + " samples outside the bound" };
}

namespace
{
    // Infinity when the buffers share no samples, so unchanged fails and processed fails its
    // isfinite test.
    float largestDifference (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& input)
    {
        const auto n = commonLength (rendered, input);
        auto largest = n > 0 ? 0.0f : std::numeric_limits<float>::infinity();

        for (int c = 0; c < juce::jmin (rendered.getNumChannels(), input.getNumChannels()); ++c)
            for (int i = 0; i < n; ++i)
                largest = juce::jmax (largest, std::abs (rendered.getSample (c, i) - input.getSample (c, i)));

        return largest;
    }
} // namespace

RenderCheck::Verdict RenderCheck::unchanged (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& input)
{
    const auto largest = largestDifference (rendered, input);
    return { largest <= 1.0e-6f, "largest difference from the input " + juce::String (largest) };
}

RenderCheck::Verdict RenderCheck::processed (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& input)
{
    const auto largest = largestDifference (rendered, input);
    // A change must exceed 1e-3, so a rounding-sized difference does not pass as processing.
    return { std::isfinite (largest) && largest > 1.0e-3f, "largest difference from the input " + juce::String (largest) };
}

RenderCheck::Verdict RenderCheck::inputUnheard (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& input)
{
    const auto n = commonLength (rendered, input);
    // Only channel 0 of each is compared; a silent render correlates 0 and so passes.
    const auto r = correlation (rendered.getReadPointer (0), input.getReadPointer (0), n);
    return { n > 0 && std::abs (r) < 0.1, "correlation with the input " + juce::String (r, 4) };
}

RenderCheck::Verdict RenderCheck::holdsRecording (const juce::AudioBuffer<float>& rendered, const juce::AudioBuffer<float>& recording)
{
    const auto length = recording.getNumSamples();
    const auto n = rendered.getNumSamples();
    constexpr int window = 2048;

    if (length < window || n < window)
        return { false, "too short to compare" };

    // The station has been playing since the plug-in was created: find where it stands.
    juce::AudioBuffer<float> looped (1, length + window);
    // The recording followed by its own first window, so a window near the loop point still
    // matches; 44100 samples become 46148, and lags 0 to length - 1 cover every start.
    looped.copyFrom (0, 0, recording, 0, 0, length);
    looped.copyFrom (0, length, recording, 0, 0, window);

    const auto* out = rendered.getReadPointer (0);
    juce::AudioBuffer<float> aligned (1, n);
    auto best = -2.0;
    auto bestStart = 0;

    // Search with the loudest stretch of each quarter of the render: a quiet one (a pause
    // between words) would match anywhere, and in a render with static the loudest stretch of
    // all may be a crackle; the alignment that fits the whole render wins.
    const auto quarter = std::max (window, n / 4);

    for (int from = 0; from + window <= n; from += quarter)
    {
        int windowStart = from;
        auto loudest = -1.0f;

        for (int start = from; start + window <= std::min (n, from + quarter + window); start += window / 2)
        {
            const auto rms = rendered.getRMSLevel (0, start, window);

            if (rms > loudest)
            {
                loudest = rms;
                windowStart = start;
            }
        }

        const auto lag = bestLag (out + windowStart, window, looped.getReadPointer (0), looped.getNumSamples(), length);
        // Render sample windowStart met recording sample lag, so render sample 0 sits at lag -
        // windowStart, wrapped into [0, length); because % can be negative in C++, lag 1000,
        // windowStart 5000 and length 44100 give 40100.
        const auto startOfRender = ((lag - windowStart) % length + length) % length;

        for (int i = 0; i < n; ++i)
            aligned.setSample (0, i, recording.getSample (0, (startOfRender + i) % length));

        if (const auto r = correlation (out, aligned.getReadPointer (0), n); r > best)
        {
            best = r;
            bestStart = startOfRender;
        }
    }

    return { best > 0.9, "correlation " + juce::String (best, 4) + " with the recording from sample " + juce::String (bestStart) };
}

juce::AudioBuffer<float> RenderCheck::stationRecording (int k)
{
    // Nothing here checks that k lies in range; check() keeps it inside [0, numStations).
    const auto file = juce::File (SCANNER_RESOURCES_DIR).getChildFile (stationTable[(size_t) k].recordingFile);
    juce::WavAudioFormat wav;
    // If opening fails, the stream is deleted and the buffer stays empty, which holdsRecording
    // reports as too short.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> samples;

    if (reader != nullptr)
    {
        samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
    }

    return samples;
}
