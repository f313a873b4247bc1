#include "VstPresetFile.h"

namespace
{
    constexpr int formatVersion = 1;
    constexpr int headerSize = 4 + 4 + 32 + 8;
} // namespace

juce::String VstPresetFile::componentClassId()
{
    // The framework's VST3 wrapper builds the component's ID from two fixed words and the
    // manufacturer and plug-in codes; a file carries its 16 bytes in order as hex.
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu, (juce::uint32) JucePlugin_ManufacturerCode,
                                   (juce::uint32) JucePlugin_PluginCode };
    juce::String id;

    for (auto word : words)
        id << juce::String::toHexString ((juce::int64) word).toUpperCase().paddedLeft ('0', 8);

    return id;
}

juce::MemoryBlock VstPresetFile::write (const juce::MemoryBlock& componentState)
{
    juce::MemoryOutputStream out;
    const auto listOffset = (juce::int64) headerSize + (juce::int64) componentState.getSize();

    out.write ("VST3", 4);
    out.writeInt (formatVersion);
    out.write (componentClassId().toRawUTF8(), 32);
    out.writeInt64 (listOffset);
    out.write (componentState.getData(), componentState.getSize());

    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    out.writeInt64 (headerSize);
    out.writeInt64 ((juce::int64) componentState.getSize());

    return out.getMemoryBlock();
}
