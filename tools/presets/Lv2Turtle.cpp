/*
 * Generates the complete Turtle description of an LV2 bundle from the parameter table, the station
 * table, the fixed port indices and the preset bank given to the constructor. manifest lists the
 * plug-in, its UI and each preset. plugin describes the stereo audio ports, one input control per
 * parameter and three output readouts. ui asks to be notified of every control, and presets gives
 * each preset as port values. All four start with the same prefix block, and writeInto writes them
 * into the bundle folder.
 */
#include "Lv2Turtle.h"

#include "engine/ParameterTable.h"
#include "engine/StationTable.h"
#include "lv2/Lv2Ports.h"

namespace
{
    const char* const prefixes = "@prefix bufs:  <http://lv2plug.in/ns/ext/buf-size#> .\n"
                                 "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                                 "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                 "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                 "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                 "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

    juce::String quoted (const juce::String& text)
    {
        // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes
        // are not doubled again.
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    juce::String iri (const juce::String& text)
    {
        // The text is percent-escaped for use inside an IRI, and any '+' left in the result is
        // then written as %20, the escaped form of a space.
        return "<" + juce::URL::addEscapeChars (text, false).replace ("+", "%20") + ">";
    }

    /** A decimal Turtle reads as a number: always with a point, never in exponent form, and
        rounded to the parameters' finest step (0.001) so that float noise does not show. */
    juce::String number (double value)
    {
        // Gives four decimals without an exponent, then cuts trailing zeros. 85.0 gives "85.0000",
        // then "85.", and the point gets a 0 back as "85.0"; 0.562 gives "0.562". Trimming stops
        // at the point, so 100 keeps its zeros.
        auto text = juce::String (value, 4, false).trimCharactersAtEnd ("0");
        return text.endsWithChar ('.') ? text + "0" : text;
    }

    /** An audio port, the left or right channel of its stereo group: hosts that count audio
        streams by group (GStreamer's lv2 element) see one stereo input and one stereo output. */
    juce::String audioPort (uint32_t index, bool isInput, int channel, const juce::String& group)
    {
        const juce::String direction = isInput ? "in" : "out";
        // Channel 1 is the left channel and any other value the right. The symbol carries the
        // number, as in audio_in_1 or audio_out_2.
        return "\t[\n\t\ta lv2:AudioPort , lv2:" + juce::String (isInput ? "InputPort" : "OutputPort") + " ;\n\t\tlv2:index "
               + juce::String (index) + " ;\n\t\tlv2:symbol \"audio_" + direction + "_" + juce::String (channel) + "\" ;\n\t\tlv2:name \""
               + (isInput ? "Input " : "Output ") + (channel == 1 ? "Left" : "Right") + "\" ;\n\t\tpg:group <" + group
               + "> ;\n\t\tlv2:designation pg:" + (channel == 1 ? "left" : "right") + " ;\n\t]";
    }

    bool replaceFile (const juce::File& file, const juce::String& text, juce::String& error)
    {
        if (file.existsAsFile() && file.loadFileAsString() == text)
            return true;

        if (! file.replaceWithText (text, false, false, "\n"))
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        return true;
    }
} // namespace

Lv2Turtle::Lv2Turtle (juce::String uri, juce::String binaryFileName, juce::Array<Preset> presetBank)
    : pluginUri (std::move (uri)), binary (std::move (binaryFileName)), bank (std::move (presetBank))
{}

juce::String Lv2Turtle::manifest() const
{
    juce::String text = prefixes;
    text << "<" << pluginUri << ">\n\ta lv2:Plugin ;\n\tlv2:binary " << iri (binary) << " ;\n\trdfs:seeAlso <dsp.ttl> .\n\n";
    // The plug-in and its UI name the same binary.
    text << "<" << uiUri() << ">\n\ta ui:X11UI ;\n\tui:binary " << iri (binary) << " ;\n\trdfs:seeAlso <ui.ttl> .\n";

    for (int k = 0; k < bank.size(); ++k)
        text << "\n<" << presetUri (k) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << pluginUri << "> ;\n\trdfs:label "
             << quoted (bank[k].label) << " ;\n\trdfs:seeAlso <presets.ttl> .\n";

    return text;
}

juce::String Lv2Turtle::plugin() const
{
    // Bits 8–15 of the version code become the minor version and the low 8 bits the micro version,
    // so 0x010203 gives 2 and 3. The port list joins audio ports, controls and readouts with " ,"
    // and ends with " .", which is why controlPorts and readoutPorts add no separator of their
    // own.
    juce::String text = prefixes;
    // No feature is required: every host can instantiate it, with or without options.
    text << "<" << pluginUri << ">\n"
         << "\ta lv2:Plugin , lv2:SimulatorPlugin , doap:Project ;\n"
         << "\tdoap:name \"" << JucePlugin_Name << "\" ;\n"
         << "\tdoap:maintainer [\n\t\tfoaf:name \"" << JucePlugin_Manufacturer << "\" ;\n\t] ;\n"
         << "\tlv2:minorVersion " << (JucePlugin_VersionCode >> 8 & 0xff) << " ;\n"
         << "\tlv2:microVersion " << (JucePlugin_VersionCode & 0xff) << " ;\n"
         << "\tlv2:optionalFeature lv2:hardRTCapable , bufs:boundedBlockLength , opts:options , urid:map ;\n"
         << "\topts:supportedOption bufs:maxBlockLength , bufs:nominalBlockLength ;\n"
         << "\tlv2:extensionData state:interface ;\n"
         << "\tui:ui <" << uiUri() << "> ;\n"
         << "\tpg:mainInput <" << inputGroupUri() << "> ;\n"
         << "\tpg:mainOutput <" << outputGroupUri() << "> ;\n"
         << "\tlv2:port\n"
         << audioPort (Lv2Ports::audioInLeft, true, 1, inputGroupUri()) << " ,\n"
         << audioPort (Lv2Ports::audioInRight, true, 2, inputGroupUri()) << " ,\n"
         << audioPort (Lv2Ports::audioOutLeft, false, 1, outputGroupUri()) << " ,\n"
         << audioPort (Lv2Ports::audioOutRight, false, 2, outputGroupUri()) << " ,\n"
         << controlPorts() << " ,\n"
         << readoutPorts() << " .\n\n";

    // The two stereo groups; the output is the processed input.
    text << "<" << inputGroupUri() << ">\n\ta pg:InputGroup , pg:StereoGroup ;\n\tlv2:symbol \"in\" ;\n\trdfs:label \"Input\" .\n\n"
         << "<" << outputGroupUri() << ">\n\ta pg:OutputGroup , pg:StereoGroup ;\n\tlv2:symbol \"out\" ;\n\trdfs:label \"Output\" ;\n"
         << "\tpg:source <" << inputGroupUri() << "> .\n";
    return text;
}

juce::String Lv2Turtle::controlPorts() const
{
    juce::StringArray ports;

    // Control ports take the first numControls rows of the parameter table, in order, at
    // consecutive indices from Lv2Ports::firstControl.
    for (uint32_t k = 0; k < Lv2Ports::numControls; ++k)
    {
        const auto& row = ParameterTable::rows[k];
        juce::String port;
        port << "\t[\n\t\ta lv2:ControlPort , lv2:InputPort ;\n\t\tlv2:index " << (int) (Lv2Ports::firstControl + k)
             << " ;\n\t\tlv2:symbol " << quoted (row.lv2Symbol) << " ;\n\t\tlv2:name " << quoted (row.name) << " ;\n\t\tlv2:default "
             << number (row.defaultValue) << " ;\n\t\tlv2:minimum " << number (row.minimum) << " ;\n\t\tlv2:maximum "
             << number (row.maximum) << " ;\n";

        // A toggle is marked toggled and gets no unit. Of the other units only "%" is mapped, and
        // the rest are left out.
        if (row.isToggle)
            port << "\t\tlv2:portProperty lv2:toggled ;\n";
        else if (juce::String (row.unit) == "%")
            port << "\t\tunits:unit units:pc ;\n";

        ports.add (port + "\t]");
    }

    return ports.joinIntoString (" ,\n");
}

// Uses no instance data, only the port indices and the station table, and declares three output
// ports.
juce::String Lv2Turtle::readoutPorts()
{
    juce::String dial, station, strength;
    dial << "\t[\n\t\ta lv2:ControlPort , lv2:OutputPort ;\n\t\tlv2:index " << (int) Lv2Ports::dialInUse
         << " ;\n\t\tlv2:symbol \"dialInUse\" ;\n\t\tlv2:name \"Dial In Use\" ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0 ;\n\t]";

    // An integer enumeration where 0 is labelled none and station k of the table is reported as k
    // + 1, so the maximum equals numStations.
    station << "\t[\n\t\ta lv2:ControlPort , lv2:OutputPort ;\n\t\tlv2:index " << (int) Lv2Ports::receivedStation
            << " ;\n\t\tlv2:symbol \"station\" ;\n\t\tlv2:name \"Station\" ;\n\t\tlv2:minimum 0 ;\n\t\tlv2:maximum " << numStations
            << " ;\n\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint [ rdfs:label \"none\" ; rdf:value 0 ]";

    for (int k = 0; k < numStations; ++k)
        station << " ,\n\t\t\t[ rdfs:label " << quoted (stationTable[(size_t) k].name) << " ; rdf:value " << (k + 1) << " ]";

    station << " ;\n\t]";

    strength
        << "\t[\n\t\ta lv2:ControlPort , lv2:OutputPort ;\n\t\tlv2:index " << (int) Lv2Ports::signalStrength
        << " ;\n\t\tlv2:symbol \"signalStrength\" ;\n\t\tlv2:name \"Signal Strength\" ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0 ;\n\t]";

    return dial + " ,\n" + station + " ,\n" + strength;
}

juce::String Lv2Turtle::ui() const
{
    juce::String text = prefixes;
    text << "<" << uiUri() << ">\n"
         << "\tlv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
         << "\tlv2:optionalFeature ui:resize , ui:touch , opts:options , urid:map ;\n"
         << "\tlv2:extensionData ui:idleInterface , ui:resize , opts:interface ;\n"
         << "\topts:supportedOption ui:scaleFactor ;\n"
         << "\tui:portNotification";

    juce::StringArray notifications;

    // Asks for a float notification on each control port by symbol, the same rows controlPorts
    // declares; the readouts are not listed.
    for (uint32_t k = 0; k < Lv2Ports::numControls; ++k)
        notifications.add ("\n\t\t[\n\t\t\tui:plugin <" + pluginUri + "> ;\n\t\t\tlv2:symbol " + quoted (ParameterTable::rows[k].lv2Symbol)
                           + " ;\n\t\t\tui:protocol ui:floatProtocol ;\n\t\t]");

    text << notifications.joinIntoString (" ,") << " .\n";
    return text;
}

juce::String Lv2Turtle::presets() const
{
    juce::String text = prefixes;

    for (int k = 0; k < bank.size(); ++k)
    {
        const auto& preset = bank.getReference (k);
        text << "<" << presetUri (k) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << pluginUri << "> ;\n\trdfs:label "
             << quoted (preset.label) << " ;\n\trdfs:comment " << quoted (preset.comment) << " ;\n\tlv2:port";

        juce::StringArray values;

        // Every row of the parameter table gets a value, not only the first numControls. A missing
        // key trips the assertion in debug builds; otherwise the lookup's empty text reads as 0.0.
        for (const auto& row : ParameterTable::rows)
        {
            jassert (preset.values.containsKey (row.id));
            values.add ("\n\t\t[\n\t\t\tlv2:symbol " + quoted (row.lv2Symbol) + " ;\n\t\t\tpset:value "
                        + number (preset.values[row.id].getDoubleValue()) + " ;\n\t\t]");
        }

        text << values.joinIntoString (" ,") << " .\n\n";
    }

    return text;
}

bool Lv2Turtle::writeInto (const juce::File& bundle, juce::String& error) const
{
    // A missing bundle folder is reported, not created.
    if (! bundle.isDirectory())
    {
        error = bundle.getFullPathName() + " is no folder";
        return false;
    }

    // Writing stops at the first failure, leaving its message in error. Files whose text is
    // already equal are not touched, so a repeat run writes nothing.
    return replaceFile (bundle.getChildFile ("manifest.ttl"), manifest(), error)
           && replaceFile (bundle.getChildFile ("dsp.ttl"), plugin(), error) && replaceFile (bundle.getChildFile ("ui.ttl"), ui(), error)
           && replaceFile (bundle.getChildFile ("presets.ttl"), presets(), error);
}
