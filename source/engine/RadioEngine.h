#pragma once

#include "engine/AutoScanTuner.h"
#include "engine/EngineReadouts.h"
#include "engine/ParameterTable.h"
#include "engine/StationPlayer.h"
#include "engine/StationTable.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** The radio: the band-pass that follows the dial, the six stations' playback, the auto-scan
    tuner, static and crackle, the lo-fi hold and the saturation and mix. It knows nothing of
    hosts or parameters: each block comes with the seven values it works with. */
class RadioEngine
{
public:
    /** The parameters' raw values for one block, as hosts see them (the percentages as 0..100,
        a switch as 0 or 1), in the parameter table's order; each starts at its default. */
    struct Settings
    {
        std::array<float, ParameterTable::numParameters> values = ParameterTable::defaults();

        float operator[] (ParameterTable::Index index) const noexcept { return values[index]; }
        float& operator[] (ParameterTable::Index index) noexcept { return values[index]; }
    };

    /** The filter's settings at a dial value and a signal fraction (0..1). */
    struct FilterSettings
    {
        float cutoffHz, resonance;
    };

    /** Loads the six stations, as the last step; the noise is seeded from the clock. */
    RadioEngine();

    /** The same with the noise and the pauses drawn from a generator of that seed. */
    explicit RadioEngine (juce::int64 seed);

    void prepare (double sampleRate, int maximumBlockSize);

    /** Clears the filter's memory, as when the host stops. */
    void reset() noexcept;

    /** Processes one block in place: folds every channel to mono, writes the first two. Any
        channel count and length, none included. */
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    const EngineReadouts& getReadouts() const noexcept { return readouts; }

    static FilterSettings filterSettingsFor (float dial, float signalFraction) noexcept;

    /** How many samples the lo-fi stage holds a value at lofi percent (1 to 31). */
    static int holdLengthFor (float lofiPercent) noexcept;

private:
    struct Bleed
    {
        int station;
        float gain;
    };

    /** The stations that leak in during one block, in station order; fixed size, no allocation. */
    struct BleedList
    {
        std::array<Bleed, numStations> items {};
        int size = 0;

        void add (Bleed bleed) noexcept { items[(size_t) size++] = bleed; }
        const Bleed* begin() const noexcept { return items.data(); }
        const Bleed* end() const noexcept { return items.data() + size; }
    };

    void loadStations();
    float findDialInUse (const Settings& settings, int numSamples) noexcept;
    void configureFilter (float dial, float signalFraction) noexcept;
    float filterInput (float mono) noexcept;
    float tuneStation (StationReception reception, float filtered) noexcept;
    bool holdLofi (float value, int holdLength) noexcept;
    static float saturate (float held) noexcept;
    static float finiteOrSilence (float sample) noexcept;
    static BleedList findBleedingStations (float dial, StationReception reception) noexcept;
    void advanceSilentStations (int receivedIndex, const BleedList& bleeds, int numSamples) noexcept;

    EngineReadouts readouts;
    double currentSampleRate = 44100.0;
    juce::dsp::StateVariableTPTFilter<float> tuningFilter;
    juce::Random random; // the audio thread's alone: the static and the pauses' lengths
    AutoScanTuner tuner;
    std::array<StationPlayer, numStations> stations;
    float lofiHoldValue = 0.0f;
    int lofiHoldCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioEngine)
};
