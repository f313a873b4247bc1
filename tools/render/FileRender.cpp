/*
 * Renders one input through the plug-in into one output file or standard output. open must run
 * first: it sets up the reader (a decoder, or the built-in demo loop when no input is given), the
 * input, plug-in and output rates, the lengths, the plug-in instance, its settings and the
 * automation. render writes into a hidden temporary file beside the target and renames it onto the
 * target once complete. With --loudness it renders twice: first a float WAV that is measured, then
 * that file scaled into the requested format. renderPass feeds InputSide through ReadAhead into
 * Renderer::renderInto and sends the plug-in's blocks through a BlockPipe to writeOut. framesRead,
 * framesWritten, peak and sumSquares are shared across these steps.
 */
#include "FileRender.h"

#include "AudioDecoder.h"
#include "AudioEncoder.h"
#include "Automation.h"
#include "BlockPipe.h"
#include "BundleHost.h"
#include "DemoSignal.h"
#include "LoudnessMeter.h"
#include "RateConverter.h"
#include "ReadAhead.h"
#include "Renderer.h"
#include "TemporaryOutputs.h"

#include <cmath>
#include <iostream>
#include <unistd.h>

namespace
{
    // Used only when no input is given: the demo loop is built at --rate, or 44100 Hz, and lasts
    // --seconds, or 10 s.
    constexpr double demoRate = 44100.0, demoSeconds = 10.0;

    // Frames the input is read in: large enough that a file's reads and the rate conversion
    // cost little a sample, small enough that nothing grows with the file.
    constexpr int readFrames = 8192;

    // For example, 441000 samples at 44100 Hz give "10.00 s".
    juce::String secondsText (juce::int64 samples, double rate)
    {
        return juce::String ((double) samples / rate, 2) + " s";
    }

    // Non-finite values, such as the integrated loudness of silence, print as "-inf" instead of a
    // number.
    juce::String decibels (double db)
    {
        return std::isfinite (db) ? juce::String (db, 1) : juce::String ("-inf");
    }

    /** Samples waiting between the input's side of the chain and the plug-in. */
    class Fifo
    {
    public:
        // Starts with room for two reads, and push grows it when needed.
        explicit Fifo (int numChannels) : audio (numChannels, readFrames * 2) {}

        int size() const noexcept { return count; }

        // Compacts the waiting samples to the front before appending, so the buffer grows only
        // when the waiting samples plus the new ones exceed its size. For example, with 16384
        // slots, start at 8000 and 500 waiting, the 500 move to 0 and a push of 8192 fits without
        // growing. from must have at least as many channels as the Fifo.
        void push (const juce::AudioBuffer<float>& from, int numSamples)
        {
            if (start > 0)
            {
                for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                    memmove (audio.getWritePointer (channel), audio.getReadPointer (channel, start), sizeof (float) * (size_t) count);

                start = 0;
            }

            // setSize keeps the existing samples, so nothing waiting is lost when the buffer
            // grows.
            if (count + numSamples > audio.getNumSamples())
                audio.setSize (audio.getNumChannels(), count + numSamples, true, false, true);

            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                audio.copyFrom (channel, count, from, channel, 0, numSamples);

            count += numSamples;
        }

        int pop (juce::AudioBuffer<float>& into, int numSamples)
        {
            // Gives fewer than asked only when fewer are waiting, and 0 once the Fifo is empty.
            const auto n = juce::jmin (numSamples, count);

            for (int channel = 0; channel < into.getNumChannels(); ++channel)
                into.copyFrom (channel, 0, audio, channel, start, n);

            start += n;
            count -= n;
            return n;
        }

    private:
        juce::AudioBuffer<float> audio;
        int start = 0, count = 0;
    };

    /** The input's side of a pass: what the plug-in is fed, read from the input, its channels
        fitted to the plug-in's and converted to the plug-in's rate where they differ. */
    class InputSide
    {
    public:
        // Keeps references to readInput, framesRead and converter, so all three must outlive it,
        // as FileRender's members and renderPass's locals do.
        InputSide (const std::function<int (juce::AudioBuffer<float>&, int)>& readInput, juce::int64& framesRead, int inputChannels,
                   int numChannels, RateConverter& converter, bool convertsRate)
            : read (readInput),
              counted (framesRead),
              toPlugin (converter),
              converting (convertsRate),
              raw (inputChannels, readFrames),
              fitted (numChannels, readFrames),
              pending (numChannels)
        {}

