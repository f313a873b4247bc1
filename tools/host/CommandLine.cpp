/*
 * Turns the host's argument list into CommandLine::Options and builds its help text from two
 * static tables. parse takes an optional leading verb, defaulting to render when the first word is
 * an option. It then walks the remaining words: each is looked up in optionTable, checked against
 * the verbs that accept it, split into flag and value (at '=' or by taking the next word) and
 * handed to readValue, which range-checks and stores it. help reads the same optionTable, so an
 * option's verbs and description live in one place. The first refused word stops parsing with a
 * message in error, and values stored before it stay in options.
 */
#include "CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{
    // One row of the option table, read by both parse and help. A row added here becomes parseable
    // and listed, but readValue still needs a branch to store its value.
    struct OptionInfo
    {
        const char* name;
        const char* value; // nullptr for a flag that takes no value
        const char* verbs; // the verbs that take it, space-separated
        const char* text;  // what it does and its default
    };

    // help lists options in this order. Each verbs string is matched word by word by takes, so a
    // verb left out of a row makes parse refuse that option for it.
    const OptionInfo optionTable[] = {
        { "--bundle", "PATH", "info render window", "the VST3 bundle to load (default: the build's, or ~/.vst3's when installed)" },
        { "--input", "FILE|DIR", "render check",
          "audio to render (WAV, AIFF, FLAC, Ogg, MP3), or a folder of it; repeat for a batch (default: the built-in demo loop)" },
        { "--output", "FILE", "render snapshot window", "the file to write: .wav or .flac for render, .png for pictures" },
        { "--output-dir", "DIR", "render", "with several inputs or a folder: write each into DIR under its own name" },
        { "--format", "wav|flac", "render", "the files --output-dir writes (default wav)" },
        { "--rate", "HZ", "render", "the rate the plug-in runs at and the output has (default: the input's, or 44100)" },
        { "--block", "N", "render", "samples a processing block, 1 to 65536 (default 512)" },
        { "--seconds", "S", "render snapshot window",
          "length: shortens an input, or with --loop loops it longer (default: the input's length, or 10 s; 2 s for pictures)" },
        { "--loop", nullptr, "render", "loop the input up to --seconds" },
        { "--channels", "1|2", "render", "output channels; 1 folds a stereo input to mono (default: the input's, 2 at most)" },
        { "--bits", "16|24|32", "render", "WAV: 16 (dithered), 24 or 32 (float); FLAC: 16 or 24 (default 24)" },
        { "--set", "ID=VALUE", "render snapshot window", "a parameter's value as a host shows it (dial=0.58, mix=50, autoScan=on)" },
        { "--station", "NAME", "render", "tune the dial to a station: NUMBERS, MORSE, SWEDISH, POACHER, GONG, MILITARY" },
        { "--automate", "ID=T:V,...", "render", "move a parameter during the render: seconds:value points, linear between them" },
        { "--preset", "NAME", "render",
          "start from a factory preset, loaded as a host loads it (see presets); --set overrides single values" },
        { "--spectrogram", "FILE.png", "render", "also draw the output's spectrogram (needs sox)" },
        { "--rendered", "FILE", "check", "the render a DAW made through the plug-in" },
        { "--expect", "WHAT", "check", "station=K, unheard, unchanged or processed" },
        { "--help", nullptr, "info render snapshot window check stations presets", "this help" },
    };

    // A verb and its one-line description. isVerb recognises only names listed in verbTable, and
    // help lists them in this order.
    struct VerbInfo
    {
        const char* name;
        const char* text;
    };

    const VerbInfo verbTable[] = {
        { "render", "render audio through the plug-in into a WAV or FLAC file (the default verb)" },
        { "info", "the plug-in's identity, buses and parameters, as a VST3 host sees them" },
        { "stations", "the six stations: dial position, the frequency the display shows, what each carries" },
        { "presets", "the factory presets: name, values, what each is for" },
        { "snapshot", "a picture of the editor, drawn in process (no display needed)" },
        { "window", "a picture of the editor in a real X window (run under xvfb-run without a display)" },
        { "check", "judge a render a DAW made through the plug-in" },
    };

    // Linear search by exact, case-sensitive name. It returns a pointer into the static table,
    // valid for the program's whole run, or nullptr for an unknown flag.
    const OptionInfo* findOption (const juce::String& name)
    {
        for (const auto& option : optionTable)
            if (name == option.name)
                return &option;

        return nullptr;
    }

    bool takes (const OptionInfo& option, const juce::String& verb)
    {
        // Splitting on spaces with no quote characters means a verb matches only a whole token,
        // never part of a longer word.
        return juce::StringArray::fromTokens (option.verbs, " ", "").contains (verb);
    }

    bool parseNumber (const juce::String& text, double& value)
    {
        // The std::string gives strtod a NUL-terminated buffer. The end pointer must reach its
        // full length, so trailing text fails: " 1e3 " passes as 1000 but "48k" fails. "inf" and
        // "nan" parse but are refused by isfinite.
        const auto utf8 = text.trim().toStdString();

        if (utf8.empty())
            return false;

        char* end = nullptr;
        value = std::strtod (utf8.c_str(), &end);
        return end == utf8.c_str() + utf8.size() && std::isfinite (value);
    }

    bool numberIn (const juce::String& option, const juce::String& text, double low, double high, double& value, juce::String& error)
    {
        // Both bounds are inclusive, and the same message covers text that does not parse and
        // numbers out of range.
        if (parseNumber (text, value) && value >= low && value <= high)
            return true;

        error = option + " takes a number from " + juce::String (low) + " to " + juce::String (high) + ", got \"" + text + "\"";
        return false;
    }

    bool integerIn (const juce::String& option, const juce::String& text, int low, int high, int& value, juce::String& error)
    {
        double number = 0.0;

        // The floor test refuses fractions: "512" gives 512, "512.5" fails, and "1e3" passes as
        // 1000. The bounds are checked before the cast, so the int conversion is always in range.
        if (parseNumber (text, number) && number >= low && number <= high && std::equal_to<double>() (std::floor (number), number))
        {
            value = (int) number;
            return true;
        }

        error = option + " takes a whole number from " + juce::String (low) + " to " + juce::String (high) + ", got \"" + text + "\"";
        return false;
    }

    bool pairFrom (const juce::String& option, const juce::String& text, juce::StringPairArray& into, juce::String& error)
    {
        // The split is at the first '=', so "mix=a=b" stores key mix with value "a=b". The key is
        // trimmed while the value is kept as typed and may be empty. A repeated key replaces the
        // earlier value through set.
        const auto name = text.upToFirstOccurrenceOf ("=", false, false).trim();

        if (! text.containsChar ('=') || name.isEmpty())
        {
            error = option + " takes ID=VALUE (for example " + option + " dial=0.58), got \"" + text + "\"";
            return false;
        }

        into.set (name, text.fromFirstOccurrenceOf ("=", false, false));
        return true;
    }

    juce::File fileFrom (const juce::String& text)
    {
        // Relative paths resolve against the working directory at parse time, and getChildFile
        // leaves absolute paths unchanged.
        return juce::File::getCurrentWorkingDirectory().getChildFile (text);
    }

    bool readValue (CommandLine::Options& options, const juce::String& flag, const juce::String& value, juce::String& error)
    {
        double number = 0.0;

        // --set is exempt so that pairFrom gives its own ID=VALUE message; an empty --set still
        // fails there because it holds no '='.
        if (value.isEmpty() && flag != "--set")
        {
            error = flag + " needs a value";
            return false;
        }

        // --input appends, so repeating it builds a batch. Each other option keeps only the last
        // value given.
        if (flag == "--bundle")
            options.bundle = fileFrom (value);
        else if (flag == "--input")
            options.inputs.add (fileFrom (value));
        else if (flag == "--output")
            options.output = fileFrom (value);
        else if (flag == "--output-dir")
            options.outputDir = fileFrom (value);
        else if (flag == "--rendered")
            options.rendered = fileFrom (value);
        else if (flag == "--spectrogram")
            options.spectrogram = fileFrom (value);
        else if (flag == "--expect")
            options.expectation = value;
        else if (flag == "--station")
            options.station = value;
        else if (flag == "--preset")
            options.preset = value;
        else if (flag == "--format")
        {
            // Stored lowercased, so collectTargets can use it directly as the output extension:
            // "FLAC" writes .flac files.
            options.outputFormat = value.toLowerCase();

            if (options.outputFormat != "wav" && options.outputFormat != "flac")
            {
                error = "--format takes wav or flac, got \"" + value + "\"";
                return false;
            }
        }
        else if (flag == "--rate")
        {
            // Bounds equal AudioFiles::lowestRate and highestRate, written out as literals here.
            if (! numberIn (flag, value, 8000.0, 768000.0, number, error))
                return false;
            options.rate = number;
        }
        else if (flag == "--seconds")
        {
            // Zero and negative lengths are refused; the upper bound is one day in seconds.
            if (! numberIn (flag, value, 0.001, 86400.0, number, error))
                return false;
            options.seconds = number;
        }
        else if (flag == "--block")
            return integerIn (flag, value, 1, 65536, options.blockSize, error);
        else if (flag == "--channels")
        {
            int channels = 0;
            if (! integerIn (flag, value, 1, 2, channels, error))
                return false;
            options.channels = channels;
        }
        else if (flag == "--bits")
        {
            // Compared as exact strings, so "24.0" is refused although it reads as 24. Which
            // depths suit which format is checked later against the output file's extension.
            if (value != "16" && value != "24" && value != "32")
            {
                error = "--bits takes 16, 24 or 32, got \"" + value + "\"";
                return false;
            }
            options.bits = value.getIntValue();
        }
        else if (flag == "--set")
            return pairFrom (flag, value, options.sets, error);
        else if (flag == "--automate")
            return pairFrom (flag, value, options.automate, error);

        return true;
    }
} // namespace

