#include "editor/ScannerEditor.h"

#include "editor/EditorSettingsFile.h"
#include "editor/EditorZoom.h"
#include "editor/ScannerPalette.h"
#include "processor/ScannerProcessor.h"

#include <cmath>

namespace
{
    // The window's checks ride on the panel's 33 ms clock: every third tick, about 100 ms.
    constexpr int ticksBetweenChecks = 3;
    // A corner drag resizes many times a second: the settings file is written once it rests.
    constexpr int checksBeforeSaving = 5;
    // How long after the window opens its host may still be setting it to the size it kept.
    constexpr juce::uint32 hostSettlingMs = 1500;
} // namespace

ScannerEditor::ScannerEditor (ScannerProcessor& p) : AudioProcessorEditor (p), processorRef (p), panel (p)
{
    // A new instance opens at the zoom the user chose last; one restored from a state, at its own.
    if (! processorRef.hasEditorZoom())
        processorRef.setEditorZoom (processorRef.restoredWithoutZoom() ? EditorZoom::standard : EditorSettingsFile().readZoom());

    zoom = processorRef.getEditorZoom();

    setLookAndFeel (&scannerLookAndFeel);
    setTitle (p.getName());
    addAndMakeVisible (panel);
    panel.sendLookAndFeelChange(); // the controls were made before they had the editor's look

    // The panel takes the clicks on the background; the editor opens the menu for them.
    panel.addMouseListener (this, false);

    setResizable (true, true);
    const auto smallest = EditorZoom::sizeFor (EditorZoom::minimum, ScannerPanel::designWidth, ScannerPanel::designHeight);
    const auto largest = EditorZoom::sizeFor (EditorZoom::maximum, ScannerPanel::designWidth, ScannerPanel::designHeight);
    setResizeLimits (smallest.getWidth(), smallest.getHeight(), largest.getWidth(), largest.getHeight());
    getConstrainer()->setFixedAspectRatio ((double) ScannerPanel::designWidth / (double) ScannerPanel::designHeight);
    setZoom (zoom);
    applyingZoom = false; // from here on, a new size is the user's
    openedAtMs = juce::Time::getMillisecondCounter();

    processorRef.editorOpened();
    panel.onTick = [this] { panelTicked(); };

    if (processorRef.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        hostKeyboard = std::make_unique<HostKeyboard> (*this, panel.knobs());
}

ScannerEditor::~ScannerEditor()
{
    panel.onTick = nullptr;

    if (checksUntilSave >= 0)
        saveChosenZoom();

    panel.removeMouseListener (this);

    // No control may draw with the look-and-feel once the members start to go.
    setLookAndFeel (nullptr);
}

void ScannerEditor::setZoom (float newZoom)
{
    const auto size = EditorZoom::sizeFor (EditorZoom::limited (newZoom), ScannerPanel::designWidth, ScannerPanel::designHeight);
    const juce::ScopedValueSetter<bool> applying (applyingZoom, true);
    setSize (size.getWidth(), size.getHeight());
    zoom = EditorZoom::limited (newZoom);
    resized();
}

void ScannerEditor::resized()
{
    // A size the editor did not set itself is the instance's from now on. It is also the user's
    // choice for new instances (the host's window or the corner dragged), but not while the
    // window opens: hosts then give it the size they kept with the project.
    if (! applyingZoom)
    {
        zoom = EditorZoom::fitting (getLocalBounds(), ScannerPanel::designWidth, ScannerPanel::designHeight);
        processorRef.setEditorZoom (zoom);

        if (juce::Time::getMillisecondCounter() - openedAtMs > hostSettlingMs)
            checksUntilSave = checksBeforeSaving;
    }

    // At 100 % the panel is drawn exactly as it always was, without any transform.
    panel.setTransform (std::equal_to<float>() (zoom, 1.0f) ? juce::AffineTransform() : juce::AffineTransform::scale (zoom));
}

void ScannerEditor::paint (juce::Graphics& g)
{
    // Only a window a pixel off the panel's proportions shows any of this: the panel paints
    // every pixel it covers, so that area is left out (the panel is opaque).
    const auto covered = getLocalArea (&panel, panel.getLocalBounds().toFloat());
    g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (covered.getX()), (int) std::ceil (covered.getY()),
                                                                   (int) std::floor (covered.getRight()),
                                                                   (int) std::floor (covered.getBottom())));
    g.fillAll (ScannerPalette::body());
}

void ScannerEditor::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent != &panel || ! event.mods.isPopupMenu())
        return;

    createZoomMenu().showMenuAsync (juce::PopupMenu::Options().withParentComponent (this).withStandardItemHeight (24),
                                    [safe = juce::Component::SafePointer<ScannerEditor> (this)] (int result)
                                    {
                                        if (safe == nullptr || result <= 0)
                                            return;

                                        safe->setZoom (EditorZoom::steps[(size_t) result - 1]);
                                        safe->processorRef.setEditorZoom (safe->zoom);
                                        safe->saveChosenZoom();
                                    });
}

juce::PopupMenu ScannerEditor::createZoomMenu() const
{
    juce::PopupMenu menu;

    for (size_t k = 0; k < EditorZoom::steps.size(); ++k)
        menu.addItem ((int) k + 1, EditorZoom::percentText (EditorZoom::steps[k]), true, std::abs (EditorZoom::steps[k] - zoom) < 0.005f);

    return menu;
}

void ScannerEditor::saveChosenZoom()
{
    checksUntilSave = -1;
    EditorSettingsFile().writeZoom (zoom);
}

void ScannerEditor::panelTicked()
{
    if (++ticksSinceCheck < ticksBetweenChecks)
        return;

    ticksSinceCheck = 0;
    followInstanceZoom();

    if (checksUntilSave > 0)
        --checksUntilSave;
    else if (checksUntilSave == 0)
        saveChosenZoom();
}

void ScannerEditor::followInstanceZoom()
{
    // A state the host restores while the window is open may bring another zoom.
    const auto instanceZoom = processorRef.getEditorZoom();

    if (std::abs (instanceZoom - zoom) > 0.0005f)
        setZoom (instanceZoom);
}
