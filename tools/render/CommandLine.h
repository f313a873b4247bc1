#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The renderer's command line, read by CLI11: a verb, then options. Every option is defined
    once, in one table (its name, its value, the verbs that take it, its help and its reader),
    from which CLI11 parses and writes the help. Anything it does not take is refused with a
    message that names the option, what was wrong and what it accepts; a refused command line
    exits with status 2. */
class CommandLine
{
public:
    struct Options
    {
        juce::String verb;
        bool help = false;
        bool version = false;
        std::optional<juce::File> bundle;
        juce::Array<juce::File> inputs; // "-" is standard input
        juce::File output, outputDir, spectrogram;
        juce::String outputFormat = "wav", preset;
        std::optional<double> rate, pluginRate, seconds, loudness;
        double truePeak = -1.0;
        std::optional<int> channels;
        int blockSize = 512;
        int bits = 24;
        int jobs = 0; // 0: one a processor
        bool loop = false;
        juce::String station;
        juce::StringPairArray sets;     // parameter name -> value text, in the order given
        juce::StringPairArray automate; // parameter name -> "T1:V1,T2:V2,..."
    };

    /** Reads the arguments after the program's name; false and a message when they are refused.
        With no verb but options, the verb is render. */
    static bool parse (const juce::StringArray& args, Options& options, juce::String& error);

    /** The help text of one verb, or of the whole tool for an empty verb. */
    static juce::String help (const juce::String& program, const juce::String& verb);

    /** True for "-", which names standard input or output. */
    static bool isPipe (const juce::File& file);
};
