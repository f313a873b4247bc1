/*
 * Builds and lays out the scanner's panel at its design size: the radio display, the tuning
 * slider, five knobs with captions, the auto-scan switch and a CRT overlay. Each slider and the
 * switch is bound to a parameter through an attachment. A 33 ms timer scrolls the footer ticker,
 * steps the overlay and then calls onTick, which the editor uses for its own checks. The static
 * background (grid, header, title, status texts, footer) can be cached in backgroundLayer and is
 * reused as the display's backdrop and under the controls' image caches; the ticker and frame are
 * painted over it every time. setCachesEnabled switches all of these caches together.
 */
#include "editor/ScannerPanel.h"
#include "editor/FrameCompositor.h"
#include "editor/ScannerPalette.h"

#include "editor/ScannerFonts.h"
#include "engine/StationTable.h"
#include "processor/NumberText.h"
#include "processor/ScannerProcessor.h"

#include <cmath>
#include <functional>

namespace
{
    // The header bar, with a glow 3 px either side of its lower edge; nothing is placed in the band.
    constexpr int headerBarHeight = 52;
    constexpr int headerGlowReach = 3;
    // 55 px: the layout in resized starts below the glow as well as the bar.
    constexpr int headerBand = headerBarHeight + headerGlowReach;

    // The footer bar with the ticker; its band (what each ticker tick repaints) keeps 2 px above it.
    constexpr int footerBarHeight = 26;
    // 28 px, the footer bar plus 2.
    constexpr int footerBand = footerBarHeight + 2;
    constexpr float displayShare = 0.38f; // of the content height, for the radio display
    constexpr float tickerStep = 0.8f;    // pixels per 33 ms tick, about 24 per second

    /** Text typed into a value box that holds no number ("abc") leaves the value as it was;
        a number, with or without the "%", goes to the parameter, which clamps it. */
    void keepTheValueForTextThatIsNoNumber (juce::Slider& slider)
    {
        // The slider's existing conversion is copied into toValue before the function is replaced,
        // so the wrapper calls the old conversion and not itself.
        slider.valueFromTextFunction = [&slider, toValue = slider.valueFromTextFunction] (const juce::String& text)
        {
            // Spaces, then a trailing "%", then spaces again are cut, so " 50 % " becomes "50".
            // Text needs a digit and may hold only digits, a point, signs and exponent letters,
            // unless NumberText::hasRunawayExponent flags it; "abc" and empty text return the
            // slider's current value.
            const auto number = text.trim().trimCharactersAtEnd ("%").trim();
            const auto isNumber =
                number.containsAnyOf ("0123456789") && number.containsOnly ("0123456789.+-eE") && ! NumberText::hasRunawayExponent (number);
            return isNumber && toValue != nullptr ? toValue (number) : slider.getValue();
        };
    }
} // namespace

// The text ends in its own separator, so two copies side by side read as one unbroken loop (see
// paintTicker).
const juce::String ScannerPanel::tickerText (
    ">>> OMBREL KORRIN SCANNER  //  FM RADIO SIMULATION  //  6 STATIONS: STATIC | LO-FI | VOICE | SIGNAL | TONES | GHOST  //  AUTO SCAN ENABLED  ///  ");

ScannerPanel::ScannerPanel (ScannerProcessor& p)
    : radioDisplay (p.getReadouts()), tickerFont (ScannerFonts::monospaced (11.0f, false)), tickerWidth (tickerTextWidth())
{
    setOpaque (true);
    // The editor scales this fixed size with a transform; the panel itself is not resized by zoom.
    setSize (designWidth, designHeight);

    dialSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    dialSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    addAndMakeVisible (dialSlider);

    setupKnob (staticSlider, staticLabel, "STATIC", ParameterTable::staticAmt);
    setupKnob (signalSlider, signalLabel, "SIGNAL", ParameterTable::signalAmt);
    setupKnob (lofiSlider, lofiLabel, "LO-FI", ParameterTable::lofi);
    setupKnob (rateSlider, rateLabel, "RATE", ParameterTable::scanRate);
    setupKnob (mixSlider, mixLabel, "MIX", ParameterTable::mix);

    addAndMakeVisible (autoScanButton);
    bindToParameters (p.parameters);

    addAndMakeVisible (radioDisplay);
    addAndMakeVisible (crtOverlay);

    // Switched on only after every child is added, because it gives each listed control an image
    // cache and the panel a FrameCompositor that refers to crtOverlay.
    setCachesEnabled (true);
    crtOverlay.tickOnOwnersClock(); // the ticker and the overlay move together, every 33 ms
    startTimer (33);

    // Wrapped after bindToParameters, so each wrapper keeps whatever conversion the attachment
    // left on the slider.
    for (auto* knob : knobs())
        keepTheValueForTextThatIsNoNumber (*knob);

    describeForScreenReaders();
}

