#include "processor/NumberText.h"

#include <limits>

namespace
{
    // The largest exponent a double needs has three digits (308, or 324 below one); six
    // leave room to spare and stay far from where an int overflows.
    constexpr int longestExponent = 6;
} // namespace

bool NumberText::hasRunawayExponent (const juce::String& text)
{
    // The same walk as the framework's reader: a sign, digits with at most one decimal point,
    // then an exponent, which it reads only after at least one digit.
    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    bool anyDigit = false, pointFound = false;

    for (;; ++p)
    {
        if (p.isDigit())
            anyDigit = true;
        else if (*p == '.' && ! pointFound)
            pointFound = true;
        else
            break;
    }

    if (! anyDigit || (*p != 'e' && *p != 'E'))
        return false;

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    while (*p == '0')
        ++p;

    int digits = 0;

    for (; p.isDigit(); ++p)
        if (++digits > longestExponent)
            return true;

    return false;
}

double NumberText::read (const juce::String& text)
{
    return hasRunawayExponent (text) ? std::numeric_limits<double>::quiet_NaN() : text.getDoubleValue();
}
