/*
 * Loads the bundle at 44.1 kHz in 512-sample blocks, applies the --set values, prepares it and
 * shows its editor at the screen's top-left corner. A RealTimeFeed exists only while the message
 * loop runs for the given time and the window's pixels are grabbed. The editor is destroyed before
 * resources are released. A grab with under 1 % of its pixels brighter than 0.05 counts as black;
 * any other grab is saved as a PNG. prepareDisplay must come before the framework starts.
 */
#include "WindowGrab.h"

#include "BundleHost.h"
#include "EditorDeleter.h"
#include "RealTimeFeed.h"
#include "ScreenPixels.h"

#include <iostream>

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    // The file is deleted first because FileOutputStream writes at the end of an existing file.
    bool savePng (const juce::Image& image, const juce::File& png, juce::String& error)
    {
        png.deleteFile();
        juce::FileOutputStream stream (png);
        juce::PNGImageFormat format;

        if (stream.failedToOpen() || ! format.writeImageToStream (image, stream))
        {
            error = "cannot write " + png.getFullPathName();
            return false;
        }

        return true;
    }

    double litFraction (const juce::Image& image)
    {
        int lit = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.05f)
                    ++lit;

        // jmax keeps an empty image from dividing by zero; its fraction is 0.
        return (double) lit / juce::jmax (1, image.getWidth() * image.getHeight());
    }
} // namespace

bool WindowGrab::prepareDisplay (juce::String& error)
{
    return ScreenPixels::prepare (error);
}

bool WindowGrab::grab (const juce::File& bundle, const juce::File& png, double seconds, const juce::StringPairArray& rawValues,
                       juce::String& error)
{
    auto instance = BundleHost::load (bundle, sampleRate, blockSize, error);

    if (instance == nullptr || ! BundleHost::setAllFromText (*instance, rawValues, error))
        return false;

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    OwnedEditor editor (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = "the plug-in created no editor";
        return false;
    }

    juce::Image image;

    {
        RealTimeFeed audio (*instance, sampleRate, blockSize);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // Lets the editor paint and animate; 2 seconds give 2000 ms.
        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));
        image = ScreenPixels::grab (editor->getScreenBounds());
        editor->removeFromDesktop();
    }

    // The editor goes before releaseResources, so it never outlives a prepared processor.
    editor.reset();
    instance->releaseResources();

    if (! image.isValid())
    {
        error = "could not grab the screen";
        return false;
    }

    const auto lit = litFraction (image);
    std::cout << "window " << image.getWidth() << " x " << image.getHeight() << ", " << juce::String (lit * 100.0, 1)
              << " % of its pixels lit\n";

    if (lit < 0.01)
    {
        error = "the editor's window stayed black";
        return false;
    }

    return savePng (image, png, error);
}
