/*
 * Runs the render verb: validates the whole command line first, then renders each input through a
 * freshly loaded plug-in instance into its own output file. run calls checkCommandLine, which
 * builds the input/output target list, checks every output path and format, and loads a probe
 * instance to try the preset, --set values and automation. It then calls renderOne per target and
 * finally draws the optional spectrogram of the single output. batch, targets, values and
 * presetFile are filled while checking and read while rendering, so checkCommandLine must run
 * before renderOne. A batch keeps going past a failed file and reports the worst status.
 */
#include "RenderJob.h"

#include "AudioEncoder.h"
#include "AudioFiles.h"
#include "Automation.h"
#include "BundleHost.h"
#include "DemoSignal.h"
#include "FactoryPresets.h"
#include "Renderer.h"
#include "Resampler.h"
#include "SafeOutputFile.h"
#include "StationGuide.h"
#include "VstPresetFile.h"
#include "engine/StationTable.h"

#include <cmath>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Used when no input is given, and as the probe instance's rate in checkParameters.
    constexpr double demoRate = 44100.0, demoSeconds = 10.0;

    // Compared with the lowercased extension, so a folder's "Take.WAV" is picked up.
    const juce::StringArray audioExtensions { ".wav", ".wave", ".aif", ".aiff", ".flac", ".ogg", ".mp3" };

    /** Two paths that name the same file, even through links. */
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        if (a == b)
            return true;

        struct stat sa
        {
        }, sb {};
        // A file that does not exist yet cannot be stat'ed, so a new output compares as different.
        // Otherwise equal device and inode numbers mean one file reached through a symlink or hard
        // link.
        return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
               && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    juce::String secondsText (juce::int64 samples, double rate)
    {
        // Two decimals: 96000 samples at 48000 Hz reads "2.00 s".
        return juce::String ((double) samples / rate, 2) + " s";
    }

    /** Peak and RMS of everything the sink saw. */
    struct LevelMeter
    {
        float peak = 0.0f;
        // Squares are summed in double, so a long render keeps small samples that float rounding
        // would lose. count covers all channels, so rms is taken over every channel together.
        double sumSquares = 0.0;
        juce::int64 count = 0;

        // Only the first n samples of each channel are read, so a partly filled block is measured
        // by what it holds.
        void add (const juce::AudioBuffer<float>& block, int n)
        {
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = block.getSample (channel, i);
                    peak = juce::jmax (peak, std::abs (x));
                    sumSquares += (double) x * x;
                }

            count += (juce::int64) n * block.getNumChannels();
        }

        juce::String text() const
        {
            // An empty meter gives rms 0. gainToDecibels floors silence at -200, so an all-zero
            // render reads "peak -200.0 dBFS, rms -200.0 dBFS".
            const auto rms = count > 0 ? std::sqrt (sumSquares / (double) count) : 0.0;
            return "peak " + juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 1) + " dBFS, rms "
                   + juce::String (juce::Decibels::gainToDecibels ((float) rms, -200.0f), 1) + " dBFS";
        }
    };
} // namespace

RenderJob::RenderJob (const CommandLine::Options& o, const juce::File& b, const juce::String& p) : options (o), bundle (b), program (p) {}

void RenderJob::warn (const juce::String& message) const
{
    // Warnings go to stderr with the program's name, keeping stdout for the summary lines.
    std::cerr << program << ": warning: " << message << "\n";
}

bool RenderJob::checkOutputPath (const juce::File& output, juce::String& error) const
{
    // error must be empty on entry, since any text in it counts as failure. In a batch the
    // output's folder is outputDir, which run creates later, so a missing outputDir passes here;
    // collectTargets has already checked its parent.
    if (output.isDirectory())
        error = "--output " + output.getFullPathName() + " is a folder: name the file to write in it (for example "
                + output.getChildFile ("out.wav").getFullPathName() + ")";
    else if (! output.getParentDirectory().isDirectory() && ! (batch && output.getParentDirectory() == options.outputDir))
        error = "the folder of --output " + output.getFullPathName() + " does not exist";

    // Only the first clash is reported, because the isEmpty test keeps a later one from
    // overwriting it.
    for (const auto& input : options.inputs)
        if (error.isEmpty() && sameFile (input, output))
            error = "--output " + output.getFullPathName() + " is an input: the renderer never writes over its input";

    return error.isEmpty();
}

