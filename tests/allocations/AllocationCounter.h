#pragma once

#include <functional>

/** Counts the heap allocations a piece of work makes on the calling thread (the audio thread,
    in the tests), whichever library makes them: the test's own code, the framework, or a
    plug-in module the test loaded. Only the thread that counts is counted.

    On Linux every allocation of the process ends in glibc's allocator, whose entry points the
    counter replaces. A Windows DLL links its own C++ runtime and imports the C runtime's
    allocator: the counter sees its allocations once it has been shown the module (watch). */
namespace AllocationCounter
{
    /** Makes the allocations of a module loaded since (by its file name, as the system lists
        it) countable. True when they are; always true where every allocation already is. */
    bool watch (const char* moduleFileName);

    /** How many heap allocations `work` makes on the calling thread. */
    int allocationsMadeBy (const std::function<void()>& work);

    // For each platform's allocator hooks: whether the calling thread counts now, and one
    // allocation of its counted.
    bool isCountingThisThread() noexcept;
    void noteAllocation() noexcept;
} // namespace AllocationCounter
