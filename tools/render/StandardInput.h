#pragma once

#include <juce_core/juce_core.h>

/** The process's standard input as a stream that can go back, but only over its first
    megabyte: enough for a header to be inspected and then read again by the decoder. Seeking
    forward reads and drops bytes; seeking further than the kept part reaches is refused, so
    that a decoder looking for chunks past the audio cannot swallow the whole stream. */
class StandardInput
{
public:
    StandardInput();

    /** Up to numBytes from the current position; fewer at the end of the input. */
    juce::int64 read (void* into, juce::int64 numBytes);

    /** False (and the position unchanged) when the position cannot be reached. */
    bool seek (juce::int64 position);

    juce::int64 position() const noexcept { return current - origin; }

    /** Makes `offset` position 0 from here on: the decoder then sees the stream from there. */
    void startAt (juce::int64 offset) noexcept { origin = offset; }

    /** The input's first bytes as a stream, for a header check before the decoder reads them. */
    std::unique_ptr<juce::InputStream> createHeaderStream();

private:
    bool keep (juce::int64 upTo);

    static constexpr juce::int64 keptBytes = 1 << 20;
    juce::MemoryBlock kept;
    juce::int64 numKept = 0, current = 0, origin = 0;
    bool ended = false;
};
