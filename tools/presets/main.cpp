// preset-generator: writes the files hosts read, from the one table in FactoryPresets.cpp and
// the processor's parameter list: a .vstpreset per preset into a folder, and the LV2 bundle's
// Turtle files (its ports and its presets).
//   preset-generator VST3_FOLDER [LV2_BUNDLE LV2_URI LV2_BINARY]
// (the Windows build, which has no LV2 module, gives the VST3 folder alone)

#include "FactoryPresets.h"
#include "Lv2Turtle.h"
#include "RawParameters.h"
#include "VstPresetFile.h"

#include "processor/ScannerProcessor.h"

#include <iostream>

namespace
{
    /** Exactly the chunk the plug-in's getStateInformation writes with the preset's values, but
        for the editor's zoom: a preset sets the sound, never the size of a window. */
    juce::MemoryBlock stateChunk (const FactoryPreset& preset)
    {
        ScannerProcessor processor;
        const auto raw = FactoryPresets::values (preset);

        for (const auto& id : raw.getAllKeys())
            RawParameters::set (processor.parameters, id, raw[id].getFloatValue());

        juce::MemoryBlock chunk;
        processor.getSoundState (chunk);
        return chunk;
    }
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2 && argc != 5)
    {
        std::cerr << "usage: preset-generator VST3_FOLDER [LV2_BUNDLE LV2_URI LV2_BINARY]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto vst3Folder = juce::File (juce::CharPointer_UTF8 (argv[1]));

    if (! vst3Folder.createDirectory())
    {
        std::cerr << "preset-generator: cannot create " << vst3Folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& preset : FactoryPresets::all())
    {
        const auto file = vst3Folder.getChildFile (FactoryPresets::fileName (preset) + ".vstpreset");
        const auto bytes = VstPresetFile::write (stateChunk (preset));
        juce::MemoryBlock existing;

        if (file.loadFileAsData (existing) && existing == bytes)
            continue;

        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "preset-generator: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    if (argc == 2)
        return 0;

    const auto lv2Bundle = juce::File (juce::CharPointer_UTF8 (argv[2]));
    juce::Array<Lv2Turtle::Preset> lv2Presets;

    for (const auto& preset : FactoryPresets::all())
        lv2Presets.add ({ preset.name, preset.description, FactoryPresets::values (preset) });

    const Lv2Turtle turtle { juce::String (juce::CharPointer_UTF8 (argv[3])), juce::String (juce::CharPointer_UTF8 (argv[4])), lv2Presets };
    juce::String error;

    if (! turtle.writeInto (lv2Bundle, error))
    {
        std::cerr << "preset-generator: " << error << "\n";
        return 1;
    }

    return 0;
}
