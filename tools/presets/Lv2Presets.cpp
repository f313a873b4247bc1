/*
 * Post-processes a built LV2 bundle so that it carries the factory bank. It reads manifest.ttl and
 * dsp.ttl, strips every preset statement from the manifest, and appends one manifest entry per
 * preset that points to presets.ttl. It then builds presets.ttl with each preset's state and trims
 * two empty author lines from dsp.ttl. Old preset statements are removed before new ones are added
 * and unchanged files are not rewritten, so a second run leaves the bundle as it was.
 */
#include "Lv2Presets.h"

#include "FactoryPresets.h"

namespace
{
    juce::String turtleString (const juce::String& text)
    {
        // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is
        // not doubled again: a"b becomes "a\"b".
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    /** The manifest without any preset the framework (or an earlier run) listed: its
        statements are separated by blank lines. */
    juce::String withoutPresets (const juce::String& manifest)
    {
        juce::StringArray kept;

        // CRLF is folded to LF first so that blank lines are found in either form. Each blank line
        // then becomes a form feed, which splits the manifest into its statements.
        for (const auto& statement : juce::StringArray::fromTokens (manifest.replace ("\r\n", "\n").replace ("\n\n", "\f"), "\f", ""))
            if (! statement.contains ("pset:Preset") && statement.trim().isNotEmpty())
                kept.add (statement.trimEnd());

        return kept.joinIntoString ("\n\n") + "\n";
    }

    bool replaceFile (const juce::File& file, const juce::String& text, juce::String& error)
    {
        // Equal content is left alone so the file keeps its time stamp. New text is written
        // without Unicode marks and with LF line ends.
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

juce::String Lv2Presets::presetUri (const juce::String& pluginUri, int k)
{
    // Numbering starts at 1: k = 0 gives <pluginUri>:preset1.
    return pluginUri + ":preset" + juce::String (k + 1);
}

bool Lv2Presets::writeInto (const juce::File& bundle, const juce::String& pluginUri, juce::String& error)
{
    const auto manifestFile = bundle.getChildFile ("manifest.ttl"), dspFile = bundle.getChildFile ("dsp.ttl");

    // Both files are checked before anything is written, so a wrong folder is left untouched.
    if (! manifestFile.existsAsFile() || ! dspFile.existsAsFile())
    {
        error = bundle.getFullPathName() + " is not a built LV2 bundle (no manifest.ttl or dsp.ttl)";
        return false;
    }

    auto manifest = withoutPresets (manifestFile.loadFileAsString());
    juce::String presets = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                           "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";

    for (int k = 0; k < FactoryPresets::numPresets; ++k)
    {
        const auto& preset = FactoryPresets::all()[(size_t) k];
        const auto uri = "<" + presetUri (pluginUri, k) + ">";

        manifest << "\n"
                 << uri << "\n\ta pset:Preset ;\n\tlv2:appliesTo <" << pluginUri << "> ;\n\trdfs:label " << turtleString (preset.name)
                 << " ;\n\trdfs:seeAlso <presets.ttl> .\n";

        // The wrapper restores its state from a base64 string under this property.
        presets << "\n"
                << uri << "\n\ta pset:Preset ;\n\tlv2:appliesTo <" << pluginUri << "> ;\n\trdfs:label " << turtleString (preset.name)
                << " ;\n\trdfs:comment " << turtleString (preset.description) << " ;\n\tstate:state [\n\t\t<" << pluginUri
                << ":StateString> " << turtleString (FactoryPresets::stateChunk (preset).toBase64Encoding()) << "\n\t] .\n";
    }

    auto dsp = dspFile.loadFileAsString();
    // The plug-in gives no web address or e-mail: the framework writes both as the empty
    // relative URI <>, which hosts read as the path of dsp.ttl itself. Leave them out.
    dsp = dsp.replace ("\t\tfoaf:homepage <> ;\n", "").replace ("\t\tfoaf:mbox <> ;\n", "");

    // Writing stops at the first failure, whose message is left in error; files written before it
    // keep their new text.
    return replaceFile (manifestFile, manifest, error) && replaceFile (bundle.getChildFile ("presets.ttl"), presets, error)
           && replaceFile (dspFile, dsp, error);
}
