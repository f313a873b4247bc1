#pragma once

#include <juce_core/juce_core.h>

/** The six stations as a user looks them up: by name, with where they sit on the dial, the
    frequency the editor's display shows there and what each carries. */
class StationGuide
{
public:
    /** The station a user names (any case), or -1. */
    static int find (const juce::String& name);

    /** "NUMBERS, MORSE, ...". */
    static juce::String names();

    /** What station k carries, in one line. */
    static juce::String description (int k);

    /** The table `scanner-host stations` prints. */
    static juce::String table();
};
