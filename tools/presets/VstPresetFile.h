#pragma once

#include <juce_core/juce_core.h>

/** Steinberg's VST3 preset file (.vstpreset): a 48-byte header ("VST3", the format version,
    the processor's class ID as 32 ASCII hex characters, the offset of the chunk list), the
    data chunks, and the chunk list ("List", a count, then each chunk's ID, offset and size). */
class VstPresetFile
{
public:
    /** The class ID of the plug-in's audio processor component, as the file carries it. */
    static juce::String componentClassId();

    /** A preset file whose "Comp" chunk is the given component state. */
    static juce::MemoryBlock write (const juce::MemoryBlock& componentState);
};
