/*
 * Embeds the processor's editor in the host's window and keeps editor and host in step both ways.
 * A port value from the host enters through portEvent under receivingHostValue, so the parameter
 * callback it causes is recognised by isEditorChange and not written back. Edits made in the
 * editor pass that check and reach the host through write and touch. Sizing works the same way:
 * resizingForHost marks sizes set on the host's behalf, so only the editor resizing itself asks
 * the host for a new frame.
 */
#include "lv2/ScannerLv2Ui.h"

ScannerLv2Ui::ScannerLv2Ui (ScannerLv2Instance& instanceToShow, void* parentWindow, HostCalls hostCalls, float scaleFactor)
    : instance (instanceToShow), host (hostCalls), editor (instance.getProcessor().createEditorIfNeeded())
{
    setOpaque (true);

    // With no editor the window is a black frame, and every step that depends on the editor is
    // skipped, including the size request below.
    if (editor != nullptr)
    {
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);
        // The scale is set before askHostForSize, so the first size the host hears already
        // includes it.
        editor->setScaleFactor (scaleFactor);
    }

    // The window has the editor's size from the start: hosts size their frame by it.
    askHostForSize();
    addToDesktop (0, parentWindow);
    setVisible (true);
    instance.getProcessor().addListener (this);
}

ScannerLv2Ui::~ScannerLv2Ui()
{
    instance.getProcessor().removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The processor forgets its editor first, or the next UI would be handed this one.
        instance.getProcessor().editorBeingDeleted (editor.get());
    }

    editor.reset();
    removeFromDesktop();
}

void ScannerLv2Ui::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    // Control ports speak the float protocol (format 0), one float each.
    if (format != 0 || bufferSize != sizeof (float) || buffer == nullptr)
        return;

    const auto value = *static_cast<const float*> (buffer);

    // A non-finite value or a port with no parameter is dropped, and the flag marks the parameter
    // callback as the host's own so it is not echoed.
    if (auto* parameter = instance.parameterAt (port); parameter != nullptr && std::isfinite (value))
    {
        const juce::ScopedValueSetter<bool> fromHost (receivingHostValue, true);
        ScannerLv2Instance::setFromPort (*parameter, value);
    }
}

void ScannerLv2Ui::idle()
{
    eventLoop.processPendingEvents();
}

void ScannerLv2Ui::resizeByHost (int width, int height)
{
    // Setting this window's size runs resized, which resizes the editor; the flag stops that
    // editor resize from asking the host again for the size it just chose.
    const juce::ScopedValueSetter<bool> forHost (resizingForHost, true);
    setSize (width, height);
}

void ScannerLv2Ui::setScale (float scaleFactor)
{
    if (editor != nullptr)
        editor->setScaleFactor (scaleFactor);

    askHostForSize();
}

void ScannerLv2Ui::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void ScannerLv2Ui::resized()
{
    if (editor == nullptr)
        return;

    const juce::ScopedValueSetter<bool> forHost (resizingForHost, true);
    // Mapping this window's bounds into the editor's coordinates removes its scale, and
    // setBoundsConstrained may still clamp the result.
    const auto area = editor->getLocalArea (this, getLocalBounds());
    editor->setBoundsConstrained ({ area.getWidth(), area.getHeight() });
}

bool ScannerLv2Ui::isEditorChange() const noexcept
{
    const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // receivingHostValue covers portEvent and the instance's flag covers values applied during
    // run; a change off the message thread, or before any message manager exists, is not the
    // editor's either.
    return ! receivingHostValue && ! ScannerLv2Instance::isApplyingHostValues() && messages != nullptr
           && messages->isThisTheMessageThread();
}

void ScannerLv2Ui::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    if (! isEditorChange() || host.write == nullptr)
        return;

    const auto port = ScannerLv2Instance::portOf (index);

    if (auto* parameter = port >= 0 ? instance.parameterAt ((uint32_t) port) : nullptr)
    {
        // The callback gives a normalised value, but the port carries the plain one: a 0 to 100
        // range reporting 0.25 sends 25.
        const auto value = parameter->convertFrom0to1 (newValue);
        host.write (host.controller, (uint32_t) port, sizeof (value), 0, &value);
    }
}

void ScannerLv2Ui::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    touch (index, true);
}

void ScannerLv2Ui::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    touch (index, false);
}

void ScannerLv2Ui::touch (int index, bool grabbed)
{
    if (host.touch == nullptr || host.touch->touch == nullptr || ! isEditorChange())
        return;

    // A parameter with no control port has no gesture to report.
    if (const auto port = ScannerLv2Instance::portOf (index); port >= 0)
        host.touch->touch (host.touch->handle, (uint32_t) port, grabbed);
}

void ScannerLv2Ui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized && ! resizingForHost)
        askHostForSize();
}

void ScannerLv2Ui::askHostForSize()
{
    if (editor == nullptr)
        return;

    // The editor's bounds in this window's coordinates are its scaled size: 400 by 300 at scale
    // 1.5 becomes 600 by 450.
    const auto size = getLocalArea (editor.get(), editor->getLocalBounds());

    if (host.resize != nullptr && host.resize->ui_resize != nullptr)
        host.resize->ui_resize (host.resize->handle, size.getWidth(), size.getHeight());

    // The window takes the size even when the host cannot resize; the flag keeps the editor resize
    // this triggers from being reported again.
    const juce::ScopedValueSetter<bool> forHost (resizingForHost, true);
    setSize (size.getWidth(), size.getHeight());
}
