#if defined(__linux__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
// The X11 calls below go through the framework's own loader of the X library.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/HostKeyboard.h"

namespace
{
    // The framework can give its window the keyboard again after it was handed back, as a closed
    // box's last pieces go or later (seen with openbox under load: the keyboard then sat on the
    // editor's own window, which listens for no keys, and the space bar reached no one). For a
    // second and a half after a box closes the keyboard is looked for often and goes back to the
    // window that had it; after that, a few times a second, a keyboard the editor's window holds
    // with no box open goes to the host's window the editor sits in.
    constexpr int checkIntervalMs = 50;
    constexpr int checksAfterTyping = 30;
    constexpr int watchIntervalMs = 200;
    // A click on a value box holds the keyboard until the box opens (on the button's release,
    // or on a double-click's second press): the keyboard is left alone meanwhile (the
    // framework's record of the buttons can miss a release, so time is what is asked).
    constexpr juce::uint32 clickSettleMs = 600;
} // namespace

HostKeyboard::HostKeyboard (juce::Component& editorToWatch, std::vector<juce::Slider*> knobsToWatch)
    : editor (editorToWatch), knobs (std::move (knobsToWatch))
{
    takeNoFocus (editor);
    editor.addComponentListener (this);
    editor.addMouseListener (this, true);
    startTimer (watchIntervalMs);

    for (auto* knob : knobs)
    {
        knob->addComponentListener (this);
        watchValueBox (*knob);
    }
}

HostKeyboard::~HostKeyboard()
{
    for (auto* knob : knobs)
    {
        knob->removeComponentListener (this);

        if (auto* box = valueBoxOf (*knob))
            box->removeListener (this);
    }

    editor.removeMouseListener (this);
    editor.removeComponentListener (this);
}

juce::Label* HostKeyboard::valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void HostKeyboard::takeNoFocus (juce::Component& component)
{
    component.setMouseClickGrabsKeyboardFocus (false);
    component.setWantsKeyboardFocus (false);

    for (auto* child : component.getChildren())
        takeNoFocus (*child);
}

void HostKeyboard::watchValueBox (juce::Slider& knob)
{
    // The slider makes its value box anew whenever its look changes.
    if (auto* box = valueBoxOf (knob))
    {
        takeNoFocus (*box);
        box->addListener (this);
    }
}

void HostKeyboard::componentChildrenChanged (juce::Component& component)
{
    // The slider sets up a new box after adding it (making it editable asks for the keyboard
    // again): it is watched once the slider is done.
    for (auto* knob : knobs)
        if (knob == &component)
            juce::MessageManager::callAsync (
                [weakThis = juce::WeakReference<HostKeyboard> (this), knob = juce::Component::SafePointer<juce::Slider> (knob)]
                {
                    if (weakThis != nullptr && knob != nullptr)
                        weakThis->watchValueBox (*knob);
                });
}

void HostKeyboard::componentParentHierarchyChanged (juce::Component&)
{
    // The editor has just been put into (or taken out of) a window of its own.
    if (! typing)
        listenForKeys (editor, false);
}

void HostKeyboard::mouseEnter (const juce::MouseEvent&)
{
    juce::uint64 focus = 0;

    if (! typing && focusIsOutside (editor, focus))
        focusBeforeClick = focus;
}

void HostKeyboard::mouseDown (const juce::MouseEvent& event)
{
    lastMouseDownMs = juce::Time::getMillisecondCounter();

    // The framework's window takes the keyboard on every button press, before any component
    // hears of the click: a click that opens no value box gives it straight back. A click on a
    // value box keeps it, since the box opens for typing on this very click (handing it back
    // and forth meanwhile could let the host's window take it after the box).
    juce::uint64 focus = 0;

    if (typing)
        return;

    if (focusIsOutside (editor, focus))
        focusBeforeClick = focus;
    else if (! isValueBox (event.eventComponent))
        returnFocus (editor, focusBeforeClick);
}

bool HostKeyboard::isValueBox (const juce::Component* component) const
{
    for (auto* knob : knobs)
        if (component != nullptr && component == valueBoxOf (*knob))
            return true;

    return false;
}

void HostKeyboard::mouseDoubleClick (const juce::MouseEvent& event)
{
    // A double-click opens a value box with its first click; its second would select the word
    // under the pointer ("0" of "25.0%"): what is typed then replaces the whole value instead.
    if (auto* box = dynamic_cast<juce::TextEditor*> (event.eventComponent))
        box->selectAll();
}

void HostKeyboard::editorShown (juce::Label*, juce::TextEditor&)
{
    typing = true;
    listenForKeys (editor, true);
}

void HostKeyboard::editorHidden (juce::Label*, juce::TextEditor&)
{
    typing = false;

    // The box is still closing: its text editor goes, and the box asks for the focus, after
    // this call. The keyboard goes back once all of that is done.
    juce::MessageManager::callAsync (
        [weakThis = juce::WeakReference<HostKeyboard> (this)]
        {
            if (weakThis != nullptr && ! weakThis->typing)
                weakThis->handBackTheKeyboard();
        });
}

void HostKeyboard::handBackTheKeyboard()
{
    listenForKeys (editor, false);

    if (editor.hasKeyboardFocus (true))
        juce::Component::unfocusAllComponents();

    returnFocus (editor, focusBeforeClick);
    checksLeft = checksAfterTyping;
    startTimer (checkIntervalMs);
}

bool HostKeyboard::isAnyBoxOpen() const
{
    // Asked of the boxes themselves: a box the slider has just made anew may open before it is
    // watched.
    for (auto* knob : knobs)
        if (auto* box = valueBoxOf (*knob); box != nullptr && box->isBeingEdited())
            return true;

    return false;
}

void HostKeyboard::timerCallback()
{
    // What the boxes themselves say is what counts: a box the slider has just made anew can open
    // and close before it is watched, and then tells no one.
    const auto boxOpen = isAnyBoxOpen();

    if (typing && ! boxOpen)
    {
        typing = false;
        handBackTheKeyboard();
        return;
    }

    if (boxOpen && ! typing)
    {
        // A box opened before it was watched: its window listens for the keys typed into it
        // from now on, and the box tells when it closes.
        for (auto* knob : knobs)
            if (auto* box = valueBoxOf (*knob))
                box->addListener (this);

        typing = true;
        listenForKeys (editor, true);
        return;
    }

    if (boxOpen || juce::Time::getMillisecondCounter() - lastMouseDownMs < clickSettleMs)
        return;

    if (checksLeft > 0)
    {
        // Gives back only a keyboard the editor holds or the window manager parked.
        returnFocus (editor, focusBeforeClick);

        if (--checksLeft == 0)
            startTimer (watchIntervalMs);

        return;
    }

    juce::uint64 focus = 0;

    if (! focusIsOutside (editor, focus) && focus != 0)
        if (const auto host = hostWindowOf (editor); host != 0)
            returnFocus (editor, host);
}

#if JUCE_GUI_BASICS_INCLUDE_XHEADERS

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

#else

juce::uint64 HostKeyboard::hostWindowOf (juce::Component&)
{
    return 0;
}

bool HostKeyboard::focusIsOutside (juce::Component&, juce::uint64&)
{
    return false;
}

void HostKeyboard::listenForKeys (juce::Component&, bool) {}

void HostKeyboard::returnFocus (juce::Component&, juce::uint64) {}

#endif
