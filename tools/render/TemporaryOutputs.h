#pragma once

#include <juce_core/juce_core.h>

/** The temporary files renders are being written into (juce::TemporaryFile beside each
    target, renamed onto it only once complete), known to the stop signals: SIGINT, SIGTERM or
    SIGHUP removes every one of them before the process ends as the signal asks. */
class TemporaryOutputs
{
public:
    /** Makes a write beyond the process's file size limit, or into a pipe whose reader has
        gone, fail with an error instead of killing the process, and hooks the stop signals.
        Call once, before any render. */
    static void installSignalHandlers();

    /** Keeps a temporary file on the list while it lives. */
    class Registration
    {
    public:
        explicit Registration (const juce::File& temporary);
        ~Registration();

    private:
        int slot = -1;
        JUCE_DECLARE_NON_COPYABLE (Registration)
    };
};
