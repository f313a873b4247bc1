/*
 * Builds a label that looks like the framework's value box and exposes it to screen readers as
 * editable text. The constructor copies the framework box's justification and colours. The
 * accessibility handler reads and writes the label's own text, opens the editor on a press, and
 * takes its title from the parent component.
 */
#include "editor/ValueBox.h"

ValueBox::ValueBox (const juce::Label& frameworkBox)
{
    setJustificationType (frameworkBox.getJustificationType());
    setKeyboardType (juce::TextInputTarget::decimalKeyboard); // as the framework sets its own
    frameworkBox.copyAllExplicitColoursTo (*this);
}

std::unique_ptr<juce::AccessibilityHandler> ValueBox::createAccessibilityHandler()
{
    struct Text : public juce::AccessibilityTextValueInterface
    {
        explicit Text (ValueBox& b) : box (b) {}
        bool isReadOnly() const override { return false; }
        juce::String getCurrentValueAsString() const override { return box.getText(); }
        // The synchronous notification reaches the label's listeners before this call returns.
        void setValueAsString (const juce::String& text) override { box.setText (text, juce::sendNotificationSync); }
        ValueBox& box;
    };

    struct Handler : public juce::AccessibilityHandler
    {
        explicit Handler (ValueBox& box)
            : AccessibilityHandler (
                box, juce::AccessibilityRole::editableText,
                juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&box] { box.showEditor(); }),
                Interfaces { std::make_unique<Text> (box) })
        {}

        juce::String getTitle() const override
        {
            // The parent is the knob holding the box, so a knob titled "STATIC" gives "STATIC
            // value". A box with no parent reads as plain "value".
            const auto* knob = getComponent().getParentComponent();
            return knob != nullptr ? knob->getTitle() + " value" : juce::String ("value");
        }
    };

    return std::make_unique<Handler> (*this);
}
