/*
 * Checks what the framework's accessibility bridge reports for the scanner editor: each control's
 * title, role and value text, the value boxes that can be typed into, and which components stay
 * hidden from a screen reader. The fixture sets two parameters and puts the editor on the desktop
 * so that handlers exist. Each test reads handlers through describe, which turns a handler into
 * readable title, role and value strings. Values set through a handler's value interface are
 * checked against the raw parameter store.
 */
#include "RawParameters.h"
#include "ScreenPixels.h"
#include "editor/HostKeyboard.h"
#include "editor/ScannerEditor.h"
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
    juce::String roleName (juce::AccessibilityRole role)
    {
        using R = juce::AccessibilityRole;
        // Only the roles these tests expect get a name; any other role falls through to a numbered
        // "other" text, so an unexpected role still shows up readably in a failure message.
        const std::pair<R, const char*> names[] = { { R::slider, "slider" },
                                                    { R::toggleButton, "toggle button" },
                                                    { R::editableText, "editable text" },
                                                    { R::label, "label" },
                                                    { R::window, "window" },
                                                    { R::group, "group" } };

        for (const auto& [known, name] : names)
            if (role == known)
                return name;

        return "other (" + juce::String ((int) role) + ")";
    }

    juce::String valueOf (const juce::AccessibilityHandler& handler)
    {
        // A checkable handler, such as the toggle, reports "on" or "off" from its state instead of
        // through a value interface; a handler with no value interface gives an empty string.
        if (handler.getCurrentState().isCheckable())
            return handler.getCurrentState().isChecked() ? "on" : "off";

        return handler.getValueInterface() != nullptr ? handler.getValueInterface()->getCurrentValueAsString() : juce::String();
    }

    struct Described
    {
        juce::String title, role, value;
    };

    /** The handler the framework's accessibility bridge asks (it makes one only for a
        component in a window on the screen). */
    juce::AccessibilityHandler* handlerOf (juce::Component& component)
    {
        auto* handler = component.getAccessibilityHandler();
        // EXPECT rather than ASSERT: a missing handler is recorded under the component's title,
        // the test goes on, and the caller gets null.
        EXPECT_NE (handler, nullptr) << component.getTitle();
        return handler;
    }

    Described describe (juce::Component& component)
    {
        const auto* handler = handlerOf (component);
        // With no handler, all three strings come back empty, so the later comparisons fail on
        // their values instead of dereferencing null.
        return handler == nullptr ? Described {} : Described { handler->getTitle(), roleName (handler->getRole()), valueOf (*handler) };
    }

    struct AccessibilityFixture : ::testing::Test
    {
        AccessibilityFixture()
        {
            // The processor and editor are already built when this body runs, so these values
            // reach the controls as parameter changes; they give the "40.0%" static and the 0.4
            // dial the first test expects.
            RawParameters::set (processor.parameters, "staticAmt", 40.0f);
            RawParameters::set (processor.parameters, "dial", 0.4f);

            juce::String error;
            EXPECT_TRUE (ScreenPixels::prepare (error)) << error;
            editor.setTopLeftPosition (0, 0);
            // The bridge makes handlers only for a component in an on-screen window, so the editor
            // is shown; the destructor takes it off the desktop again before the next test.
            editor.addToDesktop (0);
            editor.setVisible (true);
        }

        ~AccessibilityFixture() override { editor.removeFromDesktop(); }

        ScannerProcessor processor;
        ScannerEditor editor { processor };
    };
} // namespace

