#pragma once

#include "AudioEncoder.h"
#include "CommandLine.h"
#include "Renderer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class AudioDecoder;
class Automation;
class LoudnessMeter;

/** One render: an input (a file, standard input or the demo loop) streamed block by block
    through the input's rate conversion, the plug-in, the output's rate conversion and the
    encoder into a temporary file beside the target, renamed onto it once complete (or onto
    standard output). Memory stays the same whatever the input's length. With --loudness the
    render is measured as it is written, then scaled into the final file in a second pass. */
class FileRender
{
public:
    /** What every render of a job shares, checked before the first one opens. */
    struct Plan
    {
        CommandLine::Options options;
        juce::File bundle;
        juce::StringPairArray values; // --preset, --station and --set, as the plug-in gets them
        bool batch = false;
    };

    FileRender (const Plan& plan, const juce::File& input, const juce::File& output);
    ~FileRender();

    /** On the message thread: opens the input and creates and prepares a plug-in instance
        (or takes the one given). 0, or the exit status and a message in `summary`. */
    int open (std::unique_ptr<juce::AudioPluginInstance> instance, juce::String& summary);

    /** On any thread, after open(): renders and writes the output. 0 and the summary line, or
        1 and a message. Sets finished() at the end. */
    int render (juce::String& summary);

    bool finished() const noexcept { return done.load(); }

    /** What open() noticed that the user should hear (a header's short data, channels dropped). */
    const juce::StringArray& warnings() const noexcept { return notices; }

private:
    using Reader = std::function<int (juce::AudioBuffer<float>&, int)>;

    using Pass = std::function<bool (AudioEncoder&, juce::String&)>;

    class ProgressLine;

    bool renderPass (AudioEncoder& encoder, juce::String& error);

    /** Writes n frames of the render (no more than the expected length), measuring them as they go. */
    bool writeOut (AudioEncoder& encoder, LoudnessMeter* loudness, ProgressLine& progress, const juce::AudioBuffer<float>& audio, int n);

    /** Pads the output with silence to the input's length (or --seconds) at the output's rate. */
    bool padToExpectedLength (const std::function<bool (const juce::AudioBuffer<float>&, int)>& write);
    bool scalePass (const juce::File& measured, AudioEncoder& encoder, float gain, juce::String& error);

    /** Runs a pass into a new file at `path` (standard output when none) and completes it; the
        encoder's own error, when it has one, is the one kept. */
    bool writeWith (const juce::File& path, bool asFloat, const Pass& pass, juce::String& error) const;

    /** The output's length in frames as the input's header gives it, at the output's rate. */
    std::optional<juce::int64> lengthFromInputHeader() const;
    juce::String describeOutput() const;
    void measureLevels (const juce::AudioBuffer<float>& audio, int numSamples);

    const Plan& plan;
    const CommandLine::Options& options;
    juce::File input, output;
    std::unique_ptr<AudioDecoder> decoder;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<Automation> automation;
    Renderer::Settings settings; // the plug-in's rate, block, channels and values
    AudioEncoder::Format format;
    Reader readInput;
    juce::StringArray notices;
    int inputChannels = 2, numChannels = 2;
    double inputRate = 44100.0, pluginRate = 44100.0, outputRate = 44100.0;
    juce::int64 framesRead = 0, framesWritten = 0;
    std::optional<juce::int64> pluginLimit, expectedOutput;
    float peak = 0.0f;
    double sumSquares = 0.0;
    double loudnessBefore = 0.0, truePeakBefore = 0.0, loudnessGainDb = 0.0; // the after values are these plus the gain
    bool limitedByPeak = false;
    std::atomic<bool> done { false };
};
