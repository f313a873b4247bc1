// scanner-host: the developer's stand-in for a DAW, never installed. It loads the built VST3
// bundle through the framework's VST3 hosting and prints the plug-in's identity and parameters,
// pictures its editor in a real window, or judges a render a DAW made through it. Rendering is the renderer's job
// (ombrel-korrin-scanner-render).

#include "AudioDecoder.h"
#include "BundleHost.h"
#include "RateConverter.h"
#include "RenderCheck.h"
#include "Renderer.h"
#include "WindowGrab.h"
#include "engine/StationTable.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace
{
    // Replaced in main by argv[0]'s file name, so messages name the program as it was called.
    juce::String program = "scanner-host";

    /** What the verbs take: --bundle, --input, --rendered, --expect, --output, --seconds, --set ID=VALUE,
        --save, --load. */
    struct Options
    {
        // All verbs share this one struct; a verb leaves the other verbs' fields at their
        // defaults.
        std::string bundle, input, rendered, expectation, output, save, load;
        double seconds = 2.0;
        std::vector<std::string> sets;
        bool json = false;

        juce::File file (const std::string& path) const
        {
            // Relative paths resolve from the working directory and absolute ones stand as given;
            // the bytes are taken as UTF-8.
            return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (path.c_str())));
        }

        juce::StringPairArray rawValues() const
        {
            juce::StringPairArray values;

            // Each entry splits at its first '=', so "mix=0.5=x" sets mix to "0.5=x"; a repeated
            // ID keeps its last value.
            for (const juce::String set : sets)
                values.set (set.upToFirstOccurrenceOf ("=", false, false), set.fromFirstOccurrenceOf ("=", false, false));

            return values;
        }
    };

    /** A whole (short) file at its own rate, or converted to `rate` when it is given. */
    bool readWhole (const juce::File& file, juce::AudioBuffer<float>& out, double& rate, juce::String& error)
    {
        juce::StringArray warnings;
        auto decoder = AudioDecoder::open (file, warnings, error);

        if (decoder == nullptr)
            return false;

        // Sized to the length the decoder claims, then shrunk, keeping content, to the frames it
        // actually read.
        out.setSize (decoder->getNumChannels(), (int) decoder->getLength());
        out.setSize (decoder->getNumChannels(), decoder->read (out, out.getNumSamples()), true);

        // The caller's rate is a target only when it is above zero. In check, the render is read
        // first with rate 0, so it keeps its own rate and sets the target for the input: a 44100
        // Hz input against a 48000 Hz render is converted to 48000.
        if (rate > 0.0 && RateConverter::isNeeded (decoder->getSampleRate(), rate))
            out = RateConverter::convert (out, decoder->getSampleRate(), rate);

        // Afterwards rate holds this file's own rate, not the converted one.
        rate = decoder->getSampleRate();
        return true;
    }

    // Exit 1 means the work failed; refuse's exit 2 means the command line was wrong.
    int fail (const juce::String& message)
    {
        std::cerr << program << ": " << message << "\n";
        return 1;
    }

    int refuse (const juce::String& verb, const juce::String& message)
    {
        std::cerr << program << (verb.isEmpty() ? juce::String() : " " + verb) << ": " << message << " (see " << program
                  << (verb.isEmpty() ? juce::String() : " " + verb) << " --help)\n";
        return 2;
    }

    /** The bundle a verb loads: --bundle, else the build's own (this tool is never installed). */
    juce::File bundleFor (const Options& options)
    {
        // Unlike the renderer, there is no search of installed copies.
        return options.bundle.empty() ? BundleHost::defaultBundle() : options.file (options.bundle);
    }

    juce::String busText (const juce::AudioProcessor::Bus* bus)
    {
        return bus == nullptr ? juce::String ("none") : bus->getName() + " (" + bus->getCurrentLayout().getDescription() + ")";
    }

    /** The parameters as a host sees them: index, key, the host's ID, name, default. */
    juce::var parameterList (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::var> list;

        for (auto* parameter : instance.getParameters())
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("index", parameter->getParameterIndex());
            entry->setProperty ("key", BundleHost::keyOf (*parameter));
            // Names and texts are clipped to 32 characters.
            entry->setProperty ("hostId", dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter)->getParameterID());
            entry->setProperty ("name", parameter->getName (32));
            entry->setProperty ("default", parameter->getText (parameter->getDefaultValue(), 32));
            list.add (juce::var (entry));
        }

        return list;
    }

    int info (const Options& options)
    {
        const auto bundle = bundleFor (options);
        // The bundle must describe itself before an instance is loaded, so a folder without a VST3
        // plug-in fails with its path.
        const auto description = BundleHost::describe (bundle);

        if (! description)
            return fail ("no VST3 plug-in found in " + bundle.getFullPathName());

        juce::String error;
        auto instance = BundleHost::load (bundle, 44100.0, 512, error);

        if (instance == nullptr)
            return fail (error);

        if (options.json)
        {
            auto* root = new juce::DynamicObject();
            root->setProperty ("name", description->name);
            root->setProperty ("vendor", description->manufacturerName);
            root->setProperty ("version", description->version);
            root->setProperty ("parameters", parameterList (*instance));
            std::cout << juce::JSON::toString (juce::var (root)) << "\n";
            return 0;
        }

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

        for (auto* parameter : instance->getParameters())
        {
            const auto hostId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter)->getParameterID();
            // Columns are padded so the rows line up; "now" shows the value after loading, which
            // can differ from the default.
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
        // The render is read before the input so that its rate becomes the one the input is
        // converted to.
        juce::AudioBuffer<float> input, rendered;
        juce::String error;
        auto rate = 0.0;

        if (! readWhole (options.file (options.rendered), rendered, rate, error)
            || ! readWhole (options.file (options.input), input, rate, error))
            return fail (error);

        // The bound check runs on every render, whatever --expect names.
        std::vector<RenderCheck::Verdict> verdicts { RenderCheck::withinWetBound (rendered, input) };
        const juce::String expect (options.expectation);

        if (expect == "unchanged")
            verdicts.push_back (RenderCheck::unchanged (rendered, input));
        else if (expect == "processed")
            verdicts.push_back (RenderCheck::processed (rendered, input));
        else if (expect == "unheard")
            verdicts.push_back (RenderCheck::inputUnheard (rendered, input));
        else if (expect.startsWith ("station=") && expect.getTrailingIntValue() >= 0 && expect.getTrailingIntValue() < numStations)
            verdicts.push_back (RenderCheck::holdsRecording (rendered, RenderCheck::stationRecording (expect.getTrailingIntValue())));
        else
            return refuse ("check", "--expect takes station=K, unheard, unchanged or processed");

        // Every verdict is printed, even after one fails, and the exit code is 1 if any failed.
        auto passed = true;

        for (const auto& verdict : verdicts)
        {
            std::cout << (verdict.passed ? "ok:   " : "FAIL: ") << verdict.details << "\n";
            passed = passed && verdict.passed;
        }

        return passed ? 0 : 1;
    }

    /** Each parameter's key and the text the plug-in shows for its value, a line each. */
    void printValues (juce::AudioPluginInstance& instance)
    {
        for (auto* parameter : instance.getParameters())
            std::cout << BundleHost::keyOf (*parameter) << "=" << parameter->getCurrentValueAsText() << "\n";
    }

    /** The plug-in's state as a DAW keeps it in a project: saved after --set, or loaded from a
        saved chunk or a .vstpreset file; the values it ends with are printed. */
    int state (const Options& options)
    {
        juce::String error;
        auto instance = BundleHost::load (bundleFor (options), 44100.0, 512, error);

        if (instance == nullptr)
            return fail (error);

        // The steps run in a fixed order (load, then --set, then --save, then print), so a saved
        // state already holds the values that --set gave.
        if (! options.load.empty())
        {
            const auto file = options.file (options.load);
            juce::MemoryBlock bytes;

            if (! file.loadFileAsData (bytes))
                return fail ("cannot read " + file.getFullPathName());

            // The extension alone decides: a .vstpreset goes through Renderer::loadPreset, and any
            // other file is handed whole to setStateInformation as a chunk, with no result to
            // check.
            if (file.hasFileExtension ("vstpreset"))
            {
                if (! Renderer::loadPreset (*instance, bytes, error))
                    return fail (error + ": " + file.getFullPathName());
            }
            else
            {
                instance->setStateInformation (bytes.getData(), (int) bytes.getSize());
            }
        }

        if (! BundleHost::setAllFromText (*instance, options.rawValues(), error))
            return fail (error);

        if (! options.save.empty())
        {
            const auto file = options.file (options.save);
            juce::MemoryBlock bytes;
            instance->getStateInformation (bytes);

            if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
                return fail ("cannot write " + file.getFullPathName());
        }

        printValues (*instance);
        return 0;
    }

    int grabWindow (const Options& options)
    {
        juce::String error;
        const auto png = options.file (options.output);

        if (! WindowGrab::grab (bundleFor (options), png, options.seconds, options.rawValues(), error))
            return fail (error);

        std::cout << "wrote " << png.getFullPathName() << "\n";
        return 0;
    }

    // CLI11 takes an empty string as success and any other string as the message it shows.
    std::string takesIdEqualsValue (std::string& text)
    {
        return text.find ('=') == std::string::npos ? "takes ID=VALUE" : "";
    }
} // namespace

