#pragma once

#include "lv2/Lv2MessageLoop.h"
#include "lv2/Lv2Ports.h"
#include "processor/ScannerProcessor.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>

/** One LV2 instance of the plug-in: the processor, fed from plain audio and control ports.
    A control port's value reaches the processor at the start of the run in which it changed,
    through the same parameter calls the VST3 build makes; the processor's readouts go out on
    three output ports after each run. */
class ScannerLv2Instance
{
public:
    /** nullptr for a rate the plug-in cannot run at. */
    static std::unique_ptr<ScannerLv2Instance> create (double sampleRate, const LV2_Feature* const* features);

    ~ScannerLv2Instance();

    static bool canRunAt (double sampleRate) noexcept;

    void connectPort (uint32_t port, void* data) noexcept;
    void activate();
    void run (uint32_t numSamples) noexcept;

    ScannerProcessor& getProcessor() noexcept { return *processor; }

    /** The parameter a control port carries, or nullptr for any other port. */
    juce::RangedAudioParameter* parameterAt (uint32_t port) const noexcept;

    /** The control port of the processor's parameter with this index, or -1. */
    static int portOf (int parameterIndex) noexcept;

    /** Sets a parameter to a port's plain value, snapped to its range; nothing happens when it
        holds that value already (a host also sends back what the editor wrote). */
    static void setFromPort (juce::RangedAudioParameter& parameter, float plainValue) noexcept;

    /** True on a thread that is handing the host's port values to the processor: changes it
        makes came from the host and must not be written back to it. */
    static bool isApplyingHostValues() noexcept;

    /** What the instance keeps beside its ports: the editor's zoom, one atom:Float property
        (the parameters travel as port values). An instance with no zoom yet stores nothing. */
    LV2_State_Status saveState (LV2_State_Store_Function store, LV2_State_Handle handle) const noexcept;

    /** Takes the zoom a saved state holds; a state without one (a preset, a session saved by an
        earlier build) is what the processor makes of a state with no zoom. */
    LV2_State_Status restoreState (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

private:
    ScannerLv2Instance (double sampleRate, int blockSize, const LV2_URID_Map* map);

    void applyControlPorts() noexcept;
    void processPiece (uint32_t offset, int length) noexcept;
    void publishReadouts() noexcept;

    // Order matters: the framework and its message thread outlive the processor.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Lv2MessageLoop messageLoop { Lv2MessageLoop::Driver::ownThread };
    std::unique_ptr<ScannerProcessor> processor;

    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer noMidi;

    std::array<juce::RangedAudioParameter*, Lv2Ports::numControls> parameters {};
    std::array<const float*, Lv2Ports::numControls> controlPorts {};
    std::array<float, Lv2Ports::numControls> appliedPortValues {};
    std::array<const float*, 2> audioIn {};
    std::array<float*, 2> audioOut {};
    float* dialInUsePort = nullptr;
    float* receivedStationPort = nullptr;
    float* signalStrengthPort = nullptr;

    // 0 when the host gave no URID map: then the instance has no state to save.
    LV2_URID zoomKey = 0, floatType = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScannerLv2Instance)
};
