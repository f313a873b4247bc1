/*
 * Renders audio through a hosted plug-in offline, block by block. prepare sets the bus layout,
 * then an optional preset, then parameter values, then the rate and block size, and calls
 * prepareToPlay. renderInto pulls blocks from a Source, applies automation at each block's start
 * time, processes them, hands them to a Sink, reports progress, and releases the instance's
 * resources at the end. render wraps both for a whole buffer: it loops the input to length and
 * collects the output. The remaining helpers shape the channel count and length of the input.
 */
#include "Renderer.h"

#include "Automation.h"
#include "BundleHost.h"

juce::AudioBuffer<float> Renderer::loopTo (const juce::AudioBuffer<float>& input, int numChannels, int numSamples)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);
    // Cleared first, so empty input returns silence of the asked size.
    out.clear();

    if (input.getNumSamples() == 0 || input.getNumChannels() == 0)
        return out;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Output channels beyond the input's take its last channel.
        const auto source = juce::jmin (channel, input.getNumChannels() - 1);

        for (int done = 0; done < numSamples;)
        {
            // Copies from the input's start each time: 300 input samples into 700 go as chunks of
            // 300, 300 and 100.
            const auto chunk = juce::jmin (numSamples - done, input.getNumSamples());
            out.copyFrom (channel, done, input, source, 0, chunk);
            done += chunk;
        }
    }

    return out;
}

bool Renderer::loadPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& presetFile, juce::String& error)
{
    struct PresetLoader : juce::ExtensionsVisitor
    {
        explicit PresetLoader (const juce::MemoryBlock& f) : file (f) {}

        // Only a VST3 client sets loaded, so any other kind of instance reports the preset as
        // refused.
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (file); }

        const juce::MemoryBlock& file;
        bool loaded = false;
    };

    PresetLoader loader (presetFile);
    instance.getExtensions (loader);

    if (! loader.loaded)
        error = "the plug-in did not take the preset file";

    return loader.loaded;
}

juce::AudioBuffer<float> Renderer::fitChannels (const juce::AudioBuffer<float>& input, int numChannels)
{
    if (input.getNumChannels() == numChannels)
        return input;

    juce::AudioBuffer<float> out (numChannels, input.getNumSamples());
    fitChannelsInto (input, out, input.getNumSamples());
    return out;
}

void Renderer::fitChannelsInto (const juce::AudioBuffer<float>& from, juce::AudioBuffer<float>& into, int numSamples)
{
    // Mono folds by averaging, so stereo input adds each channel at a gain of 0.5.
    if (into.getNumChannels() == 1)
    {
        into.clear (0, 0, numSamples);

        for (int channel = 0; channel < from.getNumChannels(); ++channel)
            into.addFrom (0, 0, from, channel, 0, numSamples, 1.0f / (float) from.getNumChannels());

        return;
    }

    // A wider target repeats the source's last channel; a narrower one takes the first channels.
    for (int channel = 0; channel < into.getNumChannels(); ++channel)
        into.copyFrom (channel, 0, from, juce::jmin (channel, from.getNumChannels() - 1), 0, numSamples);
}

bool Renderer::prepare (juce::AudioPluginInstance& instance, const Settings& settings, juce::String& error)
{
    const auto layout = settings.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    // Input and output buses get the same layout.
    if (! instance.setBusesLayout ({ { layout }, { layout } }))
    {
        error = "the plug-in refused " + layout.getDescription();
        return false;
    }

    // The preset goes in before the raw values, so a value named in both ends as the raw one.
    if (! settings.presetFile.isEmpty() && ! loadPreset (instance, settings.presetFile, error))
        return false;

    if (! BundleHost::setAllFromText (instance, settings.rawValues, error))
        return false;

    // A zero or negative block size becomes 1.
    const auto blockSize = juce::jmax (1, settings.blockSize);
    instance.setRateAndBufferSizeDetails (settings.sampleRate, blockSize);
    instance.prepareToPlay (settings.sampleRate, blockSize);
    return true;
}

bool Renderer::renderInto (juce::AudioPluginInstance& instance, const Settings& settings, Automation* automation, const Source& source,
                           const Sink& sink, juce::int64 limit, juce::String& error, const std::function<void (double)>& progress)
{
    const auto blockSize = juce::jmax (1, settings.blockSize);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (settings.numChannels, blockSize);
    // Progress fires about once per second of audio: every 44100 samples at 44100 Hz.
    const auto progressEvery = (juce::int64) juce::jmax (1, (int) settings.sampleRate);
    auto completed = true;
    juce::int64 start = 0;

    for (juce::int64 nextReport = 0; limit < 0 || start < limit;)
    {
        // With a limit, the last block is shortened: a limit of 1000 with blocks of 512 asks for
        // 512, then 488.
        const auto asked = limit < 0 ? blockSize : (int) juce::jmin ((juce::int64) blockSize, limit - start);
        block.setSize (settings.numChannels, asked, false, false, true);
        // The source's count is clamped to 0..asked, so a bad return cannot make the block
        // overrun.
        const auto n = juce::jlimit (0, asked, source (block, asked));

        if (n == 0)
            break;

        // keepExisting is true here, so shrinking to n keeps the samples the source wrote.
        block.setSize (settings.numChannels, n, true, false, true);

        if (automation != nullptr)
            automation->applyAt ((double) start / settings.sampleRate);

        instance.processBlock (block, midi);
        start += n;

        if (! sink (block, n))
        {
            completed = false;
            break;
        }

        // Only a positive limit gives a fraction to report, so an unlimited render reports only
        // the final 1.0.
        if (progress && limit > 0 && start >= nextReport)
        {
            progress ((double) start / (double) limit);
            nextReport += progressEvery;
        }

        // A short block means the source has run dry, so no further block is asked for.
        if (n < asked)
            break;
    }

    // Resources are released however the loop ended, so a second render needs prepare again.
    instance.releaseResources();

    if (completed && progress)
        progress (1.0);

    if (! completed && error.isEmpty())
        error = "the render stopped";

    return completed;
}

juce::AudioBuffer<float> Renderer::render (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                           const Settings& settings, juce::String& error, std::function<void (double)> progress)
{
    // Truncates: 1.5 s at 44100 Hz is 66150 samples.
    const auto total = (int) (settings.seconds * settings.sampleRate);
    const auto looped = loopTo (fitChannels (input, settings.numChannels), settings.numChannels, total);
    juce::AudioBuffer<float> audio (settings.numChannels, total);
    int read = 0, written = 0;

    // looped already holds exactly total samples and the limit is total, so read + n never passes
    // its end.
    const auto source = [&looped, &read] (juce::AudioBuffer<float>& block, int n)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, looped, channel, read, n);

        read += n;
        return n;
    };

    const auto collect = [&audio, &written] (const juce::AudioBuffer<float>& block, int n)
    {
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            audio.copyFrom (channel, written, block, channel, 0, n);

        written += n;
        return true;
    };

    // An empty buffer signals failure; error says why.
    if (! prepare (instance, settings, error) || ! renderInto (instance, settings, nullptr, source, collect, total, error, progress))
        return {};

    return audio;
}
