/*
 * Reads a WAV or RF64 header without the decoder. looksLikeWav peeks at the first 12 bytes and
 * puts the position back. inspect walks the chunks from byte 12: it keeps the ds64 data size,
 * checks the format chunk against what the renderer reads, and stops at the data chunk with its
 * offset and frame counts. Refusals come back in header.error and lesser problems in
 * header.warning; for a pipe (streamSize below 0) only the header's own sizes can be checked.
 */
#include "WavHeader.h"

#include "ReadableAudio.h"

namespace
{
    constexpr juce::uint32 pcmFormat = 1, floatFormat = 3, extensibleFormat = 0xfffe;

    // Streaming writers (sox into a pipe, some recorders) leave these in the size fields, sox
    // rounded down to a whole frame (0x7fffeffc for 24-bit stereo).
    bool isPlaceholder (juce::uint32 size, int bytesPerFrame)
    {
        // Each placeholder matches as it is or rounded down to whole frames: 0xffffffff modulo 4
        // is 3, so for 16-bit stereo 0xfffffffc also counts.
        for (const auto unknown : { 0xffffffffu, 0x7ffff000u, 0x80000000u })
            if (size == unknown || (bytesPerFrame > 0 && size == unknown - unknown % (juce::uint32) bytesPerFrame))
                return true;

        return false;
    }

    juce::String seconds (juce::int64 frames, double rate)
    {
        return juce::String ((double) frames / rate, 2) + " s";
    }
} // namespace

bool WavHeader::looksLikeWav (juce::InputStream& in)
{
    char magic[12] = {};
    const auto start = in.getPosition();
    // Both RIFF and RF64 are accepted, with the form type WAVE at offset 8.
    const auto isWav = in.read (magic, 12) == 12 && (memcmp (magic, "RIFF", 4) == 0 || memcmp (magic, "RF64", 4) == 0)
                       && memcmp (magic + 8, "WAVE", 4) == 0;
    in.setPosition (start);
    return isWav;
}