        /** Up to n frames into the block; fewer only at the input's end. */
        int fill (juce::AudioBuffer<float>& block, int n)
        {
            // An input the plug-in takes as it is goes straight into the slot.
            if (! converting && raw.getNumChannels() == fitted.getNumChannels())
            {
                // Passthrough: the block is read into directly, with no Fifo. framesRead still
                // counts what was read, at the input's rate.
                const auto got = read (block, n);
                counted += got;
                return got;
            }

            // Each refill reads readFrames input frames. For example, with 512-frame blocks and
            // only channel fitting, one refill of 8192 serves sixteen fills. After the input ends,
            // no more refills happen.
            while (pending.size() < n && ! inputEnded)
                refill();

            // Past the input's end this returns fewer than n, and then 0, which is how the
            // plug-in's side learns that the input is over.
            return pending.pop (block, n);
        }

    private:
        void refill()
        {
            // Counts raw input frames, at the input's rate, which padToExpectedLength later turns
            // into the output's length.
            const auto got = read (raw, readFrames);
            counted += got;

            if (got > 0)
            {
                // fit names whichever buffer holds the plug-in's channel layout: fitted after
                // conversion, or raw when the counts already match.
                const auto fitting = raw.getNumChannels() != fitted.getNumChannels();
                const auto& fit = fitting ? fitted : raw;

                if (fitting)
                    Renderer::fitChannelsInto (raw, fitted, got);

                if (converting)
                    pending.push (converted, toPlugin.process (fit, got, converted));
                else
                    pending.push (fit, got);
            }

            // A short read marks the end. The converter's flush then adds its remaining tail,
            // once, because inputEnded stops further refills.
            if (got < readFrames)
            {
                if (converting)
                    pending.push (converted, toPlugin.flush (converted));

                inputEnded = true;
            }
        }

        const std::function<int (juce::AudioBuffer<float>&, int)>& read;
        juce::int64& counted;
        RateConverter& toPlugin;
        const bool converting;
        juce::AudioBuffer<float> raw, fitted, converted;
        Fifo pending;
        bool inputEnded = false;
    };

} // namespace

FileRender::FileRender (const Plan& p, const juce::File& in, const juce::File& out)
    : plan (p), options (p.options), input (in), output (out)
{}

FileRender::~FileRender() = default;

