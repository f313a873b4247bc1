#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Leaves the keyboard to the host the editor sits in.

    Clicks and drags on the editor's controls take no keyboard focus (the framework's window
    takes it on every button press; it is given straight back). A knob's value box takes
    the keyboard only while it is open for typing; when typing ends (Return, Escape or a click
    elsewhere) the keyboard goes back to the window that had it before the click that opened
    the box. On X11 the editor's window also stops listening for keys while nothing is typed, so
    a key pressed with the pointer over the editor reaches the host's window around it, and a
    keyboard the editor's window is given while no box is open goes on to the host's window.

    Made by the editor only when it runs inside a host; the standalone app keeps the framework's
    keyboard behaviour in its own window. */
class HostKeyboard : private juce::ComponentListener, private juce::Label::Listener, private juce::MouseListener, private juce::Timer
{
public:
    /** `editor` and everything in it stop taking focus; `knobs` are the sliders whose value
        boxes may be typed into. */
    HostKeyboard (juce::Component& editor, std::vector<juce::Slider*> knobs);
    ~HostKeyboard() override;

    /** The value box a slider shows below its knob, if it has one. */
    static juce::Label* valueBoxOf (juce::Slider&);

private:
    /** Nothing in `component` or below it takes the keyboard focus on a click or wants it. */
    static void takeNoFocus (juce::Component& component);

    void watchValueBox (juce::Slider&);
    bool isValueBox (const juce::Component*) const;
    bool isAnyBoxOpen() const;
    static bool isMenuOpen();
    void handBackTheKeyboard();
    void timerCallback() override;

    void componentChildrenChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    // What the window system does for the above (X11; nothing elsewhere: source/editor/platform):
    // which window has the keyboard, whether the editor's window listens for keys, and giving
    // the keyboard back.
    static bool focusIsOutside (juce::Component& editor, juce::uint64& focus);
    static juce::uint64 hostWindowOf (juce::Component& editor);
    static void listenForKeys (juce::Component& editor, bool shouldListen);
    static void returnFocus (juce::Component& editor, juce::uint64 focus);

    juce::Component& editor;
    std::vector<juce::Slider*> knobs;
    bool typing = false;
    juce::uint32 lastMouseDownMs = 0;
    int checksLeft = 0;                // after a box closed: how many more times the keyboard is looked for
    juce::uint64 focusBeforeClick = 1; // the native window that had the keyboard (1: the pointer's)

    JUCE_DECLARE_WEAK_REFERENCEABLE (HostKeyboard)
    JUCE_DECLARE_NON_COPYABLE (HostKeyboard)
};
