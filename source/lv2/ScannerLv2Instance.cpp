/*
 * Runs the plug-in's processor inside an LV2 host. The host's control ports become parameter
 * values, its audio passes through the processor in pieces no longer than the prepared block, and
 * the processor's readouts go back out on three meter ports. create checks the sample rate and
 * reads the block size from the host's options before constructing. The constructor builds the
 * processor as an LV2 one, binds parameters to control ports by index and activates once. Each run
 * applies the control ports that moved, processes, then publishes the readouts; editor zoom is the
 * only state saved and restored.
 */
#include "lv2/ScannerLv2Instance.h"

#include "engine/SampleRates.h"
#include "lv2/Lv2HostOptions.h"

#include <lv2/atom/atom.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Set while applyControlPorts writes parameters, with one flag per thread.
    // isApplyingHostValues lets other code tell a change driven by the host's ports from one made
    // elsewhere.
    thread_local bool applyingHostValues = false;

    /** The same value exactly: a port that did not move, a parameter already there. A port
        not yet applied is NaN, which equals nothing. */
    bool isUnchanged (float before, float after) noexcept
    {
        // Two ordered comparisons are false whenever either side is NaN, and true for equal
        // values.
        return before <= after && after <= before;
    }

    // The global wrapper type is set before construction so the processor is created as an LV2
    // plug-in. The next-plugin type is then reset, so processors made later in the process start
    // as undefined.
    std::unique_ptr<ScannerProcessor> createProcessorAsLv2()
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_LV2;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
        auto processor = std::make_unique<ScannerProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }
} // namespace

bool ScannerLv2Instance::canRunAt (double rate) noexcept
{
    // NaN and infinities fail isfinite; 44100 passes and 4000 fails.
    return std::isfinite (rate) && rate >= SampleRates::lowest && rate <= SampleRates::highest;
}

std::unique_ptr<ScannerLv2Instance> ScannerLv2Instance::create (double rate, const LV2_Feature* const* features)
{
    if (! canRunAt (rate))
        return nullptr;

    const Lv2HostOptions options (features);
    return std::unique_ptr<ScannerLv2Instance> (new ScannerLv2Instance (rate, options.blockSizeToPrepare(), options.map));
}

ScannerLv2Instance::ScannerLv2Instance (double rate, int blockSizeToPrepare, const LV2_URID_Map* map)
    : processor (createProcessorAsLv2()), sampleRate (rate), blockSize (blockSizeToPrepare)
{
    // Without a usable map, zoomKey and floatType stay 0, and saving or restoring state reports a
    // missing feature.
    if (map != nullptr && map->map != nullptr)
    {
        zoomKey = map->map (map->handle, SCANNER_LV2_URI "#editorZoom");
        floatType = map->map (map->handle, LV2_ATOM__Float);
    }

    const auto& all = processor->getParameters();
    jassert ((uint32_t) all.size() == Lv2Ports::numControls);

    // Parameters that are not ranged come out null, and their ports are skipped. Every applied
    // value starts as NaN, so the first run applies every connected port.
    for (size_t k = 0; k < parameters.size(); ++k)
    {
        parameters[k] = dynamic_cast<juce::RangedAudioParameter*> (all[(int) k]);
        appliedPortValues[k] = std::numeric_limits<float>::quiet_NaN();
    }

    // A host may run without activating first; the instance is ready for that too.
    activate();
}

ScannerLv2Instance::~ScannerLv2Instance()
{
    processor->releaseResources();
}

void ScannerLv2Instance::activate()
{
    // Sizes the scratch buffer and prepares the processor for stereo in and out at the instance's
    // rate and block size. The constructor calls this once, and the host may call it again through
    // activate.
    buffer.setSize (2, blockSize);
    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
}

juce::RangedAudioParameter* ScannerLv2Instance::parameterAt (uint32_t port) const noexcept
{
    // Returns null for every port outside the control range, including the audio and readout
    // ports.
    return Lv2Ports::isControl (port) ? parameters[port - Lv2Ports::firstControl] : nullptr;
}

int ScannerLv2Instance::portOf (int parameterIndex) noexcept
{
    // The control ports follow the processor's parameters in their order.
    return parameterIndex >= 0 && (uint32_t) parameterIndex < Lv2Ports::numControls ? (int) Lv2Ports::firstControl + parameterIndex : -1;
}

void ScannerLv2Instance::setFromPort (juce::RangedAudioParameter& parameter, float plainValue) noexcept
{
    // The port value is snapped to the parameter's legal range before it is normalised, so a value
    // above the maximum lands on the maximum. The host is notified only when the normalised value
    // differs.
    const auto normalised = parameter.convertTo0to1 (parameter.getNormalisableRange().snapToLegalValue (plainValue));

    if (! isUnchanged (parameter.getValue(), normalised))
        parameter.setValueNotifyingHost (normalised);
}

bool ScannerLv2Instance::isApplyingHostValues() noexcept
{
    return applyingHostValues;
}

