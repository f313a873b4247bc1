#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

class StandardInput;
struct sf_private_tag;

/** Reads a user's audio, block by block, through libsndfile: WAV (RF64 too), AIFF, FLAC,
    Ogg Vorbis and (not on Windows) MP3 from a file, WAV or FLAC from standard input. A WAV header that lies
    (about its channels, rate, frame size or sizes) is refused with what it claims; one whose
    data runs short of what it declares is read for what the file holds, with a warning. */
class AudioDecoder
{
public:
    /** Opens a file; nullptr and a message (that starts with the file's name and says what was
        wrong and what is accepted) when it cannot be read. */
    static std::unique_ptr<AudioDecoder> open (const juce::File& file, juce::StringArray& warnings, juce::String& error);

    /** Opens standard input (WAV or FLAC, its length unknown until it ends). */
    static std::unique_ptr<AudioDecoder> openStandardInput (juce::String& error);

    ~AudioDecoder();

    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** The frames the input holds; -1 when it is a pipe. */
    juce::int64 getLength() const noexcept { return length; }

    /** Reads the next numFrames frames into the first numFrames samples of the buffer's
        channels (which must be the input's); returns how many it read, fewer at the end. */
    int read (juce::AudioBuffer<float>& into, int numFrames);

    /** Back to the first frame, for a loop; false for a pipe. */
    bool rewind();

private:
    AudioDecoder() = default;
    bool start (juce::String& error);

    sf_private_tag* file = nullptr;
    std::unique_ptr<StandardInput> pipe;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 length = -1;
    juce::int64 remaining = -1; // frames left to read when a pipe's header gives its length
    juce::HeapBlock<float> interleaved;
    int interleavedFrames = 0;
};
