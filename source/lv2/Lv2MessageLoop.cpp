// The framework's own message thread classes need its X11 declarations, which clash with the
// audio modules' names: this file includes nothing else of the framework.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if __has_include(<juce_audio_plugin_client/detail/juce_LinuxMessageThread.h>)
#include <juce_audio_plugin_client/detail/juce_LinuxMessageThread.h>
using FrameworkMessageThread = juce::detail::MessageThread;
using FrameworkHostDrivenLoop = juce::detail::HostDrivenEventLoop;
#else
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
using FrameworkMessageThread = juce::MessageThread;
using FrameworkHostDrivenLoop = juce::HostDrivenEventLoop;
#endif

#include "lv2/Lv2MessageLoop.h"

// Base for the two ways of running the loop. The default processPendingEvents does nothing, which
// suits a loop that runs on a thread of its own.
struct Lv2MessageLoop::Holder
{
    virtual ~Holder() = default;
    virtual void processPendingEvents() {}
};

namespace
{
    // The shared pointer keeps the framework's message thread alive. All holders share one thread,
    // which is released when the last holder goes.
    struct OwnThread final : Lv2MessageLoop::Holder
    {
        juce::SharedResourcePointer<FrameworkMessageThread> thread;
    };

    // All holders share one host-driven loop, and each idle call drains its pending messages.
    struct HostIdleCalls final : Lv2MessageLoop::Holder
    {
        void processPendingEvents() override { loop->processPendingEvents(); }
        juce::SharedResourcePointer<FrameworkHostDrivenLoop> loop;
    };
} // namespace

Lv2MessageLoop::Lv2MessageLoop (Driver driver)
{
    if (driver == Driver::ownThread)
        holder = std::make_unique<OwnThread>();
    else
        holder = std::make_unique<HostIdleCalls>();
}

Lv2MessageLoop::~Lv2MessageLoop() = default;

// Does nothing for ownThread, whose thread drains its messages by itself.
void Lv2MessageLoop::processPendingEvents()
{
    holder->processPendingEvents();
}
