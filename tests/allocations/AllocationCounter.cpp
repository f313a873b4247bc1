/*
 * Counts allocations per thread: allocationsMadeBy zeroes this thread's tally and turns counting
 * on around the work, while each platform's allocator hooks ask isCountingThisThread and add
 * through noteAllocation.
 */
#include "AllocationCounter.h"

namespace
{
    thread_local bool countingThisThread = false;
    thread_local int allocationsOnThisThread = 0;
} // namespace

bool AllocationCounter::isCountingThisThread() noexcept
{
    return countingThisThread;
}

void AllocationCounter::noteAllocation() noexcept
{
    if (countingThisThread)
        ++allocationsOnThisThread;
}

int AllocationCounter::allocationsMadeBy (const std::function<void()>& work)
{
    allocationsOnThisThread = 0;
    countingThisThread = true;
    work();
    countingThisThread = false;
    return allocationsOnThisThread;
}
