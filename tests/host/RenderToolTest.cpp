// The renderer as a user runs it: the built program, with real files, pipes, bad files among
// them, and what it leaves behind.

#include "BundleHost.h"
#include "InstalledBundle.h"
#include "RenderCheck.h"
#include "RenderToolFixture.h"
#include "StationGuide.h"
#include "engine/StationTable.h"

using namespace RenderToolFixture;

TEST_F (RenderTool, refusesEveryBadInputClearlyAndWritesNothing)
{
    soxSynth (file ("in.wav"), "-r 44100 -c 2 -b 16", 4.0);
    // A file of zero bytes.
    file ("empty.wav").create();
    file ("text.wav").replaceWithText ("this is a text file, not a recording\n");
    ASSERT_TRUE (file ("folder").createDirectory());

    // WAV files whose headers lie, each named after its lie.
    const std::pair<const char*, std::function<void (CraftedWav&)>> crafted[] = {
        { "65535-channels.wav",
          [] (CraftedWav& w)
          {
              // 65535 channels with a declared frame of 2 bytes, so the channel count and the
              // frame size disagree.
              w.channels = 65535;
              w.blockAlign = 2;
          } },
        { "32768-channels.wav",
          [] (CraftedWav& w)
          {
              // 32768 channels with a frame of 0 bytes.
              w.channels = 32768;
              w.blockAlign = 0;
          } },
        { "4096-channels.wav", [] (CraftedWav& w) { w.channels = 4096; } },
        { "rate-0.wav", [] (CraftedWav& w) { w.sampleRate = 0; } },
        { "rate-1M.wav", [] (CraftedWav& w) { w.sampleRate = 1000000; } },
        { "lying-frame.wav", [] (CraftedWav& w) { w.blockAlign = 7; } },
        { "lying-format.wav", [] (CraftedWav& w) { w.formatChunkSize = 100000; } },
        { "no-data.wav", [] (CraftedWav& w) { w.withData = false; } },
        { "adpcm.wav", [] (CraftedWav& w) { w.format = 2; } },
    };

    for (const auto& [name, lie] : crafted)
    {
        CraftedWav wav;
        lie (wav);
        wav.writeTo (file (name));
    }

    struct Case
    {
        const char* args;
        int status;
        const char* message;
    };

    // Each case gives the arguments, the exit status (2 for a refused command line, 1 for an input
    // or an output that fails) and a piece of the error message.
    const Case cases[] = {
        // the command line
        { "--set dial=2", 2, "dial must be between 0 and 1, got 2" },
        { "--set dial=abc", 2, "dial takes a number between 0 and 1, got \"abc\"" },
        { "--set dial=", 2, "dial takes a number between 0 and 1" },
        { "--set mix=150", 2, "mix must be between 0 and 100, got 150" },
        { "--set autoScan=maybe", 2, "autoScan is a switch: it takes 0, 1, on, off, true or false" },
        { "--set volume=3", 2, "unknown parameter \"volume\": the parameters are dial, static, signal, lofi" },
        { "--set dial", 2, "--set takes ID=VALUE" },
        { "--seconds abc", 2, "--seconds takes a number" },
        { "--seconds -1", 2, "--seconds takes a number" },
        { "--output out.wav --seconds", 2, "--seconds needs a value" },
        { "--rate 0", 2, "--rate takes a number from 8000 to 768000" },
        { "--block 0", 2, "--block takes a whole number from 1 to 65536" },
        { "--channels 3", 2, "--channels takes a whole number from 1 to 2" },
        { "--bits 20", 2, "--bits takes 16, 24 or 32" },
        { "--bits 32 --output out.flac", 2, "--bits takes 16 or 24 for FLAC" },
        { "--output out.mp3", 2, "writes .wav or .flac" },
        { "--frobnicate", 2, "unknown option \"--frobnicate\" (see ombrel-korrin-scanner-render render --help)" },
        { "--station NOWHERE", 2, "--station takes NUMBERS, MORSE, SWEDISH, POACHER, GONG, MILITARY" },
        { "--station morse --set dial=0.5", 2, "--station and --set dial both set the dial" },
        { "--automate dial=5:0.1,2:0.3", 2, "the times must rise" },
        { "--automate dial=0:7", 2, "dial must be between 0 and 1, got 7" },
        { "--automate dial=0.1", 2, "is not seconds:value" },
        { "--loop", 2, "--loop loops the input up to --seconds" },
        { "--preset nope", 2, "--preset takes one of Numbers at Midnight, Morse Operator" },
        // where the output goes
        { "--output folder", 2, "is a folder: name the file to write in it" },
        { "--output missing/out.wav", 2, "the folder of --output" },
        { "--input in.wav --output in.wav", 2, "is an input: the renderer never writes over its input" },
        { "--spectrogram out.wav", 2, "the spectrogram is a .png file" },
        { "--spectrogram missing/out.png", 2, "the folder of --spectrogram" },
        { "--input in.wav --input in.wav", 2, "--output names one file: with several inputs give --output-dir DIR instead" },
        { "--input in.wav --input in.wav --output-dir missing/deeper", 2, "the folder of --output-dir" },
        { "--input in.wav --input in.wav --output-dir there", 2, "two inputs would both be written to" },
        { "--input in.wav --seconds 10", 2, "add --loop to do that" },
        // the input files
        { "--input absent.wav", 1, "absent.wav does not exist" },
        { "--input empty.wav", 1, "empty.wav is empty" },
        { "--input text.wav", 1, "is not audio the renderer reads: it takes WAV, AIFF, FLAC, Ogg Vorbis or MP3" },
        { "--input folder --output-dir folder", 2, "is a folder with no audio files" },
        { "--input no-data.wav", 1, "no-data.wav has no data chunk" },
        { "--input 65535-channels.wav", 1, "has 65535 channels: the renderer takes 1 to 64" },
        { "--input 32768-channels.wav", 1, "has 32768 channels: the renderer takes 1 to 64" },
        { "--input 4096-channels.wav", 1, "has 4096 channels: the renderer takes 1 to 64" },
        { "--input rate-0.wav", 1, "has a sample rate of 0 Hz" },
        { "--input rate-1M.wav", 1, "has a sample rate of 1000000 Hz" },
        { "--input lying-frame.wav", 1, "claims 7 bytes a frame" },
        { "--input lying-format.wav", 1, "has a format chunk of 100000 bytes" },
        { "--input adpcm.wav", 1, "the renderer does not read: it takes integer PCM" },
        // where writing fails: /proc takes no new files, even from root
        { "--output /proc/out.wav", 1, "cannot create a file in /proc" },
    };

    for (const auto& c : cases)
    {
        // Arguments are split on spaces, so no case may carry a value with a space.
        auto args = juce::StringArray::fromTokens (c.args, " ", "");

        // Cases that name no output get out.wav, so every refusal can be checked for having
        // written nothing.
        if (! args.contains ("--output") && ! args.contains ("--output-dir"))
            args.addArray ({ "--output", "out.wav" });

        SCOPED_TRACE (args.joinIntoString (" "));
        const auto run = runHost (folder, args);

        EXPECT_EQ (run.status, c.status) << run.err;
        EXPECT_TRUE (run.err.contains (c.message)) << run.err;
        // A refusal prints nothing to standard output.
        EXPECT_TRUE (run.out.isEmpty()) << run.out;
        // No out.wav, no out.flac and no temporary file may be left behind by any refusal.
        EXPECT_EQ (leftovers (folder, "out.wav"), juce::StringArray()) << "something was written";
        EXPECT_EQ (leftovers (folder, "out.flac"), juce::StringArray());

        // Every bad file is refused as clearly from a pipe, where it is named standard input.
        const auto name = args[args.indexOf ("--input") + 1];

        // Only input files that exist and fail with status 1 are piped. The absent file and the
        // refused command lines are not.
        if (c.status == 1 && args.contains ("--input") && file (name).existsAsFile())
        {
            SCOPED_TRACE ("the same file on standard input");
            const auto piped = runHost (folder, { "--input", "-", "--output", "out.wav" }, 0, name);
            EXPECT_EQ (piped.status, 1) << piped.err;
            // Only the part of the message before its first colon is compared, with the file's
            // name replaced by "standard input": "has 4096 channels: …" becomes "has 4096
            // channels".
            EXPECT_TRUE (
                piped.err.contains (juce::String (c.message).replace (name, "standard input").upToFirstOccurrenceOf (":", false, false)))
                << piped.err;
            EXPECT_TRUE (piped.err.contains ("standard input")) << piped.err;
            EXPECT_EQ (leftovers (folder, "out.wav"), juce::StringArray()) << "something was written";
        }
    }

    EXPECT_TRUE (file ("folder").isDirectory()) << "--output must never replace a folder";
    EXPECT_FALSE (file ("there").exists()) << "a refused batch creates no folder";
    // 4 s of 44.1 kHz stereo 16-bit is 705600 bytes of samples, so a smaller in.wav means it was
    // written over.
    EXPECT_GT (file ("in.wav").getSize(), 700000) << "the input must never be written over";
}