// A folder input contributes its top-level audio files, sorted, with hidden files skipped. A plain
// input is kept without being checked here. Any folder, several inputs or an --output-dir makes
// the job a batch.
bool RenderJob::collectTargets (juce::String& error)
{
    juce::Array<juce::File> inputs;

    for (const auto& input : options.inputs)
    {
        if (! input.isDirectory())
        {
            inputs.add (input);
            continue;
        }

        auto found = input.findChildFiles (juce::File::findFiles, false);
        // Sorting gives a stable order for rendering and for the "[i/n]" lines run prints.
        found.sort();
        const auto before = inputs.size();

        for (const auto& file : found)
            if (audioExtensions.contains (file.getFileExtension().toLowerCase()) && ! file.getFileName().startsWithChar ('.'))
                inputs.add (file);

        // A folder that adds no file is refused outright rather than skipped silently.
        if (inputs.size() == before)
        {
            error =
                "--input " + input.getFullPathName() + " is a folder with no audio files (" + audioExtensions.joinIntoString (" ") + ")";
            return false;
        }

        batch = true;
    }

    // A single --input file with --output-dir is still a batch, so it is written as DIR/name.wav.
    batch = batch || inputs.size() > 1 || options.outputDir != juce::File();

    if (! batch)
    {
        if (options.output == juce::File())
        {
            error = "render needs --output FILE.wav|FILE.flac (or --output-dir DIR for a batch)";
            return false;
        }

        // With no --input, the single target has an empty input file, which renderOne takes as a
        // request for the demo loop.
        targets.push_back ({ inputs.isEmpty() ? juce::File() : inputs[0], options.output });
        return true;
    }

    // Checked in order, and the first that applies sets the message. A batch accepts only
    // --output-dir and at least one input, and needs that folder or its parent to exist.
    if (options.output != juce::File())
        error = "--output names one file: with several inputs give --output-dir DIR instead";
    else if (options.outputDir == juce::File())
        error = "several inputs need --output-dir DIR";
    else if (options.outputDir.existsAsFile())
        error = "--output-dir " + options.outputDir.getFullPathName() + " is a file, not a folder";
    else if (! options.outputDir.isDirectory() && ! options.outputDir.getParentDirectory().isDirectory())
        error = "the folder of --output-dir " + options.outputDir.getFullPathName() + " does not exist";
    else if (inputs.isEmpty())
        error = "--output-dir renders inputs: give --input FILE or --input DIR";
    else if (options.spectrogram != juce::File())
        error = "--spectrogram draws one render: it does not take a batch";

    if (error.isNotEmpty())
        return false;

    juce::StringArray names;

    for (const auto& input : inputs)
    {
        // Each output takes its input's base name and the --format extension. With --format wav,
        // "a.wav" and "a.flac" in one batch would both become a.wav; the names list refuses that
        // before anything is written.
        const auto output = options.outputDir.getChildFile (input.getFileNameWithoutExtension() + "." + options.outputFormat);

        if (names.contains (output.getFileName()))
        {
            error = "two inputs would both be written to " + output.getFullPathName();
            return false;
        }

        names.add (output.getFileName());
        targets.push_back ({ input, output });
    }

    return true;
}

// Fills presetFile and values, which renderOne later gives to every instance. It then applies
// them, and builds the automation lanes, on a probe instance, so a bad name or value becomes a
// command-line refusal. The probe is released on return.
bool RenderJob::checkParameters (juce::String& error)
{
    if (options.preset.isNotEmpty())
    {
        const auto* preset = FactoryPresets::find (options.preset);

        if (preset == nullptr)
        {
            error = "--preset takes one of " + FactoryPresets::names() + ", got \"" + options.preset + "\"";
            return false;
        }

        // The preset becomes preset-file bytes once, and every target reuses them.
        presetFile = VstPresetFile::write (FactoryPresets::stateChunk (*preset));
    }

    if (options.station.isNotEmpty())
    {
        const auto k = StationGuide::find (options.station);

        if (k < 0)
        {
            error = "--station takes " + StationGuide::names() + " (any case), got \"" + options.station + "\"";
            return false;
        }

        // A station becomes a dial value, its position written with three decimals, and is applied
        // like a --set. Giving both it and --set dial is refused below.
        values.set ("dial", juce::String (stationTable[(size_t) k].position, 3));
    }

    for (const auto& name : options.sets.getAllKeys())
        values.set (name, options.sets[name]);

    // A probe instance checks every name and value before anything is read or written.
    juce::String loadError;
    auto probe = BundleHost::load (bundle, demoRate, options.blockSize, loadError);

    if (probe == nullptr)
    {
        error = loadError;
        return false;
    }

    // This conflict is checked after the probe loads, so a bundle that fails to load is reported
    // first.
    if (options.station.isNotEmpty() && options.sets.containsKey ("dial"))
    {
        error = "--station and --set dial both set the dial: give one";
        return false;
    }

    // The preset is applied before the --set values, so a single --set overrides that value of the
    // preset.
    if ((! presetFile.isEmpty() && ! Renderer::loadPreset (*probe, presetFile, error))
        || ! BundleHost::setAllFromText (*probe, values, error))
        return false;

    // These lanes exist only to validate the --automate text against the probe; renderOne builds
    // its own.
    Automation lanes;

    for (const auto& name : options.automate.getAllKeys())
        if (! lanes.addLane (*probe, name, options.automate[name], error))
            return false;

    return true;
}

