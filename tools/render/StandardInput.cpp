/*
 * Wraps file descriptor 0 so that its first megabyte can be read again: bytes read there are
 * copied into kept, and past it they go straight from the descriptor into the caller's buffer.
 * origin shifts every position the caller sees, so the decoder's 0 can be a later byte.
 * HeaderStream exposes the same position to a juce::InputStream reader.
 */
#include "StandardInput.h"

#include <cerrno>
#include <unistd.h>

namespace
{
    juce::int64 readFromFd (void* into, juce::int64 numBytes)
    {
        juce::int64 done = 0;

        // A pipe may return fewer bytes than asked, so reads repeat; an interrupted read is
        // retried, and end of input or an error stops with what came.
        while (done < numBytes)
        {
            const auto n = ::read (STDIN_FILENO, static_cast<char*> (into) + done, (size_t) (numBytes - done));

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                break;

            done += n;
        }

        return done;
    }

    /** The kept bytes as a juce::InputStream: the header check reads through this. */
    class HeaderStream : public juce::InputStream
    {
    public:
        explicit HeaderStream (StandardInput& in) : input (in) {}

        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return exhausted; }
        juce::int64 getPosition() override { return input.position(); }
        bool setPosition (juce::int64 position) override { return input.seek (position); }

        int read (void* into, int numBytes) override
        {
            const auto n = (int) input.read (into, numBytes);
            // A short read marks the stream exhausted; a total length of -1 tells readers the
            // length is unknown.
            exhausted = n < numBytes;
            return n;
        }

    private:
        StandardInput& input;
        bool exhausted = false;
    };
} // namespace

StandardInput::StandardInput() : kept ((size_t) keptBytes) {}

bool StandardInput::keep (juce::int64 upTo)
{
    // Never beyond the kept megabyte.
    upTo = juce::jmin (upTo, keptBytes);

    if (upTo > numKept && ! ended)
    {
        const auto got = readFromFd (static_cast<char*> (kept.getData()) + numKept, upTo - numKept);
        // A short read means the input has ended, so later calls do not block on the descriptor
        // again.
        ended = got < upTo - numKept;
        numKept += got;
    }

    return numKept >= upTo;
}

juce::int64 StandardInput::read (void* into, juce::int64 numBytes)
{
    juce::int64 done = 0;

    // Inside the kept part, bytes come from kept, which is filled as far as needed; a read that
    // crosses its end takes the rest from the descriptor.
    if (current < keptBytes)
    {
        keep (current + numBytes);
        done = juce::jlimit ((juce::int64) 0, numBytes, numKept - current);
        memcpy (into, static_cast<const char*> (kept.getData()) + current, (size_t) done);
        current += done;
    }

    if (done < numBytes && current >= keptBytes)
    {
        const auto got = readFromFd (static_cast<char*> (into) + done, numBytes - done);
        current += got;
        done += got;
    }

    return done;
}

bool StandardInput::seek (juce::int64 target)
{
    const auto position = target + origin;

    if (position == current)
        return true;

    // The target is absolute once origin is added. Refused: before the start, past the kept part,
    // or backward once reading has gone past it, since those bytes were never stored. For example,
    // at 2 MB a seek to 0 returns false.
    if (position < 0 || position > keptBytes || (position < current && current > keptBytes))
        return false;

    if (position <= current)
    {
        current = position;
        return true;
    }

    keep (position);

    if (numKept < position)
        return false;

    current = position;
    return true;
}

std::unique_ptr<juce::InputStream> StandardInput::createHeaderStream()
{
    return std::make_unique<HeaderStream> (*this);
}