void ScannerPanel::describeForScreenReaders()
{
    // A screen reader names each control by its caption; the captions themselves and the
    // overlay would only repeat or hide what the controls say.
    const std::pair<juce::Component*, const char*> titles[] = {
        { &dialSlider, "TUNING" }, { &staticSlider, "STATIC" }, { &signalSlider, "SIGNAL" },      { &lofiSlider, "LO-FI" },
        { &rateSlider, "RATE" },   { &mixSlider, "MIX" },       { &autoScanButton, "AUTO SCAN" },
    };

    for (auto [control, title] : titles)
        control->setTitle (title);

    for (auto* caption : { &staticLabel, &signalLabel, &lofiLabel, &rateLabel, &mixLabel })
        caption->setAccessible (false);

    crtOverlay.setAccessible (false);

    // The dial reads as the frequency it tunes to, and takes one typed in MHz.
    dialSlider.textFromValueFunction = [] (double dial) { return RadioDisplay::frequencyText ((float) dial) + " MHz"; };
    dialSlider.valueFromTextFunction = [this] (const juce::String& text)
    {
        // Any trailing mix of M, H, z, m, h and spaces is cut, so "99.0 MHz" and "99mhz" both read
        // as 99. A result of zero or below keeps the current value; any other is mapped to a dial
        // value clamped to 0..1.
        const auto megahertz = NumberText::read (text.trim().trimCharactersAtEnd ("MHzmhz "));
        return megahertz > 0.0 ? juce::jlimit (0.0, 1.0, dialOfMegahertz (megahertz)) : dialSlider.getValue();
    };
}

void ScannerPanel::bindToParameters (juce::AudioProcessorValueTreeState& state)
{
    const std::pair<juce::Slider*, ParameterTable::Index> sliders[] = {
        { &dialSlider, ParameterTable::dial }, { &staticSlider, ParameterTable::staticAmt }, { &signalSlider, ParameterTable::signalAmt },
        { &lofiSlider, ParameterTable::lofi }, { &rateSlider, ParameterTable::scanRate },    { &mixSlider, ParameterTable::mix },
    };

    // Each control is also known by the ID of the parameter it sets, to tools that lay out clicks.
    for (auto [slider, parameter] : sliders)
    {
        // The attachments live in sliderAttachments for the panel's lifetime.
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (state, ParameterTable::idOf (parameter), *slider));
        slider->setComponentID (ParameterTable::idOf (parameter));
    }

    autoScanAttachment = std::make_unique<ButtonAttachment> (state, ParameterTable::idOf (ParameterTable::autoScan), autoScanButton);
    autoScanButton.setComponentID (ParameterTable::idOf (ParameterTable::autoScan));
}

std::vector<juce::Slider*> ScannerPanel::knobs()
{
    // The five rotary knobs without the tuning dial; the constructor gives each the text check,
    // and the editor passes this list to HostKeyboard.
    return { &staticSlider, &signalSlider, &lofiSlider, &rateSlider, &mixSlider };
}

void ScannerPanel::setupKnob (juce::Slider& slider, juce::Label& label, const juce::String& caption, ParameterTable::Index parameter)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 18);
    slider.setColour (juce::Slider::textBoxTextColourId, ScannerPalette::purple());
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // The value box shows the parameter table's unit after the number; the caption is a separate
    // label that resized places above the knob.
    slider.setTextValueSuffix (ParameterTable::row (parameter).unit);
    addAndMakeVisible (slider);

    label.setText (caption, juce::dontSendNotification);
    label.setFont (ScannerFonts::monospaced (12.0f, true));
    label.setColour (juce::Label::textColourId, ScannerPalette::cyan());
    label.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (label);
}

