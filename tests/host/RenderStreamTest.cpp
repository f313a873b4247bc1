// The renderer as a Unix tool: pipes in and out, memory that does not grow with the input, a
// batch on several cores, loudness and the plug-in's own rate.

#include "LoudnessMeter.h"
#include "RenderToolFixture.h"

#include <cmath>

using namespace RenderToolFixture;

namespace
{
    /** The power of one frequency in a channel (Goertzel), per sample. */
    double powerAt (const juce::AudioBuffer<float>& audio, double frequency, double rate)
    {
        // Goertzel: the recursion s0 = x + 2cos(w)·s1 − s2 runs over channel 0 only. The last two
        // states give the power at the one frequency, s1² + s2² − 2cos(w)·s1·s2; dividing it by
        // the length lets buffers of different lengths be compared.
        const auto coefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * frequency / rate);
        auto s1 = 0.0, s2 = 0.0;

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto s0 = audio.getSample (0, i) + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / audio.getNumSamples();
    }

    /** Integrated loudness and true peak of a file, measured anew from what it holds. */
    std::pair<double, double> loudnessOf (const juce::File& file)
    {
        // The file is decoded again and measured with the project's meter, not taken from the
        // renderer's own summary, so the summary can be checked against it.
        const auto decoded = decode (file);
        LoudnessMeter meter (decoded.samples.getNumChannels(), decoded.rate);
        meter.add (decoded.samples, decoded.samples.getNumSamples());
        return { meter.integratedLufs(), meter.truePeakDb() };
    }

    /** Peak memory (kB) the renderer's run reported through /usr/bin/time into a file. */
    int peakKilobytes (const juce::File& report)
    {
        return report.loadFileAsString().trim().getIntValue();
    }

    // 64 MiB of peak resident memory, which /usr/bin/time's %M reports in kilobytes.
    constexpr int mostKilobytes = 64 * 1024;
} // namespace

