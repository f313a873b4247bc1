#pragma once

// What the tests of the renderer program share: running it as a user does, files made by sox
// or byte by byte, and reading back what it wrote.

#include "AudioDecoder.h"
#include "RateConverter.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace RenderToolFixture
{
    struct Run
    {
        int status = -1;
        juce::String out, err;
    };

    inline juce::String quoted (const juce::String& word)
    {
        return "'" + word.replace ("'", "'\\''") + "'";
    }

    /** Runs a shell command line in a folder (with pipefail: a pipeline fails when any of its
        programs does), where {render} stands for the renderer program; keeps what it said. The
        output goes to files, so "stdout" is what the line's last program printed. */
    inline Run runLine (const juce::File& folder, const juce::String& line)
    {
        const auto out = folder.getChildFile ("host-stdout.txt"), err = folder.getChildFile ("host-stderr.txt");
        const auto command = "set -o pipefail; cd " + quoted (folder.getFullPathName()) + " && { "
                             + line.replace ("{render}", quoted (SCANNER_RENDER_PROGRAM)) + "; } >" + quoted (out.getFullPathName()) + " 2>"
                             + quoted (err.getFullPathName());
        const auto raw = std::system (("bash -c " + quoted (command)).toRawUTF8());

        Run run;
        run.status = WIFEXITED (raw) ? WEXITSTATUS (raw) : -1;
        run.out = out.loadFileAsString();
        run.err = err.loadFileAsString();
        out.deleteFile();
        err.deleteFile();
        return run;
    }

    /** Runs the renderer in a folder, optionally under a file size limit (in KiB) or with a file
        as its standard input, and keeps what it said. */
    inline Run runHost (const juce::File& folder, const juce::StringArray& args, int fileSizeLimitKb = 0,
                        const juce::String& stdinFrom = {})
    {
        juce::String line;

        if (fileSizeLimitKb > 0)
            line << "ulimit -f " << fileSizeLimitKb << " && ";

        line << "{render}";

        for (const auto& arg : args)
            line << " " << quoted (arg);

        if (stdinFrom.isNotEmpty())
            line << " <" << quoted (stdinFrom);

        return runLine (folder, line);
    }

    /** A WAV file written byte by byte, so that its header can say whatever a test needs. */
    struct CraftedWav
    {
        int channels = 2, sampleRate = 44100, bits = 16, format = 1;
        int blockAlign = -1;           // -1: channels * bits / 8
        juce::int64 declaredData = -1; // -1: the data's real size
        int formatChunkSize = 16;
        int dataBytes = 4000;
        bool withData = true;

        void writeTo (const juce::File& file) const
        {
            juce::MemoryOutputStream body;
            body.write ("WAVE", 4);
            body.write ("fmt ", 4);
            body.writeInt (formatChunkSize);
            body.writeShort ((short) format);
            body.writeShort ((short) channels);
            body.writeInt (sampleRate);
            const auto align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
            body.writeInt (sampleRate * align);
            body.writeShort ((short) align);
            body.writeShort ((short) bits);

            if (withData)
            {
                body.write ("data", 4);
                body.writeInt ((int) (declaredData >= 0 ? declaredData : dataBytes));
                juce::Random random (7);

                for (int i = 0; i < dataBytes; ++i)
                    body.writeByte ((char) random.nextInt (256));
            }

            juce::FileOutputStream out (file);
            out.setPosition (0);
            out.truncate();
            out.write ("RIFF", 4);
            out.writeInt ((int) body.getDataSize());
            out.write (body.getData(), body.getDataSize());
        }
    };

    /** Audio made by sox, which every format's file in these tests comes from. */
    inline void soxSynth (const juce::File& file, const juce::String& options, double seconds,
                          const juce::String& sound = "sine 440 gain -6")
    {
        const auto command =
            "sox -n " + options + " " + quoted (file.getFullPathName()) + " synth " + juce::String (seconds) + " " + sound + " 2>/dev/null";
        ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;
    }

    struct Decoded
    {
        juce::AudioBuffer<float> samples;
        double rate = 0.0;
        int bits = 0;
    };

    /** A file as the framework's readers decode it; Ogg and MP3 through the renderer's own
        decoder, since two MP3 decoders need not agree to the sample. */
    inline Decoded decode (const juce::File& file)
    {
        Decoded decoded;
        const auto extension = file.getFileExtension();

        if (extension == ".ogg" || extension == ".mp3")
        {
            juce::StringArray warnings;
            juce::String error;
            auto decoder = AudioDecoder::open (file, warnings, error);

            if (decoder != nullptr)
            {
                decoded.samples.setSize (decoder->getNumChannels(), (int) decoder->getLength());
                decoded.samples.setSize (decoder->getNumChannels(), decoder->read (decoded.samples, decoded.samples.getNumSamples()), true);
                decoded.rate = decoder->getSampleRate();
            }

            return decoded;
        }

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
            return decoded;

        decoded.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&decoded.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        decoded.rate = reader->sampleRate;
        decoded.bits = (int) reader->bitsPerSample;
        return decoded;
    }

    inline float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        auto largest = 0.0f;

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

        return largest;
    }

    /** Files a user might leave where the renderer writes: the final name, or a temporary file. */
    inline juce::StringArray leftovers (const juce::File& folder, const juce::String& finalName)
    {
        juce::StringArray found;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (file.getFileName() == finalName || file.getFileName().contains ("_temp"))
                found.add (file.getFileName());

        return found;
    }

    class RenderTool : public testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::createTempFile ("render-tool");
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

        juce::File folder;
    };
} // namespace RenderToolFixture
