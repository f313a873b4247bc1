/*
 * Runs the render command in two stages. run first checks the whole command line: pipes, then the
 * target list, each output's path and format, the spectrogram path, and last the parameter values
 * on a probe instance. Only then does it create the batch folder and hand the targets to
 * renderAll. renderAll keeps up to the job count of FileRender objects going, opening each on the
 * calling thread and rendering each on a std::thread of its own, and polls them between short
 * turns of the message loop. report prints each result and counts successes in done, which run
 * uses for the batch summary.
 */
#include "RenderJob.h"

#include "AudioEncoder.h"
#include "Automation.h"
#include "BundleHost.h"
#include "FactoryPresets.h"
#include "ReadableAudio.h"
#include "StationGuide.h"
#include "engine/StationTable.h"

#include <cmath>
#include <iostream>
#include <sys/stat.h>
#include <thread>

namespace
{
    /** Two paths that name the same file, even through links. */
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        // Equal paths need no stat; otherwise both must exist and share device and inode, so a
        // hard or symbolic link to an input is caught, while a path that does not exist yet is
        // never the same file as anything.
        if (a == b)
            return true;

        struct stat sa
        {
        }, sb {};
        return ::stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &sb) == 0
               && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    /** Whether a program of that name is in one of the PATH's folders. */
    bool isOnPath (const juce::String& name)
    {
        // The separator follows the platform's path separator: a semicolon where paths use
        // backslashes, a colon elsewhere.
        const auto separator = juce::File::getSeparatorChar() == '\\' ? ";" : ":";

        // Empty and relative PATH entries are passed over; each folder is tried for the bare name
        // and the name with .exe, so "sox" is found either way.
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), separator, {}))
            for (const auto& candidate : { name, name + ".exe" })
                if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder)
                    && juce::File (folder).getChildFile (candidate).existsAsFile())
                    return true;

        return false;
    }
} // namespace

RenderJob::RenderJob (const CommandLine::Options& o, const juce::File& b, const juce::String& p) : program (p)
{
    plan.options = o;
    plan.bundle = b;
}

bool RenderJob::checkOutputPath (const juce::File& output, juce::String& error) const
{
    // In a batch the output folder may not exist yet, because run creates it only after every
    // check has passed.
    if (output.isDirectory())
        error = "--output " + output.getFullPathName() + " is a folder: name the file to write in it (for example "
                + output.getChildFile ("out.wav").getFullPathName() + ")";
    else if (! output.getParentDirectory().isDirectory() && ! (plan.batch && output.getParentDirectory() == plan.options.outputDir))
        error = "the folder of --output " + output.getFullPathName() + " does not exist";

    // The error.isEmpty() test keeps the first message: once a folder error is set, the input
    // comparison adds nothing.
    for (const auto& input : plan.options.inputs)
        if (error.isEmpty() && sameFile (input, output))
            error = "--output " + output.getFullPathName() + " is an input: the renderer never writes over its input";

    return error.isEmpty();
}

