/*
 * Presents the station table to users: find matches a trimmed name in any case, names joins every
 * name, and table lays out one row per station with its dial position, the display's megahertz
 * from megahertzOfDial and its description.
 */
#include "StationGuide.h"

#include "engine/StationTable.h"

namespace
{
    // Entry k describes stationTable's station k, so both must keep the same order and count.
    const char* const descriptions[numStations] = {
        "a detuned music-box interval signal, then a flat voice reading digits; shortwave hiss and 50 Hz hum, 6 kHz wide",
        "hand-keyed CW at 17 wpm on 700 Hz with slow fading; receiver hiss through a 3 kHz filter",
        "two tones, then digit groups read in Swedish; a 5 kHz relay with hiss and 50 Hz hum",
        "a folk-style flute phrase, then digit groups; the widest band, 8 kHz, over a soft hiss",
        "gong strikes between spoken digit groups; 7 kHz wide, 60 Hz hum under the hiss",
        "a harsh buzzer broken by phonetic-alphabet words; 6 kHz wide, a strong 50 Hz hum",
    };
} // namespace

int StationGuide::find (const juce::String& name)
{
    for (int k = 0; k < numStations; ++k)
        if (name.trim().equalsIgnoreCase (stationTable[(size_t) k].name))
            return k;

    return -1;
}

juce::String StationGuide::names()
{
    juce::StringArray all;

    for (const auto& station : stationTable)
        all.add (station.name);

    return all.joinIntoString (", ");
}

// k must be from 0 to numStations - 1, as find returns on success and table passes.
juce::String StationGuide::description (int k)
{
    return descriptions[k];
}

juce::String StationGuide::table()
{
    juce::String text = "station   dial   display   what it carries\n";

    for (int k = 0; k < numStations; ++k)
    {
        const auto& station = stationTable[(size_t) k];
        // Widths match the heading: the name in 9 columns, the dial with two decimals in 6, and
        // the frequency with one decimal and " MHz" in 9.
        text << juce::String (station.name).paddedRight (' ', 9) << " " << juce::String (station.position, 2).paddedRight (' ', 6) << " "
             << (juce::String (megahertzOfDial (station.position), 1) + " MHz").paddedRight (' ', 9) << " " << description (k) << "\n";
    }

    return text;
}
