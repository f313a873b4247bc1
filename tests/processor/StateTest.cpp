/*
 * Tests how the processor saves and restores its state chunk: the binary layout (magic header,
 * little-endian length, single-line XML, trailing zero), round trips into the same or another
 * instance, and refusal of damaged data without changing any value. StateFixture sets parameters
 * away from their defaults, so a restore that wrongly touches one shows up in values(). The
 * damaged inputs cover truncation, random byte flips, deep nesting, duplicate attributes,
 * malformed UTF-8, processing instructions and unreadable or out-of-range numbers. The last group
 * covers the editor's zoom, held in an EDITOR child, presets that leave it out, and loading in
 * both directions with the previous build's loader and saver.
 */
#include "RawParameters.h"
#include "StateChunks.h"
#include "editor/EditorSettingsFile.h"
#include "editor/ScannerEditor.h"
#include "processor/ScannerProcessor.h"
#include "processor/StateChunkSafety.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    float raw (ScannerProcessor& processor, const char* id)
    {
        return RawParameters::get (processor.parameters, id);
    }

    void setRaw (ScannerProcessor& processor, const char* id, float value)
    {
        RawParameters::set (processor.parameters, id, value);
    }

    // All seven parameter ids; tests below expect exactly this many PARAM children in a saved
    // chunk without a zoom.
    const char* const allIds[] = { "dial", "staticAmt", "signal", "lofi", "autoScan", "scanRate", "mix" };

    /** A processor whose parameters all differ from their defaults. */
    struct StateFixture : ::testing::Test
    {
        StateFixture()
        {
            // Values are chosen away from the defaults seen below (dial 0.5, autoScan 0, mix 100),
            // so a restore that resets one of them changes values().
            setRaw (processor, "dial", 0.395f);
            setRaw (processor, "staticAmt", 12.5f);
            setRaw (processor, "signal", 99.0f);
            setRaw (processor, "lofi", 0.0f);
            setRaw (processor, "autoScan", 1.0f);
            setRaw (processor, "scanRate", 77.7f);
            setRaw (processor, "mix", 33.3f);
        }

        // Snapshot of every raw value keyed by id; comparing two snapshots with == checks all
        // parameters at once, by exact float equality.
        std::map<juce::String, float> values()
        {
            std::map<juce::String, float> result;

            for (auto* id : allIds)
                result[id] = raw (processor, id);

            return result;
        }

        ScannerProcessor processor;
    };

    // Skips the 8 header bytes (4 magic, 4 length) and drops the trailing zero, leaving size minus
    // 9 bytes of UTF-8 text; the block must be longer than 9 bytes.
    juce::String textOf (const juce::MemoryBlock& block)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }
} // namespace

