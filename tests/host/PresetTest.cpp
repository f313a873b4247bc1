// The factory presets as hosts get them: the .vstpreset files and the LV2 bundle's presets the
// build wrote, read here from their file formats, not with the generator's code.

#include "BundleHost.h"
#include "DemoSignal.h"
#include "FactoryPresets.h"
#include "RenderCheck.h"
#include "Renderer.h"

#include <gtest/gtest.h>

// Steinberg's headers are not written for this project's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant", "-Wsign-conversion",
                                     "-Wextra-semi", "-Wpedantic", "-Wunused-parameter", "-Wcast-align")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <dlfcn.h>

namespace
{
    // The order of the bank's seven values in a preset's table; every check below walks the values
    // by this index and looks each up by the ID at that position.
    const char* const parameterOrder[] = { "dial", "staticAmt", "signal", "lofi", "autoScan", "scanRate", "mix" };

    // Gives a copy of the preset's raw table values, in the order of parameterOrder, for the
    // comparisons against the files.
    std::array<float, 7> tableValues (const FactoryPreset& p)
    {
        return p.values;
    }

    /** What a .vstpreset file holds, read by the file format: the header's class ID and the chunks. */
    struct ParsedPreset
    {
        juce::String error, classId;
        std::map<juce::String, juce::MemoryBlock> chunks;
    };

    // Reads the header: four magic bytes, a 32-bit version, a 32-character class ID and a 64-bit
    // offset, 48 bytes in all. It then reads the chunk list at that offset. The first failed check
    // returns with only error set, and the test reports it.
    ParsedPreset parseVstPreset (const juce::MemoryBlock& file)
    {
        ParsedPreset parsed;
        juce::MemoryInputStream in (file, false);
        char magic[4] = {};
        char id[33] = {};

        if (in.read (magic, 4) != 4 || juce::String (magic, 4) != "VST3")
            return parsed.error = "no VST3 magic", parsed;

        if (in.readInt() != 1)
            return parsed.error = "not format version 1", parsed;

        // The class ID is kept as the 32 characters it is stored as, so it can be compared with
        // the hex text built from the module's factory.
        in.read (id, 32);
        parsed.classId = juce::String (id, 32);
        const auto listOffset = in.readInt64();

        // The list must start after the 48-byte header and leave room for its 4-byte tag and
        // 4-byte count; setPosition failing counts as outside too.
        if (listOffset < 48 || listOffset + 8 > (juce::int64) file.getSize() || ! in.setPosition (listOffset))
            return parsed.error = "the chunk list's offset lies outside the file", parsed;

        char list[4] = {};
        in.read (list, 4);

        if (juce::String (list, 4) != "List")
            return parsed.error = "no chunk list at its offset", parsed;

        const auto count = in.readInt();

        // Each entry is a 4-byte ID and two 64-bit values, an offset and a size. A chunk must lie
        // between the header's end and the list's start: with the list at 1000, a chunk at 48 may
        // be at most 952 bytes.
        for (int i = 0; i < count; ++i)
        {
            char chunkId[4] = {};
            in.read (chunkId, 4);
            const auto offset = in.readInt64(), size = in.readInt64();

            if (offset < 48 || size < 0 || offset + size > listOffset)
                return parsed.error = "a chunk lies outside the data", parsed;

            // A second chunk with the same ID replaces the first in the map, so the test's count
            // of "Comp" sees at most one.
            parsed.chunks[juce::String (chunkId, 4)] =
                juce::MemoryBlock (static_cast<const char*> (file.getData()) + offset, (size_t) size);
        }

        return parsed;
    }

