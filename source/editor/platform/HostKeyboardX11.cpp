// The keyboard's window-system side on X11 (Linux and the BSDs): which window has the
// keyboard, whether the editor's window listens for keys, and giving the keyboard back. The X
// calls go through the framework's own loader of the X library.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/HostKeyboard.h"

namespace
{
    ::Window windowOf (juce::Component& editor)
    {
        if (auto* peer = editor.getPeer())
            return (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

        return 0;
    }

    int trappedError = 0;

    int trapError (::Display*, XErrorEvent* event)
    {
        trappedError = event->error_code;
        return 0;
    }

    /** Runs calls that name a window which may be gone by now: their errors are caught here,
        so that no host's handler of fatal X errors ever sees them. */
    template <typename Calls>
    bool withErrorsTrapped (::Display* display, Calls&& calls)
    {
        auto* x = juce::X11Symbols::getInstance();
        x->xSync (display, False);
        trappedError = 0;
        const auto previous = x->xSetErrorHandler (trapError);
        calls();
        x->xSync (display, False);
        x->xSetErrorHandler (previous);
        return trappedError == 0;
    }

    /** The window `window` lies in, or 0 when it is a top-level window (its parent is the root)
        or the server knows no such window. */
    ::Window parentOf (::Display* display, ::Window window)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            x->xFree (children);

        return parent == root ? 0 : parent;
    }

    /** Whether `window` is `ancestor` or lies inside it. */
    bool isWithin (::Display* display, ::Window window, ::Window ancestor)
    {
        for (; window != 0 && window != PointerRoot; window = parentOf (display, window))
            if (window == ancestor)
                return true;

        return false;
    }

    /** Whether no window of the user's holds the keyboard: none, the pointer's root, or a window
        that is not on screen. A window manager parks the keyboard on an unmapped window of its
        own when the focused window lets go of it (openbox does as a value box closes). */
    bool isParked (::Display* display, ::Window focus)
    {
        if (focus == None || focus == PointerRoot)
            return true;

        auto* x = juce::X11Symbols::getInstance();
        XWindowAttributes attributes {};
        auto onScreen = false;
        withErrorsTrapped (
            display, [&] { onScreen = x->xGetWindowAttributes (display, focus, &attributes) != 0 && attributes.map_state == IsViewable; });
        return ! onScreen;
    }
} // namespace

juce::uint64 HostKeyboard::hostWindowOf (juce::Component& editor)
{
    const auto window = windowOf (editor);

    if (window == 0)
        return 0;

    // An editor that is a window of its own has no host's window around it.
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ::Window parent = 0;
    withErrorsTrapped (display, [&] { parent = parentOf (display, window); });
    return (juce::uint64) parent;
}

bool HostKeyboard::focusIsOutside (juce::Component& editor, juce::uint64& focus)
{
    const auto window = windowOf (editor);

    if (window == 0)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ::Window focused = 0;
    int revertTo = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus (display, &focused, &revertTo);
    auto outside = false;
    withErrorsTrapped (display, [&] { outside = ! isWithin (display, focused, window); });
    focus = (juce::uint64) focused;
    return outside;
}

void HostKeyboard::listenForKeys (juce::Component& editor, bool shouldListen)
{
    const auto window = windowOf (editor);

    if (window == 0)
        return;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    XWindowAttributes attributes {};

    if (x->xGetWindowAttributes (display, window, &attributes) == 0)
        return;

    // A window that does not ask for key events lets them travel on to its parent: the host's.
    constexpr long keyEvents = KeyPressMask | KeyReleaseMask;
    const auto mask = shouldListen ? (attributes.your_event_mask | keyEvents) : (attributes.your_event_mask & ~keyEvents);

    if (mask != attributes.your_event_mask)
    {
        x->xSelectInput (display, window, mask);
        x->xFlush (display);
    }
}

void HostKeyboard::returnFocus (juce::Component& editor, juce::uint64 focus)
{
    juce::uint64 now = 0;
    const auto window = windowOf (editor);

    if (window == 0)
        return;

    const auto outside = focusIsOutside (editor, now);
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();

    // Only a keyboard the editor still holds, or one the window manager parked as the editor let
    // go of it, is given back: one the user or the host has moved elsewhere stays where it went.
    if (outside && ! isParked (display, (::Window) now))
        return;

    const auto backTo = [&] (::Window target) { x->xSetInputFocus (display, target, RevertToPointerRoot, CurrentTime); };

    // The window the keyboard came from may have gone since the click: then the keyboard goes
    // to whichever window the pointer is over, as on a screen without a window manager.
    if (focus == 0 || focus == (juce::uint64) PointerRoot || ! withErrorsTrapped (display, [&] { backTo ((::Window) focus); }))
        backTo (PointerRoot);

    x->xFlush (display);
}