bool RenderJob::collectTargets (juce::String& error)
{
    // The expanded list: files as given, each folder replaced by the audio files in it.
    juce::Array<juce::File> inputs;

    for (const auto& input : plan.options.inputs)
    {
        if (! input.isDirectory())
        {
            inputs.add (input);
            continue;
        }

        // Listing is not recursive, and sorting gives a batch a fixed order whatever order the
        // file system returns.
        auto found = input.findChildFiles (juce::File::findFiles, false);
        found.sort();
        const auto before = inputs.size();

        // The extension is lowered before the lookup, so "TAKE.WAV" counts; hidden dot files are
        // left out.
        for (const auto& file : found)
            if (ReadableAudio::extensions().contains (file.getFileExtension().toLowerCase()) && ! file.getFileName().startsWithChar ('.'))
                inputs.add (file);

        // A folder that yields no file is refused rather than becoming an empty batch.
        if (inputs.size() == before)
        {
            error = "--input " + input.getFullPathName() + " is a folder with no audio files ("
                    + ReadableAudio::extensions().joinIntoString (" ") + ")";
            return false;
        }

        // Any folder input makes a batch, even one holding a single file.
        plan.batch = true;
    }

    // A batch also comes from several inputs or from --output-dir alone: one file with
    // --output-dir is a batch of one, written into the folder.
    plan.batch = plan.batch || inputs.size() > 1 || plan.options.outputDir != juce::File();

    if (! plan.batch)
    {
        if (plan.options.output == juce::File())
        {
            error = "render needs --output FILE.wav|FILE.flac (or --output-dir DIR for a batch)";
            return false;
        }

        // With no input the target's input is an empty File, which Target marks as the demo loop.
        targets.push_back ({ inputs.isEmpty() ? juce::File() : inputs[0], plan.options.output });
        return true;
    }

    // Checked in order, and the first that applies is the one reported.
    if (plan.options.output != juce::File())
        error = "--output names one file: with several inputs give --output-dir DIR instead";
    else if (plan.options.outputDir == juce::File())
        error = "several inputs need --output-dir DIR";
    else if (plan.options.outputDir.existsAsFile())
        error = "--output-dir " + plan.options.outputDir.getFullPathName() + " is a file, not a folder";
    else if (! plan.options.outputDir.isDirectory() && ! plan.options.outputDir.getParentDirectory().isDirectory())
        error = "the folder of --output-dir " + plan.options.outputDir.getFullPathName() + " does not exist";
    else if (inputs.isEmpty())
        error = "--output-dir renders inputs: give --input FILE or --input DIR";
    else if (plan.options.spectrogram != juce::File())
        error = "--spectrogram draws one render: it does not take a batch";

    if (error.isNotEmpty())
        return false;

    juce::StringArray names;

    for (const auto& input : inputs)
    {
        // Each output is the input's base name with the output format's extension: with format
        // "flac", inputs "a.wav" and "a.ogg" both give "a.flac" and are refused below.
        const auto output = plan.options.outputDir.getChildFile (input.getFileNameWithoutExtension() + "." + plan.options.outputFormat);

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

bool RenderJob::checkParameters (juce::String& error)
{
    // Order matters: the preset sets values first, the station's dial overrides it, and each --set
    // overrides both.
    auto& values = plan.values;
    const auto& options = plan.options;

    // A preset is its seven values, set as a host sets them; --station and --set come after.
    if (options.preset.isNotEmpty())
    {
        const auto* preset = FactoryPresets::find (options.preset);

        if (preset == nullptr)
        {
            error = "--preset takes one of " + FactoryPresets::names() + ", got \"" + options.preset + "\"";
            return false;
        }

        values = FactoryPresets::values (*preset);
    }

    if (options.station.isNotEmpty())
    {
        const auto k = StationGuide::find (options.station);

        if (k < 0)
        {
            error = "--station takes " + StationGuide::names() + " (any case), got \"" + options.station + "\"";
            return false;
        }

        // The station becomes a dial value written as text with three decimals, set like any other
        // value.
        values.set ("dial", juce::String (stationTable[(size_t) k].position, 3));
    }

    for (const auto& name : options.sets.getAllKeys())
        values.set (name, options.sets[name]);

    // A probe instance checks every name and value before anything is read or written.
    probe = BundleHost::load (plan.bundle, options.rate.value_or (44100.0), options.blockSize, error);

    if (probe == nullptr)
        return false;

    // A station together with an explicit dial is refused rather than letting one silently win
    // over the other.
    if (options.station.isNotEmpty() && options.sets.containsKey ("dial"))
    {
        error = "--station and --set dial both set the dial: give one";
        return false;
    }

    // Every value goes through the instance's own text parsing, so a bad name or value fails here,
    // before any file is touched.
    if (! BundleHost::setAllFromText (*probe, values, error))
        return false;

    // The lanes are built only to check the automation against the probe; they are dropped on
    // return.
    Automation lanes;

    for (const auto& name : options.automate.getAllKeys())
        if (! lanes.addLane (*probe, name, options.automate[name], error))
            return false;

    return true;
}

bool RenderJob::checkPipes (juce::String& error) const
{
    const auto& options = plan.options;
    auto fromPipe = 0;

    for (const auto& input : options.inputs)
        fromPipe += CommandLine::isPipe (input) ? 1 : 0;

    if (fromPipe > 0 && options.inputs.size() > 1)
        error = "--input - reads standard input: it renders alone, not in a batch";
    else if (fromPipe > 0 && options.loop)
        error = "--loop reads its input again: standard input can be read only once, give a file";
    else if (CommandLine::isPipe (options.output) && options.spectrogram != juce::File())
        error = "--spectrogram draws a file: it does not take --output -";

    return error.isEmpty();
}

bool RenderJob::checkCommandLine (juce::String& error)
{
    const auto& options = plan.options;

    // Pipes are checked first so that standard input in a batch gets its own message;
    // collectTargets fills targets, which the loop below walks.
    if (! checkPipes (error) || ! collectTargets (error))
        return false;

    for (const auto& target : targets)
    {
        AudioEncoder::Format format;

        // Standard output skips the path checks but still needs a format from its name and the
        // requested bits.
        if ((! CommandLine::isPipe (target.output) && ! checkOutputPath (target.output, error))
            || ! AudioEncoder::formatFor (target.output, options.bits, format, error))
            return false;
    }

    if (options.spectrogram != juce::File())
    {
        const auto& png = options.spectrogram;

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

    // The loop's length comes from --seconds, so a loop without it is refused.
    if (options.loop && ! options.seconds)
    {
        error = "--loop loops the input up to --seconds: give --seconds too";
        return false;
    }

    // Parameters come last because only that check loads the bundle.
    return checkParameters (error);
}

bool RenderJob::drawSpectrogram (const juce::File& audio, juce::String& error) const
{
    const auto& png = plan.options.spectrogram;
    // sox writes into a hidden temporary file beside the png, and the rename onto the png happens
    // only after success, so a failed run leaves any existing png as it was.
    juce::TemporaryFile partial (png, juce::TemporaryFile::useHiddenFile);
    juce::ChildProcess sox;
    // Only the first channel is drawn (remix 1), at 1200 by 513 pixels with a 100 dB range, titled
    // with the audio file's name.
    const juce::StringArray command { "sox", audio.getFullPathName(),
                                      "-n",  "remix",
                                      "1",   "spectrogram",
                                      "-x",  "1200",
                                      "-y",  "513",
                                      "-z",  "100",
                                      "-t",  audio.getFileName(),
                                      "-o",  partial.getFile().getFullPathName() };

    // A program that is not there still "starts" (the fork succeeds), so it is looked for first.
    if (! isOnPath ("sox"))
        error = "cannot draw the spectrogram: it is drawn by sox, which is not installed (on Debian: apt install sox)";
    else if (! sox.start (command))
        error = "cannot draw the spectrogram: sox did not start";
    else
    {
        // Reads until sox closes its output; that text becomes the error message when sox fails.
        const auto said = sox.readAllProcessOutput().trim();

        if (sox.getExitCode() != 0 || ! partial.getFile().existsAsFile())
            error = "cannot draw the spectrogram " + png.getFullPathName() + ": " + (said.isEmpty() ? "sox failed" : said);
        else if (! partial.overwriteTargetFileWithTemporary())
            error = "cannot write " + png.getFullPathName();
    }

    return error.isEmpty();
}

void RenderJob::report (size_t index, int status, const juce::String& summary, const juce::StringArray& warnings)
{
    // For example, the third of twelve targets is prefixed "[3/12] "; a single render has no
    // prefix.
    const auto prefix =
        plan.batch ? "[" + juce::String ((int) index + 1) + "/" + juce::String ((int) targets.size()) + "] " : juce::String();

    for (const auto& warning : warnings)
        std::cerr << prefix << program << ": warning: " << warning << "\n";

    // With the audio on standard output, every message goes to standard error.
    auto& out = CommandLine::isPipe (targets[index].output) ? std::cerr : std::cout;

    if (status == 0)
    {
        // Flushed at once, so each line appears as its render finishes.
        out << prefix << summary << "\n" << std::flush;
        // done counts successes only; run compares it with the number of targets to say that some
        // failed.
        ++done;
    }
    else
        std::cerr << prefix << program << " render: " << summary << (plan.batch ? " (skipped)" : "") << "\n";
}

int RenderJob::renderAll()
{
    // One render in flight; it is held through unique_ptr so that the raw pointer the thread
    // captures stays valid when the vector moves its elements.
    struct Running
    {
        size_t index;
        std::unique_ptr<FileRender> render;
        std::thread thread;
        int status = 0;
        juce::String summary;
    };

    // Zero or a negative job count means one job per CPU.
    const auto jobs = (size_t) (plan.options.jobs > 0 ? plan.options.jobs : juce::SystemStats::getNumCpus());
    std::vector<std::unique_ptr<Running>> running;
    auto worst = 0;

    // Instances are made and released here, on the message thread, as a DAW does; each render
    // runs on a thread of its own, and every line is printed here, whole.
    for (size_t next = 0; next < targets.size() || ! running.empty();)
    {
        // Tops the running set up to the job count while targets remain.
        while (running.size() < jobs && next < targets.size())
        {
            auto job = std::make_unique<Running>();
            job->index = next;
            job->render = std::make_unique<FileRender> (plan, targets[next].input, targets[next].output);
            // Moving probe hands the loaded instance to the first open; every later open receives
            // an empty pointer.
            job->status = job->render->open (std::move (probe), job->summary);
            ++next;

            // A failed open is reported at once with no thread, and the loop goes on to fill the
            // place from the next target.
            if (job->status != 0)
            {
                report (job->index, job->status, job->summary, job->render->warnings());
                worst = juce::jmax (worst, job->status);
                continue;
            }

            auto* raw = job.get();
            // The thread writes status and summary; this thread reads them only after join.
            job->thread = std::thread ([raw] { raw->status = raw->render->render (raw->summary); });
            running.push_back (std::move (job));
        }

        // Runs the message loop for up to 5 ms between polls, so messages for the instances are
        // handled while renders run.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        for (auto it = running.begin(); it != running.end();)
        {
            auto& job = **it;

            if (! job.render->finished())
            {
                ++it;
                continue;
            }

            // Joined before reporting so that status and summary are final.
            job.thread.join();
            report (job.index, job.status, job.summary, job.render->warnings());
            worst = juce::jmax (worst, job.status);
            // erase returns the next element, so the iterator stays valid.
            it = running.erase (it);
        }
    }

    // The highest status wins: a refused render (2) outranks an unreadable file (1), which
    // outranks success (0).
    return worst;
}

int RenderJob::run()
{
    juce::String error;
    const auto& options = plan.options;

    if (! checkCommandLine (error))
    {
        std::cerr << program << " render: " << error << "\n";
        return 2;
    }

    // The folder is created only now, after every check has passed, and only for a batch.
    if (plan.batch && ! options.outputDir.isDirectory() && ! options.outputDir.createDirectory())
    {
        std::cerr << program << " render: cannot create the folder " << options.outputDir.getFullPathName() << "\n";
        return 1;
    }

    const auto worst = renderAll();

    if (plan.batch)
        std::cout << "rendered " << done << " of " << targets.size() << " files" << (done < (int) targets.size() ? ", some failed" : "")
                  << " into " << options.outputDir.getFullPathName() << "\n";

    // Only when no render failed; batches are refused with --spectrogram, so the front target is
    // the one render.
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
