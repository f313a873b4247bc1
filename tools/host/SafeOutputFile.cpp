#include "SafeOutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
    // Bytes collect in a 64 KiB buffer and go to the descriptor in large writes.
    constexpr size_t bufferSize = 1 << 16;

    // The temporary file a stop signal must remove: a fixed buffer, since the handler may only
    // call async-signal-safe functions.
    char pendingPath[4096] = {};
    volatile std::sig_atomic_t havePending = 0;

    // Removes the registered temporary file, then restores the default action and raises the
    // signal again, so the process still ends with that signal's status.
    void removePendingAndStop (int signalNumber)
    {
        if (havePending != 0)
            ::unlink (pendingPath);

        std::signal (signalNumber, SIG_DFL);
        ::raise (signalNumber);
    }

    // The flag is cleared before the path is copied, so a signal arriving mid-copy never reads a
    // half-written path. A path too long for the fixed buffer is simply not registered.
    void setPending (const juce::File& file)
    {
        const auto path = file.getFullPathName().toStdString();
        havePending = 0;

        if (path.size() < sizeof (pendingPath))
        {
            std::memcpy (pendingPath, path.c_str(), path.size() + 1);
            havePending = 1;
        }
    }

    void clearPending()
    {
        havePending = 0;
    }
} // namespace

void SafeOutputFile::installSignalHandlers()
{
    // With SIGXFSZ ignored, a write past the file size limit returns an error instead of ending
    // the process.
    std::signal (SIGXFSZ, SIG_IGN);

    for (auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        std::signal (signalNumber, removePendingAndStop);
}

SafeOutputFile::SafeOutputFile (const juce::File& targetFile) : target (targetFile)
{
    buffer.setSize (bufferSize);
    // The temporary name is hidden, carries the process id, and sits in the target's own
    // directory, so the later rename stays on one file system.
    const auto stem = "." + target.getFileName() + ".partial-" + juce::String (::getpid());

    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temporary = target.getSiblingFile (stem + (attempt == 0 ? juce::String() : "-" + juce::String (attempt)));
        // O_EXCL never reuses an existing file: only a name clash (EEXIST) moves on to the next
        // suffix, up to 100 names. Any other error stops the search at once.
        fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd < 0 && errno != EEXIST)
            break;
    }

    if (fd < 0)
        fail ("cannot create a file in " + target.getParentDirectory().getFullPathName(), errno);
    else
        setPending (temporary);
}

SafeOutputFile::~SafeOutputFile()
{
    if (fd >= 0)
        ::close (fd);

    // An unfinished or failed file is deleted; after a successful commit the temporary name no
    // longer exists.
    if (! committed && temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());

    clearPending();
}

void SafeOutputFile::fail (const juce::String& what, int errorNumber)
{
    // Only the first error is kept, so later follow-on failures do not hide its cause.
    if (errorText.isEmpty())
        errorText = what + ": " + juce::String (std::strerror (errorNumber));
}

bool SafeOutputFile::flushBuffer()
{
    for (size_t done = 0; done < buffered && ! failed();)
    {
        const auto written = ::write (fd, static_cast<const char*> (buffer.getData()) + done, buffered - done);

        // A write interrupted by a signal is retried. A write of zero bytes is reported as a full
        // disk.
        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            fail ("cannot write " + target.getFullPathName(), written < 0 ? errno : ENOSPC);
        else
            done += (size_t) written;
    }

    // The buffer is emptied even after a failure; once failed, every later write is refused.
    buffered = 0;
    return ! failed();
}

bool SafeOutputFile::write (const void* data, size_t numBytes)
{
    if (fd < 0 || failed())
        return false;

    for (size_t done = 0; done < numBytes;)
    {
        if (buffered == bufferSize && ! flushBuffer())
            return false;

        const auto chunk = juce::jmin (numBytes - done, bufferSize - buffered);
        std::memcpy (static_cast<char*> (buffer.getData()) + buffered, static_cast<const char*> (data) + done, chunk);
        buffered += chunk;
        done += chunk;
    }

    // The position counts bytes accepted into the buffer, not just those already written out.
    position += (juce::int64) numBytes;
    return true;
}

void SafeOutputFile::flush()
{
    if (fd >= 0)
        flushBuffer();
}

juce::int64 SafeOutputFile::getPosition()
{
    return position;
}

bool SafeOutputFile::setPosition (juce::int64 newPosition)
{
    // Buffered bytes are flushed first, so they land at the old offset before the seek.
    if (fd < 0 || ! flushBuffer())
        return false;

    if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
    {
        fail ("cannot seek in " + temporary.getFullPathName(), errno);
        return false;
    }

    position = newPosition;
    return true;
}

bool SafeOutputFile::commit()
{
    if (fd < 0 || ! flushBuffer())
        return false;

    // fsync runs before the rename, so the target name only ever points at data already on disk.
    // Errors from fsync and close are both reported.
    if (::fsync (fd) != 0)
        fail ("cannot write " + target.getFullPathName(), errno);

    if (::close (fd) != 0)
        fail ("cannot write " + target.getFullPathName(), errno);

    // The descriptor is marked closed even on failure, so the destructor does not close it again,
    // and it still removes the temporary file.
    fd = -1;

    if (failed())
        return false;

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        fail ("cannot move the finished file onto " + target.getFullPathName(), errno);
        return false;
    }

    committed = true;
    clearPending();
    return true;
}
