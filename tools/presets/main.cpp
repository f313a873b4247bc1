// preset-generator: writes the factory bank as files hosts read, from the one table in
// FactoryPresets.cpp: a .vstpreset per preset into a folder, and the presets of the LV2 bundle.
//   preset-generator VST3_FOLDER LV2_BUNDLE LV2_URI

#include "FactoryPresets.h"
#include "Lv2Presets.h"
#include "VstPresetFile.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: preset-generator VST3_FOLDER LV2_BUNDLE LV2_URI\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto vst3Folder = juce::File (juce::CharPointer_UTF8 (argv[1]));
    const auto lv2Bundle = juce::File (juce::CharPointer_UTF8 (argv[2]));

    if (! vst3Folder.createDirectory())
    {
        std::cerr << "preset-generator: cannot create " << vst3Folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& preset : FactoryPresets::all())
    {
        const auto file = vst3Folder.getChildFile (FactoryPresets::fileName (preset) + ".vstpreset");
        const auto bytes = VstPresetFile::write (FactoryPresets::stateChunk (preset));
        juce::MemoryBlock existing;

        if (file.loadFileAsData (existing) && existing == bytes)
            continue;

        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        {
            std::cerr << "preset-generator: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    juce::String error;

    if (! Lv2Presets::writeInto (lv2Bundle, juce::CharPointer_UTF8 (argv[3]), error))
    {
        std::cerr << "preset-generator: " << error << "\n";
        return 1;
    }

    return 0;
}
