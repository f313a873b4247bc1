#pragma once

/** Runs the framework's message loop for a while on the message thread, so that timers fire and
    repaints happen, as a host's event loop would. The plug-in is built without modal loops, so
    the framework's own runDispatchLoopUntil is not there; this dispatches the same messages. */
namespace MessagePump
{
    void runFor (int milliseconds);

    /** The same, but asleep between events as a host's loop is (no polling of its own to add to
        the CPU time measured); an event is waited for at most two seconds past the end. */
    void runAsleepFor (int milliseconds);
} // namespace MessagePump
