// scanner-host: the developer's stand-in for a DAW, never installed. It loads the built VST3
// bundle through the framework's VST3 hosting and prints the plug-in's identity, pictures its
// editor, or judges a render a DAW made through it. Rendering is the renderer's job
// (ombrel-korrin-scanner-render).

#include "AudioDecoder.h"
#include "BundleHost.h"
#include "EditorPictures.h"
#include "RateConverter.h"
#include "RenderCheck.h"
#include "processor/ScannerProcessor.h"

#include <iostream>

namespace
{
    // Replaced by argv[0]'s file name in main, so messages name the tool as it was invoked.
    juce::String program = "scanner-host";

    /** What the verbs take: --bundle, --input, --rendered, --expect, --output, --seconds, --set ID=VALUE. */
    struct Options
    {
        juce::String verb;
        std::optional<juce::File> bundle;
        juce::Array<juce::File> inputs;
        juce::File output, rendered;
        juce::String expectation;
        std::optional<double> seconds;
        juce::StringPairArray sets;
    };

    const char* const usage = "usage: scanner-host info [--bundle B]\n"
                              "       scanner-host snapshot|window --output FILE.png [--seconds S] [--set ID=VALUE]... [--bundle B]\n"
                              "       scanner-host check --input DRY --rendered WET --expect station=K|unheard|unchanged|processed\n";

    // The first argument is the verb; the rest are read as flag and value pairs. Every value is
    // also resolved as a path against the working directory, so relative file arguments work. A
    // --set without '=' is refused as an unknown option. A repeated flag overwrites the earlier
    // value, except --input, which collects each one.
    bool parse (const juce::StringArray& args, Options& options, juce::String& error)
    {
        const juce::StringArray verbs { "info", "snapshot", "window", "check" };
        options.verb = args[0];

        if (! verbs.contains (options.verb))
            return (error = "unknown verb \"" + options.verb + "\""), false;

        for (int i = 1; i < args.size(); i += 2)
        {
            const auto flag = args[i], value = args[i + 1];
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);

            if (i + 1 >= args.size())
                return (error = flag + " needs a value"), false;

            if (flag == "--bundle")
                options.bundle = file;
            else if (flag == "--input")
                options.inputs.add (file);
            else if (flag == "--output")
                options.output = file;
            else if (flag == "--rendered")
                options.rendered = file;
            else if (flag == "--expect")
                options.expectation = value;
            else if (flag == "--seconds")
                options.seconds = value.getDoubleValue();
            else if (flag == "--set" && value.containsChar ('='))
                options.sets.set (value.upToFirstOccurrenceOf ("=", false, false), value.fromFirstOccurrenceOf ("=", false, false));
            else
                return (error = "unknown option " + flag.quoted()), false;
        }

