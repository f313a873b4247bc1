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

    if (typing || isMenuOpen())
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

bool HostKeyboard::isMenuOpen()
{
    // A pop-up menu closes itself, choosing nothing, as soon as the window it belongs to loses
    // the keyboard: while one is open (it is modal) the keyboard stays where the click put it.
    // The watch below hands it back once the menu is gone.
    return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}

bool HostKeyboard::isAnyBoxOpen() const
{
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

    if (boxOpen || isMenuOpen() || juce::Time::getMillisecondCounter() - lastMouseDownMs < clickSettleMs)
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
