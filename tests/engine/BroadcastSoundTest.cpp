// The six recordings measured as broadcasts: a live floor from the first sample to the last
// (never digital silence, never a roar), a seamless loop, no clicks, a broadcast's bandwidth,
// even levels. Each measure is first shown to trip on a recording with that very fault.

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    constexpr double rate = 44100.0;
    using Samples = std::vector<float>;

    double toDb (double rms)
    {
        return 20.0 * std::log10 (std::max (rms, 1.0e-10));
    }

    /** RMS of `length` samples from `start`, round the loop. */
    double loopRms (const Samples& x, long start, long length)
    {
        const auto n = (long) x.size();
        double sum = 0.0;

        for (long i = 0; i < length; ++i)
        {
            const auto v = (double) x[(size_t) (((start + i) % n + n) % n)];
            sum += v * v;
        }

        return std::sqrt (sum / (double) length);
    }

    /** The RMS (dBFS) of every window of `seconds`, 10 ms apart, including those across the seam. */
    std::vector<double> windowLevels (const Samples& x, double seconds)
    {
        const auto length = (long) (seconds * rate), hop = (long) (0.01 * rate);
        std::vector<double> levels;

        for (long start = 0; start < (long) x.size(); start += hop)
            levels.push_back (toDb (loopRms (x, start, length)));

        return levels;
    }

    double quietestWindowDb (const Samples& x)
    {
        const auto levels = windowLevels (x, 0.05);
        return *std::min_element (levels.begin(), levels.end());
    }

    /** The share of 10 ms windows below -60 dBFS. */
    double nearSilentShare (const Samples& x)
    {
        const auto levels = windowLevels (x, 0.01);
        return (double) std::count_if (levels.begin(), levels.end(), [] (double db) { return db < -60.0; }) / (double) levels.size();
    }

    /** The floor's level: the 5th percentile of the 50 ms windows. */
    double floorDb (const Samples& x)
    {
        auto levels = windowLevels (x, 0.05);
        std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 20, levels.end());
        return levels[levels.size() / 20];
    }

    /** How the loop's end meets its start: the step across the seam against the file's own
        largest steps, and the level at each end against the floor and across the seam. */
    struct Seam
    {
        double step, ordinaryLargestStep;
        double startDipDb, endDipDb; // how far the 5 ms at each end lie below the 50 ms inside them
        double levelChangeDb;        // the 50 ms before the seam against the 50 ms after it
    };

    Seam measureSeam (const Samples& x)
    {
        const auto n = (long) x.size();
        std::vector<float> steps;

        for (size_t i = 1; i < x.size(); ++i)
            steps.push_back (std::abs (x[i] - x[i - 1]));

        std::nth_element (steps.begin(), steps.begin() + (long) (steps.size() * 999 / 1000), steps.end());
        const auto edge = (long) (0.005 * rate), beside = (long) (0.05 * rate);

        Seam seam;
        seam.step = std::abs (x.front() - x.back());
        seam.ordinaryLargestStep = steps[steps.size() * 999 / 1000];
        seam.startDipDb = toDb (loopRms (x, edge, beside)) - toDb (loopRms (x, 0, edge));
        seam.endDipDb = toDb (loopRms (x, n - edge - beside, beside)) - toDb (loopRms (x, n - edge, edge));
        seam.levelChangeDb = std::abs (toDb (loopRms (x, n - beside, beside)) - toDb (loopRms (x, 0, beside)));
        return seam;
    }

    bool seamIsSeamless (const Seam& s)
    {
        return s.step <= s.ordinaryLargestStep && s.startDipDb < 6.0 && s.endDipDb < 6.0 && s.levelChangeDb < 6.0;
    }

    /** The power above 15 kHz against the whole, in dB, from averaged Hann-windowed spectra. */
    double energyAbove15kDb (const Samples& x, size_t from = 0, size_t count = 0)
    {
        constexpr int order = 12, size = 1 << order;
        juce::dsp::FFT fft (order);
        std::vector<float> frame (2 * size);
        double above = 0.0, total = 0.0;
        const auto end = count == 0 ? x.size() : std::min (x.size(), from + count);
        const auto firstAbove = (int) std::ceil (15000.0 / rate * size);

        for (auto start = from; start + size <= end; start += size / 2)
        {
            for (int i = 0; i < size; ++i)
                frame[(size_t) i] = x[start + (size_t) i] * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size));

            std::fill (frame.begin() + size, frame.end(), 0.0f);
            fft.performFrequencyOnlyForwardTransform (frame.data());

            for (int bin = 1; bin <= size / 2; ++bin)
            {
                const auto power = (double) frame[(size_t) bin] * frame[(size_t) bin];
                total += power;
                above += bin >= firstAbove ? power : 0.0;
            }
        }

        return 10.0 * std::log10 (std::max (above, 1.0e-30) / std::max (total, 1.0e-30));
    }

    /** Where the quietest second of a recording starts: its floor, with the least programme. */
    size_t quietestSecond (const Samples& x)
    {
        auto best = 0.0, bestRms = 1.0e9;

        for (double t = 0.0; t + 1.0 < (double) x.size() / rate; t += 0.1)
        {
            const auto rms = loopRms (x, (long) (t * rate), (long) rate);

            if (rms < bestRms)
            {
                bestRms = rms;
                best = t;
            }
        }

        return (size_t) (best * rate);
    }

    /** Onsets that spray energy across the band: 256-sample frames of the signal high-passed at
        12 kHz whose peak stands far above the level of the frames round them, and above -40 dBFS
        (a step of a few hundred LSB reaches that; the bend of a tone's envelope does not). */
    int clicks (const Samples& x)
    {
        juce::dsp::IIR::Filter<float> first, second;
        first.coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 12000.0f, 0.5412f);
        second.coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 12000.0f, 1.3066f);
        Samples high (x.size());

        for (size_t i = 0; i < x.size(); ++i)
            high[i] = second.processSample (first.processSample (x[i]));

        constexpr size_t frame = 256;
        std::vector<double> peaks, levels;

        for (size_t start = 0; start + frame <= high.size(); start += frame)
        {
            double peak = 0.0, sum = 0.0;

            for (size_t i = start; i < start + frame; ++i)
            {
                peak = std::max (peak, (double) std::abs (high[i]));
                sum += (double) high[i] * high[i];
            }

            peaks.push_back (peak);
            levels.push_back (std::sqrt (sum / frame));
        }

        int found = 0;

        for (size_t f = 8; f + 8 < peaks.size(); ++f)
        {
            std::vector<double> around;

            for (size_t g = f - 8; g <= f + 8; ++g)
                if (g != f)
                    around.push_back (levels[g]);

            std::nth_element (around.begin(), around.begin() + (long) around.size() / 2, around.end());
            const auto typical = around[around.size() / 2];
            found += peaks[f] > 0.01 && peaks[f] > 12.0 * typical && peaks[f] > 6.0 * levels[f] ? 1 : 0;
        }

        return found;
    }

    //==========================================================================
    // The rules, and recordings that break them.

    bool hasALiveFloor (const Samples& x)
    {
        return quietestWindowDb (x) >= -60.0 && nearSilentShare (x) <= 0.0 && floorDb (x) >= -60.0 && floorDb (x) <= -40.0;
    }

    bool hasABroadcastBandwidth (const Samples& x)
    {
        const auto floorStart = quietestSecond (x);
        return energyAbove15kDb (x) <= -40.0 && energyAbove15kDb (x, floorStart, (size_t) rate) <= -40.0;
    }

    Samples tone (double seconds, double hz, double gain)
    {
        Samples x ((size_t) (seconds * rate));

        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (gain * std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate));

        return x;
    }

    /** A well-behaved stand-in: a band-limited hiss floor at about -50 dBFS under a tone whose
        frequency completes whole cycles in the loop, so that it loops as it should. */
    Samples goodRecording()
    {
        auto x = tone (4.0, 441.0, 0.2);
        juce::Random random (5);
        juce::dsp::IIR::Filter<float> low, lower;
        low.coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, 3000.0f);
        lower.coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, 3000.0f);
        Samples hiss (x.size()), white (x.size());

        for (auto& w : white)
            w = random.nextFloat() * 2.0f - 1.0f;

        // Round the loop twice, keeping the second pass, so that the hiss loops too.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < x.size(); ++i)
                hiss[i] = lower.processSample (low.processSample (white[i]));

        // The tone pauses from 2 s to 3 s, with 10 ms fades.
        for (size_t i = 0; i < x.size(); ++i)
        {
            const auto t = (double) i / rate;
            const auto gain = juce::jlimit (0.0, 1.0, std::max ((2.0 - t) / 0.01, (t - 3.0) / 0.01));
            x[i] = (float) gain * x[i] + 0.02f * hiss[i];
        }

        return x;
    }

    Samples readResource (const char* file)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (juce::File (SCANNER_RESOURCES_DIR).getChildFile (file).createInputStream().release(), true));
        Samples x;

        if (reader != nullptr)
        {
            juce::AudioBuffer<float> buffer (1, (int) reader->lengthInSamples);
            reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
            x.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        }

        return x;
    }

    const char* const files[] = { "station_creepy.wav",  "station_morse.wav", "station_voice.wav",
                                  "station_poacher.wav", "station_gong.wav",  "station_military.wav" };
} // namespace

