#pragma once

#include "engine/RadioEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

/** The plug-in: an FM radio whose dial is turned across six looping stations. The processor is
    the shell around the radio engine: buses, parameters, state and the editor; each block it
    reads the parameters once and hands them to the engine. */
class ScannerProcessor : public juce::AudioProcessor
{
public:
    ScannerProcessor();
    ~ScannerProcessor() override = default;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The parameter table's parameters in its order, unowned by any processor (hosts use their ranges). */
    static std::vector<std::unique_ptr<juce::RangedAudioParameter>> createParameters();

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The editor's zoom for this instance: saved with the state (not a parameter), and 1 for a
        state saved without one. A new instance has none until its editor opens, which then takes
        the zoom the user chose last (the settings file is read only by a window, never by an
        instance a host makes to scan or render); its state then holds no zoom either. */
    float getEditorZoom() const noexcept { return editorZoom.load(); }
    bool hasEditorZoom() const noexcept { return editorZoom.load() > 0.0f; }

    /** Whether the state restored into an instance that has no zoom yet held none: its window
        then opens at 100 %, not at the user's last zoom. */
    bool restoredWithoutZoom() const noexcept { return stateHadNoZoom.load(); }
    void setEditorZoom (float zoom) noexcept;

    /** The zoom a restored state holds, or none for a state saved without one. A zoom that is no
        usable factor means 100 %. */
    void restoreEditorZoom (std::optional<float> zoom) noexcept;

    /** Told by the editor when it opens: from then on the instance's zoom is the one its window
        shows, and a state without a zoom (a preset, or one saved by an earlier version) leaves it
        alone. Before, such a state means 100 %, as it did when it was saved. */
    void editorOpened() noexcept { zoomInUse = true; }

    /** The state without the editor's zoom: what a preset holds (it sets the sound, never the
        size of a window). */
    void getSoundState (juce::MemoryBlock& destData);

    /** What the engine publishes once per block, for the radio display. */
    const EngineReadouts& getReadouts() const noexcept { return engine.getReadouts(); }

    juce::AudioProcessorValueTreeState parameters;

private:
    /** The store's raw values, looked up once in the parameter table's order: the audio thread
        reads them without a string search. */
    struct ParameterReferences
    {
        explicit ParameterReferences (const juce::AudioProcessorValueTreeState& store);

        RadioEngine::Settings load() const noexcept;

        std::array<const std::atomic<float>*, ParameterTable::numParameters> values;
    };

    void writeState (juce::MemoryBlock& destData, bool withEditor);

    RadioEngine engine;
    const ParameterReferences parameterRefs { parameters };
    std::atomic<float> editorZoom { 0.0f }; // 0: none yet
    std::atomic<bool> zoomInUse { false }, stateHadNoZoom { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScannerProcessor)
};
