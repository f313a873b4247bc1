#pragma once

#include "lv2/ScannerLv2Instance.h"

#include <lv2/ui/ui.h>

/** The plug-in's own editor as an LV2 X11 UI, embedded in the window the host gives. The
    framework's messages run on the host's UI thread while it is open, one batch per idle call.
    A change made in the editor goes to the host through its port-write function (with touch
    gestures where the host offers them), so its controls, automation and saved session follow;
    a port value the host sends is shown by the editor. */
class ScannerLv2Ui : public juce::Component, private juce::AudioProcessorListener, private juce::ComponentListener
{
public:
    struct HostCalls
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
    };

    ScannerLv2Ui (ScannerLv2Instance& instanceToShow, void* parentWindow, HostCalls hostCalls, float scaleFactor);
    ~ScannerLv2Ui() override;

    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    void idle();
    void resizeByHost (int width, int height);
    void setScale (float scaleFactor);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    /** Whether a change the processor reports came from the editor, so the host must hear of it. */
    bool isEditorChange() const noexcept;
    void touch (int index, bool grabbed);
    void askHostForSize();

    // First: the host's thread becomes the framework's message thread before the editor exists.
    Lv2MessageLoop eventLoop { Lv2MessageLoop::Driver::hostIdleCalls };
    ScannerLv2Instance& instance;
    const HostCalls host;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool receivingHostValue = false;
    bool resizingForHost = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScannerLv2Ui)
};
