#pragma once

#include <juce_core/juce_core.h>

/** Numbers read from text that comes from outside: a host's state chunk, the settings file, a
    value typed into a box. The framework's reader adds up an exponent's digits in an int with no
    limit, so text such as "1e99999999999" overflows it (undefined behaviour); such text is
    refused here before it reaches that reader. */
struct NumberText
{
    /** The number at the start of the text, read as the framework reads it ("abc" is 0, "nan"
        is NaN), or NaN when its exponent has more digits than any double needs. */
    static double read (const juce::String& text);

    /** Whether the framework's reader would meet an exponent of more than a few digits. */
    static bool hasRunawayExponent (const juce::String& text);
};
