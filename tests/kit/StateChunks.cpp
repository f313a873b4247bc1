/*
 * Builds state blocks by hand and round-trips a processor's own state, so tests can give
 * setStateInformation well-framed, mislabelled or odd chunks. frame writes a magic int, a length
 * field, the text and a zero byte. of and ofBytes put the true byte count in the length field,
 * while withLength takes any value.
 */
#include "StateChunks.h"

namespace
{
    constexpr int chunkMagic = 0x21324356; // "VC2!" read as a little-endian int

    // numBytes counts the text alone, without the zero byte after it. For example, of ("abc")
    // gives a length field of 3 and 4 + 4 + 3 + 1 = 12 bytes in all.
    juce::MemoryBlock frame (const void* text, size_t numBytes, juce::int32 lengthField)
    {
        juce::MemoryBlock block;
        // false makes the stream overwrite the block rather than append to it.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (chunkMagic);
        out.writeInt (lengthField);
        out.write (text, numBytes);
        out.writeByte (0);
        // Flushing while the stream is still alive brings the block's size to what was written.
        out.flush();
        return block;
    }
} // namespace

juce::MemoryBlock StateChunks::withLength (const juce::String& xmlText, juce::int32 lengthField)
{
    return frame (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8(), lengthField);
}

juce::MemoryBlock StateChunks::of (const juce::String& xmlText)
{
    return withLength (xmlText, (juce::int32) xmlText.getNumBytesAsUTF8());
}

juce::MemoryBlock StateChunks::ofBytes (const void* text, size_t numBytes)
{
    return frame (text, numBytes, (juce::int32) numBytes);
}

juce::MemoryBlock StateChunks::saved (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void StateChunks::restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
