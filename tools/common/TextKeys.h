#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>

/** How the tools read what a user types: names whatever their case, spaces or dashes, and
    numbers written whole. */
namespace TextKeys
{
    /** A name reduced to its letters and digits in lower case: "Between-Stations" and
        "BETWEEN STATIONS" give the same key. */
    inline juce::String looseKey (const juce::String& text)
    {
        return text.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
    }

    /** A whole text read as one finite number, nothing but spaces before or after it. */
    inline bool parseNumber (const juce::String& text, double& value)
    {
        const auto utf8 = text.trim().toStdString();

        if (utf8.empty())
            return false;

        char* end = nullptr;
        value = std::strtod (utf8.c_str(), &end);
        return end == utf8.c_str() + utf8.size() && std::isfinite (value);
    }
} // namespace TextKeys
