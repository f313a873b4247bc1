/*
 * Drives a plug-in instance over a stretch of audio in fixed-size blocks, as a host's offline
 * render does. renderInto is the core: it sets the bus layout, loads an optional preset, applies
 * the text parameter values, prepares the instance, then loops the input block by block into
 * processBlock and hands each block to a caller's sink. render wraps it with a sink that collects
 * every block into one buffer. loopTo and fitChannels are standalone helpers that shape an input's
 * length and channel count.
 */
#include "Renderer.h"

#include "Automation.h"
#include "BundleHost.h"

// Each output channel is filled by copying the input from its start again and again. For example,
// a 3-sample input looped to 7 samples is copied in chunks of 3, 3 and 1.
juce::AudioBuffer<float> Renderer::loopTo (const juce::AudioBuffer<float>& input, int numChannels, int numSamples)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);
    out.clear();

    // An empty input leaves the output silent instead of looping a zero-length chunk forever.
    if (input.getNumSamples() == 0 || input.getNumChannels() == 0)
        return out;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Output channels beyond the input's count reuse its last channel.
        const auto source = juce::jmin (channel, input.getNumChannels() - 1);

        for (int done = 0; done < numSamples;)
        {
            const auto chunk = juce::jmin (numSamples - done, input.getNumSamples());
            out.copyFrom (channel, done, input, source, 0, chunk);
            done += chunk;
        }
    }

    return out;
}

// The preset can only reach the plug-in through the VST3 extension, so a visitor asks for it. Any
// other plug-in format leaves loaded false, and that is reported as a refusal.
bool Renderer::loadPreset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& presetFile, juce::String& error)
{
    struct PresetLoader : juce::ExtensionsVisitor
    {
        explicit PresetLoader (const juce::MemoryBlock& f) : file (f) {}

        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (file); }

        const juce::MemoryBlock& file;
        bool loaded = false;
    };

    PresetLoader loader (presetFile);
    // getExtensions calls back into the visitor with the format-specific client before it returns,
    // so loaded is set by the time it is read below.
    instance.getExtensions (loader);

    if (! loader.loaded)
        error = "the plug-in did not take the preset file";

    return loader.loaded;
}

// Going to one channel averages the input channels: two channels are each added with gain 0.5. Any
// other target count copies channel by channel, repeating the last input channel once the input
// runs out.
juce::AudioBuffer<float> Renderer::fitChannels (const juce::AudioBuffer<float>& input, int numChannels)
{
    if (input.getNumChannels() == numChannels)
        return input;

    juce::AudioBuffer<float> out (numChannels, input.getNumSamples());

    if (numChannels == 1)
    {
        out.clear();

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            out.addFrom (0, 0, input, channel, 0, input.getNumSamples(), 1.0f / (float) input.getNumChannels());

        return out;
    }

    for (int channel = 0; channel < numChannels; ++channel)
        out.copyFrom (channel, 0, input, juce::jmin (channel, input.getNumChannels() - 1), 0, input.getNumSamples());

    return out;
}

// The order matters: the layout is fixed first, the preset loads next, and the text values follow,
// so explicit values override what the preset set. All of this happens before prepareToPlay, so
// the plug-in starts with its final state.
bool Renderer::renderInto (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input, juce::int64 totalSamples,
                           const Settings& settings, Automation* automation, const Sink& sink, juce::String& error,
                           const std::function<void (double)>& progress)
{
    const auto layout = settings.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    if (! instance.setBusesLayout ({ { layout }, { layout } }))
    {
        error = "the plug-in refused " + layout.getDescription();
        return false;
    }

    if (! settings.presetFile.isEmpty() && ! loadPreset (instance, settings.presetFile, error))
        return false;

    if (! BundleHost::setAllFromText (instance, settings.rawValues, error))
        return false;

    // Only an input whose channels differ is copied: a long input is not held twice.
    const auto needsFitting = input.getNumChannels() != settings.numChannels;
    const auto fitted = needsFitting ? fitChannels (input, settings.numChannels) : juce::AudioBuffer<float>();
    const auto& source = needsFitting ? fitted : input;
    const auto sourceLength = (juce::int64) source.getNumSamples();
    // A block size of zero or less is raised to 1, so the loop below always advances.
    const auto blockSize = juce::jmax (1, settings.blockSize);

    instance.setRateAndBufferSizeDetails (settings.sampleRate, blockSize);
    instance.prepareToPlay (settings.sampleRate, blockSize);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (settings.numChannels, blockSize);
    // Progress is reported about once per second of audio. At 44100 Hz with 512-sample blocks,
    // that is at start 0, then at the first block start at or past 44100, and so on.
    const auto progressEvery = (juce::int64) juce::jmax (1, (int) settings.sampleRate);
    auto completed = true;

    // The last block may be shorter: with totalSamples 1000 and blockSize 512, the blocks are 512
    // and 488. setSize shrinks the buffer without reallocating, so the plug-in sees the true
    // length.
    for (juce::int64 start = 0, nextReport = 0; start < totalSamples; start += blockSize)
    {
        const auto n = (int) juce::jmin ((juce::int64) blockSize, totalSamples - start);
        block.setSize (settings.numChannels, n, false, false, true);
        block.clear();

        // The input is read circularly. With a 1000-sample source and start 1024, reading begins
        // at 24, and the first chunk stops at the source's end, 976 samples later. An empty source
        // leaves the block silent.
        for (int done = 0; done < n && sourceLength > 0;)
        {
            const auto from = (int) ((start + done) % sourceLength);
            const auto chunk = juce::jmin (n - done, (int) (sourceLength - from));

            for (int channel = 0; channel < settings.numChannels; ++channel)
                block.copyFrom (channel, done, source, channel, from, chunk);

            done += chunk;
        }

        // Automation is applied at the time of the block's first sample, so changes land only on
        // block boundaries.
        if (automation != nullptr)
            automation->applyAt ((double) start / settings.sampleRate);

        instance.processBlock (block, midi);

        // A sink that returns false ends the render at once; the remaining blocks are not
        // processed.
        if (! sink (block, n))
        {
            completed = false;
            break;
        }

        if (progress && start >= nextReport)
        {
            progress ((double) start / (double) totalSamples);
            nextReport += progressEvery;
        }
    }

    // releaseResources runs on both normal completion and early stop.
    instance.releaseResources();

    if (completed && progress)
        progress (1.0);

    // An error already set by the sink or elsewhere is kept; only a silent stop gets this generic
    // message.
    if (! completed && error.isEmpty())
        error = "the render stopped";

    return completed;
}

juce::AudioBuffer<float> Renderer::render (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                           const Settings& settings, juce::String& error, std::function<void (double)> progress)
{
    // The length is truncated to whole samples: for example, 10 seconds at 44100 Hz gives 441000
    // samples. The buffer is allocated in full before rendering starts.
    const auto total = (int) (settings.seconds * settings.sampleRate);
    juce::AudioBuffer<float> audio (settings.numChannels, total);
    int written = 0;

    // written advances by each block's real length, so blocks land back to back in the output.
    const auto collect = [&audio, &written] (const juce::AudioBuffer<float>& block, int n)
    {
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            audio.copyFrom (channel, written, block, channel, 0, n);

        written += n;
        return true;
    };

    // On refusal the partly filled buffer is dropped and an empty one is returned.
    if (! renderInto (instance, input, total, settings, nullptr, collect, error, progress))
        return {};

    return audio;
}
