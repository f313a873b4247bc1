#pragma once

#include "CommandLine.h"

/** The render verb: one input (or the demo loop) into one file, or a batch of inputs into a
    folder. Everything on the command line is checked before anything is read or written; each
    output appears under its name only once complete. */
class RenderJob
{
public:
    RenderJob (const CommandLine::Options& options, const juce::File& bundle, const juce::String& program);

    /** 0 when everything rendered, 1 when a file could not be read or written, 2 when the
        command line was refused. */
    int run();

private:
    struct Target
    {
        juce::File input; // none for the demo loop
        juce::File output;
    };

    bool checkCommandLine (juce::String& error);
    bool collectTargets (juce::String& error);
    bool checkOutputPath (const juce::File& output, juce::String& error) const;
    bool checkParameters (juce::String& error);
    int renderOne (const Target& target, juce::String& summary);
    bool drawSpectrogram (const juce::File& audio, juce::String& error) const;
    void warn (const juce::String& message) const;

    CommandLine::Options options;
    juce::File bundle;
    juce::String program;
    juce::StringPairArray values; // --station and --set, as the plug-in gets them
    juce::MemoryBlock presetFile; // --preset as a .vstpreset
    std::vector<Target> targets;
    bool batch = false;
};
