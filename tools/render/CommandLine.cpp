#include "CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{
    using Options = CommandLine::Options;
    using Reader = std::function<bool (Options&, const juce::String& value, juce::String& error)>;

    struct OptionInfo
    {
        const char* name;
        const char* value; // nullptr for a flag that takes no value
        const char* verbs; // the verbs that take it, space-separated
        const char* text;  // what it does and its default
        Reader read;
    };

    struct VerbInfo
    {
        const char* name;
        const char* text;
    };

    const VerbInfo verbTable[] = {
        { "render", "render audio through the plug-in into a WAV or FLAC file (the default verb)" },
        { "stations", "the six stations: dial position, the frequency the display shows, what each carries" },
        { "presets", "the factory presets: name, values, what each is for" },
    };

    bool parseNumber (const juce::String& text, double& value)
    {
        const auto utf8 = text.trim().toStdString();

        if (utf8.empty())
            return false;

        char* end = nullptr;
        value = std::strtod (utf8.c_str(), &end);
        return end == utf8.c_str() + utf8.size() && std::isfinite (value);
    }

    /** A reader of a number within a range, into one of the options' fields. */
    template <typename Field>
    Reader numberIn (double low, double high, Field field)
    {
        return [=] (Options& options, const juce::String& text, juce::String& error)
        {
            double value = 0.0;

            if (parseNumber (text, value) && value >= low && value <= high)
            {
                options.*field = value;
                return true;
            }

            error = "takes a number from " + juce::String (low) + " to " + juce::String (high) + ", got \"" + text + "\"";
            return false;
        };
    }

    template <typename Field>
    Reader wholeNumberIn (int low, int high, Field field)
    {
        return [=] (Options& options, const juce::String& text, juce::String& error)
        {
            double number = 0.0;

            if (parseNumber (text, number) && number >= low && number <= high && std::equal_to<double>() (std::floor (number), number))
            {
                options.*field = (int) number;
                return true;
            }

            error = "takes a whole number from " + juce::String (low) + " to " + juce::String (high) + ", got \"" + text + "\"";
            return false;
        };
    }

    Reader pairInto (juce::StringPairArray Options::*field, const char* example)
    {
        return [=] (Options& options, const juce::String& text, juce::String& error)
        {
            const auto name = text.upToFirstOccurrenceOf ("=", false, false).trim();

            if (! text.containsChar ('=') || name.isEmpty())
            {
                error = juce::String ("takes ID=VALUE (for example ") + example + "), got \"" + text + "\"";
                return false;
            }

            (options.*field).set (name, text.fromFirstOccurrenceOf ("=", false, false));
            return true;
        };
    }

    juce::File fileFrom (const juce::String& text)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (text);
    }

    Reader fileInto (juce::File Options::*field)
    {
        return [=] (Options& options, const juce::String& text, juce::String&)
        {
            options.*field = fileFrom (text);
            return true;
        };
    }

    Reader textInto (juce::String Options::*field)
    {
        return [=] (Options& options, const juce::String& text, juce::String&)
        {
            options.*field = text;
            return true;
        };
    }

    const OptionInfo optionTable[] = {
        { "--input", "FILE|DIR|-", "render",
          "audio to render (WAV, AIFF, FLAC, Ogg, MP3), a folder of it, or - for WAV or FLAC on standard input; repeat for a batch "
          "(default: the built-in demo loop)",
          [] (Options& o, const juce::String& text, juce::String&)
          {
              o.inputs.add (fileFrom (text));
              return true;
          } },
        { "--output", "FILE|-", "render",
          "the .wav or .flac file to write, or - for WAV on standard output (messages go to standard error)", fileInto (&Options::output) },
        { "--output-dir", "DIR", "render", "with several inputs or a folder: write each into DIR under its own name",
          fileInto (&Options::outputDir) },
        { "--format", "wav|flac", "render", "the files --output-dir writes (default wav)",
          [] (Options& o, const juce::String& text, juce::String& error)
          {
              o.outputFormat = text.toLowerCase();
              error = "takes wav or flac, got \"" + text + "\"";
              return o.outputFormat == "wav" || o.outputFormat == "flac";
          } },
        { "--rate", "HZ", "render", "the output's rate, and the plug-in's unless --plugin-rate is given (default: the input's, or 44100)",
          numberIn (8000.0, 768000.0, &Options::rate) },
        { "--plugin-rate", "HZ", "render",
          "run the plug-in at this rate whatever the input's and output's (the audio is converted to it and back). The stations "
          "are recorded at 44100 Hz and play faster and higher at higher rates: --plugin-rate 44100 keeps them at their recorded pitch",
          numberIn (8000.0, 768000.0, &Options::pluginRate) },
        { "--block", "N", "render", "samples a processing block, 1 to 65536 (default 512)", wholeNumberIn (1, 65536, &Options::blockSize) },
        { "--seconds", "S", "render", "length: shortens an input, or with --loop loops it longer (default: the input's length, or 10 s)",
          numberIn (0.001, 86400.0, &Options::seconds) },
        { "--loop", nullptr, "render", "loop the input up to --seconds",
          [] (Options& o, const juce::String&, juce::String&)
          {
              o.loop = true;
              return true;
          } },
        { "--channels", "1|2", "render", "output channels; 1 folds a stereo input to mono (default: the input's, 2 at most)",
          wholeNumberIn (1, 2, &Options::channels) },
        { "--bits", "16|24|32", "render", "WAV: 16 (dithered), 24 or 32 (float); FLAC: 16 or 24 (default 24)",
          [] (Options& o, const juce::String& text, juce::String& error)
          {
              o.bits = text.getIntValue();
              error = "takes 16, 24 or 32, got \"" + text + "\"";
              return text == "16" || text == "24" || text == "32";
          } },
        { "--set", "ID=VALUE", "render", "a parameter's value as a host shows it (dial=0.58, mix=50, autoScan=on)",
          pairInto (&Options::sets, "--set dial=0.58") },
        { "--station", "NAME", "render", "tune the dial to a station: NUMBERS, MORSE, SWEDISH, POACHER, GONG, MILITARY",
          textInto (&Options::station) },
        { "--automate", "ID=T:V,...", "render", "move a parameter during the render: seconds:value points, linear between them",
          pairInto (&Options::automate, "--automate dial=0.58") },
        { "--preset", "NAME", "render", "start from a factory preset (see presets); --set overrides single values",
          textInto (&Options::preset) },
        { "--loudness", "LUFS", "render",
          "scale each render to this integrated loudness (EBU R128), never above --true-peak; the summary gives it before and after",
          numberIn (-70.0, 0.0, &Options::loudness) },
        { "--true-peak", "DBTP", "render", "the ceiling --loudness keeps the true peak under (default -1)",
          numberIn (-20.0, 0.0, &Options::truePeak) },
        { "--jobs", "N", "render", "files a batch renders at once, each with its own plug-in instance (default: one a processor)",
          wholeNumberIn (1, 64, &Options::jobs) },
        { "--spectrogram", "FILE.png", "render", "also draw the output's spectrogram (needs sox)", fileInto (&Options::spectrogram) },
        { "--bundle", "PATH", "render", "the VST3 bundle to load (default: the build's, or ~/.vst3's when installed)",
          [] (Options& o, const juce::String& text, juce::String&)
          {
              o.bundle = fileFrom (text);
              return true;
          } },
        { "--help", nullptr, "render stations presets", "this help",
          [] (Options& o, const juce::String&, juce::String&)
          {
              o.help = true;
              return true;
          } },
    };

    const OptionInfo* findOption (const juce::String& name)
    {
        for (const auto& option : optionTable)
            if (name == option.name)
                return &option;

        return nullptr;
    }

    bool takes (const OptionInfo& option, const juce::String& verb)
    {
        return juce::StringArray::fromTokens (option.verbs, " ", "").contains (verb);
    }

    bool isVerb (const juce::String& word)
    {
        for (const auto& verb : verbTable)
            if (word == verb.name)
                return true;

        return false;
    }

    /** Wraps a line of help at the terminal's usual width, under its column. */
    juce::String wrapped (const juce::String& text, int indent, int width)
    {
        juce::String result, line;

        for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
        {
            if (line.isNotEmpty() && line.length() + 1 + word.length() > width - indent)
            {
                result << line << "\n" << juce::String::repeatedString (" ", indent);
                line.clear();
            }

            line << (line.isEmpty() ? "" : " ") << word;
        }

        return result + line;
    }
} // namespace

