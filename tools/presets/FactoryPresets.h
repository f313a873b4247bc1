#pragma once

#include "engine/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>

/** One factory preset: a name a musician understands, what it is for, and a value for every
    parameter, in the parameter table's order (a switch as 0 or 1). */
struct FactoryPreset
{
    const char* name;
    const char* description;
    std::array<float, ParameterTable::numParameters> values;

    float operator[] (ParameterTable::Index parameter) const noexcept { return values[parameter]; }
};

/** The factory bank, and the state each preset carries. Every preset file the build makes
    (VST3 and LV2) and the renderer's --preset come from this one table. */
class FactoryPresets
{
public:
    static constexpr int numPresets = 12;
    static const std::array<FactoryPreset, numPresets>& all();

    /** The preset a user names, without regard to case, spaces or dashes; nullptr when none. */
    static const FactoryPreset* find (const juce::String& name);

    /** "Numbers at Midnight, Morse Operator, ...". */
    static juce::String names();

    /** The values as parameter ID -> raw value text, in the parameter table's order and text form. */
    static juce::StringPairArray values (const FactoryPreset& preset);

    /** The preset's file name without extension ("Numbers at Midnight"). */
    static juce::String fileName (const FactoryPreset& preset);

    /** The table the renderer's presets verb prints. */
    static juce::String table();
};
