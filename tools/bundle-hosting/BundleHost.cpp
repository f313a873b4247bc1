/*
 * Host-side helpers that load the built bundle through the VST3 format and turn a user's names and
 * texts into parameter values. describe and load find the plug-in in the file BundleModule names
 * for the bundle. findParameter matches the user's name against keys made by TextKeys.
 * valueFromText checks the text against the range the parameter's own texts show at 0 and 1, then
 * converts it with the parameter's conversion. Failures are reported by writing to the caller's
 * error string.
 */
#include "BundleHost.h"

#include "BundleModule.h"

#include "TextKeys.h"

#include <cmath>
#include <cstdlib>

namespace
{
    /** "1" for 1.0, "0.5" for 0.5: a range's ends as a user would type them. */
    juce::String plainNumber (double value)
    {
        // Six decimals, then trailing zeros and a dangling dot are trimmed: 1.0 gives "1.000000",
        // then "1.", then "1"; 0.5 gives "0.5".
        auto text = juce::String (value, 6);

        if (text.containsChar ('.'))
            text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        return text;
    }

    bool isSwitch (const juce::AudioProcessorParameter& hosted)
    {
        // Any parameter with exactly two steps is handled as an on/off switch.
        return hosted.getNumSteps() == 2;
    }
} // namespace

juce::File BundleHost::defaultBundle()
{
    return juce::File (SCANNER_VST3_BUNDLE);
}

std::optional<juce::PluginDescription> BundleHost::describe (const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, BundleModule::fileOf (bundle).getFullPathName());

    if (found.isEmpty())
        return std::nullopt;

    // When the file holds several plug-in types, the first found is used.
    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> BundleHost::load (const juce::File& bundle, double sampleRate, int blockSize,
                                                             juce::String& error)
{
    const auto description = describe (bundle);

    if (! description)
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    // On failure this returns nullptr and the format writes its reason into error.
    return format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
}

juce::String BundleHost::keyOf (const juce::AudioProcessorParameter& hosted)
{
    return TextKeys::looseKey (hosted.getName (64));
}

juce::AudioProcessorParameter* BundleHost::findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    const auto wanted = TextKeys::looseKey (name);
    juce::AudioProcessorParameter* startsWithKey = nullptr;
    int numStartingWithKey = 0;

    // An empty wanted key would equal any empty parameter key, so blank names match nothing.
    if (wanted.isEmpty())
        return nullptr;

    for (auto* parameter : instance.getParameters())
    {
        const auto key = keyOf (*parameter);

        // An exact key wins at once, even over prefix matches already counted.
        if (key == wanted)
            return parameter;

        // A prefix match: "staticamt" starts with the key "static". Empty keys are skipped because
        // every word starts with one. If two keys prefix the name, the count reaches 2 and nothing
        // is returned.
        if (key.isNotEmpty() && wanted.startsWith (key))
        {
            startsWithKey = parameter;
            ++numStartingWithKey;
        }
    }

    return numStartingWithKey == 1 ? startsWithKey : nullptr;
}

bool BundleHost::setFromText (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& text)
{
    auto* parameter = findParameter (instance, name);

    if (parameter == nullptr)
        return false;

    // Unlike valueFromText, this does no range check; the parameter's own conversion decides.
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
    return true;
}

bool BundleHost::setAllFromText (juce::AudioPluginInstance& instance, const juce::StringPairArray& texts, juce::String& error)
{
    for (const auto& name : texts.getAllKeys())
    {
        auto* parameter = findOrExplain (instance, name, error);
        auto normalised = 0.0f;

        // The loop stops at the first bad name or value, and values set before it stay set.
        if (parameter == nullptr || ! valueFromText (*parameter, name, texts[name], normalised, error))
            return false;

        parameter->setValueNotifyingHost (normalised);
    }

    return true;
}

bool BundleHost::valueFromText (const juce::AudioProcessorParameter& hosted, const juce::String& name, const juce::String& text,
                                float& normalised, juce::String& error)
{
    if (isSwitch (hosted))
    {
        const auto word = text.trim().toLowerCase();
        const auto on = word == "1" || word == "on" || word == "true";

        if (! on && word != "0" && word != "off" && word != "false")
        {
            error = name + " is a switch: it takes 0, 1, on, off, true or false, got \"" + text + "\"";
            return false;
        }

        normalised = on ? 1.0f : 0.0f;
        return true;
    }

    // The range comes from the display texts at normalised 0 and 1, read as numbers.
    const auto low = hosted.getText (0.0f, 32).getDoubleValue();
    const auto high = hosted.getText (1.0f, 32).getDoubleValue();
    const auto range = "between " + plainNumber (low) + " and " + plainNumber (high);
    double value = 0.0;

    if (! TextKeys::parseNumber (text, value))
    {
        error = name + " takes a number " + range + ", got \"" + text + "\"";
        return false;
    }

    // Tolerance is 1e-9 of the span but never below 1e-9, so a span of 100 allows 1e-7 and an end
    // typed as shown still passes.
    const auto slack = 1.0e-9 * juce::jmax (1.0, std::abs (high - low));

    if (value < low - slack || value > high + slack)
    {
        error = name + " must be " + range + ", got " + text.trim();
        return false;
    }

    // The parameter's own conversion can land slightly outside 0..1, so it is clamped.
    normalised = juce::jlimit (0.0f, 1.0f, hosted.getValueForText (text.trim()));
    return true;
}

juce::AudioProcessorParameter* BundleHost::findOrExplain (juce::AudioPluginInstance& instance, const juce::String& name,
                                                          juce::String& error)
{
    auto* parameter = findParameter (instance, name);

    if (parameter == nullptr)
        error = "unknown parameter \"" + name + "\": the parameters are " + parameterNames (instance);

    return parameter;
}

juce::String BundleHost::parameterNames (juce::AudioPluginInstance& instance)
{
    juce::StringArray names;

    for (auto* parameter : instance.getParameters())
        names.add (keyOf (*parameter));

    return names.joinIntoString (", ");
}