// Returns 0 when ready. It returns 1 when the input cannot be opened or the plug-in cannot be
// loaded, and 2 when the settings are refused; in both failing cases summary holds the message.
int FileRender::open (std::unique_ptr<juce::AudioPluginInstance> given, juce::String& summary)
{
    juce::String error;
    const auto fail = [&summary, &error] (int status)
    {
        summary = error;
        return status;
    };

    // An empty File means no --input was given, so the built-in demo loop is rendered.
    if (input == juce::File())
    {
        inputRate = options.rate.value_or (demoRate);
        // The loop is held by shared_ptr, so every copy of readInput shares one buffer.
        auto loop = std::make_shared<juce::AudioBuffer<float>> (DemoSignal::createLoop (inputRate));
        // Always returns n and wraps around the loop's end, so the demo never ends and its length
        // comes only from the seconds set below. For example, with a 3000-sample loop at position
        // 2500 and n of 1000, it copies 500 samples, wraps to 0, copies 500 more and leaves
        // position at 500.
        readInput = [loop, position = 0] (juce::AudioBuffer<float>& into, int n) mutable
        {
            for (int filled = 0; filled < n;)
            {
                const auto chunk = juce::jmin (n - filled, loop->getNumSamples() - position);

                for (int channel = 0; channel < into.getNumChannels(); ++channel)
                    into.copyFrom (channel, filled, *loop, channel, position, chunk);

                filled += chunk;
                position = (position + chunk) % loop->getNumSamples();
            }

            return n;
        };
    }
    else
    {
        decoder = CommandLine::isPipe (input) ? AudioDecoder::openStandardInput (error) : AudioDecoder::open (input, notices, error);

        if (decoder == nullptr)
            return fail (1);

        inputRate = decoder->getSampleRate();
        inputChannels = decoder->getNumChannels();

        if (inputChannels > 2 && options.channels.value_or (2) == 2)
            notices.add (input.getFileName() + " has " + juce::String (inputChannels)
                         + " channels: rendering its first two (--channels 1 folds them all)");

        readInput = [this] (juce::AudioBuffer<float>& into, int n)
        {
            auto got = decoder->read (into, n);

            // A loop starts the file again where it ends, without a gap.
            if (got < n && options.loop && decoder->rewind())
            {
                // rest refers to into's own channel memory starting at frame got, so the second
                // read lands right after the first, without a copy.
                juce::AudioBuffer<float> rest (into.getArrayOfWritePointers(), into.getNumChannels(), got, n - got);
                got += decoder->read (rest, n - got);
            }

            return got;
        };
    }

    // Each rate defaults to the one before it: the output takes the input's rate, and the plug-in
    // takes the output's.
    outputRate = options.rate.value_or (inputRate);
    pluginRate = options.pluginRate.value_or (outputRate);
    numChannels = options.channels.value_or (juce::jmin (2, inputChannels));

    // The demo always has a length. A file has one only when --seconds is given.
    const auto seconds = input == juce::File() ? std::optional<double> (options.seconds.value_or (demoSeconds)) : options.seconds;

    if (seconds)
    {
        // The length in input frames. For example, 12.5 s at 44100 Hz gives 551250.
        const auto asked = (juce::int64) std::llround (*seconds * inputRate);

        // A length the decoder cannot tell (negative) skips this check, and so does --loop.
        if (decoder != nullptr && decoder->getLength() >= 0 && asked > decoder->getLength() && ! options.loop)
        {
            error = input.getFullPathName() + " is " + secondsText (decoder->getLength(), inputRate) + " long: --seconds "
                    + juce::String (*seconds) + " would loop it, add --loop to do that";
            return fail (2);
        }

        // Both lengths are at least one frame. For example, --seconds 0.001 at 44100 Hz gives
        // llround(44.1) = 44.
        pluginLimit = juce::jmax ((juce::int64) 1, (juce::int64) std::llround (*seconds * pluginRate));
        expectedOutput = juce::jmax ((juce::int64) 1, (juce::int64) std::llround (*seconds * outputRate));
    }
    else if (CommandLine::isPipe (output) && ! CommandLine::isPipe (input))
    {
        // A pipe's reader is told the length beforehand, when the input's header gives it: what
        // a file of the same render would hold.
        expectedOutput = lengthFromInputHeader();
    }

    // A given instance is used as it is. Otherwise one is loaded from plan.bundle at the plug-in's
    // rate and block size.
    instance = given != nullptr ? std::move (given) : BundleHost::load (plan.bundle, pluginRate, options.blockSize, error);

    if (instance == nullptr)
        return fail (1);

    // The job checked the output's name and bits before anything was opened.
    AudioEncoder::formatFor (output, options.bits, format, error);
    // The plug-in is prepared at its own rate, which may differ from both the input's and the
    // output's.
    settings.sampleRate = pluginRate;
    settings.blockSize = options.blockSize;
    settings.numChannels = numChannels;
    settings.rawValues = plan.values;

    if (! Renderer::prepare (*instance, settings, error))
        return fail (2);

    automation = std::make_unique<Automation>();

    // One automation lane for each --automate name, in the order given. A lane that is refused
    // ends open with status 2.
    for (const auto& name : options.automate.getAllKeys())
        if (! automation->addLane (*instance, name, options.automate[name], error))
            return fail (2);

    return 0;
}

// Scales the header's length to the output's rate. For example, 88200 frames at 44100 Hz become
// 96000 at 48000 Hz. There is no value without a decoder or with a length of 0 or below.
std::optional<juce::int64> FileRender::lengthFromInputHeader() const
{
    if (decoder == nullptr || decoder->getLength() <= 0)
        return std::nullopt;

    return (juce::int64) std::llround ((double) decoder->getLength() * outputRate / inputRate);
}

