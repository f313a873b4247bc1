// scanner-host: the project's stand-in for a DAW. It loads the built VST3 bundle through the
// framework's VST3 hosting and prints the plug-in's identity, renders audio through it, or
// pictures its editor.

#include "AudioFiles.h"
#include "BundleHost.h"
#include "CommandLine.h"
#include "DemoSignal.h"
#include "EditorPictures.h"
#include "FactoryPresets.h"
#include "RenderCheck.h"
#include "RenderJob.h"
#include "SafeOutputFile.h"
#include "StationGuide.h"
#include "processor/ScannerProcessor.h"

#include <iostream>

namespace
{
    juce::String program = "scanner-host";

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

    /** The bundle a verb loads: --bundle, else the build's own when this is the build's tool,
        else the one installed for the user. */
    juce::File bundleFor (const CommandLine::Options& options)
    {
        if (options.bundle)
            return *options.bundle;

        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

        if (self.isAChildOf (juce::File (SCANNER_BUILD_DIR)))
            return BundleHost::defaultBundle();

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Ombrel Korrin Scanner.vst3");
    }

    juce::String busText (const juce::AudioProcessor::Bus* bus)
    {
        return bus == nullptr ? juce::String ("none") : bus->getName() + " (" + bus->getCurrentLayout().getDescription() + ")";
    }

    int info (const CommandLine::Options& options)
    {
        const auto bundle = bundleFor (options);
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
    int check (const CommandLine::Options& options)
    {
        juce::AudioBuffer<float> input, rendered;
        juce::String error;
        AudioFiles::Audio wet;
        juce::StringArray warnings;

        if (options.rendered == juce::File() || options.inputs.size() != 1)
            return refuse ("check", "check needs --input DRY and --rendered WET");

        if (! AudioFiles::read (options.rendered, wet, warnings, error)
            || ! AudioFiles::read (options.inputs[0], wet.sampleRate, input, error))
            return fail (error);

        rendered = std::move (wet.samples);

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
    CommandLine::Options options;
    juce::String error;

    if (! CommandLine::parse (args, options, error))
        return refuse (options.verb, error);

    if (options.help)
    {
        std::cout << CommandLine::help (program, options.verb);
        return 0;
    }

    const auto& verb = options.verb;

    if (verb == "stations")
    {
        std::cout << StationGuide::table();
        return 0;
    }

    if (verb == "presets")
    {
        juce::ScopedJuceInitialiser_GUI juce;
        std::cout << FactoryPresets::table();
        return 0;
    }

    if (verb == "window" && ! EditorPictures::prepareX11 (error))
        return fail (error);

    SafeOutputFile::installSignalHandlers();
    juce::ScopedJuceInitialiser_GUI juce;

    if (verb == "info")
        return info (options);

    if (verb == "render")
        return RenderJob (options, bundleFor (options), program).run();

    if (verb == "check")
        return check (options);

    if (options.output == juce::File())
        return refuse (verb, verb + " needs --output FILE.png");

    const auto seconds = options.seconds.value_or (2.0);
    const auto ok = verb == "snapshot" ? EditorPictures::snapshot (options.output, seconds, options.sets, error)
                                       : EditorPictures::windowGrab (bundleFor (options), options.output, seconds, options.sets, error);
    if (! ok)
        return fail (error);

    std::cout << "wrote " << options.output.getFullPathName() << "\n";
    return 0;
}