TEST_F (RenderTool, aWavWhoseHeaderClaimsMoreThanTheFileHoldsIsReadForWhatItHoldsWithAWarning)
{
    struct Case
    {
        const char* name;
        juce::int64 declared;
        const char* warning;
    };

    // A pipe's WAV (sox, ffmpeg) leaves a placeholder; a truncated copy leaves the real length.
    const Case cases[] = { { "sox-pipe.wav", 0x7ffff000, "gives no length in its header" },
                           { "ffmpeg-pipe.wav", 0xffffffff, "gives no length in its header" },
                           { "truncated.wav", 400000, "is shorter than its header says" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CraftedWav wav;
        // 44100 frames × 2 channels × 2 bytes = 176400 bytes of data, whatever the header says.
        wav.dataBytes = 44100 * 4; // one second of stereo 16-bit
        wav.declaredData = c.declared;
        wav.writeTo (file (c.name));

        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto run = runHost (folder, { "--input", c.name, "--output", "out.wav" });
        const auto took = juce::Time::getMillisecondCounterHiRes() - started;

        EXPECT_EQ (run.status, 0) << run.err;
        EXPECT_TRUE (run.err.contains (c.warning)) << run.err;
        // The render must give exactly the 44100 frames the file holds, not the length the header
        // declares.
        EXPECT_EQ (decode (file ("out.wav")).samples.getNumSamples(), 44100);
        EXPECT_LT (took, 20000.0) << "the render must not walk gigabytes the file does not hold";
        // out.wav is removed after each case, so the next case starts with no output in the
        // folder.
        file ("out.wav").deleteFile();
    }
}

TEST_F (RenderTool, aFullDiskFailsWithTheSystemsReasonAndLeavesThePreviousFileAsItWas)
{
    // A file already under the output's name, whose content must survive a failed render.
    file ("out.wav").replaceWithText ("an earlier render the user keeps");

    // The last argument sets a file size limit of 100 KiB through ulimit -f, which ten seconds of
    // audio outgrow.
    const auto run = runHost (folder, { "--output", "out.wav", "--seconds", "10" }, 100);

    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (run.err.contains ("cannot write " + file ("out.wav").getFullPathName() + ": File too large")) << run.err;
    EXPECT_EQ (file ("out.wav").loadFileAsString(), "an earlier render the user keeps");
    // No file is named "none", so this lists only the temporary files, which must be gone.
    EXPECT_EQ (leftovers (folder, "none"), juce::StringArray());
}

TEST_F (RenderTool, aRenderStoppedBySigtermLeavesNoFileBehind)
{
    const auto output = file ("long.wav");
    const juce::String program (SCANNER_RENDER_PROGRAM);
    // The program is spawned directly, not through a shell, so the signal reaches the renderer
    // itself.
    std::vector<std::string> words { program.toStdString(), "--output", output.getFullPathName().toStdString(), "--seconds", "3600" };
    std::vector<char*> argv;

    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);
    pid_t pid = 0;
    ASSERT_EQ (posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

    // Wait until the render has written part of its file, then stop it as a user's Ctrl-C would.
    auto sawPartial = false;

    // Up to 3000 waits of 10 ms, 30 s in all, for a temporary file over 100000 bytes to show the
    // render is under way.
    for (int i = 0; i < 3000 && ! sawPartial; ++i)
    {
        juce::Thread::sleep (10);

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            sawPartial = sawPartial || (f.getFileName().contains ("_temp") && f.getSize() > 100000);
    }

    ASSERT_TRUE (sawPartial);
    ::kill (pid, SIGTERM);
    int status = 0;
    ASSERT_EQ (::waitpid (pid, &status, 0), pid);

    // The renderer must end by the signal itself, not by exiting, and leave neither long.wav nor a
    // temporary file.
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM);
    EXPECT_EQ (leftovers (folder, "long.wav"), juce::StringArray());
}

