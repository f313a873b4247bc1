/*
 * Writes rendered float audio as WAV or FLAC into a caller's stream. formatFor validates the
 * extension and bit depth. The constructor then either opens a FLAC writer on a borrowed view of
 * the stream or writes a provisional WAV header. write() appends blocks, quantising to integers
 * with dither at 16 bits. finish() comes last: it closes the FLAC writer, or pads the WAV data and
 * rewrites its header with the final frame count. For WAV the stream has to be seekable, since the
 * header at position 0 is written twice.
 */
#include "AudioEncoder.h"

#include <cmath>

namespace
{
    /** Lets the framework's FLAC writer own a stream that is really the caller's. */
    class BorrowedStream : public juce::OutputStream
    {
    public:
        // Forwards every call to the target and deletes nothing, so the writer destroying this
        // wrapper leaves the caller's stream open.
        explicit BorrowedStream (juce::OutputStream& s) : target (s) {}

        void flush() override { target.flush(); }
        bool setPosition (juce::int64 p) override { return target.setPosition (p); }
        juce::int64 getPosition() override { return target.getPosition(); }
        bool write (const void* data, size_t n) override { return target.write (data, n); }

    private:
        juce::OutputStream& target;
    };

    std::unique_ptr<juce::AudioFormatWriter> createFlacWriter (juce::OutputStream& stream, double sampleRate, int numChannels, int bits)
    {
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::OutputStream> borrowed = std::make_unique<BorrowedStream> (stream);
#if JUCE_MAJOR_VERSION >= 8
        const auto options =
            juce::AudioFormatWriterOptions().withSampleRate (sampleRate).withNumChannels (numChannels).withBitsPerSample (bits);
        return flac.createWriterFor (borrowed, options);
#else
        std::unique_ptr<juce::AudioFormatWriter> writer (
            flac.createWriterFor (borrowed.get(), sampleRate, (unsigned int) numChannels, bits, {}, 5));

        if (writer != nullptr)
            borrowed.release(); // the writer owns it now

        return writer;
#endif
    }

    void writeTag (juce::OutputStream& out, const char* tag)
    {
        out.write (tag, 4);
    }
} // namespace

bool AudioEncoder::formatFor (const juce::File& output, int bits, Format& format, juce::String& error)
{
    const auto extension = output.getFileExtension().toLowerCase();

    if (extension != ".wav" && extension != ".flac")
    {
        error = "--output " + output.getFileName() + ": the renderer writes .wav or .flac files";
        return false;
    }

    format.flac = extension == ".flac";

    // Accepts 16 and 24 for both formats and 32 only for WAV: .flac with 32, or .wav with 20, is
    // refused.
    if (bits != 16 && bits != 24 && (bits != 32 || format.flac))
    {
        error = juce::String ("--bits takes ") + (format.flac ? "16 or 24 for FLAC" : "16, 24 or 32 (float) for WAV") + ", got "
                + juce::String (bits);
        return false;
    }

    format.bits = bits;
    return true;
}

AudioEncoder::AudioEncoder (juce::OutputStream& s, Format f, int channels, double rate)
    : stream (s), format (f), numChannels (channels), sampleRate (rate)
{
    if (format.flac)
        flacWriter = createFlacWriter (stream, sampleRate, numChannels, format.bits);
    else
        writeWavHeader();
}

AudioEncoder::~AudioEncoder() = default;

int AudioEncoder::quantise (float sample, int bits, float dither) noexcept
{
    // steps is half the integer range, 32768 at 16 bits. Sample 0.5 with no dither gives
    // floor(16384.5) = 16384, shifted up 16 bits to 1073741824. Sample 1.0 gives 32768, which is
    // clipped to 32767, and -1.0 stays -32768.
    const auto steps = (double) (1 << (bits - 1));
    const auto level = std::floor ((double) sample * steps + (double) dither + 0.5);
    const auto clipped = juce::jlimit (-steps, steps - 1.0, level);
    return (int) clipped * (int) (1u << (unsigned int) (32 - bits));
}

float AudioEncoder::nextDither() noexcept
{
    // The difference of two uniform values in [0, 1) is triangular over (-1, 1), one step wide on
    // each side.
    return ditherSource.nextFloat() - ditherSource.nextFloat();
}

