#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <execinfo.h>
#include <link.h>

// Every way a thread can take memory from the heap ends in glibc's allocator: operator new
// through malloc, the framework's HeapBlock through malloc, calloc and realloc, aligned
// allocations through memalign. Replacing those entry points (and passing each call on to
// glibc's own) counts them all, whichever library makes the call, a plug-in module included.
// Once a module is watched, only the allocations made with its code on the calling thread's
// stack count: a host's own allocations around the plug-in's call are the host's business.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
    thread_local bool walkingTheStack = false;

    /** The watched module's code, as loaded; empty when no module is watched. */
    std::atomic<std::uintptr_t> codeStart { 0 }, codeEnd { 0 };

    bool madeByTheWatchedModule() noexcept
    {
        const auto start = codeStart.load(), end = codeEnd.load();

        if (start == end)
            return true;

        // The stack walk may itself allocate (the unwinder's first use): that is not counted.
        walkingTheStack = true;
        void* frames[48];
        const auto depth = backtrace (frames, 48);
        walkingTheStack = false;

        for (int i = 0; i < depth; ++i)
        {
            const auto address = reinterpret_cast<std::uintptr_t> (frames[i]);

            if (address >= start && address < end)
                return true;
        }

        return false;
    }

    void noteAllocation() noexcept
    {
        if (AllocationCounter::isCountingThisThread() && ! walkingTheStack && madeByTheWatchedModule())
            AllocationCounter::noteAllocation();
    }

    struct CodeRange
    {
        const char* fileName;
        std::uintptr_t start = 0, end = 0;
    };

    int findCode (dl_phdr_info* info, size_t, void* data)
    {
        auto& range = *static_cast<CodeRange*> (data);
        const auto* slash = std::strrchr (info->dlpi_name, '/');

        if (slash == nullptr || std::strcmp (slash + 1, range.fileName) != 0)
            return 0;

        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const auto& segment = info->dlpi_phdr[i];

            if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
            {
                range.start = info->dlpi_addr + segment.p_vaddr;
                range.end = range.start + segment.p_memsz;
            }
        }

        return 1;
    }
} // namespace

bool AllocationCounter::watch (const char* moduleFileName)
{
    CodeRange range { moduleFileName };
    dl_iterate_phdr (findCode, &range);

    if (range.start == range.end)
        return false;

    // The unwinder loads on its first use: here, not while counting.
    void* frame[1];
    backtrace (frame, 1);
    codeStart = range.start;
    codeEnd = range.end;
    return true;
}

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();

        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }
}