int main (int argc, char* argv[])
{
    program = juce::File (juce::CharPointer_UTF8 (argv[0])).getFileName();
    Options options;

    CLI::App app { "The developer's stand-in for a DAW: loads the built VST3 bundle as a host does.", program.toStdString() };
    // Exactly one verb must be given, so when none of info, check or state was parsed, the verb is
    // window.
    app.require_subcommand (1);

    auto* infoVerb = app.add_subcommand ("info", "the plug-in's identity and parameters as a VST3 host sees them");
    infoVerb->add_option ("--bundle", options.bundle, "the VST3 bundle (default: the build's)");
    infoVerb->add_flag ("--json", options.json,
                        "as JSON: name, vendor, version, and each parameter's index, key, host ID, name and default");

    auto* windowVerb = app.add_subcommand ("window", "the editor in a real X window while audio runs, grabbed into a PNG");
    windowVerb->add_option ("--output", options.output, "the PNG to write")->required();
    // Outside 0 to 600 seconds, CLI11 refuses the value before anything loads.
    windowVerb->add_option ("--seconds", options.seconds, "how long the editor runs first")->check (CLI::Range (0.0, 600.0));
    windowVerb->add_option ("--set", options.sets, "a parameter's value, ID=VALUE")
        ->check (CLI::Validator (takesIdEqualsValue, "ID=VALUE"));
    windowVerb->add_option ("--bundle", options.bundle, "the VST3 bundle (default: the build's)");

    auto* stateVerb = app.add_subcommand ("state", "the plug-in's state as a DAW keeps it: saved, loaded, its values printed");
    stateVerb->add_option ("--load", options.load, "a saved state, or a .vstpreset file, to load first");
    stateVerb->add_option ("--set", options.sets, "a parameter's value, ID=VALUE, set after loading")
        ->check (CLI::Validator (takesIdEqualsValue, "ID=VALUE"));
    stateVerb->add_option ("--save", options.save, "where to write the state the plug-in then gives");
    stateVerb->add_option ("--bundle", options.bundle, "the VST3 bundle (default: the build's)");

    auto* checkVerb = app.add_subcommand ("check", "judges a render a DAW made through the plug-in");
    checkVerb->add_option ("--input", options.input, "the dry input")->required();
    checkVerb->add_option ("--rendered", options.rendered, "the render")->required();
    checkVerb->add_option ("--expect", options.expectation, "station=K, unheard, unchanged or processed")->required();

    try
    {
        app.parse (argc, argv);
    }
    catch (const CLI::ParseError& failure)
    {
        // Help requests arrive here too; app.exit prints them or the error and returns the
        // matching exit code.
        return app.exit (failure);
    }

    juce::String error;

    // Runs before the framework is initialised, and only for window, so the other verbs need no
    // display.
    if (windowVerb->parsed() && ! WindowGrab::prepareDisplay (error))
        return fail (error);

    juce::ScopedJuceInitialiser_GUI juce;

    if (infoVerb->parsed())
        return info (options);

    if (checkVerb->parsed())
        return check (options);

    if (stateVerb->parsed())
        return state (options);

    return grabWindow (options);
}
