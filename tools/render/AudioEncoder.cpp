#include "AudioEncoder.h"

#include "FloatWavHeader.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

/** Standard output behind libsndfile's virtual I/O. libsndfile writes a WAV header when it
    opens and rewrites it with the sizes when it closes; a pipe cannot go back, so the first
    header goes out with the sizes known beforehand, or else "unknown" ones, and the second is
    dropped. */
struct AudioEncoder::StandardOutput
{
    juce::int64 position = 0, sent = 0;
    int lastError = 0;
    juce::uint32 dataSize = unknownLength; // what the header says the data holds

    static sf_count_t length (void* user) { return static_cast<StandardOutput*> (user)->sent; }
    static sf_count_t tell (void* user) { return static_cast<StandardOutput*> (user)->position; }
    static sf_count_t read (void*, sf_count_t, void*) { return 0; }

    static sf_count_t seek (sf_count_t offset, int whence, void* user)
    {
        auto& out = *static_cast<StandardOutput*> (user);
        out.position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? out.position + offset : out.sent + offset;
        return out.position;
    }

    static sf_count_t write (const void* data, sf_count_t numBytes, void* user)
    {
        auto& out = *static_cast<StandardOutput*> (user);

        if (out.position < out.sent) // the header again, with sizes a pipe's reader cannot use
        {
            out.position += numBytes;
            return numBytes;
        }

        juce::MemoryBlock bytes (data, (size_t) numBytes);
        const auto firstHeader = out.sent == 0;

        // The header goes out once: in the layout every reader takes silently, with the sizes
        // known beforehand or else "unknown" ones.
        if (firstHeader)
        {
            FloatWavHeader::rewrite (bytes, true);
            markLength (bytes, out.dataSize);
        }

        const auto toSend = (juce::int64) bytes.getSize();

        for (juce::int64 done = 0; done < toSend;)
        {
            const auto n = ::write (STDOUT_FILENO, static_cast<const char*> (bytes.getData()) + done, (size_t) (toSend - done));

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
            {
                out.lastError = errno;
                return juce::jmin (done, (juce::int64) numBytes);
            }

            done += n;
        }

        // libsndfile counts the bytes it gave, whatever the header became on the way out.
        out.sent += numBytes;
        out.position += numBytes;
        return numBytes;
    }

    /** The RIFF and data sizes for a data chunk of dataSize bytes. Unknown, it is the value sox
        writes into a pipe, which readers take for "as long as the stream" (0xffffffff makes sox
        expect 4 GB and warn at the end); ffmpeg then calls the stream's last packet corrupt. */
    static void markLength (juce::MemoryBlock& header, juce::uint32 dataSize)
    {
        auto* bytes = static_cast<unsigned char*> (header.getData());
        const auto size = (int) header.getSize();
        const auto putLe32 = [bytes] (int at, juce::uint32 value)
        {
            for (int k = 0; k < 4; ++k)
                bytes[at + k] = (unsigned char) (value >> (8 * k));
        };

        for (int i = 12; i + 8 <= size; ++i)
            if (memcmp (bytes + i, "data", 4) == 0)
            {
                putLe32 (i + 4, dataSize);
                putLe32 (4, dataSize + (juce::uint32) i);
            }
    }

    static constexpr juce::uint32 unknownLength = 0x7ffff000;
};

namespace
{
    int subtypeFor (AudioEncoder::Format format)
    {
        return format.bits == 32 ? SF_FORMAT_FLOAT : format.bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24;
    }
} // namespace

bool AudioEncoder::formatFor (const juce::File& output, int bits, Format& format, juce::String& error)
{
    const auto extension = output.getFileExtension().toLowerCase();
    const auto toPipe = output.getFileName() == "-";

    if (! toPipe && extension != ".wav" && extension != ".flac")
    {
        error = "--output " + output.getFileName() + ": the renderer writes .wav or .flac files";
        return false;
    }

    format.flac = extension == ".flac";

    if (bits != 16 && bits != 24 && (bits != 32 || format.flac))
    {
        error = juce::String ("--bits takes ") + (format.flac ? "16 or 24 for FLAC" : "16, 24 or 32 (float) for WAV") + ", got "
                + juce::String (bits);
        return false;
    }

    format.bits = bits;
    return true;
}

AudioEncoder::AudioEncoder (Format f, int channels, const juce::String& name) : format (f), numChannels (channels), shownAs (name) {}

std::unique_ptr<AudioEncoder> AudioEncoder::create (const juce::File& path, const juce::String& shownAs, Format format, int numChannels,
                                                    double sampleRate, juce::String& error)
{
    std::unique_ptr<AudioEncoder> encoder (new AudioEncoder (format, numChannels, shownAs));
    encoder->path = path;
    SF_INFO info {};
    info.channels = numChannels;
    info.samplerate = (int) sampleRate;
    info.format = (format.flac ? SF_FORMAT_FLAC : SF_FORMAT_RF64) | subtypeFor (format);
    encoder->file = sf_open (path.getFullPathName().toRawUTF8(), SFM_WRITE, &info);

    if (encoder->file == nullptr)
    {
        error = "cannot create a file in " + path.getParentDirectory().getFullPathName() + " for " + shownAs + ": " + sf_strerror (nullptr);
        return nullptr;
    }

    // RF64 only when the file outgrows what a WAV header can say (4 GB).
    if (! format.flac)
        sf_command (encoder->file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);

    return encoder;
}

