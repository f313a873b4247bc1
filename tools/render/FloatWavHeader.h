#pragma once

#include <juce_core/juce_core.h>

/** The header that sox, ffmpeg, libsndfile and the framework all read without a word for a 32-bit
    float WAV under 4 GB. libsndfile writes a 16-byte fmt chunk into a pipe, and into a file the
    RF64-ready layout (WAVE_FORMAT_EXTENSIBLE behind a JUNK chunk); sox warns on both ("wave
    header missing extended part of fmt chunk"): it looks for an extension size after the fmt
    chunk's extensible part too. A plain IEEE-float fmt chunk has no channel mask, and the
    ffmpeg program warns that it guessed the channel layout. So: WAVE_FORMAT_EXTENSIBLE with the
    float subformat and the channel mask, two bytes of empty extension after it, and a fact chunk. */
class FloatWavHeader
{
public:
    /** Rewrites the header in `bytes` (from the start of the file to the data chunk's own 8-byte
        header, at least) into that layout; the other chunks before the data stay as they were.
        With `mayGrow` the header may become longer (a pipe's, not yet sent); without it the data
        stays where it is and the room left over becomes a JUNK chunk before the fmt chunk. False,
        with the bytes untouched, for anything but a float WAV header that can be rewritten so. */
    static bool rewrite (juce::MemoryBlock& bytes, bool mayGrow);

    /** The same for a finished file, in place: its data does not move. */
    static bool rewrite (const juce::File& wav);
};