TEST_F (RenderTool, anOutputFollowsItsInputsLengthRateAndChannels)
{
    struct Case
    {
        const char* soxOptions;
        double rate;
        int channels;
        float tolerance; // the input's own precision
    };

    // The lossy formats are compared with their own decoding, which the renderer reads too.
    const Case cases[] = {
        { "-r 22050 -c 1 -b 16", 22050.0, 1, 1.0f / 32768.0f },
        { "-r 44100 -c 2 -b 16", 44100.0, 2, 1.0f / 32768.0f },
        { "-r 48000 -c 2 -b 24", 48000.0, 2, 1.0f / 8388608.0f },
        { "-r 96000 -c 1 -e floating-point -b 32", 96000.0, 1, 1.0e-7f },
        { "-r 44100 -c 2 -e signed-integer -b 32", 44100.0, 2, 1.0e-7f },
        { "-r 48000 -c 2 -b 24 -t aiff", 48000.0, 2, 1.0f / 8388608.0f },
        { "-r 44100 -c 2 -b 16 -t flac", 44100.0, 2, 1.0f / 32768.0f },
        { "-r 44100 -c 2 -t ogg", 44100.0, 2, 1.0e-7f },
        { "-r 48000 -c 1 -t mp3", 48000.0, 1, 1.0e-7f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.soxOptions);
        const juce::String options (c.soxOptions);
        // The text after the last "-t " is the sox type and the input's extension (aiff, flac,
        // ogg, mp3); without -t the input is a WAV.
        const auto type = options.fromLastOccurrenceOf ("-t ", false, false);
        const auto input = file ("in." + (options.contains ("-t ") ? type : juce::String ("wav")));
        soxSynth (input, c.soxOptions, 3.3, "pinknoise gain -12");
        // Each input must decode here before the render, so a failed decode is not counted as the
        // renderer's fault.
        ASSERT_GT (decode (input).samples.getNumSamples(), 0) << "the test's own decoding of " << input.getFileName();

        // With the mix at 0 the plug-in passes its input: the file comes back as it went in.
        const auto run = runHost (folder, { "--input", input.getFileName(), "--output", "out.wav", "--bits", "32", "--set", "mix=0" });
        ASSERT_EQ (run.status, 0) << run.err;

        const auto in = decode (input), out = decode (file ("out.wav"));
        EXPECT_EQ (out.rate, c.rate);
        EXPECT_EQ (out.samples.getNumChannels(), c.channels);
        ASSERT_EQ (out.samples.getNumSamples(), in.samples.getNumSamples());
        EXPECT_LE (largestDifference (out.samples, in.samples), c.tolerance);
        // Each input is deleted, so the next case's file of the same name is new.
        input.deleteFile();
    }
}