WavHeader WavHeader::inspect (juce::InputStream& in, juce::int64 streamSize)
{
    WavHeader header;
    // A pipe's length is unknown: only what its header says can be checked.
    const auto fileSize = streamSize >= 0 ? streamSize : std::numeric_limits<juce::int64>::max() / 2;
    // Records the reason and returns a copy of the header, so each refusal is a single return fail
    // (...).
    auto fail = [&header] (const juce::String& why)
    {
        header.error = why;
        return header;
    };

    if (streamSize >= 0 && streamSize < 12)
        return fail ("is too short to be a WAV file");

    char magic[4] = {};
    in.read (magic, 4);
    const auto isRf64 = memcmp (magic, "RF64", 4) == 0;
    // Skips the RIFF size and the form type; the 12-byte minimum was checked above for a stream of
    // known length.
    in.setPosition (12);

    juce::int64 rf64DataSize = -1;
    auto haveFormat = false;

    while (in.getPosition() + 8 <= fileSize)
    {
        char id[4] = {};
        in.read (id, 4);
        // Taken as unsigned, so a size of 0xffffffff stays large instead of turning negative.
        const auto size = (juce::uint32) in.readInt();
        const auto start = in.getPosition();

        // Input that ends inside a chunk header stops the walk, which then reports the missing
        // chunk.
        if (in.isExhausted())
            break;

        const auto left = fileSize - start;
        const juce::String name (id, 4);

        // ds64 is honoured only in RF64 and only with room for its two 64-bit sizes.
        if (name == "ds64" && isRf64 && size >= 16 && size <= left)
        {
            in.readInt64(); // the RIFF size
            rf64DataSize = in.readInt64();
        }
        else if (name == "fmt ")
        {
            // A pipe's length is unknown: a format chunk is 16 to 40 bytes, with room for extensions.
            if (size < 16 || size > left || (streamSize < 0 && size > 65536))
                return fail ("has a format chunk of " + juce::String (size) + " bytes where the "
                             + (streamSize < 0 ? juce::String ("format takes 16 to 40") : "file holds " + juce::String (left)));

            auto format = (juce::uint32) (juce::uint16) in.readShort();
            header.numChannels = (juce::uint16) in.readShort();
            header.sampleRate = (double) (juce::uint32) in.readInt();
            in.readInt(); // bytes per second
            const auto blockAlign = (juce::uint16) in.readShort();
            header.bitsPerSample = (juce::uint16) in.readShort();

            if (format == extensibleFormat)
            {
                if (size < 40)
                    return fail ("is WAVE_FORMAT_EXTENSIBLE with a format chunk of only " + juce::String (size) + " bytes");

                // Offset 24 is 8 bytes past the 16-byte base fields, where the sub-format GUID
                // begins.
                in.setPosition (start + 24); // the sub-format GUID, whose first two bytes are the format
                format = (juce::uint32) (juce::uint16) in.readShort();
            }

            if (format != pcmFormat && format != floatFormat)
                return fail ("is a WAV encoding (format " + juce::String (format)
                             + ") the renderer does not read: it takes integer PCM (8 to 32 bits) and 32-bit float");

            // Float must be 32 bits; integer PCM must be 8, 16, 24 or 32 bits.
            const auto validBits = format == floatFormat
                                       ? header.bitsPerSample == 32
                                       : (header.bitsPerSample >= 8 && header.bitsPerSample <= 32 && header.bitsPerSample % 8 == 0);
            if (! validBits)
                return fail ("has " + juce::String (header.bitsPerSample)
                             + "-bit samples: the renderer takes integer PCM (8 to 32 bits) and 32-bit float");

            const auto shape = ReadableAudio::checkShape (header.numChannels, header.sampleRate);

            if (shape.isNotEmpty())
                return fail (shape);

            // For example, 2 channels of 24 bits take 2 × 24 / 8 = 6 bytes a frame, and blockAlign
            // must equal it.
            header.bytesPerFrame = header.numChannels * header.bitsPerSample / 8;

            if (blockAlign != header.bytesPerFrame)
                return fail ("claims " + juce::String (blockAlign) + " bytes a frame where " + juce::String (header.numChannels)
                             + " channels of " + juce::String (header.bitsPerSample) + " bits take " + juce::String (header.bytesPerFrame));

            header.isFloat = format == floatFormat;
            haveFormat = true;
        }
        else if (name == "data")
        {
            if (! haveFormat)
                return fail ("has its data before its format chunk");

            // In RF64 a data size of 0xffffffff defers to the ds64 size when one was read.
            const auto declared = isRf64 && size == 0xffffffffu && rf64DataSize >= 0 ? rf64DataSize : (juce::int64) size;
            // A placeholder means the length is unknown, unless RF64 supplied a real size;
            // declaredFrames is then -1.
            const auto unknown = isPlaceholder (size, header.bytesPerFrame) && ! (isRf64 && rf64DataSize >= 0);
            header.declaredFrames = unknown ? -1 : declared / header.bytesPerFrame;
            header.dataOffset = start;
            // Frames are counted from what the file really holds: a declared 1,000,000 bytes with
            // 600,000 left at 6 bytes a frame gives 100,000 frames and a truncation warning.
            const auto held = juce::jmin (declared, left);
            header.numFrames = held / header.bytesPerFrame;

            // From a pipe nothing can be compared with a file size, so no warning is set.
            if (streamSize < 0)
                return header;

            if (unknown)
                header.warning = "gives no length in its header (as a WAV written into a pipe does): reading the "
                                 + seconds (header.numFrames, header.sampleRate) + " the file holds";
            else if (declared > left)
                header.warning = "is shorter than its header says (" + seconds (declared / header.bytesPerFrame, header.sampleRate)
                                 + "), truncated? Reading the " + seconds (header.numFrames, header.sampleRate) + " it holds";

            return header;
        }

        // Any other chunk must fit in what is left of the file.
        if (size > left && name != "data")
            return fail ("has a \"" + name.trim() + "\" chunk of " + juce::String (size) + " bytes where the file holds "
                         + juce::String (left));

        // Chunks are padded to an even size. Through standard input a seek past the kept megabyte
        // fails, which gives this message.
        if (! in.setPosition (start + (juce::int64) size + (size & 1)))
            return fail ("has a \"" + name.trim() + "\" chunk of " + juce::String (size)
                         + " bytes before its audio: from a pipe the renderer reads at most 1 MB of header");
    }

    // The chunks ran out before a data chunk was found.
    return fail (haveFormat ? "has no data chunk" : "has no format chunk");
}
