/*
 * Checks how the scanner editor treats the keyboard when it runs as a plug-in. No component takes
 * keyboard focus by itself or on a click, including after a new look-and-feel rebuilds each knob's
 * value box. Text typed into a box reaches its parameter clamped to range, and text that is not a
 * number is ignored. A standalone build keeps the framework's default focus behaviour. The focus
 * check walks the whole component tree and counts the components that would take the keyboard.
 */
#include "MessagePump.h"
#include "RawParameters.h"
#include "editor/ScannerEditor.h"
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
    /** Every component in `root`'s tree, `root` included. */
    void forEachComponent (juce::Component& root, const std::function<void (juce::Component&)>& visit)
    {
        // Visits the root before its children, depth first, so nested value boxes are counted too.
        visit (root);

        for (auto* child : root.getChildren())
            forEachComponent (*child, visit);
    }

    int componentsThatTakeTheKeyboard (juce::Component& root)
    {
        int taking = 0;
        forEachComponent (root,
                          [&] (juce::Component& c) { taking += c.getWantsKeyboardFocus() || c.getMouseClickGrabsKeyboardFocus() ? 1 : 0; });
        return taking;
    }

    struct HostedEditor : ::testing::Test
    {
        ScannerProcessor processor;
        ScannerEditor editor { processor };
    };
} // namespace

TEST_F (HostedEditor, noControlTakesTheKeyboardOnAClickNorAfterItsValueBoxesAreMadeAgain)
{
    ASSERT_NE (editor.hostKeyboard, nullptr);
    EXPECT_EQ (componentsThatTakeTheKeyboard (editor), 0);

    // A new look makes every knob's value box anew, and an editable box asks for the keyboard.
    juce::LookAndFeel_V4 otherLook;
    // The look is a local, so the editor's own look is put back before this one is destroyed.
    editor.setLookAndFeel (&otherLook);
    MessagePump::runFor (20);
    EXPECT_EQ (componentsThatTakeTheKeyboard (editor), 0);
    editor.setLookAndFeel (&editor.scannerLookAndFeel);
    MessagePump::runFor (20);
    EXPECT_EQ (componentsThatTakeTheKeyboard (editor), 0);

    for (auto* knob : { &editor.panel.staticSlider, &editor.panel.signalSlider, &editor.panel.lofiSlider, &editor.panel.rateSlider,
                        &editor.panel.mixSlider })
    {
        auto* box = HostKeyboard::valueBoxOf (*knob);
        ASSERT_NE (box, nullptr);
        // The boxes must still open for typing on a single click even though they never take focus
        // on a click.
        EXPECT_TRUE (box->isEditableOnSingleClick()) << "the box still opens for typing";
    }
}

TEST_F (HostedEditor, aValueTypedIntoABoxReachesItsParameterClampedAndTextThatIsNoNumberChangesNothing)
{
    auto* box = HostKeyboard::valueBoxOf (editor.panel.staticSlider);
    ASSERT_NE (box, nullptr);
    RawParameters::set (processor.parameters, "staticAmt", 40.0f);
    MessagePump::runFor (20);

    // Text that is not a number leaves the previous value: "250" clamps to 100, then "abc" and ""
    // stay at 100; "-3" clamps to 0, then "%" stays at 0; "1e1" gives 10, then "1e99999999999"
    // stays at 10.
    const std::pair<const char*, float> typed[] = {
        { "25", 25.0f }, { "12%", 12.0f }, { "25.5", 25.5f }, { " 7.5 % ", 7.5f }, { "250", 100.0f },         { "abc", 100.0f },
        { "", 100.0f },  { "-3", 0.0f },   { "%", 0.0f },     { "1e1", 10.0f },    { "1e99999999999", 10.0f }
    };

    for (const auto& [text, expected] : typed)
    {
        // What Return (or a click elsewhere) does with the box's text.
        box->setText (text, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("staticAmt")->load(), expected) << '"' << text << '"';
        EXPECT_EQ (box->getText(), editor.panel.staticSlider.getTextFromValue (editor.panel.staticSlider.getValue()))
            << "the box shows the value again";
    }
}

TEST (StandaloneEditor, keepsTheFrameworksKeyboardBehaviour)
{
    // The wrapper type is set before the processor is built and reset right after, so processors
    // built later in the run are not marked standalone.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    ScannerProcessor processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ScannerEditor editor (processor);

    // In a standalone build no hostKeyboard exists, and the framework's default focus flags stay
    // on.
    EXPECT_EQ (editor.hostKeyboard, nullptr);
    EXPECT_TRUE (editor.panel.autoScanButton.getWantsKeyboardFocus());
    EXPECT_TRUE (editor.panel.staticSlider.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (HostKeyboard::valueBoxOf (editor.panel.staticSlider)->getWantsKeyboardFocus());
}
