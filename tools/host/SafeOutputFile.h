#pragma once

#include <juce_core/juce_core.h>

/** A file written the way a user's file must be: into a temporary file beside the target, and
    renamed onto the target only once complete. Until commit() nothing with the target's name
    is touched; when the writer fails, is destroyed unfinished, or the process is stopped by
    SIGINT, SIGTERM or SIGHUP, the temporary file is removed. Write errors (a full disk, a file
    size limit) are kept with the system's reason. */
class SafeOutputFile : public juce::OutputStream
{
public:
    explicit SafeOutputFile (const juce::File& target);
    ~SafeOutputFile() override;

    /** False (and error() says why) when the temporary file could not be created. */
    bool openedOk() const noexcept { return fd >= 0; }

    /** Flushes, syncs and renames the temporary file onto the target; false (and error()) on failure. */
    bool commit();

    bool failed() const noexcept { return errorText.isNotEmpty(); }
    juce::String error() const { return errorText; }
    juce::File temporaryFile() const { return temporary; }

    /** Makes a write beyond the process's file size limit fail with an error instead of
        killing the process, and removes the open temporary file on the stop signals. Call once. */
    static void installSignalHandlers();

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write (const void* data, size_t numBytes) override;

private:
    void fail (const juce::String& what, int errorNumber);
    bool flushBuffer();

    juce::File target, temporary;
    int fd = -1;
    juce::int64 position = 0;
    juce::MemoryBlock buffer;
    size_t buffered = 0;
    juce::String errorText;
    bool committed = false;
};