void ScannerPanel::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop (headerBand);
    area.removeFromBottom (footerBand);
    area = area.reduced (16, 8);

    // For a 520 px panel: 520 - 55 - 28 = 437, minus 16 for the vertical reduction gives 421, and
    // 0.38 of that truncates to 159 px for the display.
    radioDisplay.setBounds (area.removeFromTop ((int) ((float) area.getHeight() * displayShare)));
    area.removeFromTop (8);

    auto dialRow = area.removeFromTop (36);
    dialRow.removeFromLeft (100); // the panel paints "TUNING://" near here
    dialSlider.setBounds (dialRow);
    area.removeFromTop (10);

    autoScanButton.setBounds (area.removeFromTop (36).removeFromLeft (200));
    area.removeFromTop (8);

    // Five equal columns: the first four knobs take one each from the left, and the mix knob takes
    // all that is left, including the division's remainder (668 px gives 133 each and 136 for
    // mix).
    const auto columnWidth = area.getWidth() / 5;
    const std::pair<juce::Label*, juce::Slider*> knobs[] = {
        { &staticLabel, &staticSlider }, { &signalLabel, &signalSlider }, { &lofiLabel, &lofiSlider }, { &rateLabel, &rateSlider }
    };

    for (const auto& [label, slider] : knobs)
    {
        auto column = area.removeFromLeft (columnWidth);
        label->setBounds (column.removeFromTop (16));
        slider->setBounds (column);
    }

    mixLabel.setBounds (area.removeFromTop (16));
    mixSlider.setBounds (area);

    // The overlay covers the whole panel, header and footer included. The cached background was
    // drawn for the old size, so it is cleared.
    crtOverlay.setBounds (getLocalBounds());
    backgroundLayer.clear();
}

void ScannerPanel::timerCallback()
{
    // Offsets 0, 0.8, 1.6, 2.4, 3.2 and 4.0 give x 0, 0, -1, -2, -3 and -4. Only the footer band
    // is repainted, and only on the ticks where x changes.
    const auto xBefore = tickerX (tickerOffset, tickerWidth);
    tickerOffset += tickerStep;

    // The text stands on whole pixels: at 0.8 px a tick, one tick in five leaves it where it was.
    if (tickerX (tickerOffset, tickerWidth) != xBefore)
        repaint (tickerStrip());

    // The overlay steps on this same timer, right after the ticker.
    crtOverlay.timerCallback();

    // onTick runs last, after the panel's own updates; the editor clears it in its destructor.
    if (onTick != nullptr)
        onTick();
}

juce::Rectangle<int> ScannerPanel::tickerStrip() const noexcept
{
    return { 0, getHeight() - footerBand, getWidth(), footerBand };
}

int ScannerPanel::tickerX (float offset, float textWidth) noexcept
{
    // fmod wraps the offset into 0..textWidth, so x falls from 0 to just above -textWidth and then
    // jumps back to 0, where the second copy shows identical text. For example, a width of 500 and
    // an offset of 512.4 give -12.
    return (int) -std::fmod (offset, textWidth);
}

float ScannerPanel::tickerTextWidth()
{
    // Built with the same font arguments as tickerFont, so the width matches the text that is
    // drawn.
    return ScannerFonts::stringWidth (ScannerFonts::monospaced (11.0f, false), tickerText);
}