bool FileRender::writeWith (const juce::File& path, bool asFloat, const Pass& pass, juce::String& error) const
{
    // The measuring pass of --loudness writes a 32-bit float WAV whatever format was asked, so
    // scaling later loses nothing.
    const auto written = asFloat ? AudioEncoder::Format { false, 32 } : format;
    auto encoder =
        path == juce::File()
            ? AudioEncoder::createForStandardOutput (written, numChannels, outputRate, expectedOutput, error)
            : AudioEncoder::create (path, CommandLine::isPipe (output) ? juce::String ("a temporary file") : output.getFullPathName(),
                                    written, numChannels, outputRate, error);

    if (encoder == nullptr)
        return false;

    // finish runs only when the pass succeeded. An error the encoder recorded replaces the pass's
    // own message.
    const auto ok = pass (*encoder, error) && encoder->finish();

    if (encoder->error().isNotEmpty())
        error = encoder->error();

    return ok;
}

/** "rendering 42%", redrawn in place: only on a terminal, and only for a long single render. */
class FileRender::ProgressLine
{
public:
    // expected is held to at least 1, so update never divides by zero.
    ProgressLine (bool wanted, juce::int64 expectedFrames) : shown (wanted), expected (juce::jmax ((juce::int64) 1, expectedFrames)) {}

    void update (juce::int64 written)
    {
        if (! shown)
            return;

        // For example, 220500 frames written of 441000 give 50. Values above 100, which an
        // underestimated length can produce, are not drawn.
        const auto percent = (int) (100 * written / expected);

        if (percent != lastPercent && percent <= 100)
            std::cerr << "\rrendering " << percent << "%" << std::flush;

        lastPercent = percent;
    }

    void finish() const
    {
        if (shown)
            std::cerr << "\rrendering 100%\n";
    }

private:
    const bool shown;
    const juce::int64 expected;
    int lastPercent = -1;
};

bool FileRender::renderPass (AudioEncoder& encoder, juce::String& error)
{
    // A converter that is not needed is still built, with equal rates on both sides. It is checked
    // like the others and left out of the audio's path.
    const auto converting = RateConverter::isNeeded (inputRate, pluginRate);
    const auto convertingBack = RateConverter::isNeeded (pluginRate, outputRate);
    RateConverter toPlugin (inputRate, converting ? pluginRate : inputRate, numChannels);
    RateConverter toOutput (pluginRate, convertingBack ? outputRate : pluginRate, numChannels);

    if (! toPlugin.isReady() || ! toOutput.isReady())
    {
        error = toPlugin.isReady() ? toOutput.error() : toPlugin.error();
        return false;
    }

    std::unique_ptr<LoudnessMeter> loudness;

    // The meter runs at the output's rate on exactly the frames writeOut passes to the encoder.
    if (options.loudness)
        loudness = std::make_unique<LoudnessMeter> (numChannels, outputRate);

    // The input's side runs on a thread of its own, ahead of the plug-in.
    InputSide inputSide (readInput, framesRead, inputChannels, numChannels, toPlugin, converting);
    ReadAhead ahead (numChannels, [&inputSide] (juce::AudioBuffer<float>& block, int n) { return inputSide.fill (block, n); });
    const auto source = [&ahead] (juce::AudioBuffer<float>& block, int n) { return ahead.read (block, n); };

    // Falls back to the input header's length, then to 0. A length of 0 turns the progress line
    // off, since it falls under the 20-second threshold.
    const auto expectedForProgress = expectedOutput.value_or (lengthFromInputHeader().value_or (0));
    ProgressLine progress (! plan.batch && (double) expectedForProgress / outputRate >= 20.0 && ::isatty (STDERR_FILENO) != 0,
                           expectedForProgress);
    const auto write = [&] (const juce::AudioBuffer<float>& audio, int n)
    { return writeOut (encoder, loudness.get(), progress, audio, n); };

    // The output's side runs on a thread of its own.
    juce::AudioBuffer<float> outBlock;
    // The consumer converts each block back into outBlock when the rates differ. toOutput and
    // outBlock are touched here only after pipe.finish has returned.
    BlockPipe pipe (numChannels, [&] (const juce::AudioBuffer<float>& block, int n)
                    { return convertingBack ? write (outBlock, toOutput.process (block, n, outBlock)) : write (block, n); });
    const auto sink = [&pipe] (const juce::AudioBuffer<float>& block, int n) { return pipe.push (block, n); };

    // Without a length the limit is -1.
    const auto rendered = Renderer::renderInto (*instance, settings, automation->isEmpty() ? nullptr : automation.get(), source, sink,
                                                pluginLimit.value_or (-1), error);

    // finish is evaluated first, so the pipe is always finished before returning, even when the
    // render itself failed.
    if (! pipe.finish() || ! rendered)
        return false;

    ahead.stop(); // the frames it read are counted from here on

    // The converter's tail is written only now, after finish, because before that the pipe's
    // consumer could still be using toOutput and outBlock.
    if (convertingBack && ! write (outBlock, toOutput.flush (outBlock)))
        return false;

    // Without this, the converters' latency and a short input could leave the output shorter than
    // the input's length at the output's rate.
    if (! padToExpectedLength (write))
        return false;

    progress.finish();

    if (loudness != nullptr)
    {
        // The loudness and true peak of the render before any scaling. render derives the gain
        // from them.
        loudnessBefore = loudness->integratedLufs();
        truePeakBefore = loudness->truePeakDb();
    }

    // Converter errors found during the pass fail it here, after everything has been written.
    if (! toPlugin.error().isEmpty() || ! toOutput.error().isEmpty())
    {
        error = toPlugin.error() + toOutput.error();
        return false;
    }

    return true;
}

