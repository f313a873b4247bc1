/*
 * Opens a plug-in's editor as a real desktop window, lets it run, and photographs that part of the
 * screen. grab loads the bundle, applies the text values, prepares the instance and creates the
 * editor. It shows the editor at the top-left corner and runs the message loop for the given
 * seconds while a RealTimeFeed bound to the instance exists. It then reads the window's screen
 * area through GDI on Windows or Xlib elsewhere. A picture with under 1 % of its pixels lit counts
 * as a failure; otherwise it is saved as PNG. prepareDisplay sets up the X side first.
 */
#include "WindowGrab.h"

#include "BundleHost.h"
#include "EditorDeleter.h"
#include "RealTimeFeed.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <iostream>

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    bool savePng (const juce::Image& image, const juce::File& png, juce::String& error)
    {
        // juce::FileOutputStream writes at the end of an existing file, so the old picture is
        // deleted first.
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

    /** An RGB picture from packed 0xRRGGBB pixels, as GDI and Xlib both give them. */
    template <typename PixelAt>
    juce::Image pictureOf (int width, int height, PixelAt&& pixelAt)
    {
        juce::Image image (juce::Image::RGB, width, height, false);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The colour is split out of packed bits: 0x336699 gives red 0x33, green 0x66 and
                // blue 0x99.
                const auto pixel = (juce::uint32) pixelAt (x, y);
                image.setPixelAt (
                    x, y,
                    juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
            }

        return image;
    }

#if JUCE_WINDOWS
    /** The screen's pixels through GDI (under Wine, what Wine's display shows). */
    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        const auto width = area.getWidth(), height = area.getHeight();
        auto* screen = GetDC (nullptr);
        auto* memory = CreateCompatibleDC (screen);
        auto* bitmap = CreateCompatibleBitmap (screen, width, height);
        auto* previous = SelectObject (memory, bitmap);
        // The copy success is checked only after every GDI object has been released, so no early
        // return leaks a handle.
        const auto copied = BitBlt (memory, 0, 0, width, height, screen, area.getX(), area.getY(), SRCCOPY);
        SelectObject (memory, previous);

        BITMAPINFO format {};
        format.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height; // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<juce::uint32> pixels ((size_t) (width * height));
        const auto rows = GetDIBits (memory, bitmap, 0, (UINT) height, pixels.data(), &format, DIB_RGB_COLORS);

        DeleteObject (bitmap);
        DeleteDC (memory);
        ReleaseDC (nullptr, screen);

        // An incomplete copy or a short row count yields an invalid image, which grab reports as a
        // failed grab.
        if (! copied || rows != height)
            return {};

        return pictureOf (width, height, [&] (int x, int y) { return pixels[(size_t) (y * width + x)]; });
    }
#else
    // Returning 0 lets Xlib carry on after an X error instead of ending the process.
    int lenientXErrorHandler (Display*, XErrorEvent*)
    {
        return 0;
    }

    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return {};

        auto* ximage = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                  (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
        juce::Image image;

        if (ximage != nullptr)
        {
            image = pictureOf (area.getWidth(), area.getHeight(), [&] (int x, int y) { return XGetPixel (ximage, x, y); });
            XDestroyImage (ximage);
        }

        XCloseDisplay (display);
        return image;
    }
#endif

    double litFraction (const juce::Image& image)
    {
        int lit = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.05f)
                    ++lit;

        // A pixel counts as lit above brightness 0.05. jmax keeps an empty image from dividing by
        // zero.
        return (double) lit / juce::jmax (1, image.getWidth() * image.getHeight());
    }
} // namespace

bool WindowGrab::prepareDisplay (juce::String& error)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (error);
    return true;
#else
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        error = "no X display (DISPLAY is not set): run under xvfb-run";
        return false;
    }

    // The framework talks to X from several threads, and a bare X server without a window
    // manager answers some of its requests with harmless errors that would abort the process.
    XInitThreads();
    // XInitThreads has to precede every other Xlib call for it to take effect, which is why this
    // runs before any window exists.
    XSetErrorHandler (lenientXErrorHandler);
    return true;
#endif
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
        // The feed and the desktop window are confined to this block, so both are gone before the
        // editor is destroyed and the instance releases its resources.
        RealTimeFeed audio (*instance, sampleRate, blockSize);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));
        image = grabScreen (editor->getScreenBounds());
        editor->removeFromDesktop();
    }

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

    // For a 400 × 300 window, fewer than 1200 lit pixels fails the grab.
    if (lit < 0.01)
    {
        error = "the editor's window stayed black";
        return false;
    }

    return savePng (image, png, error);
}
