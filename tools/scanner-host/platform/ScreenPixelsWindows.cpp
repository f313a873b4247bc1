/*
 * Copies a screen rectangle into a juce::Image through GDI by blitting the screen into an
 * offscreen bitmap, reading it back as 32-bit top-down rows, and handing those to
 * ScreenPixels::pictureOf; prepare needs no setup.
 */
#include "ScreenPixels.h"

#include <windows.h>

#include <vector>

bool ScreenPixels::prepare (juce::String&)
{
    return true;
}

/** The screen's pixels through GDI (under Wine, what Wine's display shows). */
juce::Image ScreenPixels::grab (juce::Rectangle<int> area)
{
    const auto width = area.getWidth(), height = area.getHeight();
    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    auto* bitmap = CreateCompatibleBitmap (screen, width, height);
    auto* previous = SelectObject (memory, bitmap);
    const auto copied = BitBlt (memory, 0, 0, width, height, screen, area.getX(), area.getY(), SRCCOPY);
    // The bitmap is deselected before GetDIBits reads it, because GetDIBits requires a bitmap not
    // selected into a device context.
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

    // A failed blit or short read returns an empty Image, after all GDI objects are released.
    if (! copied || rows != height)
        return {};

    // Rows are stored one after another, so with width 4, pixel (1, 2) is index 9.
    return ScreenPixels::pictureOf (width, height, [&] (int x, int y) { return pixels[(size_t) (y * width + x)]; });
}