TEST (BroadcastMeasures, passAWellBehavedRecordingAndTripEachOnItsOwnFault)
{
    const auto good = goodRecording();
    ASSERT_TRUE (hasALiveFloor (good)) << quietestWindowDb (good) << " dBFS at the quietest";
    ASSERT_TRUE (seamIsSeamless (measureSeam (good)));
    ASSERT_EQ (clicks (good), 0);
    ASSERT_TRUE (hasABroadcastBandwidth (good)) << energyAbove15kDb (good);

    // A gap: 80 ms of digital silence.
    auto gap = good;
    std::fill (gap.begin() + 100000, gap.begin() + 100000 + 3528, 0.0f);
    EXPECT_FALSE (hasALiveFloor (gap));
    EXPECT_TRUE (seamIsSeamless (measureSeam (gap)));

    // A 20 ms fade to silence at both ends, as the old recordings had.
    auto faded = good;
    for (size_t i = 0; i < 882; ++i)
    {
        const auto g = (float) i / 882.0f;
        faded[i] *= g;
        faded[faded.size() - 1 - i] *= g;
    }
    EXPECT_FALSE (seamIsSeamless (measureSeam (faded)));

    // A hard onset: a tone switched on at its crest.
    auto onset = good;
    for (size_t i = 30000; i < 40000; ++i)
        onset[i] += 0.3f * (float) std::cos (juce::MathConstants<double>::twoPi * 1000.0 * (double) (i - 30000) / rate);
    EXPECT_GT (clicks (onset), 0);

    // White hiss up to 22 kHz instead of a shaped one.
    auto white = good;
    juce::Random random (9);
    for (auto& x : white)
        x += 0.02f * (random.nextFloat() * 2.0f - 1.0f);
    EXPECT_FALSE (hasABroadcastBandwidth (white));

    // A roar: a floor at -30 dBFS.
    auto roar = good;
    for (auto& x : roar)
        x += 0.03f * (random.nextFloat() * 2.0f - 1.0f);
    EXPECT_FALSE (hasALiveFloor (roar));
}

