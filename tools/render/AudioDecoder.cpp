/*
 * Opens a user's audio for reading block by block, from a file or from standard input, and turns
 * every refusal into one message that starts with the input's name. A file is checked on disk
 * first, and a WAV header is inspected before libsndfile opens the file. A pipe is read through
 * libsndfile's virtual I/O over a StandardInput, and a WAV's samples are handed over as raw PCM.
 * Both paths end in start(), which checks the channel count and rate, before read() and rewind()
 * are used.
 */
#include "AudioDecoder.h"

#include "ReadableAudio.h"
#include "StandardInput.h"
#include "WavHeader.h"

#include <sndfile.h>

namespace
{
    // Writes "name why" into error and gives the nullptr each failing open path returns.
    std::unique_ptr<AudioDecoder> refuse (const juce::String& name, const juce::String& why, juce::String& error)
    {
        error = name + " " + why;
        return nullptr;
    }

    // Standard input through libsndfile's virtual I/O: the decoder may go back over the
    // header it has read, never further.
    sf_count_t pipeLength (void*)
    {
        // The largest count, so that libsndfile never takes the pipe for a stream of known length.
        return std::numeric_limits<sf_count_t>::max();
    }

    sf_count_t pipeSeek (sf_count_t offset, int whence, void* user)
    {
        auto& in = *static_cast<StandardInput*> (user);
        // Only SEEK_SET and SEEK_CUR are served: at position 40, SEEK_CUR with -4 asks for 36;
        // SEEK_END gives -1, and so does a seek the StandardInput cannot make.
        const auto target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? in.position() + offset : -1;
        return target >= 0 && in.seek (target) ? target : -1;
    }

    sf_count_t pipeRead (void* into, sf_count_t numBytes, void* user)
    {
        return static_cast<StandardInput*> (user)->read (into, numBytes);
    }

    sf_count_t pipeWrite (const void*, sf_count_t, void*)
    {
        // Nothing is ever written: the stream is opened for reading only.
        return 0;
    }

    sf_count_t pipeTell (void* user)
    {
        return static_cast<StandardInput*> (user)->position();
    }
} // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open (const juce::File& source, juce::StringArray& warnings, juce::String& error)
{
    const auto name = source.getFullPathName();

    // Cheap disk checks come first, each with its own reason, so that libsndfile's generic failure
    // is left for content it cannot parse.
    if (source.isDirectory())
        return refuse (name, "is a folder, not an audio file", error);

    if (! source.existsAsFile())
        return refuse (name, "does not exist", error);

    if (! source.hasReadAccess())
        return refuse (name, "cannot be read (permission denied)", error);

    if (source.getSize() == 0)
        return refuse (name, "is empty", error);

    juce::FileInputStream header (source);

    // Only a file that looks like a WAV is inspected, so that its lies are refused with what the
    // header claims; other formats go straight to libsndfile.
    if (header.openedOk() && WavHeader::looksLikeWav (header))
    {
        const auto wav = WavHeader::inspect (header, source.getSize());

        if (wav.error.isNotEmpty())
            return refuse (name, wav.error, error);

        if (wav.warning.isNotEmpty())
            warnings.add (name + " " + wav.warning);
    }

    std::unique_ptr<AudioDecoder> decoder (new AudioDecoder());
    SF_INFO info {};
    decoder->file = sf_open (name.toRawUTF8(), SFM_READ, &info);

    // ReadableAudio::formats() names the accepted formats in the message.
    if (decoder->file == nullptr)
        return refuse (name, "is not audio the renderer reads: it takes " + ReadableAudio::formats(), error);

    decoder->numChannels = info.channels;
    decoder->sampleRate = info.samplerate;
    decoder->length = info.frames;

    // error is passed both as the reason and as the output, so the message from start() ends up
    // prefixed with the file's name.
    if (! decoder->start (error))
        return refuse (name, error, error);

    // Checked after the shape, so a file whose channels or rate are refused reports that rather
    // than its length.
    if (decoder->length <= 0)
        return refuse (name, "holds no audio", error);

    return decoder;
}