void AudioEncoder::writeWavHeader()
{
    const auto isFloat = format.bits == 32;
    const auto bytesPerFrame = numChannels * format.bits / 8;
    const auto dataBytes = (juce::uint32) (framesWritten * bytesPerFrame);
    const auto formatBytes = isFloat ? 18 : 16; // float carries an empty extension, and a fact chunk
    // The RIFF size counts from WAVE on: 4 bytes for WAVE, the fmt chunk with its 8-byte header, a
    // 12-byte fact chunk for float, and the data chunk's 8-byte header. Stereo 16-bit gives 36
    // plus the data bytes; stereo float gives 50.
    const auto headerBytes = (juce::uint32) (4 + (8 + formatBytes) + (isFloat ? 12 : 0) + 8);

    stream.setPosition (0);
    writeTag (stream, "RIFF");
    // An odd data length is padded to even. The pad byte counts in the RIFF size but not in the
    // data size.
    stream.writeInt ((int) (headerBytes + dataBytes + (dataBytes & 1)));
    writeTag (stream, "WAVE");
    writeTag (stream, "fmt ");
    stream.writeInt (formatBytes);
    // Format tag 1 is integer PCM and 3 is IEEE float.
    stream.writeShort ((short) (isFloat ? 3 : 1));
    stream.writeShort ((short) numChannels);
    stream.writeInt ((int) sampleRate);
    stream.writeInt ((int) (sampleRate * bytesPerFrame));
    stream.writeShort ((short) bytesPerFrame);
    stream.writeShort ((short) format.bits);

    if (isFloat)
    {
        // The zero extension size that ends the 18-byte float fmt chunk.
        stream.writeShort (0);
        writeTag (stream, "fact");
        stream.writeInt (4);
        stream.writeInt ((int) framesWritten);
    }

    writeTag (stream, "data");
    stream.writeInt ((int) dataBytes);
}

bool AudioEncoder::write (const juce::AudioBuffer<float>& audio, int numSamples)
{
    // A FLAC writer that failed to open makes every write fail.
    if (format.flac && flacWriter == nullptr)
        return false;

    if (format.bits == 32)
    {
        // Float WAV stores interleaved samples directly, without dither or clipping.
        for (int i = 0; i < numSamples; ++i)
            for (int channel = 0; channel < numChannels; ++channel)
                stream.writeFloat (audio.getSample (channel, i));

        framesWritten += numSamples;
        return true;
    }

    // The scratch buffer only grows, so later blocks of the same or smaller size reuse it.
    if (integerCapacity < numSamples * numChannels)
    {
        integerCapacity = numSamples * numChannels;
        integers.malloc ((size_t) integerCapacity);
    }

    // Only 16 bits are dithered; 24 bits are rounded to the nearest step.
    const auto ditherWidth = format.bits == 16 ? 1.0f : 0.0f;

    // Integers are stored channel after channel, numSamples each, which is the layout the FLAC
    // writer's channel pointers need.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            integers[channel * numSamples + i] = quantise (audio.getSample (channel, i), format.bits, ditherWidth * nextDither());

    framesWritten += numSamples;

    if (format.flac)
    {
        // The extra zeroed entry ends the pointer list with null, as the writer's interface
        // expects.
        juce::HeapBlock<const int*> channels ((size_t) numChannels + 1, true);

        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel] = integers + channel * numSamples;

        return flacWriter->write (channels, numSamples);
    }

    const auto bytes = format.bits / 8;

    for (int i = 0; i < numSamples; ++i)
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // Shifting the unsigned value right undoes the left-justification: -1 at 16 bits
            // becomes 0xFFFF, written low byte first in two bytes.
            const auto value = (juce::uint32) integers[channel * numSamples + i] >> (32 - format.bits);
            char little[3] = { (char) (value & 0xff), (char) ((value >> 8) & 0xff), (char) ((value >> 16) & 0xff) };
            stream.write (little, (size_t) bytes);
        }

    return true;
}

bool AudioEncoder::finish()
{
    if (format.flac)
    {
        const auto ok = flacWriter != nullptr;
        flacWriter.reset(); // writes the stream info into the header
        return ok;
    }

    const auto bytesPerFrame = numChannels * format.bits / 8;

    // Only an odd byte count needs the pad, for example mono 24-bit with an odd number of frames.
    if (((framesWritten * bytesPerFrame) & 1) != 0)
        stream.writeByte (0);

    // Overwrites the provisional header now that framesWritten is final.
    writeWavHeader();
    stream.flush();
    return true;
}
