/*
 * Reads the renderer's arguments into CommandLine::Options. Each option is one row of optionTable,
 * whose reader checks the value text and writes it into a field of Options. Parser turns verbTable
 * and optionTable into a CLI11 app with one subcommand a verb, and wraps every row's reader in a
 * callback that throws when the reader refuses. parse settles help, version and unknown verbs
 * itself, puts render in front when the words start with an option, and hands the rest to CLI11 in
 * reverse order. CLI11's errors and leftover words are then reworded so that each message starts
 * with the option it concerns.
 */
#include "CommandLine.h"

#include "InstalledBundle.h"
#include "ReadableAudio.h"
#include "TextKeys.h"
#include "engine/SampleRates.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{
    using Options = CommandLine::Options;
    using Reader = std::function<bool (Options&, const juce::String& value, juce::String& error)>;

    // One row of optionTable. The reader gets the Options being filled and the value's text, and
    // returns false with a message in error to refuse it.
    struct OptionInfo
    {
        const char* name;
        const char* value; // nullptr for a flag that takes no value
        const char* verbs; // the verbs that take it, space-separated
        const char* text;  // what it does and its default
        Reader read;
        bool repeats = false; // given more than once, each occurrence is read, in order
    };

    struct VerbInfo
    {
        const char* name;
        const char* text;
    };

    // Each row becomes a CLI11 subcommand in Parser, and isVerb accepts only these names as a
    // first word.
    const VerbInfo verbTable[] = {
        { "render", "render audio through the plug-in into a WAV or FLAC file (the default verb)" },
        { "stations", "the six stations: dial position, the frequency the display shows, what each carries" },
        { "presets", "the factory presets: name, values, what each is for" },
    };

    /** Whether CLI11's validator takes the text (the refusal keeps the renderer's own wording). */
    bool passes (const CLI::Validator& validator, const juce::String& text)
    {
        // The text is trimmed first, so surrounding spaces do not fail a check. A CLI11 validator
        // returns an empty string when it accepts and a message when it refuses, and that message
        // is thrown away.
        auto typed = text.trim().toStdString();
        return validator (typed).empty();
    }

    /** A reader of a number within a range (CLI11's Range judges it), into one of the options' fields. */
    template <typename Field>
    Reader numberIn (double low, double high, Field field)
    {
        // low, high and the pointer to member are captured by value, so the returned reader
        // outlives this call. The text must parse as a number and also pass CLI::Range, which
        // reads the text again. For example, --loudness -80 is refused because the range is -70 to
        // 0.
        return [=] (Options& options, const juce::String& text, juce::String& error)
        {
            double value = 0.0;

            if (TextKeys::parseNumber (text, value) && passes (CLI::Range (low, high), text))
            {
                options.*field = value;
                return true;
            }

            error = "takes a number from " + juce::String (low) + " to " + juce::String (high) + ", got \"" + text + "\"";
            return false;
        };
    }

    // Like numberIn, but the value must also have no fractional part and is stored as an int. For
    // example, --channels 2 is taken, and --channels 1.5 is refused even though it lies inside 1
    // to 2.
    template <typename Field>
    Reader wholeNumberIn (int low, int high, Field field)
    {
        return [=] (Options& options, const juce::String& text, juce::String& error)
        {
            double number = 0.0;

            // floor(number) equals number only for whole values. std::equal_to makes the
            // comparison an exact one on purpose.
            if (TextKeys::parseNumber (text, number) && std::equal_to<double>() (std::floor (number), number)
                && passes (CLI::Range ((double) low, (double) high), text))
            {
                // The range check has already held the number within low and high, so it converts
                // to int without loss.
                options.*field = (int) number;
                return true;
            }

            error = "takes a whole number from " + juce::String (low) + " to " + juce::String (high) + ", got \"" + text + "\"";
            return false;
        };
    }

    // Splits the text at its first '=': the name before it is trimmed, and everything after it is
    // kept as it is. For example, "dial=0.58" sets dial to "0.58", and "=5" or "dial" is refused.
    // Giving the same name again replaces its earlier value.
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

    // Relative paths are resolved against the working directory, and an absolute path is kept as
    // given. "-" becomes a file named "-" there, which isPipe recognises by its name.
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

    // These help texts are built at static initialisation as std::string objects. They are defined
    // before optionTable, so the c_str() pointers the table stores are valid when it is
    // initialised and for the rest of the program.
    const std::string inputHelp = "audio to render (" + ReadableAudio::formatsInShort().toStdString()
                                  + "), a folder of it, or - for WAV or FLAC on standard input; "
                                    "repeat for a batch (default: the built-in demo loop)";

    const std::string bundleHelp = std::string ("the VST3 bundle to load (default: the build's, or the first installed in ")
                                   + InstalledBundle::folderList().toStdString() + ")";

    // The one definition of every option. Parser registers each row on every verb named in its
    // verbs field.
    const OptionInfo optionTable[] = {
        { "--input", "FILE|DIR|-", "render", inputHelp.c_str(),
          [] (Options& o, const juce::String& text, juce::String&)
          {
              // --input repeats, so every occurrence adds one more input, in the order given.
              o.inputs.add (fileFrom (text));
              return true;
          },
          true },
        { "--output", "FILE|-", "render",
          "the .wav or .flac file to write, or - for WAV on standard output (messages go to standard error)", fileInto (&Options::output) },
        { "--output-dir", "DIR", "render", "with several inputs or a folder: write each into DIR under its own name",
          fileInto (&Options::outputDir) },
        { "--format", "wav|flac", "render", "the files --output-dir writes (default wav)",
          [] (Options& o, const juce::String& text, juce::String& error)
          {
              // The lowered text and the message are set before the check, but the message is only
              // reported when the check fails and the reader returns false.
              o.outputFormat = text.trim().toLowerCase();
              error = "takes wav or flac, got \"" + text + "\"";
              return passes (CLI::IsMember ({ "wav", "flac" }, CLI::ignore_case), text);
          } },
        { "--rate", "HZ", "render", "the output's rate, and the plug-in's unless --plugin-rate is given (default: the input's, or 44100)",
          numberIn (SampleRates::lowest, SampleRates::highest, &Options::rate) },
        { "--plugin-rate", "HZ", "render",
          "run the plug-in at this rate whatever the input's and output's (the audio is converted to it and back). The stations "
          "are recorded at 44100 Hz and play faster and higher at higher rates: --plugin-rate 44100 keeps them at their recorded pitch",
          numberIn (SampleRates::lowest, SampleRates::highest, &Options::pluginRate) },
        { "--block", "N", "render", "samples a processing block, 1 to 65536 (default 512)", wholeNumberIn (1, 65536, &Options::blockSize) },
        { "--seconds", "S", "render", "length: shortens an input, or with --loop loops it longer (default: the input's length, or 10 s)",
          numberIn (0.001, 86400.0, &Options::seconds) },
        { "--loop", nullptr, "render", "loop the input up to --seconds",
          [] (Options& o, const juce::String&, juce::String&)
          {
              // A flag: its reader is called with an empty value, and only its presence counts.
              o.loop = true;
              return true;
          } },
        { "--channels", "1|2", "render", "output channels; 1 folds a stereo input to mono (default: the input's, 2 at most)",
          wholeNumberIn (1, 2, &Options::channels) },
        { "--bits", "16|24|32", "render", "WAV: 16 (dithered), 24 or 32 (float); FLAC: 16 or 24 (default 24)",
          [] (Options& o, const juce::String& text, juce::String& error)
          {
              // getIntValue is read before the check. Membership is judged on the exact text, so
              // "20" and "16.0" are refused.
              o.bits = text.getIntValue();
              error = "takes 16, 24 or 32, got \"" + text + "\"";
              return passes (CLI::IsMember ({ "16", "24", "32" }), text);
          } },
        { "--set", "ID=VALUE", "render", "a parameter's value as a host shows it (dial=0.58, mix=50, autoScan=on)",
          pairInto (&Options::sets, "--set dial=0.58"), true },
        { "--station", "NAME", "render", "tune the dial to a station: NUMBERS, MORSE, SWEDISH, POACHER, GONG, MILITARY",
          textInto (&Options::station) },
        { "--automate", "ID=T:V,...", "render", "move a parameter during the render: seconds:value points, linear between them",
          pairInto (&Options::automate, "--automate dial=0.58"), true },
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
        { "--bundle", "PATH", "render", bundleHelp.c_str(),
          [] (Options& o, const juce::String& text, juce::String&)
          {
              o.bundle = fileFrom (text);
              return true;
          } },
    };

    // Splits the verbs field at spaces and looks for the verb among the words. For example, a row
    // with "render" is registered only on render.
    bool takes (const OptionInfo& option, const juce::String& verb)
    {
        return juce::StringArray::fromTokens (option.verbs, " ", "").contains (verb);
    }

    /** The command line as CLI11 reads it: one subcommand a verb, each option of the table
        registered on the verbs that take it, read by the table's own reader. */
    struct Parser
    {
        // program may be empty, as it is when parse builds a Parser. It then only shows in the
        // help text, which parse never prints.
        Parser (const juce::String& program, Options& options)
        {
            app.name (program.toStdString());
            app.description ("Puts audio on the radio: loads the Ombrel Korrin Scanner plug-in from its VST3 bundle, as a DAW does,\n"
                             "and renders files, folders or a pipe through it.");
            app.footer ("VERB --help lists a verb's options and their defaults.\n"
                        "Exit status: 0 done, 1 a file could not be read or written, 2 the command line was refused.");
            app.set_help_flag ("-h,--help", "this help");
            app.add_flag ("--version", "its version number");
            // At most one verb is allowed and none is required, so top-level flags such as
            // --version parse without one.
            app.require_subcommand (0, 1);
            app.get_formatter()->column_width (26);

            for (const auto& verb : verbTable)
            {
                auto* sub = app.add_subcommand (verb.name, verb.text);
                sub->set_help_flag ("-h,--help", "this help");
                // What a verb does not take is refused by name, below, not by CLI11's wording.
                sub->allow_extras();

                // Every verb gets each option that names it in the table, so a verb's --help lists
                // exactly those options.
                for (const auto& option : optionTable)
                    if (takes (option, verb.name))
                        add (*sub, option, options);
            }

            app.get_subcommand ("render")->footer (
                ("Parameters for --set and --automate: dial (0 to 1), static, signal, lofi, scanRate, mix (0 to 100),\n"
                 "autoScan (on/off). Examples:\n  "
                 + program + " --input line.wav --output line-radio.wav --station POACHER --set static=20\n  sox long.flac -t wav - | "
                 + program + " --input - --output - --loudness -23 | sox -t wav - radio.flac")
                    .toStdString());
        }

        // Wraps a row's reader in a CLI11 callback that throws CLI::ValidationError on refusal.
        // parse catches it as a ParseError, and explain rewords it.
        static void add (CLI::App& verb, const OptionInfo& option, Options& options)
        {
            const std::string name (option.name);
            const auto read = [name, &option, &options] (const std::string& value)
            {
                juce::String why;

                // --set is let through with an empty value so that pairInto refuses it with its
                // own ID=VALUE example.
                if (value.empty() && option.value != nullptr && name != "--set")
                    throw CLI::ValidationError (name, "needs a value");

                // CLI11 hands over UTF-8 bytes, so they are decoded as UTF-8 into the juce::String
                // the readers take.
                if (! option.read (options, juce::String (juce::CharPointer_UTF8 (value.c_str())), why))
                    throw CLI::ValidationError (name, why.toStdString());
            };

            CLI::Option* added = nullptr;

            // Flags get no value text, so read({}) passes an empty string. Because option.value is
            // null, the "needs a value" check does not fire.
            if (option.value == nullptr)
                added = verb.add_flag_callback (
                    name, [read] { read ({}); }, option.text);
            else if (option.repeats)
                added = verb.add_option_function<std::vector<std::string>> (
                                name,
                                [read] (const std::vector<std::string>& values)
                                {
                                    for (const auto& value : values)
                                        read (value);
                                },
                                option.text)
                            ->multi_option_policy (CLI::MultiOptionPolicy::TakeAll);
            else
                added =
                    verb.add_option_function<std::string> (name, read, option.text)->multi_option_policy (CLI::MultiOptionPolicy::TakeLast);

            // The value placeholder, such as HZ, is what the help shows after the option's name.
            if (option.value != nullptr)
                added->type_name (option.value);
        }

        CLI::App app;
    };

    /** A known option that this verb does not take, or nothing. */
    const OptionInfo* optionNamed (const juce::String& word)
    {
        // Drops an "=value" suffix, so "--rate=48000" still matches --rate. The whole table is
        // searched, whatever the verb.
        const auto name = word.upToFirstOccurrenceOf ("=", false, false);

        for (const auto& option : optionTable)
            if (name == option.name)
                return &option;

        return nullptr;
    }

    bool isVerb (const juce::String& word)
    {
        for (const auto& verb : verbTable)
            if (word == verb.name)
                return true;

        return false;
    }

    /** CLI11's message as the renderer says it: the option's name, then what was wrong. */
    juce::String explain (const CLI::ParseError& failure)
    {
        // A ValidationError reads "--name: message". Replacing its first ": " gives, for example,
        // "--loudness takes a number from ...".
        const juce::String what (failure.what());

        if (dynamic_cast<const CLI::ValidationError*> (&failure) != nullptr)
            return what.replaceFirstOccurrenceOf (": ", " ");

        if (dynamic_cast<const CLI::ArgumentMismatch*> (&failure) != nullptr)
        {
            // Takes the "--name" out of CLI11's message, up to a space, comma or colon. A known
            // flag then reads "takes no value", and anything else reads "needs a value".
            const auto option = what.fromFirstOccurrenceOf ("--", true, false).initialSectionNotContaining (" ,:");
            const auto* known = optionNamed (option);
            return option + (known != nullptr && known->value == nullptr ? " takes no value" : " needs a value");
        }

        return what;
    }
} // namespace