// Targets come first, because the output checks and the batch flag depend on them. The spectrogram
// and --loop checks follow, and the parameter checks that need the plug-in loaded come last.
bool RenderJob::checkCommandLine (juce::String& error)
{
    if (! collectTargets (error))
        return false;

    for (const auto& target : targets)
    {
        AudioEncoder::Format format;

        // formatFor checks each output's extension against --bits here; renderOne later relies on
        // this having passed.
        if (! checkOutputPath (target.output, error) || ! AudioEncoder::formatFor (target.output, options.bits, format, error))
            return false;
    }

    if (options.spectrogram != juce::File())
    {
        const auto& png = options.spectrogram;

        // The .png test ignores case. The comparison with options.output matters only outside a
        // batch, since a batch refuses --spectrogram.
        if (png.getFileExtension().toLowerCase() != ".png")
            error = "--spectrogram " + png.getFullPathName() + ": the spectrogram is a .png file";
        else if (png.isDirectory())
            error = "--spectrogram " + png.getFullPathName() + " is a folder";
        else if (! png.getParentDirectory().isDirectory())
            error = "the folder of --spectrogram " + png.getFullPathName() + " does not exist";
        else if (sameFile (png, options.output))
            error = "--spectrogram is the same file as --output";

        for (const auto& input : options.inputs)
            if (error.isEmpty() && sameFile (png, input))
                error = "--spectrogram " + png.getFullPathName() + " is an input: the renderer never writes over its input";

        if (error.isNotEmpty())
            return false;
    }

    // --loop without --seconds has no length to loop to, so it is refused rather than ignored.
    if (options.loop && ! options.seconds)
    {
        error = "--loop loops the input up to --seconds: give --seconds too";
        return false;
    }

    return checkParameters (error);
}

