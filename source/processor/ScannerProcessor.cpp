#include "processor/ScannerProcessor.h"

#include "editor/ScannerEditor.h"
#include "processor/StateChunkSafety.h"

namespace
{
    std::unique_ptr<juce::AudioParameterFloat> makePercentParameter (const char* id, const char* name, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                            juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f, 1.0f), defaultValue);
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

    list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::dial, 1 }, "Dial",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f), 0.5f));
    list.push_back (makePercentParameter (ParameterIds::staticAmt, "Static", 40.0f));
    list.push_back (makePercentParameter (ParameterIds::signal, "Signal", 60.0f));
    list.push_back (makePercentParameter (ParameterIds::lofi, "Lo-Fi", 50.0f));
    list.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParameterIds::autoScan, 1 }, "Auto Scan", false));
    list.push_back (makePercentParameter (ParameterIds::scanRate, "Scan Rate", 30.0f));
    list.push_back (makePercentParameter (ParameterIds::mix, "Mix", 100.0f));
    return list;
}

const juce::String ScannerProcessor::getName() const
{
    return "Ombrel Korrin Scanner";
}

bool ScannerProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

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
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void ScannerProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || ! StateChunkSafety::isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString())
        || StateChunkSafety::hasDuplicateAttributes (*xml))
        return;

    parameters.replaceState (StateChunkSafety::completeRestoredState (juce::ValueTree::fromXml (*xml), parameters));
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
    engine.process (buffer, parameterRefs.load());
}

ScannerProcessor::ParameterReferences::ParameterReferences (const juce::AudioProcessorValueTreeState& store)
    : dial (*store.getRawParameterValue (ParameterIds::dial)),
      staticAmt (*store.getRawParameterValue (ParameterIds::staticAmt)),
      signal (*store.getRawParameterValue (ParameterIds::signal)),
      lofi (*store.getRawParameterValue (ParameterIds::lofi)),
      autoScan (*store.getRawParameterValue (ParameterIds::autoScan)),
      scanRate (*store.getRawParameterValue (ParameterIds::scanRate)),
      mix (*store.getRawParameterValue (ParameterIds::mix))
{}

RadioEngine::Settings ScannerProcessor::ParameterReferences::load() const noexcept
{
    RadioEngine::Settings settings;
    settings.dial = dial.load();
    settings.staticAmt = staticAmt.load();
    settings.signal = signal.load();
    settings.lofi = lofi.load();
    settings.autoScan = autoScan.load() > 0.5f;
    settings.scanRate = scanRate.load();
    settings.mix = mix.load();
    return settings;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ScannerProcessor();
}