// Exact, case-sensitive match against verbTable; parse applies it only to the first word.
bool CommandLine::isVerb (const juce::String& word)
{
    for (const auto& verb : verbTable)
        if (word == verb.name)
            return true;

    return false;
}

bool CommandLine::parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    auto next = 0;

    if (args.isEmpty())
    {
        error = "no verb given";
        return false;
    }

    // Help as the first word is honoured before the verb is worked out, so it needs no verb. parse
    // returns at once and ignores every word after it.
    if (args[0] == "--help" || args[0] == "-h")
    {
        options.help = true;
        return true;
    }

    // A leading option selects render without consuming the word, so "--input a.wav --output
    // b.wav" renders. Only a real verb is consumed.
    if (isVerb (args[0]))
        options.verb = args[next++];
    else if (args[0].startsWith ("-"))
        options.verb = "render";
    else
    {
        error = "unknown verb \"" + args[0] + "\"";
        return false;
    }

    while (next < args.size())
    {
        const auto word = args[next++];
        // The flag is the text before any '=', so "--rate=48000" and "--rate 48000" both work. -h
        // is the only short form and is mapped to --help.
        const auto flag = word.upToFirstOccurrenceOf ("=", false, false);
        const auto* option = findOption (flag == "-h" ? "--help" : flag);

        if (option == nullptr)
        {
            // A word without a leading '-' gets a different message, since a stray value or a
            // second verb lands here.
            error = (word.startsWith ("-") ? "unknown option " : "unexpected argument ") + word.quoted();
            return false;
        }

        // Checked against the verb chosen above, so an option valid only for another verb is
        // refused with the current verb named.
        if (! takes (*option, options.verb))
        {
            error = options.verb + " does not take " + flag;
            return false;
        }

        // Only --loop and --help take no value: the first sets loop and the second sets help.
        // Parsing continues, so later words are still checked.
        if (option->value == nullptr)
        {
            if (word.containsChar ('='))
            {
                error = flag + " takes no value";
                return false;
            }

            if (flag == "--loop")
                options.loop = true;
            else
                options.help = true;

            continue;
        }

        juce::String value;

        // An '=' inside the word wins, and the value may then be empty. Otherwise the next word is
        // consumed as the value even if it starts with '-'.
        if (word.containsChar ('='))
            value = word.fromFirstOccurrenceOf ("=", false, false);
        else if (next < args.size())
            value = args[next++];
        else
        {
            error = flag + " needs a value (" + option->value + ")";
            return false;
        }

        if (! readValue (options, flag, value, error))
            return false;
    }

    return true;
}

