/*
 * Drives the built bundle as a host would for the conformance tests. load gets an instance through
 * BundleHost, and prepare passes the rate and block size. processInput feeds the demo loop through
 * block by block, keeping each input aside so badSamples can judge the processed block against it.
 * ownParameters and texts give the plug-in's parameters without the host's bypass, for fuzzing and
 * for comparing shown values.
 */
#include "HostedPlugIn.h"

#include "BundleHost.h"
#include "DemoSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
    /** The demo loop at each rate, made once. */
    const juce::AudioBuffer<float>& demoLoop (double sampleRate)
    {
        // Kept for the whole process, keyed by exact rate: the first call at a rate builds its
        // loop, and later calls reuse it.
        static std::map<double, juce::AudioBuffer<float>> loops;
        auto found = loops.find (sampleRate);

        if (found == loops.end())
            found = loops.emplace (sampleRate, DemoSignal::createLoop (sampleRate)).first;

        return found->second;
    }

    /** The largest sample the plug-in's wet path can give. */
    constexpr float wetPeak = 0.7f;
} // namespace

std::unique_ptr<juce::AudioPluginInstance> HostedPlugIn::load (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = BundleHost::load (BundleHost::defaultBundle(), sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

const char* HostedPlugIn::moduleFileName()
{
    return SCANNER_VST3_MODULE_FILE_NAME;
}

void HostedPlugIn::prepare (juce::AudioPluginInstance& instance, double sampleRate, int maximumBlockSize)
{
    // The framework's hosting tells the plug-in the rate and block size itself; told them
    // first, it would take an active plug-in as prepared already and tell it nothing.
    instance.prepareToPlay (sampleRate, maximumBlockSize);
}

void HostedPlugIn::fillWithInput (juce::AudioBuffer<float>& block, double sampleRate, int position)
{
    const auto& loop = demoLoop (sampleRate);

    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (c, i, loop.getSample (juce::jmin (c, loop.getNumChannels() - 1), (position + i) % loop.getNumSamples()));
}

int HostedPlugIn::badSamples (const juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& input)
{
    int bad = 0;

    // The output mixes the wet path and the input: never louder than the louder of the two.
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto sample = block.getSample (c, i);
            // The small margin allows for rounding. An input of 0.9 allows up to 0.9001, while an
            // input of 0.2 still allows the wet peak, 0.7001.
            const auto bound = juce::jmax (wetPeak, std::abs (input.getSample (c, i))) + 1.0e-4f;
            bad += std::isfinite (sample) && std::abs (sample) <= bound ? 0 : 1;
        }

    return bad;
}

int HostedPlugIn::processInput (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, int numSamples,
                                const std::function<void (int)>& beforeBlock)
{
    juce::AudioBuffer<float> block (2, blockSize), input (2, blockSize);
    juce::MidiBuffer midi;
    int bad = 0;

    // Every block is a full blockSize, so the run may overshoot numSamples: 22050 samples in
    // blocks of 333 makes 67 calls, or 22311 samples.
    for (int done = 0, index = 0; done < numSamples; done += blockSize, ++index)
    {
        if (beforeBlock)
            beforeBlock (index);

        fillWithInput (input, sampleRate, done);
        // The plug-in overwrites block in place, so input stays untouched as the reference for the
        // loudness bound.
        block.makeCopyOf (input, true);
        instance.processBlock (block, midi);
        bad += badSamples (block, input);
    }

    return bad;
}

juce::Array<juce::AudioProcessorParameter*> HostedPlugIn::ownParameters (juce::AudioPluginInstance& instance)
{
    auto parameters = instance.getParameters();
    // The bypass parameter is matched by pointer and removed, so fuzzing and text checks touch
    // only the plug-in's own parameters.
    parameters.removeIf ([&] (auto* parameter) { return parameter == instance.getBypassParameter(); });
    return parameters;
}

juce::StringArray HostedPlugIn::texts (juce::AudioPluginInstance& instance)
{
    juce::StringArray result;

    for (auto* parameter : ownParameters (instance))
        result.add (parameter->getName (32) + " " + parameter->getCurrentValueAsText());

    return result;
}
