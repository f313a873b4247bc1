#pragma once

/** Runs the framework's message loop for a while on the message thread, so that timers fire and
    repaints happen, as a host's event loop would. The plug-in is built without modal loops, so
    the framework's own runDispatchLoopUntil is not there; this dispatches the same messages. */
namespace MessagePump
{
    void runFor (int milliseconds);
} // namespace MessagePump
