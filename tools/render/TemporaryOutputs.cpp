/*
 * Keeps temporary output paths in a fixed array of atomic pointers that the signal handler walks
 * without a lock. Each Registration claims an empty slot by compare-exchange and frees its path
 * when destroyed. The handler unlinks every path, restores the default action and raises the
 * signal again, so the process ends as that signal would end it.
 */
#include "TemporaryOutputs.h"

#include "ProcessPlatform.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
    // One slot a render that can run at once; the handler reads them without locking.
    std::array<std::atomic<char*>, 256> liveFiles {};

    void removeAndStop (int signalNumber)
    {
        for (auto& slot : liveFiles)
            if (auto* path = slot.load())
                ::unlink (path);

        std::signal (signalNumber, SIG_DFL);
        std::raise (signalNumber);
    }
} // namespace

void TemporaryOutputs::installSignalHandlers()
{
    for (const auto signalNumber : ProcessPlatform::signalsToIgnore())
        std::signal (signalNumber, SIG_IGN);

    for (const auto signalNumber : ProcessPlatform::stoppingSignals())
        std::signal (signalNumber, removeAndStop);
}

TemporaryOutputs::Registration::Registration (const juce::File& temporary)
{
    auto* path = ::strdup (temporary.getFullPathName().toRawUTF8());

    for (size_t i = 0; i < liveFiles.size() && slot < 0; ++i)
    {
        char* empty = nullptr;

        if (liveFiles[i].compare_exchange_strong (empty, path))
            slot = (int) i;
    }

    // With all 256 slots taken, the file lives on unregistered.
    if (slot < 0)
        ::free (path);
}

TemporaryOutputs::Registration::~Registration()
{
    if (slot >= 0)
        ::free (liveFiles[(size_t) slot].exchange (nullptr));
}
