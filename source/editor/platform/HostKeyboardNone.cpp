// The keyboard's window-system side where the editor has none of its own to do (Windows,
// macOS): the framework's windows already leave the keyboard to the host.
#include "editor/HostKeyboard.h"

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