std::unique_ptr<AudioDecoder> AudioDecoder::openStandardInput (juce::String& error)
{
    const juce::String name ("standard input");
    std::unique_ptr<AudioDecoder> decoder (new AudioDecoder());
    decoder->pipe = std::make_unique<StandardInput>();

    SF_INFO info {};

    {
        // The header stream is scoped, so it is gone before libsndfile reads the same pipe through
        // the callbacks.
        const auto header = decoder->pipe->createHeaderStream();
        char first = 0;

        // A single byte is enough to tell an empty pipe from one that holds something.
        if (header->read (&first, 1) != 1)
            return refuse (name, "is empty", error);

        header->setPosition (0);

        // A WAV written into a pipe leaves its sizes unknown (0x7ffff000, 0xffffffff), which
        // libsndfile would take for the length and stop there, 2 GB in. Its header is read
        // here, and its samples by libsndfile as raw PCM from where they start, to the end of
        // the stream or to the length the header really gives.
        if (WavHeader::looksLikeWav (*header))
        {
            const auto wav = WavHeader::inspect (*header, -1);

            if (wav.error.isNotEmpty())
                return refuse (name, wav.error, error);

            const auto bits = wav.bitsPerSample;
            info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE
                          | (wav.isFloat  ? SF_FORMAT_FLOAT
                             : bits == 8  ? SF_FORMAT_PCM_U8
                             : bits == 16 ? SF_FORMAT_PCM_16
                             : bits == 24 ? SF_FORMAT_PCM_24
                                          : SF_FORMAT_PCM_32);
            info.channels = wav.numChannels;
            info.samplerate = (int) wav.sampleRate;
            // When this is not negative, read() caps every block by it, so reading stops at the
            // length the header gives.
            decoder->remaining = wav.declaredFrames;
            decoder->pipe->startAt (wav.dataOffset);
        }

        // libsndfile starts reading from position 0, which the pipe maps onto the start of the
        // samples set just above, or onto the stream's start when it is not a WAV.
        decoder->pipe->seek (0);
    }

    SF_VIRTUAL_IO io { pipeLength, pipeSeek, pipeRead, pipeWrite, pipeTell };
    decoder->file = sf_open_virtual (&io, SFM_READ, &info, decoder->pipe.get());

    if (decoder->file == nullptr)
        return refuse (name, "is not audio the renderer reads from a pipe: it takes WAV or FLAC", error);

    decoder->numChannels = info.channels;
    decoder->sampleRate = info.samplerate; // its length stays unknown (-1)

    if (! decoder->start (error))
        return refuse (name, error, error);

    return decoder;
}

bool AudioDecoder::start (juce::String& error)
{
    error = ReadableAudio::checkShape (numChannels, sampleRate);
    return error.isEmpty();
}

AudioDecoder::~AudioDecoder()
{
    if (file != nullptr)
        sf_close (file);
}

int AudioDecoder::read (juce::AudioBuffer<float>& into, int numFrames)
{
    // The interleaved buffer only grows, so blocks of the same size allocate it once.
    if (interleavedFrames < numFrames)
    {
        interleaved.malloc ((size_t) numFrames * (size_t) numChannels);
        interleavedFrames = numFrames;
    }

    // With 100 frames remaining and 512 asked for, 100 are read, and the next call reads none.
    if (remaining >= 0)
        numFrames = (int) juce::jmin ((juce::int64) numFrames, remaining);

    // A negative count from libsndfile is taken as zero frames.
    const auto got = juce::jmax (0, (int) sf_readf_float (file, interleaved.get(), numFrames));

    if (remaining >= 0)
        remaining -= got;

    using Samples = juce::AudioData::Format<juce::AudioData::Float32, juce::AudioData::NativeEndian>;
    juce::AudioData::deinterleaveSamples (juce::AudioData::InterleavedSource<Samples> { interleaved.get(), numChannels },
                                          juce::AudioData::NonInterleavedDest<Samples> { into.getArrayOfWritePointers(), numChannels },
                                          got);
    return got;
}

bool AudioDecoder::rewind()
{
    // A pipe cannot go back over samples it has already given, so only a file rewinds.
    return pipe == nullptr && sf_seek (file, 0, SEEK_SET) == 0;
}