    /** The class ID of the audio module class in the built bundle's own factory, as 32 hex characters. */
    juce::String componentClassIdFromTheModule()
    {
        // The first shared object in the bundle's Linux folder is taken as the module; with none,
        // an empty ID makes the test's length check fail.
        const auto module =
            BundleHost::defaultBundle().getChildFile ("Contents/x86_64-linux").findChildFiles (juce::File::findFiles, false, "*.so");

        if (module.isEmpty())
            return {};

        auto* handle = dlopen (module[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return {};

        using ModuleEntry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        auto* entry = reinterpret_cast<ModuleEntry> (dlsym (handle, "ModuleEntry"));
        auto* getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
        juce::String id;

        // The factory is asked for only after ModuleEntry has accepted the handle.
        if (entry != nullptr && getFactory != nullptr && entry (handle))
        {
            auto* factory = getFactory();

            for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
            {
                Steinberg::PClassInfo info;

                // Every class whose category is the audio effect category adds 16 bytes as 32
                // upper-case hex digits, two for each byte (a byte of 10 gives "0A"). The test
                // then requires exactly 32 characters, so it requires exactly one such class.
                if (factory->getClassInfo (i, &info) == Steinberg::kResultOk && juce::String (info.category) == kVstAudioEffectClass)
                    for (auto byte : info.cid)
                        id << juce::String::toHexString ((int) (juce::uint8) byte).paddedLeft ('0', 2).toUpperCase();
            }

            if (factory != nullptr)
                factory->release();
        }

        // The module stays loaded: the framework's hosting in this process holds it too.
        return id;
    }

    /** The state chunk holds exactly the table's seven values, as the plug-in's parameter tree
        writes them (each a PARAM element with its ID and raw value). */
    void expectStateGivesThePresetsValues (const juce::MemoryBlock& state, const FactoryPreset& preset)
    {
        // The state is read as the framework's binary XML; a null result stops this preset's check
        // before any parameter is looked up.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "Parameters");
        const auto expected = tableValues (preset);

        // Each parameter is found by its ID attribute, not by its position, so the order of the
        // PARAM elements in the state does not matter.
        for (size_t i = 0; i < 7; ++i)
        {
            const auto* param = xml->getChildByAttribute ("id", parameterOrder[i]);
            ASSERT_NE (param, nullptr) << parameterOrder[i];
            EXPECT_NEAR (param->getDoubleAttribute ("value"), expected[i], 1.0e-4) << parameterOrder[i];
        }
    }

    juce::File presetFile (const FactoryPreset& preset)
    {
        return juce::File (SCANNER_VST3_PRESETS).getChildFile (juce::String (preset.name) + ".vstpreset");
    }
} // namespace

// Every preset file must name the same class ID that the built module reports, so that a host
// matches the file to this plug-in.
TEST (Presets, eachVstPresetFileCarriesTheClassIdAndAStateChunkWithThePresetsValues)
{
    const auto classId = componentClassIdFromTheModule();
    ASSERT_EQ (classId.length(), 32);

    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (presetFile (preset).loadFileAsData (bytes));

        const auto parsed = parseVstPreset (bytes);
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        EXPECT_EQ (parsed.classId, classId);
        ASSERT_EQ (parsed.chunks.count ("Comp"), 1u);

        const auto& state = parsed.chunks.at ("Comp");
        // More than 8 bytes: a 4-byte tag must be followed by data. The tag is compared as raw
        // text before the rest is read as XML.
        ASSERT_GT (state.getSize(), 8u);
        EXPECT_EQ (juce::String (static_cast<const char*> (state.getData()), 4), "VC2!");

        expectStateGivesThePresetsValues (state, preset);
    }
}

// One instance takes every preset in turn, so each file has to set all seven values itself and
// cannot lean on the one loaded before it.
TEST (Presets, theBundleTakesEachPresetFileAsAVst3HostLoadsIt)
{
    juce::String error;
    auto instance = BundleHost::load (BundleHost::defaultBundle(), 44100.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    for (const auto& preset : FactoryPresets::all())
    {
        SCOPED_TRACE (preset.name);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (presetFile (preset).loadFileAsData (bytes));
        ASSERT_TRUE (Renderer::loadPreset (*instance, bytes, error)) << error;

        const auto values = FactoryPresets::values (preset);

        for (const auto* id : parameterOrder)
        {
            auto* parameter = BundleHost::findParameter (*instance, id);
            ASSERT_NE (parameter, nullptr);
            // What a host shows for a parameter is compared, not its raw value. The switch reads
            // "On" or "Off" from its raw value: above 0.5 is on. The others must match the text
            // that FactoryPresets::values gives for the same ID.
            const auto shown = parameter->getCurrentValueAsText();

            if (juce::String (id) == "autoScan")
                EXPECT_EQ (shown, preset[ParameterTable::autoScan] > 0.5f ? "On" : "Off");
            else
                EXPECT_EQ (shown, values[id]) << id;
        }
    }
}

TEST (Presets, theLv2BundleListsTheTwelveByLabelAndEachCarriesItsValues)
{
    const juce::File bundle (SCANNER_LV2_BUNDLE);
    const auto said = juce::File::createTempFile ("lv2info");
    // LV2_PATH names only the built bundle's parent folder, so lv2info finds the bundle from the
    // build. Its standard output and errors go to one temporary file, which is shown if the
    // command fails.
    const auto command = "LV2_PATH='" + bundle.getParentDirectory().getFullPathName() + "' lv2info " + SCANNER_LV2_URI + " > '"
                         + said.getFullPathName() + "' 2>&1";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0) << said.loadFileAsString();
    const auto info = said.loadFileAsString();
    said.deleteFile();

    // lv2info lists the labels under "Presets:", one a line, in no fixed order.
    const auto presetLines = juce::StringArray::fromLines (
        info.fromFirstOccurrenceOf ("Presets:", false, false).upToFirstOccurrenceOf ("Port 0:", false, false));
    // Blank lines between the two headings are dropped and the rest trimmed, so indentation does
    // not count in the comparison.
    juce::StringArray labels;

    for (const auto& line : presetLines)
        if (line.trim().isNotEmpty())
            labels.add (line.trim());

    // Both sides are sorted, case-insensitively, before the comparison, because lv2info's order is
    // not fixed; a missing, extra or repeated label still fails.
    labels.sort (false);
    juce::StringArray expected;

    for (const auto& preset : FactoryPresets::all())
        expected.add (preset.name);

    expected.sort (false);
    EXPECT_EQ (labels, expected) << info;
    EXPECT_FALSE (info.contains ("Author Email:")) << "the plug-in gives no e-mail: none may be listed\n" << info;
    EXPECT_FALSE (info.contains ("Author Homepage:")) << "the plug-in gives no homepage: none may be listed\n" << info;
    // The author line must be listed, padded to the column where lv2info aligns its values.
    EXPECT_TRUE (info.contains ("Author:            Halvessa")) << info;

    // Each preset sets the seven control ports, by symbol, to the table's values.
    const auto turtle = bundle.getChildFile ("presets.ttl").loadFileAsString();

    // The k-th preset of the bank is expected under the subject numbered k + 1, so the bundle's
    // numbering starts at 1 and follows the bank's order.
    for (size_t k = 0; k < FactoryPresets::all().size(); ++k)
    {
        const auto& preset = FactoryPresets::all()[k];
        SCOPED_TRACE (preset.name);
        // The statement runs from the preset's subject to the first "] ." after it. An absent
        // subject leaves an empty string, and the label check then fails.
        const auto statement =
            turtle.fromFirstOccurrenceOf ("<" + juce::String (SCANNER_LV2_URI) + ":preset" + juce::String (k + 1) + ">", false, false)
                .upToFirstOccurrenceOf ("] .", false, false);
        EXPECT_TRUE (statement.contains ("rdfs:label \"" + juce::String (preset.name) + "\""));
        const auto values = tableValues (preset);

        for (size_t i = 0; i < 7; ++i)
        {
            // For each port the text after its symbol is searched for the first pset:value, up to
            // the next semicolon.
            const auto port = statement.fromFirstOccurrenceOf ("lv2:symbol \"" + juce::String (parameterOrder[i]) + "\"", false, false);
            ASSERT_TRUE (port.isNotEmpty()) << parameterOrder[i] << " has no value";
            const auto value = port.fromFirstOccurrenceOf ("pset:value", false, false).upToFirstOccurrenceOf (";", false, false).trim();
            EXPECT_NEAR (value.getDoubleValue(), values[i], 1.0e-4) << parameterOrder[i];
        }
    }
}

TEST (Presets, theRendererAppliesAPresetAndSetOverridesItsValues)
{
    juce::String error;
    // The dry reference is the demo loop repeated out to two seconds of 44.1 kHz, as long as each
    // render.
    const auto input = DemoSignal::createLoop (44100.0);
    const auto dry = Renderer::loopTo (input, 2, 2 * 44100);
    const auto* between = FactoryPresets::find ("between-stations");
    const auto* blend = FactoryPresets::find ("MIX BUS BLEND");
    ASSERT_NE (between, nullptr);
    ASSERT_NE (blend, nullptr);

    // Each render loads a new instance, so nothing of the previous render's state carries over.
    // The preset file is applied first and the raw overrides after it, which is the order the
    // mix=0 case depends on.
    const auto renderWith = [&] (const FactoryPreset& preset, const juce::StringPairArray& overrides)
    {
        auto instance = BundleHost::load (BundleHost::defaultBundle(), 44100.0, 512, error);
        Renderer::Settings settings;
        settings.seconds = 2.0;
        juce::MemoryBlock bytes;
        presetFile (preset).loadFileAsData (bytes);
        settings.presetFile = bytes;
        settings.rawValues = overrides;
        return Renderer::render (*instance, input, settings, error);
    };

    // "Between Stations" does not let the input through.
    const auto betweenRender = renderWith (*between, {});
    // All three renders share one error string; the first render must leave it empty.
    ASSERT_TRUE (error.isEmpty()) << error;
    EXPECT_TRUE (RenderCheck::inputUnheard (betweenRender, dry).passed);

    // "Mix Bus Blend" keeps three quarters dry; with --set mix=0 after it, all of it.
    const auto blendRender = renderWith (*blend, {});
    EXPECT_FALSE (RenderCheck::unchanged (blendRender, dry).passed);
    juce::StringPairArray allDry;
    allDry.set ("mix", "0");
    // With mix set to 0 over the blend preset, the output must equal the dry loop.
    EXPECT_TRUE (RenderCheck::unchanged (renderWith (*blend, allDry), dry).passed);
}

TEST (Presets, theReadmeTableShowsTheBankAsItIs)
{
    const auto readme = juce::File (SCANNER_SOURCE_DIR).getChildFile ("README.md").loadFileAsString();

    for (const auto& p : FactoryPresets::all())
    {
        using P = ParameterTable;
        // The row is built as the README shows it: dial to three decimals, the other amounts to
        // one, the switch as lower-case on or off, then the description.
        const auto row = juce::String ("| ") + p.name + " | " + juce::String (p[P::dial], 3) + " | " + juce::String (p[P::staticAmt], 1)
                         + " | " + juce::String (p[P::signalAmt], 1) + " | " + juce::String (p[P::lofi], 1) + " | "
                         + (p[P::autoScan] > 0.5f ? "on" : "off") + " | " + juce::String (p[P::scanRate], 1) + " | "
                         + juce::String (p[P::mix], 1) + " | " + p.description + " |";
        EXPECT_TRUE (readme.contains (row)) << "the README lacks the row\n" << row;
    }
}
