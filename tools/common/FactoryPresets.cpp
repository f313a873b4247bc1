/*
 * Holds the fixed factory bank and turns its presets into the forms the tools need: lookup by a
 * typed name, a comma list of names, parameter-ID-to-text pairs for preset files, and a printed
 * table. Each preset's values follow the row order of ParameterTable::rows, so values() and
 * table() index a preset by the same position as a row. The bank is a single namespace-level
 * array, and all() hands out a reference to that one array.
 */
#include "FactoryPresets.h"

#include "TextKeys.h"

namespace
{
    // dial, static, signal, lofi, auto-scan, scan rate, mix (the parameter table's order). The
    // station tunes sit on a station's centre (0.08, 0.22, 0.40, 0.58, 0.75, 0.90); 0.31 lies
    // between MORSE and SWEDISH, where only their bleed and the static are heard.
    const std::array<FactoryPreset, FactoryPresets::numPresets> bank { {
        { "Numbers at Midnight",
          "NUMBERS tuned in clean: the music box and the reading voice, a little hiss",
          { 0.08f, 12.0f, 85.0f, 15.0f, 0.0f, 30.0f, 100.0f } },
        { "Morse Operator", "MORSE locked on: crisp keying over a light static bed", { 0.22f, 15.0f, 80.0f, 10.0f, 0.0f, 30.0f, 100.0f } },
        { "Swedish Relay",
          "SWEDISH on a shortwave relay: tones and digit groups, some grit",
          { 0.40f, 20.0f, 75.0f, 30.0f, 0.0f, 30.0f, 100.0f } },
        { "Poacher Flute Tune",
          "POACHER clean: the flute phrase with your track through a narrow band",
          { 0.58f, 10.0f, 85.0f, 15.0f, 0.0f, 30.0f, 100.0f } },
        { "Military Buzzer",
          "MILITARY with its buzzer up front, harsher and crunchier",
          { 0.90f, 25.0f, 80.0f, 40.0f, 0.0f, 30.0f, 100.0f } },
        { "Faint Distant Signal",
          "POACHER at the edge of reception: thin, quiet, half lost in static",
          { 0.562f, 55.0f, 35.0f, 45.0f, 0.0f, 30.0f, 100.0f } },
        { "Static Storm",
          "a band full of noise and crackle with stations bleeding through",
          { 0.31f, 100.0f, 40.0f, 60.0f, 0.0f, 30.0f, 100.0f } },
        { "Heavy Lo-Fi Gong",
          "GONG crushed by the longest sample-and-hold: a broken old receiver",
          { 0.75f, 35.0f, 70.0f, 100.0f, 0.0f, 30.0f, 100.0f } },
        { "Slow Drift",
          "auto-scan crawling across the band, lingering on each station",
          { 0.5f, 40.0f, 60.0f, 40.0f, 1.0f, 8.0f, 100.0f } },
        { "Frantic Scan",
          "auto-scan at full speed: a restless hunt through the stations",
          { 0.5f, 60.0f, 70.0f, 50.0f, 1.0f, 100.0f, 100.0f } },
        { "Between Stations",
          "the dial between two stations: static and faint bleed only, your track is not heard",
          { 0.31f, 70.0f, 60.0f, 50.0f, 0.0f, 30.0f, 100.0f } },
        { "Mix Bus Blend",
          "a subtle radio colour under the dry mix: POACHER's band at a quarter",
          { 0.58f, 15.0f, 70.0f, 20.0f, 0.0f, 30.0f, 25.0f } },
    } };
} // namespace

const std::array<FactoryPreset, FactoryPresets::numPresets>& FactoryPresets::all()
{
    return bank;
}

const FactoryPreset* FactoryPresets::find (const juce::String& name)
{
    // Both sides go through looseKey, so "frantic-scan" finds "Frantic Scan". A name with no
    // letters or digits reduces to an empty key and matches nothing. The first match in bank order
    // wins.
    for (const auto& preset : bank)
        if (TextKeys::looseKey (preset.name) == TextKeys::looseKey (name) && TextKeys::looseKey (name).isNotEmpty())
            return &preset;

    return nullptr;
}

juce::String FactoryPresets::names()
{
    juce::StringArray all;

    for (const auto& preset : bank)
        all.add (preset.name);

    // Names keep their case and spaces and come in bank order.
    return all.joinIntoString (", ");
}

juce::StringPairArray FactoryPresets::values (const FactoryPreset& preset)
{
    juce::StringPairArray values;

    for (size_t k = 0; k < ParameterTable::numParameters; ++k)
    {
        const auto& row = ParameterTable::rows[k];
        // A switch is written as "1" above 0.5 and "0" otherwise. Other values use the row's
        // decimal count; for example, 0.562 with two decimals prints as 0.56.
        values.set (row.id, row.isToggle ? (preset.values[k] > 0.5f ? "1" : "0") : juce::String (preset.values[k], row.decimals));
    }

    return values;
}

juce::String FactoryPresets::fileName (const FactoryPreset& preset)
{
    // The name is returned unchanged, case and spaces included.
    return preset.name;
}

juce::String FactoryPresets::table()
{
    // The header's column widths match the padding below: 22 for the name, then 6, 6, 6, 5, 5, 6
    // and 6.
    juce::String text = "preset                 dial   static signal lofi  scan  rate   mix    what it is for\n";

    for (const auto& p : bank)
    {
        using P = ParameterTable;
        // Each field is padded on the right to its column. The auto-scan switch prints as on or
        // off, using the same 0.5 threshold as values().
        text << juce::String (p.name).paddedRight (' ', 22) << " " << juce::String (p[P::dial], 3).paddedRight (' ', 6) << " "
             << juce::String (p[P::staticAmt], 1).paddedRight (' ', 6) << " " << juce::String (p[P::signalAmt], 1).paddedRight (' ', 6)
             << " " << juce::String (p[P::lofi], 1).paddedRight (' ', 5) << " "
             << juce::String (p[P::autoScan] > 0.5f ? "on" : "off").paddedRight (' ', 5) << " "
             << juce::String (p[P::scanRate], 1).paddedRight (' ', 6) << " " << juce::String (p[P::mix], 1).paddedRight (' ', 6) << " "
             << p.description << "\n";
    }

    return text;
}