// Only the file name is compared, so a path whose last part is "-" counts as a pipe, which matches
// what fileFrom makes of "-".
bool CommandLine::isPipe (const juce::File& file)
{
    return file.getFileName() == "-";
}

bool CommandLine::parse (const juce::StringArray& args, Options& options, juce::String& error)
{
    // An empty argument list is refused here rather than being read as a render with defaults.
    if (args.isEmpty())
    {
        error = "no verb given";
        return false;
    }

    // Help is caught here only as the first word; a later -h reaches CLI11 and comes back as
    // CallForHelp.
    if (args[0] == "--help" || args[0] == "-h")
    {
        options.help = true;
        return true;
    }

    // --version counts only when it is given alone; with other words it goes to CLI11 like any
    // other argument.
    if (args[0] == "--version" && args.size() == 1)
    {
        options.version = true;
        return true;
    }

    // The first word must be a verb or look like an option, so a misspelt verb is named as such
    // rather than becoming an unexpected argument of render.
    if (! isVerb (args[0]) && ! args[0].startsWith ("-"))
    {
        error = "unknown verb \"" + args[0] + "\"";
        return false;
    }

    // With options but no verb, the verb is render.
    std::vector<std::string> words { isVerb (args[0]) ? args[0].toStdString() : std::string ("render") };

    // Starts past the verb when one was given; otherwise every word is kept after the "render"
    // inserted above.
    for (int i = isVerb (args[0]) ? 1 : 0; i < args.size(); ++i)
        words.push_back (args[i].toStdString());

    // The verb is stored before parsing so that the leftover words can be looked up on that
    // subcommand afterwards.
    options.verb = words.front();
    // The readers write straight into options while CLI11 parses, so a refused command line can
    // leave options partly filled.
    Parser parser ({}, options);
    std::reverse (words.begin(), words.end()); // CLI11 takes the arguments last first

    try
    {
        parser.app.parse (words);
    }
    catch (const CLI::CallForHelp&)
    {
        // -h or --help after a verb lands here, and help for that verb is wanted.
        options.help = true;
        return true;
    }
    catch (const CLI::ParseError& failure)
    {
        error = explain (failure);
        return false;
    }

    // allow_extras keeps every word the verb does not take. Only the first of them is reported.
    const auto extras = parser.app.get_subcommand (options.verb.toStdString())->remaining();

    if (! extras.empty())
    {
        const juce::String word (extras.front());

        // A known option given to a verb that lacks it is named. For example, "stations --rate
        // 48000" gives "stations does not take --rate".
        if (optionNamed (word) != nullptr)
            error = options.verb + " does not take " + word.upToFirstOccurrenceOf ("=", false, false);
        else
            error = (word.startsWith ("-") ? "unknown option " : "unexpected argument ") + word.quoted();

        return false;
    }

    return true;
}

juce::String CommandLine::help (const juce::String& program, const juce::String& verb)
{
    // No arguments are parsed, so the readers never run and this Options is never written.
    Options ignored;
    Parser parser (program, ignored);

    if (verb.isEmpty())
        return parser.app.help();

    // verb must be one of verbTable's names, because get_subcommand needs a subcommand that
    // exists.
    return parser.app.get_subcommand (verb.toStdString())->help (program.toStdString());
}
