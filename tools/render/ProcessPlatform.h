#pragma once

#include <vector>

/** What the renderer's process asks of the operating system, one implementation per platform
    in tools/render/platform. */
class ProcessPlatform
{
public:
    /** Standard input and output carry audio as bytes: nothing may turn line ends or stop at a
        Ctrl-Z (Windows' C runtime would). */
    static void makeStandardStreamsBinary();

    /** The signals that stop a render from outside: Ctrl-C and a kill everywhere, a closed
        terminal on POSIX, Ctrl-Break on Windows. */
    static std::vector<int> stoppingSignals();

    /** The signals for a failure the writer sees and reports itself (a file grown past its
        limit, a reader gone from the pipe): POSIX signals these, Windows only fails the write. */
    static std::vector<int> signalsToIgnore();
};