// Cuts writes at expectedOutput. For example, with 441000 expected and 440800 written, a 512-frame
// block writes only 200, and later blocks write nothing. Each written frame is measured, metered,
// counted and then encoded.
bool FileRender::writeOut (AudioEncoder& encoder, LoudnessMeter* loudness, ProgressLine& progress, const juce::AudioBuffer<float>& audio,
                           int n)
{
    if (expectedOutput)
        n = (int) juce::jmin ((juce::int64) n, *expectedOutput - framesWritten);

    if (n <= 0)
        return true;

    measureLevels (audio, n);

    if (loudness != nullptr)
        loudness->add (audio, n);

    framesWritten += n;
    progress.update (framesWritten);
    return encoder.write (audio, n);
}

bool FileRender::padToExpectedLength (const std::function<bool (const juce::AudioBuffer<float>&, int)>& write)
{
    // The output is as long as the input (or --seconds) at the output's rate, to the sample.
    const auto expected = expectedOutput.value_or ((juce::int64) std::llround ((double) framesRead * outputRate / inputRate));
    expectedOutput = expected;
    juce::AudioBuffer<float> silence (numChannels, readFrames);
    silence.clear();

    while (framesWritten < expected)
        if (! write (silence, (int) juce::jmin ((juce::int64) readFrames, expected - framesWritten)))
            return false;

    return true;
}

// Copies the measured float file into the final encoder with gain applied. peak and sumSquares
// restart from zero so the summary describes the scaled output, while framesWritten keeps its
// count from the first pass.
bool FileRender::scalePass (const juce::File& measured, AudioEncoder& encoder, float gain, juce::String& error)
{
    juce::StringArray ignored;
    auto rendered = AudioDecoder::open (measured, ignored, error);

    if (rendered == nullptr)
        return false;

    juce::AudioBuffer<float> block (numChannels, readFrames);
    peak = 0.0f;
    sumSquares = 0.0;

    for (int n; (n = rendered->read (block, readFrames)) > 0;)
    {
        block.applyGain (0, n, gain);
        measureLevels (block, n);

        if (! encoder.write (block, n))
            return false;
    }

    return true;
}