TEST_F (RenderTool, eachOutputFormatHoldsTheRenderWithinItsPrecision)
{
    // The mix at 0 passes the input: static, which differs from render to render, stays out.
    soxSynth (file ("in.wav"), "-r 48000 -c 2 -b 24", 2.0, "pinknoise gain -6");
    // A 32-bit float render of the same input is the reference that each written format is
    // compared with.
    ASSERT_EQ (runHost (folder, { "--input", "in.wav", "--output", "float.wav", "--bits", "32", "--set", "mix=0" }).status, 0);
    const auto reference = decode (file ("float.wav"));

    struct Case
    {
        const char* name;
        const char* bits;
        int decodedBits;
        float tolerance; // 16 bits are dithered: one step of TPDF and half a step of rounding
    };

    // 24 bits are rounded only: half a step, plus 1e-7 for the float reference.
    const Case cases[] = { { "out16.wav", "16", 16, 1.5f / 32768.0f },
                           { "out24.wav", "24", 24, 0.5f / 8388608.0f + 1.0e-7f },
                           { "out16.flac", "16", 16, 1.5f / 32768.0f },
                           { "out24.flac", "24", 24, 0.5f / 8388608.0f + 1.0e-7f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = runHost (folder, { "--input", "in.wav", "--output", c.name, "--bits", c.bits, "--set", "mix=0" });
        ASSERT_EQ (run.status, 0) << run.err;

        const auto decoded = decode (file (c.name));
        EXPECT_EQ (decoded.bits, c.decodedBits);
        ASSERT_EQ (decoded.samples.getNumSamples(), reference.samples.getNumSamples());
        EXPECT_LE (largestDifference (decoded.samples, reference.samples), c.tolerance);
    }
}

TEST_F (RenderTool, aFloatWavIsReadWholeWithoutAWordBySoxAndFfmpeg)
{
    // The readers a user pipes a render on to, reading a file and a pipe: not one line on their
    // error output (sox warns on a float fmt chunk without its extension size, ffmpeg on a
    // channel layout it has to guess and on a pipe's length that overshoots the stream).
    soxSynth (file ("in.wav"), "-r 48000 -c 2 -b 24", 2.0, "pinknoise gain -6");
    ASSERT_EQ (runHost (folder, { "--input", "in.wav", "--output", "float.wav", "--bits", "32", "--set", "mix=0" }).status, 0);

    // Each line prints what the reader says of the whole (its sample or byte count) and then
    // every warning it gives: the count, and nothing more, is what a user expects.
    const juce::String render = "{render} --input in.wav --output - --bits 32 --set mix=0 2>/dev/null | ";
    // Warnings go to grep with the sample count; the grep output must be the count line alone.
    const juce::String sox = "sox -t wav {in} -n stat 2>&1 >/dev/null | grep -E 'WARN|Samples read'";
    // ffmpeg's byte count comes from wc and its warnings follow from a file, so any warning adds a
    // line to the output.
    const juce::String ffmpeg = "ffmpeg -nostdin -v warning -i {in} -f f32le - 2>warnings.txt | wc -c && cat warnings.txt";
    const std::pair<juce::String, const char*> cases[] = {
        { sox.replace ("{in}", "float.wav"), "Samples read:            192000" },
        { render + sox.replace ("{in}", "-"), "Samples read:            192000" },
        { ffmpeg.replace ("{in}", "float.wav"), "768000" }, // 96000 frames of two 4-byte samples
        { render + ffmpeg.replace ("{in}", "-"), "768000" },
    };

    for (const auto& [line, whole] : cases)
    {
        SCOPED_TRACE (line);
        const auto run = runLine (folder, line);
        ASSERT_EQ (run.status, 0) << run.err;
        // The trimmed output must equal the count exactly; one extra warning line makes it differ.
        EXPECT_EQ (run.out.trim(), whole);
    }
}

TEST_F (RenderTool, secondsShortensOrWithLoopLengthensAndOneChannelFoldsStereo)
{
    // Left and right in opposite phase: their average is silence, the left channel alone is not.
    ASSERT_EQ (std::system (("sox -n -r 44100 -c 2 -b 16 " + quoted (file ("in.wav").getFullPathName())
                             + " synth 3 sine 440 gain -6 remix 1 1v-1 2>/dev/null")
                                .toRawUTF8()),
               0);

    ASSERT_EQ (runHost (folder, { "--input", "in.wav", "--output", "short.wav", "--seconds", "1.5" }).status, 0);
    // 1.5 s × 44100 = 66150 frames, half of the 3 s input.
    EXPECT_EQ (decode (file ("short.wav")).samples.getNumSamples(), 66150);

    ASSERT_EQ (runHost (folder, { "--input", "in.wav", "--output", "long.wav", "--seconds", "7", "--loop" }).status, 0);
    // The 3 s input looped to 7 s gives 308700 frames.
    EXPECT_EQ (decode (file ("long.wav")).samples.getNumSamples(), 7 * 44100);

    ASSERT_EQ (
        runHost (folder, { "--input", "in.wav", "--output", "mono.wav", "--channels", "1", "--set", "mix=0", "--bits", "32" }).status, 0);
    const auto mono = decode (file ("mono.wav"));
    ASSERT_EQ (mono.samples.getNumChannels(), 1);
    // The right channel is the left inverted, so folding to one channel by averaging gives near
    // silence, under 1e-3.
    EXPECT_LT (mono.samples.getMagnitude (0, 0, mono.samples.getNumSamples()), 1.0e-3f);

    // And a mono input asked for in stereo comes back the same on both sides.
    soxSynth (file ("line.wav"), "-r 44100 -c 1 -b 16", 1.0);
    ASSERT_EQ (
        runHost (folder, { "--input", "line.wav", "--output", "wide.wav", "--channels", "2", "--set", "mix=0", "--bits", "32" }).status, 0);
    const auto wide = decode (file ("wide.wav"));
    const auto line = decode (file ("line.wav"));
    ASSERT_EQ (wide.samples.getNumChannels(), 2);
    // A mono input widened to stereo must keep its length and give both channels the input, within
    // one 16-bit step.
    ASSERT_EQ (wide.samples.getNumSamples(), line.samples.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < line.samples.getNumSamples(); ++i)
            ASSERT_NEAR (wide.samples.getSample (channel, i), line.samples.getSample (0, i), 1.0f / 32768.0f) << channel << " " << i;

    // More than two channels: stereo takes the first two and says so; one channel folds them all.
    soxSynth (file ("quad.wav"), "-r 44100 -c 4 -b 16", 1.0);
    const auto quad = runHost (folder, { "--input", "quad.wav", "--output", "quad-out.wav" });
    ASSERT_EQ (quad.status, 0) << quad.err;
    // Four channels into the default stereo output: the first two are rendered with a warning.
    EXPECT_TRUE (quad.err.contains ("quad.wav has 4 channels: rendering its first two")) << quad.err;
    EXPECT_EQ (decode (file ("quad-out.wav")).samples.getNumChannels(), 2);

    const auto folded = runHost (folder, { "--input", "quad.wav", "--output", "quad-mono.wav", "--channels", "1" });
    ASSERT_EQ (folded.status, 0) << folded.err;
    // Folding to one channel takes all four channels, so no warning of dropped channels is given.
    EXPECT_FALSE (folded.err.contains ("channels: rendering")) << folded.err;
    EXPECT_EQ (decode (file ("quad-mono.wav")).samples.getNumChannels(), 1);
}

TEST_F (RenderTool, aStationByNameAndADialSweepPutTheStationWhereTheDialIs)
{
    // A silent input, no static, no lo-fi: all that is heard is what the dial receives.
    const juce::StringArray clean { "--set", "staticAmt=0", "--set", "lofi=0", "--set", "signal=100", "--channels", "1", "--bits", "32" };
    soxSynth (file ("silence.wav"), "-r 44100 -c 1 -b 16", 13.0, "sine 440 gain -200");

    // The recordings are fetched by their index in the station table: 3 for POACHER, 1 for MORSE.
    const auto poacher = RenderCheck::stationRecording (3);
    const auto morse = RenderCheck::stationRecording (1);

    auto args = juce::StringArray { "--input", "silence.wav", "--output", "poacher.wav", "--station", "Poacher", "--seconds", "4" };
    args.addArray (clean);
    ASSERT_EQ (runHost (folder, args).status, 0);
    const auto tuned = decode (file ("poacher.wav")).samples;
    // With the dial on POACHER its recording must be heard, and MORSE's must not.
    EXPECT_TRUE (RenderCheck::holdsRecording (tuned, poacher).passed) << RenderCheck::holdsRecording (tuned, poacher).details;
    EXPECT_FALSE (RenderCheck::holdsRecording (tuned, morse).passed);

    // The dial sweeps 0.45 -> 0.71 in 13 s (0.02 a second): POACHER (0.58) is within reach
    // from 4.75 s to 8.25 s and the dial passes it at 6.5 s.
    args = { "--input", "silence.wav", "--output", "sweep.wav", "--automate", "dial=0:0.45,13:0.71" };
    args.addArray (clean);
    const auto run = runHost (folder, args);
    ASSERT_EQ (run.status, 0) << run.err;
    const auto sweep = decode (file ("sweep.wav")).samples;
    // 13 s at 44.1 kHz is 573300 frames; the sweep's last time sets the render's length.
    ASSERT_EQ (sweep.getNumSamples(), 13 * 44100);

    // Copies the frames from one time to another, in seconds, into a buffer of its own.
    const auto stretch = [&sweep] (double from, double to)
    {
        juce::AudioBuffer<float> part (1, (int) ((to - from) * 44100.0));
        part.copyFrom (0, 0, sweep, 0, (int) (from * 44100.0), part.getNumSamples());
        return part;
    };

    // From 6 s to 7 s the dial runs from 0.57 to 0.59, around POACHER; before and after it runs
    // from 0.45 to 0.48 and from 0.68 to 0.71.
    const auto onStation = stretch (6.0, 7.0), before = stretch (0.0, 1.5), after = stretch (11.5, 13.0);
    EXPECT_TRUE (RenderCheck::holdsRecording (onStation, poacher).passed) << RenderCheck::holdsRecording (onStation, poacher).details;
    // Something is heard near the start of the sweep, even though it is not POACHER.
    EXPECT_GT (before.getRMSLevel (0, 0, before.getNumSamples()), 1.0e-4f) << "SWEDISH bleeds in there";
    EXPECT_FALSE (RenderCheck::holdsRecording (before, poacher).passed) << RenderCheck::holdsRecording (before, poacher).details;
    EXPECT_FALSE (RenderCheck::holdsRecording (after, poacher).passed) << RenderCheck::holdsRecording (after, poacher).details;
}

TEST_F (RenderTool, aBatchRendersTheGoodFilesAndReportsTheBadOne)
{
    ASSERT_TRUE (file ("in").createDirectory()); // "out" is made by the renderer
    soxSynth (file ("in/a-line.wav"), "-r 48000 -c 1 -b 16", 1.0);
    soxSynth (file ("in/c-line.flac"), "-r 44100 -c 2 -b 16", 1.5);
    file ("in/b-broken.wav").replaceWithText ("not audio");

    const auto run = runHost (folder, { "--input", "in", "--output-dir", "out", "--station", "GONG" });

    EXPECT_EQ (run.status, 1);
    // Files are taken in name order, so the broken file is the second of three and is reported on
    // standard error.
    EXPECT_TRUE (run.err.contains ("[2/3]") && run.err.contains ("b-broken.wav is not audio")) << run.err;
    EXPECT_TRUE (run.out.contains ("[1/3] wrote") && run.out.contains ("[3/3] wrote")) << run.out;
    EXPECT_TRUE (run.out.contains ("rendered 2 of 3 files, some failed")) << run.out;
    // Each good file keeps its own rate: the 1 s 48 kHz file gives 48000 frames, and the FLAC
    // becomes a WAV at 44100 Hz.
    EXPECT_EQ (decode (file ("out/a-line.wav")).samples.getNumSamples(), 48000);
    EXPECT_EQ (decode (file ("out/c-line.wav")).rate, 44100.0);
    EXPECT_FALSE (file ("out/b-broken.wav").exists());
}

TEST_F (RenderTool, helpGoesToStandardOutputAndAnUnknownVerbGetsAHint)
{
    const auto help = runHost (folder, { "--help" });
    EXPECT_EQ (help.status, 0);
    EXPECT_TRUE (help.out.contains ("render") && help.out.contains ("stations")) << help.out;

    const auto renderHelp = runHost (folder, { "render", "--help" });
    EXPECT_EQ (renderHelp.status, 0);
    EXPECT_TRUE (renderHelp.out.contains ("--seconds") && renderHelp.out.contains ("(default 512)")) << renderHelp.out;
    // The render verb's help writes nothing to standard error.
    EXPECT_TRUE (renderHelp.err.isEmpty());

    const auto version = runHost (folder, { "--version" });
    EXPECT_EQ (version.status, 0);
    EXPECT_EQ (version.out, "ombrel-korrin-scanner-render 1.0.0\n");

    const auto unknown = runHost (folder, { "frobnicate" });
    EXPECT_EQ (unknown.status, 2);
    EXPECT_TRUE (unknown.err.contains ("unknown verb \"frobnicate\" (see ombrel-korrin-scanner-render --help)")) << unknown.err;

    const auto presets = runHost (folder, { "presets" });
    EXPECT_EQ (presets.status, 0);
    // The presets list shows each preset's values in aligned columns.
    EXPECT_TRUE (presets.out.contains ("Between Stations       0.310  70.0")) << presets.out;

    const auto stations = runHost (folder, { "stations" });
    EXPECT_EQ (stations.status, 0);
    EXPECT_TRUE (stations.out.contains ("POACHER   0.58   100.8 MHz")) << stations.out;
}

TEST_F (RenderTool, aSpectrogramWithoutSoxOnThePathSaysSoxIsMissingAndKeepsTheRender)
{
    // PATH is emptied only for the renderer, so sox cannot be found for the spectrogram. The audio
    // is still written, but the run fails.
    const auto run = runLine (folder, "PATH=/nonexistent {render} --seconds 0.2 --output out.wav --spectrogram out.png");
    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (run.err.contains ("it is drawn by sox, which is not installed")) << run.err;
    EXPECT_GT (file ("out.wav").getSize(), 0);
    EXPECT_FALSE (file ("out.png").exists());
}

TEST (InstalledBundle, theFirstCopyInTheHostsOrderIsLoadedAndTheOthersAreNamed)
{
    const auto root = juce::File::createTempFile ("installed-bundle");
    // The three folders in the order a host searches them: the user's folder first, then the two
    // system folders.
    const juce::Array<juce::File> folders { root.getChildFile ("home/.vst3"), root.getChildFile ("usr/lib/vst3"),
                                            root.getChildFile ("usr/local/lib/vst3") };
    const struct
    {
        std::vector<int> installedIn;
        // Each case lists the folders holding a copy; the copy loaded must be the one in the first
        // of them.
        int loaded; // -1: none
    } cases[] = { { {}, -1 }, { { 1 }, 1 }, { { 2 }, 2 }, { { 0, 2 }, 0 }, { { 1, 2 }, 1 }, { { 0, 1, 2 }, 0 } };

    for (const auto& c : cases)
    {
        // The root is cleared before each case, so copies from earlier cases do not count.
        root.deleteRecursively();

        for (const auto index : c.installedIn)
            ASSERT_TRUE (folders[index].getChildFile (InstalledBundle::bundleName).createDirectory());

        // A file of the bundle's name is no bundle.
        if (c.installedIn.empty())
        {
            // With no copies installed, a plain file of the bundle's name goes in the user's
            // folder; it must not be counted as a copy.
            ASSERT_TRUE (folders[0].getChildFile (InstalledBundle::bundleName).create());
        }

        const auto copies = InstalledBundle::copiesIn (folders);
        ASSERT_EQ (copies.size(), (int) c.installedIn.size());
        // The note is built even when nothing is found; with no copies the case ends before the
        // note is checked.
        const auto note = InstalledBundle::noteOnCopies (copies);

        if (c.loaded < 0)
            continue;

        EXPECT_EQ (copies.getFirst(), folders[c.loaded].getChildFile (InstalledBundle::bundleName));

        // One copy needs no note; with several, the note names the path of every copy.
        if (c.installedIn.size() == 1)
            EXPECT_TRUE (note.isEmpty()) << note;
        else
            for (const auto index : c.installedIn)
                EXPECT_TRUE (note.contains (folders[index].getChildFile (InstalledBundle::bundleName).getFullPathName())) << note;
    }

    root.deleteRecursively();
}

TEST_F (RenderTool, installedElsewhereItLoadsTheCopyInTheUsersFolderOrSaysWhereItLooked)
{
    // A copy of the program outside the build loads what is installed, as the packaged one does.
    const auto bin = file ("bin/ombrel-korrin-scanner-render");
    ASSERT_TRUE (bin.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File (SCANNER_RENDER_PROGRAM).copyFileTo (bin));
    ASSERT_TRUE (bin.setExecutePermission (true));
    const auto home = file ("home");
    ASSERT_TRUE (home.getChildFile (".vst3").createDirectory());
    const auto render = "HOME=" + quoted (home.getFullPathName()) + " " + quoted (bin.getFullPathName())
                        + " --seconds 0.5 --station MORSE --output out.wav";
    // Copies the machine has in its system folders change what is expected, so they are looked up
    // first.
    const auto systemCopies = InstalledBundle::copiesIn ({ juce::File ("/usr/lib/vst3"), juce::File ("/usr/local/lib/vst3") });

    // Only on a machine with no system copy can the renderer fail for lack of an installed
    // plug-in.
    if (systemCopies.isEmpty())
    {
        const auto none = runLine (folder, render);
        EXPECT_EQ (none.status, 1);
        EXPECT_TRUE (none.err.contains ("the plug-in is not installed in ~/.vst3, /usr/lib/vst3 or /usr/local/lib/vst3")) << none.err;
        EXPECT_FALSE (file ("out.wav").exists());
    }

    const auto userCopy = home.getChildFile (".vst3").getChildFile (InstalledBundle::bundleName);
    // A symbolic link to the built bundle in the fake home's .vst3 folder stands as the user's
    // copy.
    ASSERT_TRUE (BundleHost::defaultBundle().createSymbolicLink (userCopy, true));
    const auto rendered = runLine (folder, render);
    EXPECT_EQ (rendered.status, 0) << rendered.err;
    EXPECT_GT (file ("out.wav").getSize(), 0);
    // "also installed" must appear exactly when the system folders hold a copy too.
    EXPECT_EQ (rendered.err.contains ("also installed"), ! systemCopies.isEmpty()) << rendered.err;
}

TEST (RateConverter, keepsWhatTheNewRateCarriesAndFiltersOutWhatItCannot)
{
    struct Case
    {
        double from, to, frequency;
        bool passes;
    };

    // 96 kHz -> 44.1 kHz: 10 kHz stays; 30 kHz (above the new 22.05 kHz Nyquist) must not fold
    // back to 14.1 kHz. And up from 22.05 kHz a tone stays as it was. The last two pairs have
    // no small whole-number ratio.
    const Case cases[] = {
        { 96000.0, 44100.0, 10000.0, true }, { 96000.0, 44100.0, 30000.0, false }, { 48000.0, 44100.0, 23000.0, false },
        { 22050.0, 48000.0, 5000.0, true },  { 44100.0, 47999.0, 10000.0, true },  { 48000.0, 44099.0, 23000.0, false }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from << " -> " << c.to << " Hz, tone at " << c.frequency << " Hz");
        // One second of the tone at the source rate, so the result must be one second, as many
        // samples as the new rate.
        juce::AudioBuffer<float> tone (1, (int) c.from);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * c.frequency * i / c.from));

        const auto converted = RateConverter::convert (tone, c.from, c.to);
        ASSERT_EQ (converted.getNumSamples(), (int) c.to);

        // Away from the edges, where the kernel runs out of input.
        const auto middle = converted.getRMSLevel (0, converted.getNumSamples() / 4, converted.getNumSamples() / 2);
        // The middle's RMS against 0.5/√2 ≈ 0.354, the RMS of a 0.5 sine, gives the gain; silence
        // is floored at −200 dB.
        const auto gainDb = juce::Decibels::gainToDecibels (middle / (0.5f / std::sqrt (2.0f)), -200.0f);

        if (c.passes)
        {
            EXPECT_NEAR (gainDb, 0.0f, 0.001f);

            // Sample by sample the tone is where it should be at the new rate: a kernel taken at
            // the wrong fractional offset keeps the level but jitters the waveform.
            auto largestError = 0.0;

            // The tone is compared sample by sample with the ideal sine at the new rate, over the
            // middle half only.
            for (int n = converted.getNumSamples() / 4; n < 3 * converted.getNumSamples() / 4; ++n)
                largestError =
                    juce::jmax (largestError, std::abs (converted.getSample (0, n)
                                                        - 0.5 * std::sin (juce::MathConstants<double>::twoPi * c.frequency * n / c.to)));

            EXPECT_LT (largestError, 1.0e-5);
        }
        else
            EXPECT_LT (gainDb, -120.0f);
    }
}

TEST (StationGuide, theReadmeGuideShowsEachStationAsTheRendererDoes)
{
    const auto readme = juce::File (SCANNER_SOURCE_DIR).getChildFile ("README.md").loadFileAsString();

    for (int k = 0; k < numStations; ++k)
    {
        const auto& station = stationTable[(size_t) k];
        // A README row: the index, the name, the dial position to two decimals and its frequency
        // to one, with "MHz".
        const auto row = "| " + juce::String (k) + " | " + station.name + " | " + juce::String (station.position, 2) + " | "
                         + juce::String (megahertzOfDial (station.position), 1) + " MHz | ";
        EXPECT_TRUE (readme.contains (row)) << "the README lacks the row starting\n" << row;
        // The station's description must end a cell of the README table.
        EXPECT_TRUE (readme.contains (StationGuide::description (k) + " |")) << StationGuide::description (k);
    }
}
