#pragma once

#include "FileRender.h"

/** The render verb: one input (a file, standard input or the demo loop) into one file or
    standard output, or a batch of inputs into a folder, several at once. Everything on the
    command line is checked before anything is read or written; each output appears under its
    name only once complete. */
class RenderJob
{
public:
    RenderJob (const CommandLine::Options& options, const juce::File& bundle, const juce::String& program);

    /** 0 when everything rendered, 1 when a file could not be read or written, 2 when the
        command line was refused. Call on the message thread. */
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
    bool checkPipes (juce::String& error) const;
    int renderAll();
    bool drawSpectrogram (const juce::File& audio, juce::String& error) const;
    void report (size_t index, int status, const juce::String& summary, const juce::StringArray& warnings);

    FileRender::Plan plan;
    juce::String program;
    std::unique_ptr<juce::AudioPluginInstance> probe; // checks the command line, then renders the first file
    std::vector<Target> targets;
    int done = 0;
};