bool CommandLine::isPipe (const juce::File& file)
{
    return file.getFileName() == "-";
}

bool CommandLine::parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    auto next = 0;

    if (args.isEmpty())
    {
        error = "no verb given";
        return false;
    }

    if (args[0] == "--help" || args[0] == "-h")
    {
        options.help = true;
        return true;
    }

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
        const auto flag = word.upToFirstOccurrenceOf ("=", false, false);
        const auto* option = findOption (flag == "-h" ? "--help" : flag);

        if (option == nullptr)
        {
            error = (word.startsWith ("-") ? "unknown option " : "unexpected argument ") + word.quoted();
            return false;
        }

        if (! takes (*option, options.verb))
        {
            error = options.verb + " does not take " + flag;
            return false;
        }

        juce::String value;

        if (option->value == nullptr && word.containsChar ('='))
        {
            error = flag + " takes no value";
            return false;
        }

        if (option->value != nullptr)
        {
            if (word.containsChar ('='))
                value = word.fromFirstOccurrenceOf ("=", false, false);
            else if (next < args.size())
                value = args[next++];
            else
            {
                error = flag + " needs a value (" + option->value + ")";
                return false;
            }

            if (value.isEmpty() && flag != "--set")
            {
                error = flag + " needs a value";
                return false;
            }
        }

        juce::String why;

        if (! option->read (options, value, why))
        {
            error = flag + " " + why;
            return false;
        }
    }

    return true;
}

juce::String CommandLine::help (const juce::String& program, const juce::String& verb)
{
    juce::String text;

    if (verb.isEmpty())
    {
        text << "usage: " << program << " [VERB] [OPTIONS]\n\n"
             << "Puts audio on the radio: loads the Ombrel Korrin Scanner plug-in from its VST3 bundle, as a DAW does, and\n"
             << "renders files, folders or a pipe through it.\n\nverbs:\n";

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

        const auto name = juce::String (option.name) + (option.value != nullptr ? " " + juce::String (option.value) : juce::String());
        text << "  " << name.paddedRight (' ', 24) << wrapped (option.text, 26, 110) << "\n";
    }

    if (verb == "render")
        text << "\nParameters for --set and --automate: dial (0 to 1), static, signal, lofi, scanRate, mix (0 to 100),\n"
             << "autoScan (on/off). Examples:\n  " << program
             << " --input line.wav --output line-radio.wav --station POACHER --set static=20\n  "
             << "sox long.flac -t wav - | " << program << " --input - --output - --loudness -23 | sox -t wav - radio.flac\n";

    return text;
}
