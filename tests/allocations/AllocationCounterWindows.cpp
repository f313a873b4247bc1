#include "AllocationCounter.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

// A DLL built with MinGW-w64 carries its own C++ runtime, whose operator new calls the C
// runtime's malloc through the DLL's import table, as the framework's HeapBlock does. Pointing
// the module's imported allocator entries at counting ones (which pass each call on to the C
// runtime) counts every allocation the module makes.
namespace
{
    using AllocationCounter::noteAllocation;

    void* __cdecl countingMalloc (size_t size)
    {
        noteAllocation();
        return std::malloc (size);
    }

    void* __cdecl countingCalloc (size_t count, size_t size)
    {
        noteAllocation();
        return std::calloc (count, size);
    }

    void* __cdecl countingRealloc (void* p, size_t size)
    {
        noteAllocation();
        return std::realloc (p, size);
    }

    void* __cdecl countingAlignedMalloc (size_t size, size_t alignment)
    {
        noteAllocation();
        return _aligned_malloc (size, alignment);
    }

    void* replacementFor (const char* imported)
    {
        const std::pair<const char*, void*> replacements[] = { { "malloc", (void*) &countingMalloc },
                                                               { "calloc", (void*) &countingCalloc },
                                                               { "realloc", (void*) &countingRealloc },
                                                               { "_aligned_malloc", (void*) &countingAlignedMalloc } };

        for (const auto& [name, replacement] : replacements)
            if (std::strcmp (name, imported) == 0)
                return replacement;

        return nullptr;
    }

    /** Points each allocator entry of the module's import table at its counting twin; the
        number of entries that now count. */
    int redirectImports (HMODULE module)
    {
        auto* base = reinterpret_cast<BYTE*> (module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
        const auto& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        int redirected = 0;

        if (imports.VirtualAddress == 0)
            return 0;

        for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*> (base + imports.VirtualAddress); library->Name != 0; ++library)
        {
            auto* names = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*> (base + library->FirstThunk);

            for (; names->u1.AddressOfData != 0; ++names, ++slots)
            {
                if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                    continue;

                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData);
                auto* replacement = replacementFor (reinterpret_cast<const char*> (byName->Name));

                if (replacement == nullptr)
                    continue;

                DWORD previous = 0;
                VirtualProtect (&slots->u1.Function, sizeof (slots->u1.Function), PAGE_READWRITE, &previous);
                slots->u1.Function = reinterpret_cast<ULONG_PTR> (replacement);
                VirtualProtect (&slots->u1.Function, sizeof (slots->u1.Function), previous, &previous);
                ++redirected;
            }
        }

        return redirected;
    }
} // namespace

bool AllocationCounter::watch (const char* moduleFileName)
{
    auto* module = GetModuleHandleA (moduleFileName);
    return module != nullptr && redirectImports (module) > 0;
}