TEST_F (AccessibilityFixture, everyControlHasItsTitleRoleAndValueAsText)
{
    auto& p = editor.panel;
    // Each row holds a control and the title, role name and value text a screen reader should be
    // given for it.
    const std::tuple<juce::Component*, const char*, const char*, const char*> expected[] = {
        { &p.dialSlider, "TUNING", "slider", "96.8 MHz" },
        { &p.staticSlider, "STATIC", "slider", "40.0%" },
        { &p.signalSlider, "SIGNAL", "slider", "60.0%" },
        { &p.lofiSlider, "LO-FI", "slider", "50.0%" },
        { &p.rateSlider, "RATE", "slider", "30.0%" },
        { &p.mixSlider, "MIX", "slider", "100.0%" },
        { &p.autoScanButton, "AUTO SCAN", "toggle button", "off" },
        { &p.radioDisplay, "RADIO", "label", "99.0 MHz, no station" },
    };

    std::cout << "what a screen reader is told:\n";

    for (const auto& [control, title, role, value] : expected)
    {
        const auto described = describe (*control);
        std::cout << "  " << described.title << " | " << described.role << " | " << described.value << "\n";
        EXPECT_EQ (described.title, title);
        EXPECT_EQ (described.role, role) << title;
        EXPECT_EQ (described.value, value) << title;
        EXPECT_TRUE (control->isAccessible()) << title;
    }

    EXPECT_EQ (describe (editor).title, "Ombrel Korrin Scanner");
}

TEST_F (AccessibilityFixture, theValueBoxesAreReachableAndTypeable)
{
    for (auto* knob : editor.panel.knobs())
    {
        auto* box = HostKeyboard::valueBoxOf (*knob);
        ASSERT_NE (box, nullptr);
        const auto* handler = handlerOf (*box);
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (roleName (handler->getRole()), "editable text") << knob->getTitle();
        EXPECT_EQ (handler->getTitle(), knob->getTitle() + " value");
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), knob->getTextFromValue (knob->getValue()));
        EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press)) << knob->getTitle();
    }

    // Text typed into a box through the bridge sets the parameter, as typing does.
    handlerOf (*HostKeyboard::valueBoxOf (editor.panel.mixSlider))->getValueInterface()->setValueAsString ("42");
    // The box's bare "42" becomes the mix parameter's raw value of 42, with no percent sign
    // needed.
    EXPECT_EQ (RawParameters::get (processor.parameters, "mix"), 42.0f);

    // A value set through the slider's own interface reaches the parameter, in its unit.
    handlerOf (editor.panel.staticSlider)->getValueInterface()->setValueAsString ("25%");
    EXPECT_EQ (RawParameters::get (processor.parameters, "staticAmt"), 25.0f);
    handlerOf (editor.panel.dialSlider)->getValueInterface()->setValueAsString ("99.0 MHz");
    // The expected texts fit a line through 0 → 88.0 MHz and 0.4 → 96.8 MHz, which puts 99.0 MHz
    // at a dial value of 0.5.
    EXPECT_NEAR (RawParameters::get (processor.parameters, "dial"), 0.5f, 0.001f);
}

TEST_F (AccessibilityFixture, theToggleAndTheRadioFollowWhatTheyShow)
{
    editor.panel.autoScanButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (describe (editor.panel.autoScanButton).value, "on");

    auto& radio = editor.panel.radioDisplay;
    const std::tuple<float, int, float, const char*> shown[] = {
        { 0.4f, 2, 0.9f, "96.8 MHz, SWEDISH" },
        { 0.4f, 2, 0.1f, "96.8 MHz, no station" }, // too weak to count as received
        { 0.0f, -1, 0.0f, "88.0 MHz, no station" },
    };

    for (const auto& [dial, station, strength, text] : shown)
    {
        // The fields are assigned with no repaint and no message-loop run, so the expected text
        // must come from their values at the moment describe asks.
        radio.displayDial = dial;
        radio.displayStation = station;
        radio.displayStrength = strength;
        EXPECT_EQ (describe (radio).value, text);
    }
}

TEST_F (AccessibilityFixture, captionsAndTheOverlayAreNotReadTwiceOrAtAll)
{
    auto& p = editor.panel;

    // Each label repeats the title its knob already carries, and the overlay only draws over
    // everything else, so none of them is exposed.
    for (auto* hidden :
         std::initializer_list<juce::Component*> { &p.staticLabel, &p.signalLabel, &p.lofiLabel, &p.rateLabel, &p.mixLabel, &p.crtOverlay })
        EXPECT_FALSE (hidden->isAccessible());
}
