#pragma once

#include "engine/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <initializer_list>

/** One factory preset: a name a musician understands, what it is for, and a value for every
    parameter, in the parameter table's order (a switch as 0 or 1). A parameter the preset gives
    no value (one added after it was made) keeps its default. */
struct FactoryPreset
{
    FactoryPreset (const char* presetName, const char* whatItIsFor, std::initializer_list<float> given)
        : name (presetName), description (whatItIsFor), values (ParameterTable::defaults())
    {
        jassert (given.size() <= values.size());
        std::copy_n (given.begin(), juce::jmin (given.size(), values.size()), values.begin());
    }

    float operator[] (ParameterTable::Index parameter) const noexcept { return values[parameter]; }

    const char* name;
    const char* description;
    std::array<float, ParameterTable::numParameters> values;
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