// Renders one target on its own instance. It returns 0; 1 when a file cannot be read, loaded or
// written; or 2 for a length or size the command line should not have asked for. summary receives
// the success line or the error, and reportFailure copies whatever message the failing call left
// in error.
int RenderJob::renderOne (const Target& target, juce::String& summary)
{
    // Starts at --rate, or 44100 for the demo; with an input file it becomes --rate or the file's
    // own rate.
    auto rate = options.rate.value_or (demoRate);
    juce::AudioBuffer<float> input;
    juce::String error;
    const auto reportFailure = [&] (int status)
    {
        summary = error;
        return status;
    };

    if (target.input != juce::File())
    {
        AudioFiles::Audio audio;
        juce::StringArray warnings;

        if (! AudioFiles::read (target.input, audio, warnings, error))
            return reportFailure (1);

        for (const auto& warning : warnings)
            warn (warning);

        rate = options.rate.value_or (audio.sampleRate);
        // The audio is converted from the file's rate to the render rate before the plug-in sees
        // it.
        input = Resampler().convert (std::move (audio.samples), audio.sampleRate, rate);

        // The warning is given only when the output is stereo; with --channels 1 every channel is
        // folded and nothing is dropped.
        if (input.getNumChannels() > 2 && options.channels.value_or (2) == 2)
            warn (target.input.getFileName() + " has " + juce::String (input.getNumChannels())
                  + " channels: rendering its first two (--channels 1 folds them all)");
    }
    else
        input = DemoSignal::createLoop (rate);

    Renderer::Settings settings;
    settings.sampleRate = rate;
    settings.blockSize = options.blockSize;
    // The demo defaults to stereo. A file defaults to its own channel count capped at 2, so a
    // 6-channel file renders 2 and a mono file 1.
    settings.numChannels = options.channels.value_or (target.input == juce::File() ? 2 : juce::jmin (2, input.getNumChannels()));
    settings.rawValues = values;
    if (! presetFile.isEmpty()) // the framework's copy of an empty block hands memcpy a null pointer
        settings.presetFile = presetFile;

    auto total = (juce::int64) input.getNumSamples();

    // The demo runs for --seconds or 10 s. A file runs its own length unless --seconds shortens it
    // or, with --loop, extends it. A 5 s file at 48000 Hz has 240000 samples; --seconds 8 asks for
    // 384000, so without --loop it is refused with status 2.
    if (target.input == juce::File())
        total = (juce::int64) std::llround (options.seconds.value_or (demoSeconds) * rate);
    else if (options.seconds)
    {
        const auto asked = (juce::int64) std::llround (*options.seconds * rate);

        if (asked > total && ! options.loop)
        {
            error = target.input.getFullPathName() + " is " + secondsText (total, rate) + " long: --seconds "
                    + juce::String (*options.seconds) + " would loop it, add --loop to do that";
            return reportFailure (2);
        }

        total = juce::jmax ((juce::int64) 1, asked);
    }

    AudioEncoder::Format format;
    // The result is ignored because checkCommandLine has already run formatFor on every output.
    AudioEncoder::formatFor (target.output, options.bits, format, error);

    // A WAV's size fields are 32 bits. 24-bit stereo takes 6 bytes a frame, so at 48 kHz this
    // limit is reached after about 4.1 hours.
    if (! format.flac && total * settings.numChannels * (format.bits / 8) > 0xfffffff0LL)
    {
        error = target.output.getFullPathName() + " would be larger than a WAV file can be (4 GB): write .flac or fewer --bits";
        return reportFailure (2);
    }

    // Each target gets a fresh instance at its own rate, so no plug-in state carries from one
    // render to the next.
    auto instance = BundleHost::load (bundle, rate, options.blockSize, error);

    if (instance == nullptr)
        return reportFailure (1);

    Automation automation;

    // addLane's result is ignored because the probe in checkParameters has already accepted every
    // lane.
    for (const auto& name : options.automate.getAllKeys())
        automation.addLane (*instance, name, options.automate[name], error);

    // The output is opened only after every refusal above, and becomes final only through commit
    // below.
    SafeOutputFile file (target.output);

    if (! file.openedOk())
    {
        error = file.error();
        return reportFailure (1);
    }

    AudioEncoder encoder (file, format, settings.numChannels, rate);
    LevelMeter meter;
    // Meters each block before encoding it. A false return tells renderInto that the encoder or
    // the file failed.
    const auto sink = [&] (const juce::AudioBuffer<float>& block, int n)
    {
        meter.add (block, n);
        return encoder.write (block, n) && ! file.failed();
    };

    // A percentage redrawn in place only makes sense on a terminal.
    const auto showProgress = ! batch && (double) total / rate >= 20.0 && ::isatty (STDERR_FILENO) != 0;
    // -1 makes the first call print 0%. Progress shows only for a single render of at least 20 s.
    auto shownPercent = -1;
    const auto progress = [showProgress, &shownPercent] (double done)
    {
        // Truncated to whole percents, so the line is redrawn at most once per percent. The
        // newline at done >= 1.0 lets later output start on a fresh line.
        const auto percent = (int) (done * 100.0);

        if (showProgress && percent != shownPercent)
            std::cerr << "\rrendering " << percent << "%" << (done >= 1.0 ? "\n" : "") << std::flush;

        shownPercent = percent;
    };

    const auto rendered =
        Renderer::renderInto (*instance, input, total, settings, automation.isEmpty() ? nullptr : &automation, sink, error, progress);

    // Short-circuiting runs finish and commit only after the steps before them succeed. When the
    // file reports an error, its message replaces the render's.
    if (! rendered || ! encoder.finish() || ! file.commit())
    {
        error = file.failed() ? file.error() : error;
        return reportFailure (1);
    }

    // For example: "wrote /x/out.wav: 10.00 s at 44100 Hz, 2 channels, WAV 24-bit, peak -3.1 dBFS,
    // rms -18.4 dBFS".
    summary = "wrote " + target.output.getFullPathName() + ": " + secondsText (total, rate) + " at " + juce::String (rate) + " Hz, "
              + juce::String (settings.numChannels) + (settings.numChannels == 1 ? " channel, " : " channels, ")
              + (format.flac ? "FLAC " : "WAV ") + (format.bits == 32 ? "32-bit float" : juce::String (format.bits) + "-bit") + ", "
              + meter.text();
    return 0;
}

