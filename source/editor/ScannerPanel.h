#pragma once

#include "editor/BackdropImageCache.h"
#include "editor/CRTOverlay.h"
#include "editor/LayerCache.h"
#include "editor/RadioDisplay.h"
#include "engine/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class ScannerProcessor;

/** Everything the plug-in's window shows, drawn at 700 x 520 whatever the window's zoom (the
    editor scales it as one picture): the tuning slider, five knobs and the auto-scan switch bound
    to the parameters, the radio display, a scrolling ticker and the screen-effect overlay on top
    of everything. */
class ScannerPanel : public juce::Component, private juce::Timer
{
public:
    static constexpr int designWidth = 700, designHeight = 520;

    explicit ScannerPanel (ScannerProcessor&);
    ~ScannerPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One 33 ms tick: scrolls the ticker and, when it moved by a pixel, repaints the footer
        strip; then the overlay's tick, on the same clock; then `onTick`. */
    void timerCallback() override;

    /** Called at the end of every tick: the window's slower checks ride on this clock instead
        of waking the process on a timer of their own. */
    std::function<void()> onTick;

    /** The ticker's x position for an offset: a whole number in (-width of the text, 0]. */
    static int tickerX (float offset, float textWidth) noexcept;

    /** The fixed ticker text and the width of one copy of it in the ticker's font. */
    static const juce::String tickerText;
    static float tickerTextWidth();

    /** The strip each ticker tick repaints: the footer bar and the ticker. */
    juce::Rectangle<int> tickerStrip() const noexcept;

    /** The knobs, whose value boxes may be typed into. */
    std::vector<juce::Slider*> knobs();

    juce::Slider dialSlider, staticSlider, signalSlider, lofiSlider, rateSlider, mixSlider;
    juce::Label staticLabel, signalLabel, lofiLabel, rateLabel, mixLabel;
    juce::ToggleButton autoScanButton;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::vector<std::unique_ptr<SliderAttachment>> sliderAttachments;
    std::unique_ptr<ButtonAttachment> autoScanAttachment;

    RadioDisplay radioDisplay;
    CRTOverlay crtOverlay;

    float tickerOffset = 0.0f;

    /** The panel behind the children does not change from frame to frame apart from the
        ticker: it is rendered once per size and scale and then copied. Off, every frame paints it. */
    bool useBackgroundCache = true;

    /** Every cache of the window at once: the frame's images, the panel, the overlay's
        gradients, the radio display's panel and marks, and the controls' images. On from the
        start; off, every frame paints everything, which the caches must match to within one
        unit per channel. */
    void setCachesEnabled (bool shouldCache);

private:
    void paintBackground (juce::Graphics&);
    void paintBackgroundBehind (juce::Graphics&, juce::Component& child);
    std::vector<juce::Component*> cachedControls();

    void setupKnob (juce::Slider&, juce::Label&, const juce::String& caption, ParameterTable::Index parameter);
    void bindToParameters (juce::AudioProcessorValueTreeState&);
    void describeForScreenReaders();

    void paintGrid (juce::Graphics&, int width, int height);
    void paintHeader (juce::Graphics&, int width, float widthF);
    void paintTitle (juce::Graphics&, float widthF);
    void paintStatusTexts (juce::Graphics&, int width, int height);
    void paintFooter (juce::Graphics&, int width, int height, float widthF);
    void paintTicker (juce::Graphics&, int height);
    void paintFrame (juce::Graphics&, float widthF, float heightF);

    LayerCache backgroundLayer;
    juce::Font tickerFont;
    float tickerWidth = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScannerPanel)
};