// With no verb, lists the verbs and the exit statuses. With a verb, lists its options using the
// same takes test parse uses, so help never shows an option parse would refuse for that verb. An
// unknown verb gives an empty string.
juce::String CommandLine::help (const juce::String& program, const juce::String& verb)
{
    juce::String text;

    if (verb.isEmpty())
    {
        text << "usage: " << program << " [VERB] [OPTIONS]\n\n"
             << "Loads the Ombrel Korrin Scanner plug-in from its VST3 bundle, as a DAW does, and runs it.\n\nverbs:\n";

        // Names are padded to 10 columns so the descriptions line up.
        for (const auto& v : verbTable)
            text << "  " << juce::String (v.name).paddedRight (' ', 10) << v.text << "\n";

        text << "\n"
             << program << " VERB --help lists a verb's options and their defaults.\n"
             << "Exit status: 0 done, 1 a file could not be read or written, 2 the command line was refused.\n";
        return text;
    }

    for (const auto& v : verbTable)
        if (verb == v.name)
            text << "usage: " << program << " " << verb << " [OPTIONS]\n" << v.text << "\n\noptions:\n";

    for (const auto& option : optionTable)
    {
        if (! takes (option, verb))
            continue;

        // The flag plus its value placeholder, padded to 24 columns. The longest, "--spectrogram
        // FILE.png", is 22 characters, so every description starts in the same column.
        const auto name = juce::String (option.name) + (option.value != nullptr ? " " + juce::String (option.value) : juce::String());
        text << "  " << name.paddedRight (' ', 24) << option.text << "\n";
    }

    // Only render lists the parameter IDs and an example command line.
    if (verb == "render")
        text << "\nParameters for --set and --automate: dial (0 to 1), static, signal, lofi, scanRate, mix (0 to 100),\n"
             << "autoScan (on/off). Example:\n  " << program
             << " --input line.wav --output line-radio.wav --station POACHER --set static=20\n";

    return text;
}
