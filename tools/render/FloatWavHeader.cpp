#include "FloatWavHeader.h"

namespace
{
    constexpr juce::uint16 ieeeFloat = 3, extensible = 0xfffe;

    // What libsndfile puts before a file's data: RIFF, JUNK, fmt, fact and PEAK fit well inside.
    constexpr int longestHeader = 4096;

    juce::uint32 le32 (const juce::uint8* at)
    {
        return juce::ByteOrder::littleEndianInt (at);
    }
    juce::uint16 le16 (const juce::uint8* at)
    {
        return juce::ByteOrder::littleEndianShort (at);
    }

    void putLe32 (juce::uint8* at, juce::uint32 value)
    {
        for (int k = 0; k < 4; ++k)
            at[k] = (juce::uint8) (value >> (8 * k));
    }

    void appendChunk (juce::MemoryOutputStream& out, const char* id, const void* payload, size_t size)
    {
        out.write (id, 4);
        out.writeInt ((int) size);
        out.write (payload, size);
    }
} // namespace

bool FloatWavHeader::rewrite (juce::MemoryBlock& bytes, bool mayGrow)
{
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();

    if (size < 12 || memcmp (b, "RIFF", 4) != 0 || memcmp (b + 8, "WAVE", 4) != 0)
        return false;

    const juce::uint8* format = nullptr;
    juce::MemoryOutputStream others; // the chunks kept as they are, in their order
    juce::MemoryBlock fact;
    size_t at = 12;

    for (;;)
    {
        if (at + 8 > size)
            return false;

        const auto* id = b + at;
        const auto chunkSize = (size_t) le32 (b + at + 4);

        if (memcmp (id, "data", 4) == 0)
            break;

        const auto padded = chunkSize + (chunkSize & 1);

        if (at + 8 + padded > size)
            return false;

        if (memcmp (id, "fmt ", 4) == 0 && chunkSize >= 16)
            format = b + at + 8;
        else if (memcmp (id, "fact", 4) == 0 && chunkSize >= 4)
            fact.replaceAll (b + at + 8, 4);
        else if (memcmp (id, "JUNK", 4) != 0)
            others.write (id, 8 + padded);

        at += 8 + padded;
    }

    const auto dataAt = at;

    if (format == nullptr || le16 (format + 14) != 32)
        return false;

    const auto tag = le16 (format);
    const auto fmtSize = le32 (format - 4);

    if (tag != ieeeFloat && ! (tag == extensible && fmtSize >= 40 && le16 (format + 24) == ieeeFloat))
        return false;

    // The fmt chunk: the first 14 bytes as they were (channels, rate, bytes a second, block
    // alignment), then 32 bits, the extension (22 bytes: valid bits, channel mask, the float
    // subformat's GUID) and two bytes that say "no further extension" to readers that look.
    const auto channels = le16 (format + 2);
    juce::uint8 quietFormat[42] {};
    memcpy (quietFormat, format, 16);
    quietFormat[0] = (juce::uint8) (extensible & 0xff);
    quietFormat[1] = (juce::uint8) (extensible >> 8);
    quietFormat[16] = 22;
    quietFormat[18] = 32;
    putLe32 (quietFormat + 20, channels == 1 ? 0x4u : channels == 2 ? 0x3u : 0u); // centre; left and right
    const juce::uint8 floatSubformat[16] = { 3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    memcpy (quietFormat + 24, floatSubformat, sizeof (floatSubformat));

    if (fact.isEmpty())
    {
        // The frame count, from the data's size: blockAlign is bytes a frame.
        const auto blockAlign = juce::jmax ((juce::uint16) 1, le16 (format + 12));
        fact.setSize (4);
        putLe32 (static_cast<juce::uint8*> (fact.getData()), le32 (b + dataAt + 4) / blockAlign);
    }

    juce::MemoryOutputStream chunks;
    appendChunk (chunks, "fmt ", quietFormat, sizeof (quietFormat));
    appendChunk (chunks, "fact", fact.getData(), 4);
    chunks << others.getMemoryBlock();

    const auto room = dataAt - 12;
    const auto used = chunks.getDataSize();
    juce::MemoryOutputStream junk;

    if (used + 8 <= room)
    {
        juce::MemoryBlock filler (room - used - 8, true);
        appendChunk (junk, "JUNK", filler.getData(), filler.getSize());
    }
    else if (! (used == room || (mayGrow && used > room)))
    {
        return false;
    }

    juce::MemoryBlock rewritten;
    rewritten.append (b, 12);
    rewritten.append (junk.getData(), junk.getDataSize());
    rewritten.append (chunks.getData(), chunks.getDataSize());
    rewritten.append (b + dataAt, size - dataAt);

    // The RIFF size follows the header's change in length.
    putLe32 (static_cast<juce::uint8*> (rewritten.getData()) + 4, le32 (b + 4) + (juce::uint32) (rewritten.getSize() - size));

    bytes = std::move (rewritten);
    return true;
}

bool FloatWavHeader::rewrite (const juce::File& wav)
{
    juce::MemoryBlock head;

    {
        juce::FileInputStream in (wav);

        if (in.failedToOpen() || in.readIntoMemoryBlock (head, longestHeader) <= 0)
            return false;
    }

    const auto before = head.getSize();

    if (! rewrite (head, false) || head.getSize() != before)
        return false;

    juce::FileOutputStream out (wav);

    if (out.failedToOpen() || ! out.setPosition (0) || ! out.write (head.getData(), head.getSize()))
        return false;

    out.flush(); // and on the disk, before the rename puts the file in its place
    return out.getStatus().wasOk();
}