// Returns 0 with a summary of what was written, or 1 with the error as the summary.
int FileRender::render (juce::String& summary)
{
    juce::String error;
    const auto toPipe = CommandLine::isPipe (output);
    auto ok = true;

    {
        // The final file is written beside the target and renamed onto it only once complete.
        std::optional<juce::TemporaryFile> final;
        std::optional<TemporaryOutputs::Registration> finalOnList;

        if (! toPipe)
        {
            // A hidden temporary beside output, registered with TemporaryOutputs for as long as
            // this block runs.
            final.emplace (output, juce::TemporaryFile::useHiddenFile);
            finalOnList.emplace (final->getFile());
        }

        // An empty target makes writeWith encode straight to standard output.
        const auto target = toPipe ? juce::File() : final->getFile();
        const Pass throughThePlugIn = [this] (AudioEncoder& encoder, juce::String& why) { return renderPass (encoder, why); };

        if (! options.loudness)
            ok = writeWith (target, false, throughThePlugIn, error);
        else
        {
            // Pass one: the render as floats, measured; pass two: scaled into the output's format.
            juce::TemporaryFile measured (toPipe ? juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("render.wav")
                                                 : output.withFileExtension (".wav"),
                                          juce::TemporaryFile::useHiddenFile);
            TemporaryOutputs::Registration measuredOnList (measured.getFile());
            ok = writeWith (measured.getFile(), true, throughThePlugIn, error);

            if (ok)
            {
                if (std::isfinite (loudnessBefore))
                    loudnessGainDb =
                        LoudnessMeter::gainFor (loudnessBefore, truePeakBefore, *options.loudness, options.truePeak, limitedByPeak);
                else
                    notices.add (describeOutput() + " is silent: --loudness left it as rendered");

                // A gain in decibels at or below -400 turns into a factor of 0.
                const auto gain = (float) juce::Decibels::decibelsToGain (loudnessGainDb, -400.0);
                ok = writeWith (
                    target, false,
                    [&] (AudioEncoder& encoder, juce::String& why) { return scalePass (measured.getFile(), encoder, gain, why); }, error);
            }
        }

        // The rename happens only after every pass succeeded. On failure the TemporaryFile deletes
        // its file when this block ends, and the target is left as it was.
        if (ok && final && ! final->overwriteTargetFileWithTemporary())
        {
            error = "cannot write " + output.getFullPathName() + ": the finished render could not be renamed onto it";
            ok = false;
        }
    }

    done = true;

    if (! ok)
    {
        summary = error;
        return 1;
    }

    // The number of samples over all channels, at least 1. For example, 1 s of stereo at 48000 Hz
    // gives 96000, and the rms is sqrt(sumSquares / 96000).
    const auto count = (double) juce::jmax ((juce::int64) 1, framesWritten * numChannels);
    summary = "wrote " + describeOutput() + ": " + secondsText (framesWritten, outputRate) + " at " + juce::String (outputRate) + " Hz, "
              + juce::String (numChannels) + (numChannels == 1 ? " channel, " : " channels, ") + (format.flac ? "FLAC " : "WAV ")
              + (format.bits == 32 ? "32-bit float" : juce::String (format.bits) + "-bit") + ", peak "
              + decibels (juce::Decibels::gainToDecibels ((double) peak, -200.0)) + " dBFS, rms "
              + decibels (juce::Decibels::gainToDecibels (std::sqrt (sumSquares / count), -200.0)) + " dBFS";

    // The plug-in's rate is mentioned only when it differs from the output's.
    if (RateConverter::isNeeded (pluginRate, outputRate))
        summary << ", the plug-in at " << juce::String (pluginRate) << " Hz";

    if (options.loudness)
        summary << ", loudness " << decibels (loudnessBefore) << " -> " << decibels (loudnessBefore + loudnessGainDb) << " LUFS, true peak "
                << decibels (truePeakBefore + loudnessGainDb) << " dBTP"
                << (limitedByPeak ? " (held under the " + juce::String (options.truePeak, 1) + " dBTP ceiling: quieter than asked)" : "");

    return 0;
}

// Adds to the members peak and sumSquares across calls, and scalePass resets them before its pass.
// For example, with numSamples of 10 the four-wide loop covers frames 0 to 7, and the tail loop,
// starting at 10 & ~3 = 8, covers 8 and 9.
void FileRender::measureLevels (const juce::AudioBuffer<float>& audio, int numSamples)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* samples = audio.getReadPointer (channel);
        float sums[4] = {}; // four running sums, which the compiler keeps in one vector register

        peak = juce::jmax (peak, audio.getMagnitude (channel, 0, numSamples));

        for (int i = 0; i + 4 <= numSamples; i += 4)
            for (int k = 0; k < 4; ++k)
                sums[k] += samples[i + k] * samples[i + k];

        for (int i = numSamples & ~3; i < numSamples; ++i)
            sums[0] += samples[i] * samples[i];

        // Each block's float partial sums are added into a double, so the running total keeps its
        // precision over long renders.
        sumSquares += (double) sums[0] + sums[1] + sums[2] + sums[3];
    }
}

juce::String FileRender::describeOutput() const
{
    // Standard output is named in words, because the "-" path would not tell the reader where the
    // audio went.
    return CommandLine::isPipe (output) ? juce::String ("standard output") : output.getFullPathName();
}
