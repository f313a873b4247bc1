/*
 * Builds the parameters from the parameter table, passes their values to the radio engine once per
 * block, and writes and reads the instance's state. The state is the store's tree as XML plus an
 * optional EDITOR element with the zoom; the full state carries the zoom and the sound state
 * leaves it out. Restoring screens the chunk with StateChunkSafety before and after parsing, takes
 * the zoom out, then completes the tree so every parameter has a finite value. The zoom is kept in
 * atomics shared by the editor and the state calls.
 */
#include "processor/ScannerProcessor.h"

#include "editor/EditorZoom.h"
#include "editor/ScannerEditor.h"
#include "processor/NumberText.h"
#include "processor/StateChunkSafety.h"

namespace
{
    // The editor's part of the state: <EDITOR zoom="1.5"/>, beside the PARAM elements. A build
    // that does not know it keeps it in its tree and reads the parameters as before.
    const juce::Identifier editorTag ("EDITOR"), zoomKey ("zoom");

    /** The zoom an EDITOR element holds (100 % when it holds none), or none when the state has
        no such element. */
    std::optional<float> zoomIn (const juce::XmlElement* editorState)
    {
        // No EDITOR element at all: restoreEditorZoom then decides between keeping the current
        // zoom and treating the state as zoomless.
        if (editorState == nullptr)
            return std::nullopt;

        if (! editorState->hasAttribute (zoomKey))
            return EditorZoom::standard;

        // Unreadable text gives 0 and a runaway exponent gives NaN; setEditorZoom turns any factor
        // EditorZoom::isValid refuses into the standard zoom.
        return (float) NumberText::read (editorState->getStringAttribute (zoomKey));
    }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterTable::Row& row)
    {
        const juce::ParameterID id { row.id, 1 };

        // A toggle becomes a bool parameter that is on when the row's default exceeds 0.5; any
        // other row becomes a linear float range, with skew 1, using the row's step.
        if (row.isToggle)
            return std::make_unique<juce::AudioParameterBool> (id, row.name, row.defaultValue > 0.5f,
                                                               juce::AudioParameterBoolAttributes().withAutomatable (row.automatable));

        return std::make_unique<juce::AudioParameterFloat> (
            id, row.name, juce::NormalisableRange<float> (row.minimum, row.maximum, row.step, 1.0f), row.defaultValue,
            juce::AudioParameterFloatAttributes().withAutomatable (row.automatable));
    }
} // namespace

ScannerProcessor::ScannerProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "Parameters", createParameterLayout())
{}

juce::AudioProcessorValueTreeState::ParameterLayout ScannerProcessor::createParameterLayout()
{
    auto list = createParameters();
    return { std::make_move_iterator (list.begin()), std::make_move_iterator (list.end()) };
}

std::vector<std::unique_ptr<juce::RangedAudioParameter>> ScannerProcessor::createParameters()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;

    // Row order fixes parameter order, and ParameterReferences and RadioEngine::Settings index
    // their values by the same rows.
    for (const auto& row : ParameterTable::rows)
        list.push_back (makeParameter (row));

    return list;
}

const juce::String ScannerProcessor::getName() const
{
    return "Ombrel Korrin Scanner";
}

bool ScannerProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    // Only mono or stereo, with the input matching the output: stereo in with mono out is refused.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* ScannerProcessor::createEditor()
{
    return new ScannerEditor (*this);
}

//==============================================================================
void ScannerProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeState (destData, true);
}

void ScannerProcessor::getSoundState (juce::MemoryBlock& destData)
{
    writeState (destData, false);
}

void ScannerProcessor::writeState (juce::MemoryBlock& destData, bool withEditor)
{
    const auto state = parameters.copyState();

    // If no XML can be made, destData is left unchanged.
    if (const auto xml = state.createXml())
    {
        // A tree restored from an earlier state may still hold the element: written once, anew.
        xml->deleteAllChildElementsWithTagName (editorTag.toString());

        // The zoom goes only into the full state, and only once the instance has one.
        if (withEditor && hasEditorZoom())
            xml->createNewChildElement (editorTag.toString())->setAttribute (zoomKey, getEditorZoom());

        // The framework's binary wrapper puts an 8-byte header before the text, with the text
        // length at offset 4, which is what StateChunkSafety reads on restore.
        copyXmlToBinary (*xml, destData);
    }
}

void ScannerProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The raw text is screened before the framework's parser sees it; a refused chunk changes
    // nothing, the zoom included.
    if (data == nullptr || ! StateChunkSafety::isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // A root of another type or any repeated attribute, at any depth, rejects the whole state.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString())
        || StateChunkSafety::hasDuplicateAttributes (*xml))
        return;

    // The zoom is read before the EDITOR element is removed, so the store's tree never holds it.
    restoreEditorZoom (zoomIn (xml->getChildByName (editorTag)));
    xml->deleteAllChildElementsWithTagName (editorTag.toString());
    parameters.replaceState (StateChunkSafety::completeRestoredState (juce::ValueTree::fromXml (*xml), parameters));
}

void ScannerProcessor::restoreEditorZoom (std::optional<float> zoom) noexcept
{
    // A state with a zoom sets it and counts it as in use, so a later state without one leaves it
    // alone.
    if (zoom.has_value())
    {
        setEditorZoom (*zoom);
        zoomInUse = true;
    }
    else if (! zoomInUse.load())
    {
        // Saved before the zoom existed: its window opens at 100 %, and until then the instance
        // saves what it was given (no zoom).
        editorZoom = 0.0f;
        stateHadNoZoom = true;
    }
}

void ScannerProcessor::setEditorZoom (float zoom) noexcept
{
    // A factor that isValid refuses, such as NaN, is stored as the standard zoom, so hasEditorZoom
    // then holds.
    editorZoom.store (EditorZoom::isValid (zoom) ? zoom : EditorZoom::standard);
}

//==============================================================================
void ScannerProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void ScannerProcessor::releaseResources()
{
    engine.reset();
}

void ScannerProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    // Each parameter is loaded once here, so the engine sees one value per parameter for the whole
    // block.
    engine.process (buffer, parameterRefs.load());
}

ScannerProcessor::ParameterReferences::ParameterReferences (const juce::AudioProcessorValueTreeState& store)
{
    // The ID lookups happen once, at construction, in the table's row order.
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = store.getRawParameterValue (ParameterTable::rows[k].id);
}

RadioEngine::Settings ScannerProcessor::ParameterReferences::load() const noexcept
{
    RadioEngine::Settings settings;

    for (size_t k = 0; k < values.size(); ++k)
        settings.values[k] = values[k]->load();

    return settings;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework's plug-in wrappers call this to make each instance.
    return new ScannerProcessor();
}