bool RenderJob::drawSpectrogram (const juce::File& audio, juce::String& error) const
{
    const auto& png = options.spectrogram;
    // sox writes to a hidden ".name.partial.png" beside the target, and the file is renamed into
    // place only on success, so a failed run leaves no half-written picture at the requested path.
    const auto partial = png.getSiblingFile ("." + png.getFileNameWithoutExtension() + ".partial.png");
    juce::ChildProcess sox;
    // remix 1 keeps only the first channel. The picture is 1200 pixels wide and 513 high with a
    // 100 dB range, and is titled with the audio file's name.
    const juce::StringArray command { "sox", audio.getFullPathName(),
                                      "-n",  "remix",
                                      "1",   "spectrogram",
                                      "-x",  "1200",
                                      "-y",  "513",
                                      "-z",  "100",
                                      "-t",  audio.getFileName(),
                                      "-o",  partial.getFullPathName() };

    if (! sox.start (command))
        error = "cannot draw the spectrogram: sox did not start (is sox installed?)";
    else
    {
        // readAllProcessOutput returns once sox's output ends, and that text becomes the error
        // message when sox fails.
        const auto said = sox.readAllProcessOutput().trim();

        if (sox.getExitCode() != 0 || ! partial.existsAsFile())
            error = "cannot draw the spectrogram " + png.getFullPathName() + ": " + (said.isEmpty() ? "sox failed" : said);
        else if (std::rename (partial.getFullPathName().toRawUTF8(), png.getFullPathName().toRawUTF8()) != 0)
            error = "cannot write " + png.getFullPathName() + ": " + juce::String (std::strerror (errno));
    }

    // Runs on every path, so a partial file from a failed or successful-but-unrenamed run is
    // removed.
    partial.deleteFile();
    return error.isEmpty();
}

// A refused command line gives 2 and an uncreatable batch folder gives 1. Otherwise the result is
// the worst status from renderOne, so one failed file in a batch makes the run fail while the
// other files are still written.
int RenderJob::run()
{
    juce::String error;

    if (! checkCommandLine (error))
    {
        std::cerr << program << " render: " << error << "\n";
        return 2;
    }

    // The batch folder is created only after every check passes; collectTargets ensured its parent
    // exists.
    if (batch && ! options.outputDir.isDirectory() && ! options.outputDir.createDirectory())
    {
        std::cerr << program << " render: cannot create the folder " << options.outputDir.getFullPathName() << "\n";
        return 1;
    }

    auto worst = 0;
    auto done = 0;

    for (size_t i = 0; i < targets.size(); ++i)
    {
        juce::String summary;
        const auto status = renderOne (targets[i], summary);
        // In a batch each line is prefixed like "[2/5] ".
        const auto prefix = batch ? "[" + juce::String ((int) i + 1) + "/" + juce::String ((int) targets.size()) + "] " : juce::String();

        if (status == 0)
        {
            std::cout << prefix << summary << "\n";
            ++done;
        }
        else
            std::cerr << prefix << program << " render: " << summary << (batch ? " (skipped)" : "") << "\n";

        worst = juce::jmax (worst, status);
    }

    if (batch)
        std::cout << "rendered " << done << " of " << targets.size() << " files" << (done < (int) targets.size() ? ", some failed" : "")
                  << " into " << options.outputDir.getFullPathName() << "\n";

    // Drawn only when every render succeeded. Batches refuse --spectrogram, so targets.front() is
    // the only output.
    if (worst == 0 && options.spectrogram != juce::File())
    {
        if (! drawSpectrogram (targets.front().output, error))
        {
            std::cerr << program << " render: " << error << "\n";
            return 1;
        }

        std::cout << "wrote " << options.spectrogram.getFullPathName() << "\n";
    }

    return worst;
}
