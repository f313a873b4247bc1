/*
 * Holds the factory bank as one constant file-local table and turns it into the forms other tools
 * need. Those forms are a lookup by loosely typed name, a comma list of names,
 * parameter-ID-to-text pairs for preset files, and a fixed-width text table. Every function reads
 * the same array, so a preset's position and values are the same in everything built from it, and
 * nothing here changes at run time.
 */
#include "FactoryPresets.h"

#include "TextKeys.h"

#include "processor/ParameterIds.h"

namespace
{
    // dial, static, signal, lofi, auto-scan, scan rate, mix. The station tunes sit on a
    // station's centre (0.08, 0.22, 0.40, 0.58, 0.75, 0.90); 0.31 lies between MORSE and
    // SWEDISH, where only their bleed and the static are heard.
    const std::array<FactoryPreset, FactoryPresets::numPresets> bank { {
        { "Numbers at Midnight", "NUMBERS tuned in clean: the music box and the reading voice, a little hiss", 0.08f, 12.0f, 85.0f, 15.0f,
          false, 30.0f, 100.0f },
        { "Morse Operator", "MORSE locked on: crisp keying over a light static bed", 0.22f, 15.0f, 80.0f, 10.0f, false, 30.0f, 100.0f },
        { "Swedish Relay", "SWEDISH on a shortwave relay: tones and digit groups, some grit", 0.40f, 20.0f, 75.0f, 30.0f, false, 30.0f,
          100.0f },
        { "Poacher Flute Tune", "POACHER clean: the flute phrase with your track through a narrow band", 0.58f, 10.0f, 85.0f, 15.0f, false,
          30.0f, 100.0f },
        { "Military Buzzer", "MILITARY with its buzzer up front, harsher and crunchier", 0.90f, 25.0f, 80.0f, 40.0f, false, 30.0f, 100.0f },
        { "Faint Distant Signal", "POACHER at the edge of reception: thin, quiet, half lost in static", 0.562f, 55.0f, 35.0f, 45.0f, false,
          30.0f, 100.0f },
        { "Static Storm", "a band full of noise and crackle with stations bleeding through", 0.31f, 100.0f, 40.0f, 60.0f, false, 30.0f,
          100.0f },
        { "Heavy Lo-Fi Gong", "GONG crushed by the longest sample-and-hold: a broken old receiver", 0.75f, 35.0f, 70.0f, 100.0f, false,
          30.0f, 100.0f },
        { "Slow Drift", "auto-scan crawling across the band, lingering on each station", 0.5f, 40.0f, 60.0f, 40.0f, true, 8.0f, 100.0f },
        { "Frantic Scan", "auto-scan at full speed: a restless hunt through the stations", 0.5f, 60.0f, 70.0f, 50.0f, true, 100.0f,
          100.0f },
        { "Between Stations", "the dial between two stations: static and faint bleed only, your track is not heard", 0.31f, 70.0f, 60.0f,
          50.0f, false, 30.0f, 100.0f },
        { "Mix Bus Blend", "a subtle radio colour under the dry mix: POACHER's band at a quarter", 0.58f, 15.0f, 70.0f, 20.0f, false, 30.0f,
          25.0f },
    } };
} // namespace

const std::array<FactoryPreset, FactoryPresets::numPresets>& FactoryPresets::all()
{
    // The array has static storage and lives for the whole program, so callers may keep the
    // returned reference.
    return bank;
}

const FactoryPreset* FactoryPresets::find (const juce::String& name)
{
    // Both names go through TextKeys::looseKey and the first preset whose key matches wins. A
    // query whose loose key is empty never matches and yields nullptr.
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

    return all.joinIntoString (", ");
}

juce::StringPairArray FactoryPresets::values (const FactoryPreset& preset)
{
    juce::StringPairArray values;
    // The dial keeps three decimals, so a tune such as 0.562 survives as text. The other
    // continuous values keep one decimal, so 85 becomes "85.0", and the switch is written as "1"
    // or "0".
    values.set (ParameterIds::dial, juce::String (preset.dial, 3));
    values.set (ParameterIds::staticAmt, juce::String (preset.staticAmt, 1));
    values.set (ParameterIds::signal, juce::String (preset.signal, 1));
    values.set (ParameterIds::lofi, juce::String (preset.lofi, 1));
    values.set (ParameterIds::autoScan, preset.autoScan ? "1" : "0");
    values.set (ParameterIds::scanRate, juce::String (preset.scanRate, 1));
    values.set (ParameterIds::mix, juce::String (preset.mix, 1));
    return values;
}

juce::String FactoryPresets::fileName (const FactoryPreset& preset)
{
    // The name is used unchanged, spaces and case included, so renaming a preset renames its file.
    return preset.name;
}

juce::String FactoryPresets::table()
{
    // The header's columns line up with the padded fields below: the name is padded to 22 and
    // followed by a space, which matches the 23 characters before "dial".
    juce::String text = "preset                 dial   static signal lofi  scan  rate   mix    what it is for\n";

    for (const auto& p : bank)
    {
        // paddedRight only pads and never cuts, so a field longer than its width shifts the rest
        // of its row; every name in the bank fits within 22.
        text << juce::String (p.name).paddedRight (' ', 22) << " " << juce::String (p.dial, 3).paddedRight (' ', 6) << " "
             << juce::String (p.staticAmt, 1).paddedRight (' ', 6) << " " << juce::String (p.signal, 1).paddedRight (' ', 6) << " "
             << juce::String (p.lofi, 1).paddedRight (' ', 5) << " " << juce::String (p.autoScan ? "on" : "off").paddedRight (' ', 5) << " "
             << juce::String (p.scanRate, 1).paddedRight (' ', 6) << " " << juce::String (p.mix, 1).paddedRight (' ', 6) << " "
             << p.description << "\n";
    }

    return text;
}