TEST (StateChunk, hasTheMagicLengthSingleLineXmlAndATrailingZero)
{
    ScannerProcessor processor;
    const auto block = StateChunks::saved (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // The header, the terminator and at least one byte of text, so the reads below stay inside the
    // block.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The stored length counts only the text: total size minus 8 header bytes minus the 1
    // terminating zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));
    // A single space, not a line break, separates the declaration from the root element.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters>"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumAttributes(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 7); // a new instance's editor has no zoom yet
    EXPECT_EQ (xml->getChildByName ("EDITOR"), nullptr);

    for (auto* id : allIds)
    {
        auto* param = xml->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (param->getNumAttributes(), 2);
        // Read back as the store reads it, the text gives exactly the value the store holds.
        EXPECT_EQ ((float) param->getDoubleAttribute ("value"), raw (processor, id)) << id;
    }
}

TEST_F (StateFixture, restoresItsOwnChunkAndCarriesValuesToAnotherInstance)
{
    const auto before = values();
    // The chunk is restored into the same instance first, which must leave every value unchanged,
    // then into a fresh instance at its defaults, which must take them all.
    const auto block = StateChunks::saved (processor);

    StateChunks::restore (processor, block);
    EXPECT_EQ (values(), before);

    ScannerProcessor other;
    StateChunks::restore (other, block);

    for (auto* id : allIds)
        EXPECT_EQ (raw (other, id), before.at (id)) << id;
}

TEST_F (StateFixture, ignoresDataThatIsNoChunk)
{
    const auto before = values();
    const auto valid = StateChunks::saved (processor);
    const juce::String bareXml = "<?xml version=\"1.0\"?><Parameters><PARAM id=\"dial\" value=\"0.9\"/></Parameters>";

    std::vector<juce::MemoryBlock> refused;

    // Every prefix from 0 to 8 bytes, none long enough to hold even the full header.
    for (size_t size = 0; size <= 8; ++size)
        refused.emplace_back (valid.getData(), size);

    // Plain XML with neither the magic header nor a length.
    refused.emplace_back (bareXml.toRawUTF8(), bareXml.getNumBytesAsUTF8());
    // Length fields of 0 and -5 in front of otherwise valid text.
    refused.push_back (StateChunks::withLength ("<Parameters><PARAM id=\"dial\" value=\"0.9\"/></Parameters>", 0));
    refused.push_back (StateChunks::withLength ("<Parameters><PARAM id=\"dial\" value=\"0.9\"/></Parameters>", -5));
    refused.push_back (StateChunks::of ("<Other><PARAM id=\"dial\" value=\"0.9\"/></Other>"));
    refused.push_back (StateChunks::of ("<Parameters><PARAM id=\"dial\" value=\"0.9\"/>")); // unclosed
    refused.push_back (StateChunks::of ("not xml at all"));

    for (const auto& block : refused)
    {
        StateChunks::restore (processor, block);
        EXPECT_EQ (values(), before) << "chunk of " << block.getSize() << " bytes";
    }

    // A null pointer with a nonzero size must also be ignored rather than read.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (values(), before);
}

TEST_F (StateFixture, readsOnlyTheBytesPresentWhenTheLengthIsTooLarge)
{
    // The length field claims 1 << 30 (1073741824) bytes, far more than the block holds, yet dial
    // still loads from the bytes that are present.
    StateChunks::restore (processor, StateChunks::withLength ("<Parameters><PARAM id=\"dial\" value=\"0.9\"/></Parameters>", 1 << 30));
    EXPECT_FLOAT_EQ (raw (processor, "dial"), 0.9f);
}

TEST_F (StateFixture, acceptsALowerCaseRootAndKeepsSavingTheProperOne)
{
    // The root name is matched without regard to case, as the previous loader's equalsIgnoreCase
    // also does, while saving writes the store's own type name.
    StateChunks::restore (processor, StateChunks::of ("<parameters><PARAM id=\"dial\" value=\"0.7\"/></parameters>"));
    EXPECT_FLOAT_EQ (raw (processor, "dial"), 0.7f);
    EXPECT_TRUE (textOf (StateChunks::saved (processor)).contains ("<Parameters>"));
}

TEST_F (StateFixture, aMissingParamKeepsItsValueAndIsSavedAgain)
{
    const auto before = values();
    // A chunk naming only mix: the other six keep the fixture's values, and the next save still
    // writes all seven, each with a value.
    StateChunks::restore (processor, StateChunks::of ("<Parameters><PARAM id=\"mix\" value=\"10\"/></Parameters>"));

    for (auto* id : allIds)
        EXPECT_EQ (raw (processor, id), juce::String (id) == "mix" ? 10.0f : before.at (id)) << id;

    const auto xml = juce::parseXML (textOf (StateChunks::saved (processor)));
    ASSERT_NE (xml, nullptr);

    for (auto* id : allIds)
    {
        auto* param = xml->getChildByAttribute ("id", id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_TRUE (param->hasAttribute ("value")) << id;
        EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"), raw (processor, id)) << id;
    }
}

TEST_F (StateFixture, aParamWithoutValueTakesTheDefaultAndIsSavedWithIt)
{
    // PARAM elements with an id but no value take their defaults; staticAmt, absent altogether,
    // keeps the fixture's 12.5.
    StateChunks::restore (processor,
                          StateChunks::of ("<Parameters><PARAM id=\"dial\"/><PARAM id=\"autoScan\"/><PARAM id=\"mix\"/></Parameters>"));

    EXPECT_EQ (raw (processor, "dial"), 0.5f);
    EXPECT_EQ (raw (processor, "autoScan"), 0.0f);
    EXPECT_EQ (raw (processor, "mix"), 100.0f);
    EXPECT_EQ (raw (processor, "staticAmt"), 12.5f);

    const auto xml = juce::parseXML (textOf (StateChunks::saved (processor)));
    ASSERT_NE (xml, nullptr);
    // The -1 fallback makes a missing value attribute fail the comparison instead of quietly
    // reading as 0.
    EXPECT_EQ (xml->getChildByAttribute ("id", "dial")->getDoubleAttribute ("value", -1.0), 0.5);
    EXPECT_EQ (xml->getChildByAttribute ("id", "mix")->getDoubleAttribute ("value", -1.0), 100.0);
}

TEST_F (StateFixture, foreignChildrenAndOutOfRangeValuesAreHarmless)
{
    // The unknown id and the root's extra attribute are ignored; 1e9 and -20 clamp to the range
    // ends 100 and 0, nan gives the default, and abc reads as 0.
    StateChunks::restore (processor,
                          StateChunks::of ("<Parameters extra=\"1\"><PARAM id=\"nothing\" value=\"5\"/><PARAM id=\"lofi\" value=\"1e9\"/>"
                                           "<PARAM id=\"signal\" value=\"-20\"/><PARAM id=\"dial\" value=\"nan\"/>"
                                           "<PARAM id=\"scanRate\" value=\"abc\"/></Parameters>"));

    EXPECT_EQ (raw (processor, "lofi"), 100.0f);
    EXPECT_EQ (raw (processor, "signal"), 0.0f);
    EXPECT_EQ (raw (processor, "dial"), 0.5f); // not a number: the default
    EXPECT_EQ (raw (processor, "scanRate"), 0.0f);

    for (auto* id : allIds)
        EXPECT_TRUE (std::isfinite (raw (processor, id))) << id;
}

TEST_F (StateFixture, aValueWithARunawayExponentIsNoValueWhereverItStands)
{
    // Exponents of a dozen digits overflow the framework's number reader: in the value of a
    // PARAM that a later one overrides, in the last one, and in the editor's zoom.
    StateChunks::restore (processor,
                          StateChunks::of ("<Parameters><PARAM id=\"mix\" value=\"5e99999999999\"/><PARAM id=\"mix\" value=\"20\"/>"
                                           "<PARAM id=\"dial\" value=\"66666666E666666666666666vb66666666666389765391.3\"/>"
                                           "<EDITOR zoom=\"1.5e99999999999\"/></Parameters>"));

    EXPECT_EQ (raw (processor, "dial"), 0.5f); // no number: the default
    EXPECT_EQ (raw (processor, "mix"), 20.0f); // the last PARAM of an id counts, as always
    EXPECT_FLOAT_EQ (processor.getEditorZoom(), 1.0f);
}

TEST_F (StateFixture, survivesRandomAndTruncatedChunks)
{
    const auto valid = StateChunks::saved (processor);
    // The fixed seed 42 makes all 300 rounds identical on every run.
    juce::Random random (42);

    for (int round = 0; round < 300; ++round)
    {
        juce::MemoryBlock block (valid);

        // Every third round truncates the chunk to a random shorter length; the others overwrite 1
        // to 7 random bytes, e.g. round 13 (13 % 3 is 1) overwrites 1 + 13 % 7 = 7.
        if (round % 3 == 0)
            block.setSize ((size_t) random.nextInt ((int) valid.getSize()));
        else
            for (int flips = 0; flips < 1 + round % 7; ++flips)
                static_cast<juce::uint8*> (block.getData())[random.nextInt ((int) block.getSize())] = (juce::uint8) random.nextInt (256);

        // Whether or not this restore is accepted, every value must stay finite and inside its
        // parameter's range.
        StateChunks::restore (processor, block);

        for (auto* id : allIds)
        {
            auto* parameter = processor.parameters.getParameter (id);
            const auto value = raw (processor, id);
            EXPECT_TRUE (std::isfinite (value));
            EXPECT_GE (value, parameter->getNormalisableRange().start);
            EXPECT_LE (value, parameter->getNormalisableRange().end);
        }
    }
}

TEST_F (StateFixture, deeplyNestedXmlIsRefusedWithoutExhaustingTheStack)
{
    // A hostile or corrupted chunk must not take the host down by recursion in the parser,
    // even on a host thread with a small stack.
    const auto before = values();
    // Written in one go: 200000 appends would copy the growing text each time.
    const auto nested = "<Parameters>" + juce::String::repeatedString ("<a>", 200000);

    // A new std::thread usually gets a smaller stack than the main thread, so runaway recursion
    // would overflow sooner there.
    const auto block = StateChunks::of (nested);
    std::thread smallStack ([&] { StateChunks::restore (processor, block); });
    smallStack.join();

    EXPECT_EQ (values(), before);
}

TEST_F (StateFixture, anAttributeNamedTwiceMakesTheChunkDamaged)
{
    const auto before = values();
    // The duplicated value attribute spoils the whole chunk: the valid mix PARAM after it is not
    // applied either.
    StateChunks::restore (
        processor,
        StateChunks::of ("<Parameters><PARAM id=\"dial\" value=\"0.5\" value=\"0.0\"/><PARAM id=\"mix\" value=\"3\"/></Parameters>"));
    EXPECT_EQ (values(), before);
}

TEST_F (StateFixture, malformedUtf8IsRefused)
{
    // Invalid byte sequences inside the XML text: the chunk is damaged and changes nothing.
    const auto before = values();
    const char* samples[] = { "\xff\xff\xff", "\xc0\xaf", "\xe2\x82", "\xf5\x80\x80\x80", "\xed\xa0" };

    for (const auto* bad : samples)
    {
        // Each bad sequence sits in an id after a valid dial PARAM, so any partial load would show
        // up as dial 0.9.
        const std::string text = std::string ("<Parameters><PARAM id=\"dial\" value=\"0.9\"/><PARAM id=\"") + bad + "\"/></Parameters>";
        // ofBytes takes the bytes as they are, whereas of takes a juce::String.
        StateChunks::restore (processor, StateChunks::ofBytes (text.data(), text.size()));
        EXPECT_EQ (values(), before);
    }

    // Valid multi-byte text still loads.
    StateChunks::restore (processor, StateChunks::of (juce::String::fromUTF8 (
                                         "<Parameters><PARAM id=\"dial\" value=\"0.9\" note=\"\xc3\xa9\xe2\x82\xac\"/></Parameters>")));
    EXPECT_FLOAT_EQ (raw (processor, "dial"), 0.9f);
}

TEST_F (StateFixture, aProcessingInstructionInsideAnElementIsRefusedWithoutHanging)
{
    // The framework's parser never returns from this text (found by fuzzing); the chunk must
    // be refused before it gets there. The restore runs on a thread of its own so that a
    // regression fails here instead of hanging the suite.
    const auto before = values();
    // Atomic because the main thread polls it while the restoring thread sets it.
    std::atomic<bool> done { false };
    std::thread restoring (
        [this, &done]
        {
            StateChunks::restore (processor, StateChunks::of ("<Parameters><?\?>5<PARAM id=\"dial\" value=\"0.9\"/></Parameters>"));
            StateChunks::restore (processor, StateChunks::of ("<Parameters><?x?>5</Parameters>"));
            done = true;
        });

    // Up to 100 polls of 50 ms each, the 5 seconds named in the failure message.
    for (int waited = 0; waited < 100 && ! done; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    if (! done)
    {
        // A thread that never returns cannot be joined; detaching lets the test report failure and
        // the suite continue.
        restoring.detach();
        FAIL() << "restoring the chunk did not return within 5 s";
    }

    restoring.join();
    EXPECT_EQ (values(), before);

    // The declaration at the start is still welcome.
    StateChunks::restore (
        processor,
        StateChunks::of ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parameters><PARAM id=\"dial\" value=\"0.9\"/></Parameters>"));
    EXPECT_FLOAT_EQ (raw (processor, "dial"), 0.9f);
}

//==============================================================================
namespace
{
    /** The state loader of the build before the editor's zoom was saved, as it stood: what a
        project saved by this build meets when it is opened in that one. */
    void loadAsThePreviousBuildDid (ScannerProcessor& processor, const juce::MemoryBlock& block)
    {
        const auto* data = block.getData();
        const auto sizeInBytes = (int) block.getSize();

        // Every refusal returns before replaceState, so a chunk this loader rejects leaves the
        // store untouched.
        if (data == nullptr || ! StateChunkSafety::isSafeToParse (data, sizeInBytes))
            return;

        const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (processor.parameters.state.getType().toString())
            || StateChunkSafety::hasDuplicateAttributes (*xml))
            return;

        // The tree built from the XML, passed through completeRestoredState together with the
        // store, replaces the whole state in one step.
        processor.parameters.replaceState (StateChunkSafety::completeRestoredState (juce::ValueTree::fromXml (*xml), processor.parameters));
    }

    /** And its saving, as it stood. */
    juce::MemoryBlock saveAsThePreviousBuildDid (ScannerProcessor& processor)
    {
        juce::MemoryBlock block;

        // createXml may give null, and then the block stays empty.
        if (const auto xml = processor.parameters.copyState().createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, block);

        return block;
    }

    juce::MemoryBlock withoutTheEditor (const juce::MemoryBlock& block)
    {
        // Expects a chunk that decodes: xml is used without a null check.
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        // Removing EDITOR and re-encoding gives a chunk as it was saved before the zoom existed.
        xml->deleteAllChildElementsWithTagName ("EDITOR");
        juce::MemoryBlock old;
        juce::AudioProcessor::copyXmlToBinary (*xml, old);
        return old;
    }
} // namespace

TEST_F (StateFixture, carriesTheEditorsZoomToAnotherInstance)
{
    processor.setEditorZoom (1.5f);
    // Each call to saved makes its own temporary; both live until the end of the full expression,
    // so the data pointer stays valid and the size matches as long as the two saves agree.
    ASSERT_NE (
        juce::AudioProcessor::getXmlFromBinary (StateChunks::saved (processor).getData(), (int) StateChunks::saved (processor).getSize())
            ->getChildByName ("EDITOR"),
        nullptr);
    ScannerProcessor other;
    StateChunks::restore (other, StateChunks::saved (processor));
    EXPECT_FLOAT_EQ (other.getEditorZoom(), 1.5f);

    // Saved again, the zoom is written once, whatever the restored tree held.
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (StateChunks::saved (other).getData(), (int) StateChunks::saved (other).getSize());
    // Seven PARAM children plus one EDITOR makes 8.
    EXPECT_EQ (xml->getNumChildElements(), 8);
}

TEST_F (StateFixture, aStateSavedBeforeTheZoomOpensAtOneHundredButLeavesAZoomInUseAlone)
{
    const auto old = withoutTheEditor (StateChunks::saved (processor));

    ScannerProcessor reopened;
    StateChunks::restore (reopened, old);
    EXPECT_EQ (StateChunks::saved (reopened), old) << "saved again as it was given, without a zoom";
    EditorSettingsFile().writeZoom (1.75f); // the user's last zoom, which a new instance would take

    {
        ScannerEditor editor (reopened);
        EXPECT_FLOAT_EQ (editor.getZoom(), 1.0f);
    }

    // Puts the shared settings file back to 1 so later tests do not start at 1.75.
    EditorSettingsFile().writeZoom (1.0f);

    for (const auto* id : allIds)
        EXPECT_EQ (raw (reopened, id), raw (processor, id)) << id;

    // Once its window has been open, a preset (no zoom either) leaves the instance's zoom alone.
    reopened.setEditorZoom (1.75f);
    // editorOpened records that the window has been shown, the condition under which a zoomless
    // restore stops resetting the zoom.
    reopened.editorOpened();
    StateChunks::restore (reopened, old);
    EXPECT_FLOAT_EQ (reopened.getEditorZoom(), 1.75f);

    // As does one loaded after a state that brought a zoom.
    ScannerProcessor restored;
    restored.setEditorZoom (1.25f);
    StateChunks::restore (restored, StateChunks::saved (restored));
    StateChunks::restore (restored, old);
    EXPECT_FLOAT_EQ (restored.getEditorZoom(), 1.25f);
}

TEST_F (StateFixture, aPresetHoldsTheSoundButNotTheZoom)
{
    juce::MemoryBlock preset;
    // getSoundState writes a chunk that getXmlFromBinary reads like a saved state, but without the
    // EDITOR child, so loading it cannot touch the zoom.
    processor.getSoundState (preset);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (preset.getData(), (int) preset.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("EDITOR"), nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 7);
}

TEST_F (StateFixture, aZoomThatIsNoUsableFactorMeansOneHundred)
{
    // Setting the zoom, even to 1, is what makes saved include the EDITOR child edited below.
    processor.setEditorZoom (1.0f);

    // Unreadable text, nan, a negative value and factors too small (0.1) or too large (12) are all
    // rejected; each instance starts at 1.25, so a fallback to 1 shows.
    for (const auto* zoom : { "abc", "0.1", "12", "nan", "-1" })
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (StateChunks::saved (processor).getData(),
                                                           (int) StateChunks::saved (processor).getSize());
        xml->getChildByName ("EDITOR")->setAttribute ("zoom", zoom);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);

        ScannerProcessor other;
        other.setEditorZoom (1.25f);
        StateChunks::restore (other, block);
        EXPECT_FLOAT_EQ (other.getEditorZoom(), 1.0f) << zoom;
    }
}

TEST_F (StateFixture, aStateSavedByThisBuildLoadsInThePreviousOneWithEveryValue)
{
    // The zoom makes the block carry an EDITOR child that the old loader meets.
    processor.setEditorZoom (1.5f);
    const auto before = values();
    const auto block = StateChunks::saved (processor);

    ScannerProcessor previous;
    loadAsThePreviousBuildDid (previous, block);

    for (const auto* id : allIds)
        EXPECT_EQ (raw (previous, id), before.at (id)) << id;

    // And what the previous build saves from it still opens here, with its zoom.
    ScannerProcessor back;
    // The test expects the old saver to write back the EDITOR child its tree took in, so the zoom
    // survives the round trip.
    StateChunks::restore (back, saveAsThePreviousBuildDid (previous));
    EXPECT_FLOAT_EQ (back.getEditorZoom(), 1.5f);

    for (const auto* id : allIds)
        EXPECT_EQ (raw (back, id), before.at (id)) << id;
}
