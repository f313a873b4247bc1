/*
 * Synthesises a repeatable stereo demo loop by mixing enveloped voices into one buffer. createLoop
 * sizes the buffer to eight beats at 110 bpm. A Voice helper then adds each drum hit, bass note
 * and chord tone sample by sample, at its start time and pan. The snare and hat noise comes from
 * one Random with a fixed seed, drawn in a fixed order, so each call at a given rate gives the
 * same samples.
 */
#include "DemoSignal.h"

#include <cmath>

namespace
{
    constexpr double tempoBpm = 110.0;
    constexpr int beatsPerLoop = 8;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    double midiToHz (int note)
    {
        // Equal-tempered pitch with note 69 at 440 Hz: 45 gives 110 Hz and 57 gives 220 Hz.
        return 440.0 * std::pow (2.0, (note - 69) / 12.0);
    }

    struct Voice
    {
        juce::AudioBuffer<float>& out;
        double sampleRate;

        template <typename SampleFunction>
        void add (double startSeconds, double lengthSeconds, float pan, SampleFunction&& sampleAt)
        {
            // Times are truncated to whole samples. A voice that runs past the buffer's end is cut
            // off by the loop condition, not wrapped round.
            const auto start = (int) (startSeconds * sampleRate);
            const auto length = (int) (lengthSeconds * sampleRate);

            for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
            {
                const auto value = (float) sampleAt ((double) i / sampleRate);
                // Pan p scales left by 1 - p and right by 1 + p: -0.3 gives 1.3 left and 0.7
                // right, and 0 leaves both at unity.
                out.addSample (0, start + i, value * (1.0f - pan));
                out.addSample (1, start + i, value * (1.0f + pan));
            }
        }
    };
} // namespace

juce::AudioBuffer<float> DemoSignal::createLoop (double sampleRate)
{
    const auto beat = 60.0 / tempoBpm;
    // At 44100 Hz a beat is 0.5454 s, so eight beats give 192436 samples after truncation.
    const auto length = (int) (beat * beatsPerLoop * sampleRate);
    juce::AudioBuffer<float> out (2, length);
    out.clear();
    Voice voice { out, sampleRate };
    juce::Random noise (1234);

    for (int b = 0; b < beatsPerLoop; ++b)
    {
        const auto t = b * beat;

        // Kick on every beat: a falling sine with a short click.
        voice.add (t, 0.35, 0.0f,
                   [] (double s)
                   {
                       // The phase integrates a frequency of 45 + 90·e^(-30s) Hz, so the pitch
                       // falls from 135 Hz towards 45 Hz within a few tens of milliseconds.
                       const auto phase = twoPi * (45.0 * s + 90.0 * (1.0 - std::exp (-s * 30.0)) / 30.0);
                       return 0.9 * std::sin (phase) * std::exp (-s * 9.0);
                   });

        // Snare on two and four: noise burst with a body tone.
        if (b % 2 == 1)
            voice.add (t, 0.25, 0.1f,
                       [&noise] (double s)
                       { return (0.45 * (noise.nextFloat() * 2.0 - 1.0) + 0.3 * std::sin (twoPi * 190.0 * s)) * std::exp (-s * 18.0); });

        // Hi-hats on the off-beats.
        voice.add (t + beat * 0.5, 0.06, -0.3f,
                   [&noise] (double s) { return 0.2 * (noise.nextFloat() * 2.0 - 1.0) * std::exp (-s * 60.0); });
    }

    // Bass: root notes of an A minor - F - C - G progression, two beats each.
    const int bassNotes[] = { 45, 41, 48, 43 };
    const int chordRoots[] = { 57, 53, 60, 55 };
    // Intervals above each chord root: the first shape is a minor triad and the other three are
    // major.
    const int chordShapes[][3] = { { 0, 3, 7 }, { 0, 4, 7 }, { 0, 4, 7 }, { 0, 4, 7 } };

    for (int c = 0; c < 4; ++c)
    {
        // Each bass note and chord starts two beats after the previous one, so the four of them
        // fill the eight-beat loop.
        const auto t = c * 2 * beat;
        const auto bassHz = midiToHz (bassNotes[c]);

        voice.add (t, beat * 1.9, 0.0f,
                   [bassHz] (double s)
                   {
                       // A linear attack (s·200 reaches 1 at 5 ms) avoids a click before the slow
                       // decay.
                       const auto env = std::min (1.0, s * 200.0) * std::exp (-s * 1.5);
                       return 0.45 * env * (std::sin (twoPi * bassHz * s) + 0.3 * std::sin (twoPi * 2.0 * bassHz * s));
                   });

        for (int v = 0; v < 3; ++v)
        {
            const auto hz = midiToHz (chordRoots[c] + chordShapes[c][v]);
            // The three chord tones sit at pans -0.4, 0 and 0.4.
            voice.add (t, beat * 2.0, (float) (v - 1) * 0.4f,
                       [hz] (double s)
                       {
                           // Chords fade in over 50 ms. The second partial at 2.003 times the
                           // pitch is slightly detuned from the octave.
                           const auto env = std::min (1.0, s * 20.0) * std::exp (-s * 0.8);
                           return 0.09 * env * (std::sin (twoPi * hz * s) + 0.5 * std::sin (twoPi * 2.003 * hz * s));
                       });
        }
    }

    return out;
}