void ScannerPanel::setCachesEnabled (bool shouldCache)
{
    useBackgroundCache = shouldCache;
    crtOverlay.useGradientCache = shouldCache;
    radioDisplay.useStaticLayerCache = shouldCache;
    // The display's backdrop is this panel's background moved into the display's coordinates. It
    // is set whether or not caching is on.
    radioDisplay.paintBackdrop = [this] (juce::Graphics& g) { paintBackgroundBehind (g, radioDisplay); };

    // The controls change only when they are moved (or hovered): each keeps an image of
    // itself as the window shows it, which the window's 30 repaints a second copy.
    for (auto* control : cachedControls())
        control->setCachedComponentImage (
            shouldCache ? new BackdropImageCache (*control, *this, [this] (juce::Graphics& g) { paintBackground (g); }) : nullptr);

    // Each frame put together from images of what lies under the overlay (see FrameCompositor).
    setCachedComponentImage (shouldCache ? new FrameCompositor (*this, crtOverlay) : nullptr);
    // Repaints everything so the new cache setup takes effect at once.
    repaint();
}

ScannerPanel::~ScannerPanel()
{
    // The compositor speaks to the overlay, which goes before the component base that owns it.
    setCachedComponentImage (nullptr);
}

std::vector<juce::Component*> ScannerPanel::cachedControls()
{
    // The six sliders, the five captions and the switch; the display and the overlay are left out,
    // since they keep caches of their own.
    return { &dialSlider,  &staticSlider, &signalSlider, &lofiSlider, &rateSlider, &mixSlider,
             &staticLabel, &signalLabel,  &lofiLabel,    &rateLabel,  &mixLabel,   &autoScanButton };
}

void ScannerPanel::paintBackgroundBehind (juce::Graphics& g, juce::Component& child)
{
    // The saved state undoes the translation afterwards. Shifting by minus the child's position
    // lines the panel's background up under the child in the child's coordinates.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation ((float) -child.getX(), (float) -child.getY()));
    paintBackground (g);
}

void ScannerPanel::paint (juce::Graphics& g)
{
    // LayerCache::canDrawInto decides for each context whether the cached image may be used;
    // otherwise the background is painted directly. The ticker moves, so it is never cached, and
    // the frame goes last over everything.
    if (useBackgroundCache && LayerCache::canDrawInto (g))
        backgroundLayer.draw (g, getLocalBounds(), {}, nullptr, [this] (juce::Graphics& layer) { paintBackground (layer); });
    else
        paintBackground (g);

    paintTicker (g, getHeight());
    paintFrame (g, (float) getWidth(), (float) getHeight());
}

void ScannerPanel::paintBackground (juce::Graphics& g)
{
    const auto width = getWidth(), height = getHeight();
    const auto widthF = (float) width;

    // The fill goes first and the grid follows, so the header and footer bars cover the grid
    // lines.
    g.fillAll (ScannerPalette::body());
    paintGrid (g, width, height);
    paintHeader (g, width, widthF);
    paintTitle (g, widthF);
    paintStatusTexts (g, width, height);
    paintFooter (g, width, height, widthF);
}

void ScannerPanel::paintGrid (juce::Graphics& g, int width, int height)
{
    g.setColour (ScannerPalette::grid());

    // Lines every 16 px, starting at 0 on both axes.
    for (int y = 0; y < height; y += 16)
        g.drawHorizontalLine (y, 0.0f, (float) width);

    for (int x = 0; x < width; x += 16)
        g.drawVerticalLine (x, 0.0f, (float) height);
}

void ScannerPanel::paintHeader (juce::Graphics& g, int width, float widthF)
{
    g.setColour (ScannerPalette::bar (0xEE));
    g.fillRect (0, 0, width, headerBarHeight);
    g.setColour (ScannerPalette::purple (0x0F));
    // A 6 px strip from y 49 to 55, straddling the bar's edge line at 52.
    g.fillRect (juce::Rectangle<float> (0.0f, (float) (headerBarHeight - headerGlowReach), widthF, (float) (2 * headerGlowReach)));
    g.setColour (ScannerPalette::purple (0x99));
    g.drawHorizontalLine (headerBarHeight, 0.0f, widthF);
}

