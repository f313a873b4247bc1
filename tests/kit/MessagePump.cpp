#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
#if JUCE_MAJOR_VERSION >= 8
    namespace detail
    {
#endif
        // The framework's own dispatch of one message from the system's queue (its Linux message
        // loop); runDispatchLoopUntil is a loop around it.
        bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
#if JUCE_MAJOR_VERSION >= 8
    } // namespace detail
    using detail::dispatchNextMessageOnSystemQueue;
#endif
} // namespace juce

void MessagePump::runFor (int milliseconds)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto end = juce::Time::currentTimeMillis() + milliseconds;

    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::currentTimeMillis() < end);
}

void MessagePump::runAsleepFor (int milliseconds)
{
    jassert (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto end = juce::Time::currentTimeMillis() + milliseconds;

    while (juce::Time::currentTimeMillis() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}
