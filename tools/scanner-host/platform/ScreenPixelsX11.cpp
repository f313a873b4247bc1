#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    int lenientXErrorHandler (Display*, XErrorEvent*)
    {
        return 0;
    }
} // namespace

bool ScreenPixels::prepare (juce::String& error)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        error = "no X display (DISPLAY is not set): run under xvfb-run";
        return false;
    }

    // The framework talks to X from several threads, and a bare X server without a window
    // manager answers some of its requests with harmless errors that would abort the process.
    XInitThreads();
    XSetErrorHandler (lenientXErrorHandler);
    return true;
}

juce::Image ScreenPixels::grab (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    auto* ximage = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                              (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    juce::Image image;

    if (ximage != nullptr)
    {
        image = ScreenPixels::pictureOf (area.getWidth(), area.getHeight(), [&] (int x, int y) { return XGetPixel (ximage, x, y); });
        XDestroyImage (ximage);
    }

    XCloseDisplay (display);
    return image;
}