        return true;
    }

    /** A whole (short) file at its own rate, or converted to `rate` when it is given. */
    bool readWhole (const juce::File& file, juce::AudioBuffer<float>& out, double& rate, juce::String& error)
    {
        juce::StringArray warnings;
        auto decoder = AudioDecoder::open (file, warnings, error);

        if (decoder == nullptr)
            return false;

        // The buffer is first sized to the length the decoder claims, then shrunk, keeping its
        // contents, to the frames actually read.
        out.setSize (decoder->getNumChannels(), (int) decoder->getLength());
        out.setSize (decoder->getNumChannels(), decoder->read (out, out.getNumSamples()), true);

        // A rate of 0 or less means keep the file's own rate. Afterwards rate holds the file's
        // original rate, not the converted one.
        if (rate > 0.0 && RateConverter::isNeeded (decoder->getSampleRate(), rate))
            out = RateConverter::convert (out, decoder->getSampleRate(), rate);

        rate = decoder->getSampleRate();
        return true;
    }

    // A runtime failure: exit status 1.
    int fail (const juce::String& message)
    {
        std::cerr << program << ": " << message << "\n";
        return 1;
    }

    // A refused command line: exit status 2, with a pointer to the verb's --help.
    int refuse (const juce::String& verb, const juce::String& message)
    {
        std::cerr << program << (verb.isEmpty() ? juce::String() : " " + verb) << ": " << message << " (see " << program
                  << (verb.isEmpty() ? juce::String() : " " + verb) << " --help)\n";
        return 2;
    }

    /** The bundle a verb loads: --bundle, else the build's own (this tool is never installed). */
    juce::File bundleFor (const Options& options)
    {
        // A bundle given with --bundle always wins over the default one.
        return options.bundle.value_or (BundleHost::defaultBundle());
    }

    juce::String busText (const juce::AudioProcessor::Bus* bus)
    {
        return bus == nullptr ? juce::String ("none") : bus->getName() + " (" + bus->getCurrentLayout().getDescription() + ")";
    }

    int info (const Options& options)
    {
        const auto bundle = bundleFor (options);
        // describe runs before load, so a bundle with no VST3 plug-in in it is reported without
        // being instantiated.
        const auto description = BundleHost::describe (bundle);

        if (! description)
            return fail ("no VST3 plug-in found in " + bundle.getFullPathName());

        juce::String error;
        auto instance = BundleHost::load (bundle, 44100.0, 512, error);

        if (instance == nullptr)
            return fail (error);

        std::cout << "bundle:    " << bundle.getFullPathName() << "\n"
                  << "name:      " << description->name << "\n"
                  << "vendor:    " << description->manufacturerName << "\n"
                  << "version:   " << description->version << "\n"
                  << "category:  " << description->category << "\n"
                  << "instrument: " << (description->isInstrument ? "yes" : "no") << "\n"
                  << "input:     " << busText (instance->getBus (true, 0)) << "\n"
                  << "output:    " << busText (instance->getBus (false, 0)) << "\n"
                  << "mono:      "
                  << (instance->checkBusesLayoutSupported ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } })
                          ? "accepted"
                          : "refused")
                  << "\n"
                  << "editor:    " << (instance->hasEditor() ? "yes" : "no") << "\n"
                  << "parameters:\n";

        // Each parameter is listed with its index, key, host id and name, each padded into a
        // column, followed by its default and current value as text.
        for (auto* parameter : instance->getParameters())
        {
            const auto hostId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter)->getParameterID();
            std::cout << "  " << juce::String (parameter->getParameterIndex()).paddedLeft (' ', 2) << "  "
                      << BundleHost::keyOf (*parameter).paddedRight (' ', 10) << " " << hostId.paddedRight (' ', 11) << " "
                      << parameter->getName (32).paddedRight (' ', 10) << " default "
                      << parameter->getText (parameter->getDefaultValue(), 32) << "  now " << parameter->getCurrentValueAsText() << "\n";
        }

        return 0;
    }

    /** Judges a render that a DAW made through the plug-in. */
    int check (const Options& options)
    {
        juce::AudioBuffer<float> input, rendered;
        juce::String error;

        // check takes exactly one --input; zero or several are refused.
        if (options.rendered == juce::File() || options.inputs.size() != 1)
            return refuse ("check", "check needs --input DRY and --rendered WET");

        auto rate = 0.0;

        // The rendered file is read first at its own rate, which sets rate. The dry input is then
        // converted to that rate, so both buffers line up sample for sample.
        if (! readWhole (options.rendered, rendered, rate, error) || ! readWhole (options.inputs[0], input, rate, error))
            return fail (error);

        // The wet-bound check always runs; --expect adds exactly one more verdict. The exit status
        // is 0 only if every verdict passes.
        std::vector<RenderCheck::Verdict> verdicts { RenderCheck::withinWetBound (rendered, input) };
        const auto& expect = options.expectation;

        if (expect == "unchanged")
            verdicts.push_back (RenderCheck::unchanged (rendered, input));
        else if (expect == "processed")
            verdicts.push_back (RenderCheck::processed (rendered, input));
        else if (expect == "unheard")
            verdicts.push_back (RenderCheck::inputUnheard (rendered, input));
        else if (expect.startsWith ("station=") && expect.getTrailingIntValue() >= 0 && expect.getTrailingIntValue() < numStations)
        {
            // A fresh processor supplies the station's own recording as the reference the render
            // must contain.
            ScannerProcessor reference;
            verdicts.push_back (
                RenderCheck::holdsRecording (rendered, reference.stations[(size_t) expect.getTrailingIntValue()].samples()));
        }
        else
            return refuse ("check", "--expect takes station=K, unheard, unchanged or processed");

        auto passed = true;

        for (const auto& verdict : verdicts)
        {
            std::cout << (verdict.passed ? "ok:   " : "FAIL: ") << verdict.details << "\n";
            passed = passed && verdict.passed;
        }

        return passed ? 0 : 1;
    }

} // namespace

int main (int argc, char* argv[])
{
    program = juce::File (juce::CharPointer_UTF8 (argv[0])).getFileName();
    juce::StringArray args (argv + 1, argc - 1);
    Options options;
    juce::String error;

    if (args.isEmpty() || args[0] == "--help")
    {
        std::cout << usage;
        // No arguments is a usage error (status 2); an explicit --help succeeds (status 0).
        return args.isEmpty() ? 2 : 0;
    }

    if (! parse (args, options, error))
        return refuse ({}, error);

    const auto& verb = options.verb;

    // The window verb prepares X before the GUI framework is initialised below.
    if (verb == "window" && ! EditorPictures::prepareX11 (error))
        return fail (error);

    juce::ScopedJuceInitialiser_GUI juce;

    if (verb == "info")
        return info (options);

    if (verb == "check")
        return check (options);

    // Only snapshot and window remain at this point, and both write a PNG.
    if (options.output == juce::File())
        return refuse (verb, verb + " needs --output FILE.png");

    const auto seconds = options.seconds.value_or (2.0);
    // snapshot does not take the bundle; only window loads one. Both default to 2 seconds.
    const auto ok = verb == "snapshot" ? EditorPictures::snapshot (options.output, seconds, options.sets, error)
                                       : EditorPictures::windowGrab (bundleFor (options), options.output, seconds, options.sets, error);
    if (! ok)
        return fail (error);

    std::cout << "wrote " << options.output.getFullPathName() << "\n";
    return 0;
}
