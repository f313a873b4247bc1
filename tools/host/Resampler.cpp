/*
 * Converts audio between sample rates with a Kaiser-windowed sinc kernel. The kernel is tabulated
 * once in the constructor and linearly interpolated. convert picks the path: when both rates are
 * whole numbers whose reduced ratio needs at most maxPhases fractional offsets, convertPolyphase
 * precomputes one weight row per offset. Otherwise convertDirect evaluates the kernel for every
 * tap. Both paths treat samples outside the input as zero.
 */
#include "Resampler.h"

#include <cmath>
#include <numeric>

namespace
{
    // 32 zero crossings a side with a Kaiser window of beta 10 keep the stop band below about
    // -95 dB; the pass band ends at 95 % of the lower Nyquist frequency.
    constexpr int zeroCrossings = 32;
    constexpr int tableSteps = 1024;
    constexpr double kaiserBeta = 10.0;
    constexpr double passBand = 0.95;

    // Rates whose ratio needs more fractional offsets than this are converted tap by tap.
    constexpr juce::int64 maxPhases = 4096;

    // The modified Bessel function I0 as its power series. Each term is the previous one times
    // (x/2k)², and the series stops once a term falls below 1e-12 of the sum, or after 63 terms.
    double besselI0 (double x)
    {
        auto sum = 1.0, term = 1.0;

        for (int k = 1; k < 64 && term > 1.0e-12 * sum; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }

        return sum;
    }
} // namespace

Resampler::Resampler()
{
    // The table holds zeroCrossings * tableSteps + 2 entries, which is 32770. This covers 0 to 32
    // zero crossings plus one entry past the end, so kernel can always interpolate to index + 1.
    table.resize ((size_t) (zeroCrossings * tableSteps + 2));
    const auto norm = besselI0 (kaiserBeta);

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto x = (double) i / tableSteps;
        const auto sinc = i == 0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * x) / (juce::MathConstants<double>::pi * x);
        const auto w = x / zeroCrossings;
        // The window reaches zero at the 32nd crossing, and entries beyond it stay zero.
        const auto window = w >= 1.0 ? 0.0 : besselI0 (kaiserBeta * std::sqrt (1.0 - w * w)) / norm;
        table[i] = (float) (sinc * window);
    }
}

float Resampler::kernel (double distance) const noexcept
{
    // distance is measured in units of the cut-off period. The kernel is symmetric, so only its
    // magnitude is looked up; anything past the table's end counts as zero.
    const auto position = std::abs (distance) * tableSteps;
    const auto index = (size_t) position;

    if (index + 1 >= table.size())
        return 0.0f;

    const auto along = (float) (position - (double) index);
    return table[index] + along * (table[index + 1] - table[index]);
}

int Resampler::convertedLength (int numSamples, double fromRate, double toRate) noexcept
{
    // Rounded to the nearest sample: 1000 samples from 48000 Hz to 44100 Hz gives 918.75, so 919.
    return (int) std::llround ((double) numSamples * toRate / fromRate);
}

juce::AudioBuffer<float> Resampler::convert (juce::AudioBuffer<float> input, double fromRate, double toRate) const
{
    if (std::abs (fromRate - toRate) < 1.0e-9)
        return input;

    const auto step = fromRate / toRate;                               // input samples per output sample
    // Going down in rate, the cut-off follows the new Nyquist: for 48000 Hz to 44100 Hz it is 0.95
    // × 0.91875 ≈ 0.873. The kernel then widens to 32 / 0.873 ≈ 36.7 input samples a side.
    const auto scale = passBand * juce::jmin (1.0, toRate / fromRate); // cut-off in input samples
    const auto reach = (double) zeroCrossings / scale;                 // kernel half-width in input samples
    juce::AudioBuffer<float> output (input.getNumChannels(), convertedLength (input.getNumSamples(), fromRate, toRate));

    const auto from = (juce::int64) std::llround (fromRate), to = (juce::int64) std::llround (toRate);
    const auto whole = std::abs (fromRate - (double) from) < 1.0e-9 && std::abs (toRate - (double) to) < 1.0e-9;
    // For 48000 Hz to 44100 Hz the gcd is 300, so up is 147 and down is 160, well within
    // maxPhases. By contrast, 44100 Hz to 44101 Hz reduces to 44101 phases and falls to the direct
    // path.
    const auto divisor = whole ? std::gcd (from, to) : (juce::int64) 1;

    if (whole && to / divisor <= maxPhases)
        convertPolyphase (input, output, to / divisor, from / divisor, scale, (int) std::ceil (reach));
    else
        convertDirect (input, output, step, scale, reach);

    return output;
}

void Resampler::convertPolyphase (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, juce::int64 upFactor,
                                  juce::int64 downFactor, double scale, int reach) const
{
    // Output sample n sits at input position n * down / up: its whole part and one of `up`
    // fractional offsets. Each offset's taps run from -reach to +reach around the whole part.
    const auto taps = 2 * reach + 1;
    // Each phase has one row of taps weights. The weights are multiplied by scale so that a
    // constant input keeps its level when the cut-off is lowered.
    std::vector<float> weights ((size_t) (upFactor * taps));

    for (juce::int64 phase = 0; phase < upFactor; ++phase)
        for (int j = -reach; j <= reach; ++j)
            weights[(size_t) (phase * taps + j + reach)] = kernel (((double) phase / (double) upFactor - j) * scale) * (float) scale;

    const auto length = input.getNumSamples();

    for (int channel = 0; channel < input.getNumChannels(); ++channel)
    {
        const auto* in = input.getReadPointer (channel);
        auto* out = output.getWritePointer (channel);

        for (int n = 0; n < output.getNumSamples(); ++n)
        {
            const auto position = (juce::int64) n * downFactor;
            const auto base = (int) (position / upFactor);
            const auto* w = weights.data() + (position % upFactor) * taps + reach;
            // Taps are clipped to the input's range, so near either end fewer samples contribute,
            // and missing samples act as silence.
            const auto first = juce::jmax (-reach, -base), last = juce::jmin (reach, length - 1 - base);
            auto sum = 0.0f;

            for (int j = first; j <= last; ++j)
                sum += in[base + j] * w[j];

            out[n] = sum;
        }
    }
}

void Resampler::convertDirect (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, double step, double scale,
                               double reach) const
{
    const auto length = input.getNumSamples();

    for (int channel = 0; channel < input.getNumChannels(); ++channel)
    {
        const auto* in = input.getReadPointer (channel);
        auto* out = output.getWritePointer (channel);

        for (int n = 0; n < output.getNumSamples(); ++n)
        {
            // centre is the output sample's position in input samples, and may be fractional. Only
            // input samples within reach of it can have a nonzero weight.
            const auto centre = n * step;
            const auto first = juce::jmax (0, (int) std::ceil (centre - reach));
            const auto last = juce::jmin (length - 1, (int) std::floor (centre + reach));
            auto sum = 0.0f;

            for (int k = first; k <= last; ++k)
                sum += in[k] * kernel ((centre - k) * scale);

            out[n] = sum * (float) scale;
        }
    }
}