TEST_F (RenderTool, pipesInAndOutGiveWhatFilesGive)
{
    soxSynth (file ("in.wav"), "-r 48000 -c 2 -b 16", 5.0, "pinknoise gain -12");
    soxSynth (file ("in.flac"), "-r 44100 -c 1 -b 16", 3.0, "pinknoise gain -12");
    // Static differs from render to render, so it is turned off to let piped and file renders be
    // compared sample for sample.
    const juce::String clean = " --set static=0"; // 24 bits, which sox passes on unchanged

    // The references come from plain file-to-file renders, with the same options as the piped
    // runs.
    ASSERT_EQ (runLine (folder, "{render} --input in.wav --output ref.wav" + clean).status, 0);
    ASSERT_EQ (runLine (folder, "{render} --input in.flac --output ref-flac.wav" + clean).status, 0);

    struct Case
    {
        const char* line;
        const char* made;
        const char* reference;
    };

    const Case cases[] = {
        { "sox in.wav -t wav - | {render} --input - --output piped-in.wav", "piped-in.wav", "ref.wav" },
        { "sox in.flac -t flac - | {render} --input - --output piped-flac.wav", "piped-flac.wav", "ref-flac.wav" },
        { "{render} --input in.wav --output - | sox -t wav - piped-out.wav", "piped-out.wav", "ref.wav" },
        { "cat in.wav | {render} --input - --output - | sox -t wav - both.wav", "both.wav", "ref.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        // The static option is put after the program's name in each case's line, so every case
        // renders as the references did.
        const auto run = runLine (folder, juce::String (c.line).replace ("{render} --input", "{render}" + clean + " --input"));
        ASSERT_EQ (run.status, 0) << run.err;

        const auto made = decode (file (c.made)), reference = decode (file (c.reference));
        EXPECT_EQ (made.rate, reference.rate);
        ASSERT_EQ (made.samples.getNumChannels(), reference.samples.getNumChannels());
        ASSERT_EQ (made.samples.getNumSamples(), reference.samples.getNumSamples());
        // The piped result must equal the reference exactly: any difference of even one sample
        // value fails.
        EXPECT_EQ (largestDifference (made.samples, reference.samples), 0.0f);
    }

    // With the audio on standard output, the summary goes to standard error.
    const auto quiet = runLine (folder, "{render} --input in.wav --output - --seconds 1 | wc -c");
    // 44-byte header plus one second of 48 kHz stereo at 3 bytes a sample: 44 + 48000·2·3 = 288044
    // bytes counted by wc.
    EXPECT_EQ (quiet.out.trim(), juce::String (44 + 48000 * 2 * 3)) << quiet.out;
    EXPECT_TRUE (quiet.err.contains ("wrote standard output: 1.00 s at 48000 Hz")) << quiet.err;
}

TEST_F (RenderTool, aReaderThatClosesThePipeEndsTheRenderWithAMessage)
{
    soxSynth (file ("in.wav"), "-r 48000 -c 2 -b 16", 60.0, "pinknoise gain -12");
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // head stops reading after 1000 bytes. With pipefail the line's status is the renderer's, not
    // head's 0.
    const auto run = runLine (folder, "{render} --input in.wav --output - | head -c 1000 > /dev/null");

    EXPECT_EQ (run.status, 1) << run.err;
    EXPECT_TRUE (run.err.contains ("cannot write standard output: Broken pipe")) << run.err;
    // Sixty seconds of input must not be rendered through to its end once the reader is gone; 30 s
    // is the limit.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 30000.0) << "the render must stop, not run on";

    // And standard input is read once: a loop, a batch or a spectrogram of a pipe is refused.
    const std::pair<const char*, const char*> refused[] = {
        { "--input - --loop --seconds 5 --output out.wav", "standard input can be read only once" },
        { "--input - --input in.wav --output-dir out", "it renders alone, not in a batch" },
        { "--input in.wav --output - --spectrogram s.png", "--spectrogram draws a file" },
    };

    for (const auto& [args, message] : refused)
    {
        // These arguments go straight to the renderer, with no shell line; status 2 is the
        // renderer's code for a refused command line.
        const auto refusal = runHost (folder, juce::StringArray::fromTokens (args, " ", ""));
        EXPECT_EQ (refusal.status, 2) << args;
        EXPECT_TRUE (refusal.err.contains (message)) << refusal.err;
    }
}

TEST_F (RenderTool, memoryStaysBoundedWhateverTheInputsLength)
{
    // Three hours of 48 kHz stereo made on the fly, piped through the renderer into a counter:
    // 3.1 GB of 24-bit samples, past the 2 GB that sox's "length unknown" header seems to say.
    const auto threeHours =
        runLine (folder, "sox -V1 -n -r 48000 -c 2 -b 24 -t wav - synth 10800 whitenoise gain -20 "
                         "| /usr/bin/time -f %M -o piped-peak.txt {render} --input - --output - --set static=0 | wc -c");
    ASSERT_EQ (threeHours.status, 0) << threeHours.err;
    // Every frame must come out: 10800 s × 48000 × 2 channels × 3 bytes = 3,110,400,000 bytes,
    // plus the 44-byte header.
    EXPECT_EQ (threeHours.out.trim(), juce::String ((juce::int64) 10800 * 48000 * 2 * 3 + 44)) << "every sample came out";
    // Peak memory is taken with /usr/bin/time, which writes only the %M value, the peak resident
    // size in kilobytes, to its file.
    EXPECT_LT (peakKilobytes (file ("piped-peak.txt")), mostKilobytes);

    // Thirty minutes from a file on disk into a file.
    soxSynth (file ("long.wav"), "-V1 -r 48000 -c 2 -b 16", 1800.0, "pinknoise gain -12");
    const auto onDisk = runLine (folder, "/usr/bin/time -f %M -o file-peak.txt {render} --input long.wav --output out.wav");
    ASSERT_EQ (onDisk.status, 0) << onDisk.err;
    EXPECT_TRUE (onDisk.out.contains ("1800.00 s at 48000 Hz")) << onDisk.out;
    EXPECT_LT (peakKilobytes (file ("file-peak.txt")), mostKilobytes);
}

TEST_F (RenderTool, aBatchOnFourCoresEqualsOneOnOneAndStillReportsTheBadFile)
{
    ASSERT_TRUE (file ("in").createDirectory());

    for (int i = 1; i <= 6; ++i)
        soxSynth (file ("in/line-" + juce::String (i) + ".wav"), "-r 44100 -c 2 -b 16", 1.0 + 0.5 * i, "pinknoise gain -12");

    // A text file among the WAVs. By name it sorts between line-3.wav and line-4.wav, so it is the
    // fourth of seven.
    file ("in/line-3b.wav").replaceWithText ("not audio");

    // The same batch runs with one job and with four; static is off, so the two folders' files can
    // be compared exactly.
    const auto one = runHost (folder, { "--input", "in", "--output-dir", "one", "--jobs", "1", "--set", "static=0", "--station", "GONG" });
    const auto four =
        runHost (folder, { "--input", "in", "--output-dir", "four", "--jobs", "4", "--set", "static=0", "--station", "GONG" });

    for (const auto& run : { one, four })
    {
        // One failed file makes the batch exit with 1, while the six good files are still
        // rendered.
        EXPECT_EQ (run.status, 1);
        EXPECT_TRUE (run.err.contains ("[4/7] ") && run.err.contains ("line-3b.wav is not audio") && run.err.contains ("(skipped)"))
            << run.err;
        EXPECT_TRUE (run.out.contains ("rendered 6 of 7 files, some failed")) << run.out;

        // Whole lines, each a file's: none broken into another.
        for (const auto& line : juce::StringArray::fromLines (run.out.trim()))
            EXPECT_TRUE (line.startsWith ("[") || line.startsWith ("rendered ")) << line;
    }

    for (int i = 1; i <= 6; ++i)
    {
        const auto name = "line-" + juce::String (i) + ".wav";
        SCOPED_TRACE (name);
        const auto a = decode (file ("one/" + name)), b = decode (file ("four/" + name));
        ASSERT_GT (a.samples.getNumSamples(), 0);
        ASSERT_EQ (a.samples.getNumSamples(), b.samples.getNumSamples());
        EXPECT_EQ (largestDifference (a.samples, b.samples), 0.0f);
    }

    // The file that could not be read gets no output file.
    EXPECT_FALSE (file ("four/line-3b.wav").exists());
}

TEST_F (RenderTool, loudnessReachesItsTargetUnderTheTruePeakCeiling)
{
    soxSynth (file ("in.wav"), "-r 48000 -c 2 -b 16", 12.0, "pinknoise gain -20");

    struct Case
    {
        const char* name;
        const char* args;
        double target, ceiling;
        bool limited;
    };

    // A faint distant station, a loud buzzer, and a target the ceiling must hold down.
    const Case cases[] = {
        { "quiet.wav", "--station MORSE --set signal=15 --loudness -23", -23.0, -1.0, false },
        { "loud.flac", "--station MILITARY --set signal=100 --set lofi=60 --loudness -23", -23.0, -1.0, false },
        { "piped.wav", "--station GONG --loudness -16 --true-peak -2 --output -", -16.0, -2.0, false },
        { "ceiling.wav", "--station MILITARY --loudness -3 --true-peak -1", -3.0, -1.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args);
        const juce::String args (c.args);
        // A case whose arguments contain "--output -" is written through sox into its named file;
        // the others name the file with --output.
        const auto line =
            "{render} --input in.wav " + args
            + (args.contains ("--output -") ? " | sox -t wav - " + juce::String (c.name) : " --output " + juce::String (c.name));
        const auto run = runLine (folder, line);
        ASSERT_EQ (run.status, 0) << run.err;

        const auto [lufs, truePeak] = loudnessOf (file (c.name));
        // The true peak may exceed the ceiling by at most 0.05 dB, measured from the file.
        EXPECT_LE (truePeak, c.ceiling + 0.05);

        if (c.limited)
        {
            // When the ceiling holds the level down, the result must be more than 0.2 LU under the
            // target and the run must say so.
            EXPECT_LT (lufs, c.target - 0.2);
            EXPECT_TRUE ((run.out + run.err).contains ("dBTP ceiling: quieter than asked")) << run.out << run.err;
        }
        else
            EXPECT_NEAR (lufs, c.target, 0.2);

        // The summary states the level to one decimal: the target when it is reached, or the
        // measured level when the ceiling held it down.
        EXPECT_TRUE ((run.out + run.err).contains ("-> " + juce::String (c.limited ? lufs : c.target, 1) + " LUFS")) << run.out << run.err;
    }
}

TEST_F (RenderTool, aPluginRateOf44100PlaysTheStationsAtTheirRecordedPitch)
{
    // Silence in, the dial on MORSE, nothing but its 700 Hz keying out; at 48 kHz the recording
    // plays 48000 / 44100 times faster, at 762 Hz.
    soxSynth (file ("silence.wav"), "-r 48000 -c 1 -b 16", 8.0, "sine 440 gain -200");
    // Only the station is heard: no static, no lo-fi, the signal at full, written as 32-bit float.
    const juce::String clean = " --station MORSE --set static=0 --set lofi=0 --set signal=100 --bits 32";
    // 700 × 48000 / 44100 ≈ 761.9 Hz, the keying tone when the recording plays at 48 kHz.
    const auto recorded = 700.0, faster = 700.0 * 48000.0 / 44100.0;

    ASSERT_EQ (runLine (folder, "{render} --input silence.wav --output native.wav" + clean).status, 0);
    const auto slowed = runLine (folder, "{render} --input silence.wav --output slowed.wav --plugin-rate 44100" + clean);
    ASSERT_EQ (slowed.status, 0) << slowed.err;
    EXPECT_TRUE (slowed.out.contains ("at 48000 Hz") && slowed.out.contains ("the plug-in at 44100 Hz")) << slowed.out;

    // The slowed render is written at 48 kHz, the input's rate, with every one of its 8 s of
    // samples.
    const auto native = decode (file ("native.wav")), atRecordedRate = decode (file ("slowed.wav"));
    ASSERT_EQ (atRecordedRate.rate, 48000.0);
    ASSERT_EQ (atRecordedRate.samples.getNumSamples(), 8 * 48000);

    // At the plug-in rate of 44100 the 700 Hz tone must carry more than 20 times the power at 762
    // Hz; at the native rate the other way round.
    EXPECT_GT (powerAt (atRecordedRate.samples, recorded, 48000.0), 20.0 * powerAt (atRecordedRate.samples, faster, 48000.0));
    EXPECT_GT (powerAt (native.samples, faster, 48000.0), 20.0 * powerAt (native.samples, recorded, 48000.0));
}