std::unique_ptr<AudioEncoder> AudioEncoder::createForStandardOutput (Format format, int numChannels, double sampleRate,
                                                                     std::optional<juce::int64> numFrames, juce::String& error)
{
    std::unique_ptr<AudioEncoder> encoder (new AudioEncoder (format, numChannels, "standard output"));
    encoder->pipe = std::make_unique<StandardOutput>();
    const auto dataSize = numFrames.value_or (-1) * numChannels * (format.bits / 8);

    // Short of the unknown value, so that a real size is never taken for it.
    if (dataSize >= 0 && dataSize < (juce::int64) StandardOutput::unknownLength)
        encoder->pipe->dataSize = (juce::uint32) dataSize;

    SF_VIRTUAL_IO io { StandardOutput::length, StandardOutput::seek, StandardOutput::read, StandardOutput::write, StandardOutput::tell };
    SF_INFO info {};
    info.channels = numChannels;
    info.samplerate = (int) sampleRate;
    info.format = SF_FORMAT_WAV | subtypeFor (format);
    encoder->file = sf_open_virtual (&io, SFM_WRITE, &info, encoder->pipe.get());

    if (encoder->file == nullptr)
    {
        error = juce::String ("cannot write standard output: ") + sf_strerror (nullptr);
        return nullptr;
    }

    return encoder;
}

AudioEncoder::~AudioEncoder()
{
    if (file != nullptr)
        sf_close (file);
}

float AudioEncoder::nextDither() noexcept
{
    return ditherSource.nextFloat() - ditherSource.nextFloat();
}

bool AudioEncoder::failWith (const juce::String& why)
{
    if (errorText.isEmpty())
        errorText = "cannot write " + shownAs + ": " + why;

    return false;
}

bool AudioEncoder::write (const juce::AudioBuffer<float>& audio, int numSamples)
{
    if (file == nullptr || errorText.isNotEmpty())
        return false;

    if (capacity < numSamples)
    {
        capacity = numSamples;
        integers.malloc ((size_t) capacity * (size_t) numChannels);
        floats.malloc ((size_t) capacity * (size_t) numChannels);
    }

    errno = 0;
    sf_count_t written = 0;

    if (format.bits == 32)
    {
        using Samples = juce::AudioData::Format<juce::AudioData::Float32, juce::AudioData::NativeEndian>;
        juce::AudioData::interleaveSamples (juce::AudioData::NonInterleavedSource<Samples> { audio.getArrayOfReadPointers(), numChannels },
                                            juce::AudioData::InterleavedDest<Samples> { floats.get(), numChannels }, numSamples);

        written = sf_writef_float (file, floats, numSamples);
    }
    else
    {
        if (format.bits == 16)
        {
            // Frame by frame, so that the dither sequence does not depend on the block size.
            for (int i = 0; i < numSamples; ++i)
                for (int channel = 0; channel < numChannels; ++channel)
                    integers[i * numChannels + channel] = quantise (audio.getSample (channel, i), 16, nextDither());
        }
        else
        {
            // Without dither, frame by frame into the interleaved block.
            const auto toInteger = [] (float sample) { return quantise (sample, 24, 0.0f); };
            auto* out = integers.get();

            if (numChannels == 2)
            {
                const auto* left = audio.getReadPointer (0);
                const auto* right = audio.getReadPointer (1);

                for (int i = 0; i < numSamples; ++i)
                {
                    out[2 * i] = toInteger (left[i]);
                    out[2 * i + 1] = toInteger (right[i]);
                }
            }
            else
            {
                const auto* mono = audio.getReadPointer (0);

                for (int i = 0; i < numSamples; ++i)
                    out[i] = toInteger (mono[i]);
            }
        }

        written = sf_writef_int (file, integers, numSamples);
    }

    if (written == numSamples)
        return true;

    const auto systemError = pipe != nullptr && pipe->lastError != 0 ? pipe->lastError : errno;
    return failWith (systemError != 0 ? juce::String (std::strerror (systemError)) : juce::String (sf_strerror (file)));
}

bool AudioEncoder::finish()
{
    if (file == nullptr)
        return false;

    // On the disk before the rename puts it in the old file's place.
    if (errorText.isEmpty() && pipe == nullptr)
        sf_write_sync (file);

    errno = 0;
    const auto closed = sf_close (file) == 0;
    file = nullptr;

    if (! closed)
        return failWith (std::strerror (errno != 0 ? errno : EIO));

    if (pipe != nullptr && pipe->lastError != 0)
        return failWith (std::strerror (pipe->lastError));

    // A float file under 4 GB (RF64 only past that): the header every reader takes silently.
    if (errorText.isEmpty() && pipe == nullptr && format.bits == 32 && ! format.flac && path.existsAsFile()
        && path.getSize() < ((juce::int64) 1 << 32) && ! FloatWavHeader::rewrite (path))
        return failWith ("cannot rewrite its header");

    return errorText.isEmpty();
}