void ScannerPanel::paintTitle (juce::Graphics& g, float widthF)
{
    const juce::String title ("OMBREL://SCANNER");
    // Each glow pass draws the title at every offset within reach: reach 3 makes 49 faint copies
    // and reach 1 makes 9. Their alpha piles up, so the glow is strongest close to the letters.
    const auto drawAt = [&] (int dx, int dy)
    { g.drawText (title, juce::Rectangle<float> ((float) dx, 8.0f + (float) dy, widthF, 38.0f), juce::Justification::centred, true); };
    const auto glow = [&] (juce::Colour colour, int reach)
    {
        g.setColour (colour);

        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy)
                drawAt (dx, dy);
    };

    g.setFont (ScannerFonts::monospaced (26.0f, true));
    glow (ScannerPalette::purple (0x08), 3);
    glow (ScannerPalette::purple (0x14), 1);
    glow (ScannerPalette::purple(), 0);
    glow (ScannerPalette::lavender (0x2E), 0);
}

void ScannerPanel::paintStatusTexts (juce::Graphics& g, int width, int height)
{
    g.setFont (ScannerFonts::monospaced (10.0f, false));
    g.setColour (ScannerPalette::deepPurple (0x80));
    g.drawText ("RADIO://ACTIVE", juce::Rectangle<float> (10.0f, 4.0f, 140.0f, 14.0f), juce::Justification::centredLeft, true);
    // JucePlugin_VersionString is a string literal, joined to "v" at compile time.
    g.drawText ("v" JucePlugin_VersionString, juce::Rectangle<float> ((float) (width - 70), 4.0f, 60.0f, 14.0f),
                juce::Justification::centredRight, true);

    g.setFont (ScannerFonts::monospaced (12.0f, true));
    g.setColour (ScannerPalette::cyan (0x99));
    // Placed from the panel's height rather than from the layout in resized; a 520 px panel gives
    // 68 + 197 = 265.
    const auto tuningY = 68 + (int) (displayShare * (float) height);
    g.drawText ("TUNING://", juce::Rectangle<float> (20.0f, (float) tuningY, 100.0f, 16.0f), juce::Justification::centredLeft, true);
}

void ScannerPanel::paintFooter (juce::Graphics& g, int width, int height, float widthF)
{
    g.setColour (ScannerPalette::bar (0xEE));
    // The bar is drawn after the grid and hides it along the bottom 26 px.
    g.fillRect (0, height - footerBarHeight, width, footerBarHeight);
    g.setColour (ScannerPalette::purple (0x66));
    g.drawHorizontalLine (height - footerBarHeight, 0.0f, widthF);
}

void ScannerPanel::paintTicker (juce::Graphics& g, int height)
{
    // Built on the first call and shared by all panels. With two copies back to back, the strip
    // stays filled while the first copy scrolls off to the left.
    static const juce::String twice = tickerText + tickerText;
    const auto x = tickerX (tickerOffset, tickerWidth);

    g.setFont (tickerFont);
    g.setColour (ScannerPalette::purple (0x66));
    // Drawn at height - 24, 20 px tall, inside the 26 px footer. The box is 2.5 text widths wide
    // and ellipses are off, so the text is never shortened.
    g.drawText (twice, juce::Rectangle<float> ((float) x, (float) (height - 24), (float) (int) (tickerWidth * 2.5f), 20.0f),
                juce::Justification::centredLeft, false);
}

void ScannerPanel::paintFrame (juce::Graphics& g, float widthF, float heightF)
{
    g.setColour (ScannerPalette::purple (0x80));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, widthF, heightF), 1.0f);

    g.setColour (ScannerPalette::cyan (0x80));
    // Each row is a line from (x1, y1) to (x2, y2); each corner gets two 18 px strokes that form
    // an L.
    const float brackets[][4] = { { 0.0f, 0.0f, 18.0f, 0.0f },
                                  { 0.0f, 0.0f, 0.0f, 18.0f },
                                  { widthF - 18.0f, 0.0f, widthF, 0.0f },
                                  { widthF, 0.0f, widthF, 18.0f },
                                  { 0.0f, heightF, 18.0f, heightF },
                                  { 0.0f, heightF - 18.0f, 0.0f, heightF },
                                  { widthF - 18.0f, heightF, widthF, heightF },
                                  { widthF, heightF - 18.0f, widthF, heightF } };

    for (const auto& line : brackets)
        g.drawLine (line[0], line[1], line[2], line[3], 2.0f);
}