TEST (BroadcastSound, everyRecordingHasALiveFloorFromItsFirstSampleToItsLast)
{
    for (const auto* file : files)
    {
        SCOPED_TRACE (file);
        const auto x = readResource (file);
        ASSERT_FALSE (x.empty());
        EXPECT_GE (quietestWindowDb (x), -60.0);
        EXPECT_EQ (nearSilentShare (x), 0.0);
        EXPECT_GE (floorDb (x), -60.0);
        EXPECT_LE (floorDb (x), -40.0);
        std::cout << file << ": floor " << juce::String (floorDb (x), 1) << " dBFS, quietest 50 ms "
                  << juce::String (quietestWindowDb (x), 1) << " dBFS\n";
    }
}

TEST (BroadcastSound, everyRecordingLoopsSeamlessly)
{
    for (const auto* file : files)
    {
        SCOPED_TRACE (file);
        const auto seam = measureSeam (readResource (file));
        EXPECT_LE (seam.step, seam.ordinaryLargestStep);
        EXPECT_LT (seam.startDipDb, 6.0);
        EXPECT_LT (seam.endDipDb, 6.0);
        EXPECT_LT (seam.levelChangeDb, 6.0);
    }
}

TEST (BroadcastSound, noRecordingHasAClickAndAllStayInABroadcastsBand)
{
    for (const auto* file : files)
    {
        SCOPED_TRACE (file);
        const auto x = readResource (file);
        EXPECT_EQ (clicks (x), 0);
        const auto overall = energyAbove15kDb (x), floor = energyAbove15kDb (x, quietestSecond (x), (size_t) rate);
        EXPECT_LE (overall, -40.0);
        EXPECT_LE (floor, -40.0);
        std::cout << file << ": above 15 kHz " << juce::String (overall, 1) << " dB overall, " << juce::String (floor, 1)
                  << " dB in the floor\n";
    }
}

TEST (BroadcastSound, levelsMatchWithHeadroomAndNoFullScaleSample)
{
    std::vector<double> levels;

    for (const auto* file : files)
    {
        SCOPED_TRACE (file);
        const auto x = readResource (file);
        auto peak = 0.0f;

        for (const auto v : x)
            peak = std::max (peak, std::abs (v));

        EXPECT_LE (toDb (peak), -1.0);
        EXPECT_LT (peak, 32767.0f / 32768.0f);
        levels.push_back (toDb (loopRms (x, 0, (long) x.size())));
        std::cout << file << ": rms " << juce::String (levels.back(), 1) << " dBFS, peak " << juce::String (toDb (peak), 1) << " dBFS\n";
    }

    auto sorted = levels;
    std::sort (sorted.begin(), sorted.end());
    const auto median = 0.5 * (sorted[2] + sorted[3]);

    for (const auto level : levels)
        EXPECT_NEAR (level, median, 3.0);
}
