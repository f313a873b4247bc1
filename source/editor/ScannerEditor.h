#pragma once

#include "editor/HostKeyboard.h"
#include "editor/ScannerLookAndFeel.h"
#include "editor/ScannerPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ScannerProcessor;

/** The plug-in's window: the panel, scaled as one picture by the zoom the user chose (75 % to
    200 %, from the menu a right-click on the background opens, or by dragging a corner where
    the host lets the window be resized). At 100 % it is 700 x 520. The zoom belongs to the
    instance (saved with its state) and is also remembered for the next new instance. */
class ScannerEditor : public juce::AudioProcessorEditor
{
public:
    explicit ScannerEditor (ScannerProcessor&);
    ~ScannerEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    /** Sets the window's size for a zoom, as the menu does (limited to 75 % to 200 %). */
    void setZoom (float zoom);
    float getZoom() const noexcept { return zoom; }

    /** The zoom menu's steps, the current one ticked; item k + 1 is step k. */
    juce::PopupMenu createZoomMenu() const;

    /** Writes a zoom the user chose to the settings file now, not after the short wait that
        keeps a corner drag from writing at every step. */
    void saveChosenZoom();

    ScannerProcessor& processorRef;
    ScannerLookAndFeel scannerLookAndFeel;
    ScannerPanel panel;

private:
    void panelTicked();
    void followInstanceZoom();

    float zoom = 1.0f;
    juce::uint32 openedAtMs = 0;
    bool applyingZoom = true; // while the editor sets its own size (and all through construction)
    int ticksSinceCheck = 0;
    int checksUntilSave = -1; // counts down after the user's last zoom; -1 when nothing is to be saved

public:
    /** Keeps the host's keyboard with the host (inside a host only; the standalone app keeps
        the framework's keyboard behaviour). Last, so that it goes first. */
    std::unique_ptr<HostKeyboard> hostKeyboard;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScannerEditor)
};