void ScannerLv2Instance::connectPort (uint32_t port, void* data) noexcept
{
    // A null data pointer disconnects a port, and each use checks for null. Unknown indices are
    // ignored.
    if (Lv2Ports::isControl (port))
        controlPorts[port - Lv2Ports::firstControl] = static_cast<const float*> (data);
    else if (port == Lv2Ports::audioInLeft || port == Lv2Ports::audioInRight)
        audioIn[port - Lv2Ports::audioInLeft] = static_cast<const float*> (data);
    else if (port == Lv2Ports::audioOutLeft || port == Lv2Ports::audioOutRight)
        audioOut[port - Lv2Ports::audioOutLeft] = static_cast<float*> (data);
    else if (port == Lv2Ports::dialInUse)
        dialInUsePort = static_cast<float*> (data);
    else if (port == Lv2Ports::receivedStation)
        receivedStationPort = static_cast<float*> (data);
    else if (port == Lv2Ports::signalStrength)
        signalStrengthPort = static_cast<float*> (data);
}

void ScannerLv2Instance::run (uint32_t numSamples) noexcept
{
    // Denormals are flushed for the whole run. With a block of 4096, a run of 10000 samples goes
    // through as 4096, 4096 and 1808.
    juce::ScopedNoDenormals noDenormals;
    applyControlPorts();

    // Longer runs than the block prepared for go through in pieces.
    for (uint32_t offset = 0; offset < numSamples;)
    {
        const auto length = (int) std::min<uint32_t> (numSamples - offset, (uint32_t) blockSize);
        processPiece (offset, length);
        offset += (uint32_t) length;
    }

    // A run of zero samples leaves the readout ports untouched.
    if (numSamples > 0)
        publishReadouts();
}

void ScannerLv2Instance::applyControlPorts() noexcept
{
    // The flag is cleared again when the scope ends, whether or not any parameter changed.
    const juce::ScopedValueSetter<bool> fromHost (applyingHostValues, true);

    for (size_t k = 0; k < parameters.size(); ++k)
    {
        if (controlPorts[k] == nullptr || parameters[k] == nullptr)
            continue;

        // Only a port that moved is applied: a change made in the editor stands until the
        // host writes that port again.
        const auto value = *controlPorts[k];

        // NaN and infinite port values are ignored, and so is a value equal to the one last
        // applied.
        if (! std::isfinite (value) || isUnchanged (appliedPortValues[k], value))
            continue;

        appliedPortValues[k] = value;
        setFromPort (*parameters[k], value);
    }
}

void ScannerLv2Instance::processPiece (uint32_t offset, int length) noexcept
{
    // The host may hand the same memory in and out: copy in before anything is written.
    for (int channel = 0; channel < 2; ++channel)
    {
        if (const auto* in = audioIn[(size_t) channel])
            buffer.copyFrom (channel, 0, in + offset, length);
        else
            buffer.clear (channel, 0, length);
    }

    // Wraps the first length samples of the scratch buffer without copying, so a short piece is
    // processed as a short block.
    juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), 2, length);
    processor->processBlock (piece, noMidi);

    // Outputs are written only after processing, at the same offset the input was read from.
    for (int channel = 0; channel < 2; ++channel)
        if (auto* out = audioOut[(size_t) channel])
            juce::FloatVectorOperations::copy (out + offset, piece.getReadPointer (channel), length);
}

void ScannerLv2Instance::publishReadouts() noexcept
{
    if (dialInUsePort != nullptr)
        *dialInUsePort = processor->getReadouts().currentDial.load();

    if (receivedStationPort != nullptr)
        *receivedStationPort = (float) (processor->getReadouts().currentStation.load() + 1);

    if (signalStrengthPort != nullptr)
        *signalStrengthPort = processor->getReadouts().signalStrength.load();
}

LV2_State_Status ScannerLv2Instance::saveState (LV2_State_Store_Function store, LV2_State_Handle handle) const noexcept
{
    if (zoomKey == 0 || floatType == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    if (store == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    // When the processor has no zoom yet, nothing is stored, and that still counts as success.
    // Otherwise the zoom is stored as a plain 4-byte float under the mapped key.
    if (! processor->hasEditorZoom())
        return LV2_STATE_SUCCESS;

    const auto zoom = processor->getEditorZoom();
    return store (handle, zoomKey, &zoom, sizeof (zoom), floatType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status ScannerLv2Instance::restoreState (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept
{
    if (zoomKey == 0 || floatType == 0)
        return LV2_STATE_ERR_NO_FEATURE;

    if (retrieve == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const auto* value = retrieve (handle, zoomKey, &size, &type, &flags);

    // No zoom was saved, so the processor is given an empty optional.
    if (value == nullptr)
    {
        processor->restoreEditorZoom (std::nullopt);
        return LV2_STATE_SUCCESS;
    }

    // A zoom of another type or size is there but unusable: the processor makes it 100 %.
    float zoom = std::numeric_limits<float>::quiet_NaN();

    // Only a 4-byte value of the mapped float type is copied; anything else reaches the processor
    // as NaN.
    if (type == floatType && size == sizeof (zoom))
        std::memcpy (&zoom, value, sizeof (zoom));

    processor->restoreEditorZoom (zoom);
    return LV2_STATE_SUCCESS;
}
