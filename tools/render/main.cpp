// ombrel-korrin-scanner-render: puts audio on the radio. It loads the plug-in from its VST3
// bundle through the framework's VST3 hosting, as a DAW does, and streams files, folders or a
// pipe through it.

#include "BundleHost.h"
#include "CommandLine.h"
#include "FactoryPresets.h"
#include "InstalledBundle.h"
#include "ProcessPlatform.h"
#include "RenderJob.h"
#include "StationGuide.h"
#include "TemporaryOutputs.h"

#include <iostream>

namespace
{
    juce::String program = "ombrel-korrin-scanner-render";

    int refuse (const juce::String& verb, const juce::String& message)
    {
        std::cerr << program << (verb.isEmpty() ? juce::String() : " " + verb) << ": " << message << " (see " << program
                  << (verb.isEmpty() ? juce::String() : " " + verb) << " --help)\n";
        return 2;
    }

    /** The bundle to load: --bundle, else the build's own when this is the build's program,
        else the first installed copy in the order hosts search. Nothing when none is installed. */
    std::optional<juce::File> bundleFor (const CommandLine::Options& options)
    {
        if (options.bundle)
            return *options.bundle;

        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

        if (self.isAChildOf (juce::File (SCANNER_BUILD_DIR)))
            return BundleHost::defaultBundle();

        const auto copies = InstalledBundle::copiesIn (InstalledBundle::searchFolders());

        if (copies.isEmpty())
            return std::nullopt;

        if (const auto note = InstalledBundle::noteOnCopies (copies); note.isNotEmpty())
            std::cerr << program << ": " << note << "\n";

        return copies.getFirst();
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

    if (options.version)
    {
        std::cout << program << " " << SCANNER_VERSION << "\n";
        return 0;
    }

    if (options.verb == "stations")
    {
        std::cout << StationGuide::table();
        return 0;
    }

    if (options.verb == "presets")
    {
        std::cout << FactoryPresets::table();
        return 0;
    }

    ProcessPlatform::makeStandardStreamsBinary();
    TemporaryOutputs::installSignalHandlers();
    const auto bundle = bundleFor (options);

    if (! bundle)
    {
        std::cerr << program << ": the plug-in is not installed in " << InstalledBundle::folderList()
                  << " (install it, or name its bundle with --bundle)\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    return RenderJob (options, *bundle, program).run();
}
