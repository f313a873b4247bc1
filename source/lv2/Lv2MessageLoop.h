#pragma once

#include <memory>

/** The framework's message loop for an LV2 module on Linux. While no UI is open, a thread of
    the framework's own runs it; while one is, the host's UI thread does, a batch of messages at
    each idle call, so that the editor and the host's port-write function share one thread.
    Each instance or UI holds one of these for its lifetime. */
class Lv2MessageLoop
{
public:
    enum class Driver
    {
        ownThread,
        hostIdleCalls
    };

    explicit Lv2MessageLoop (Driver driver);
    ~Lv2MessageLoop();

    /** Runs every pending message; for a loop driven by the host's idle calls. */
    void processPendingEvents();

    struct Holder;

private:
    std::unique_ptr<Holder> holder;
};
