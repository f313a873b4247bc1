/*
 * Checks the processor as a host sees it: its fixed answers to host queries, its single program,
 * the build's identity macros, its bus declaration, the layouts it accepts and the factory
 * function. A second group drives processBlock with parameters set only through setAsHost, the
 * normalised path a host takes. Each block is compared sample by sample with a standalone
 * RadioEngine fed the values the store holds. A last test checks that two instances produce
 * different random static. layoutOf and tones build the inputs these tests feed in.
 */
#include "processor/ScannerProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    using Set = juce::AudioChannelSet;

    // Builds a layout with exactly one input and one output bus, the shape
    // checkBusesLayoutSupported is asked about below; a disabled set still occupies its bus slot.
    juce::AudioProcessor::BusesLayout layoutOf (Set input, Set output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }
} // namespace

TEST (ProcessorShell, answersTheHostsFixedQueries)
{
    ScannerProcessor processor;

    EXPECT_EQ (processor.getName(), "Ombrel Korrin Scanner");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
}

TEST (ProcessorShell, hasOneProgramWithoutAName)
{
    ScannerProcessor processor;

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Indices outside the one program (1, -1, 99) are tried as well as 0: none may change the
    // current program or yield a name, and renaming any of them has no effect.
    for (int index : { 0, 1, -1, 99 })
    {
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "Renamed");
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), juce::String());
    }
}

TEST (ProcessorShell, identityMatchesTheProjectSettings)
{
    EXPECT_STREQ (JucePlugin_Name, "Ombrel Korrin Scanner");
    EXPECT_STREQ (JucePlugin_Manufacturer, "Halvessa");
    EXPECT_STREQ (JucePlugin_VersionString, "1.0.0");
    EXPECT_STREQ (JucePlugin_ManufacturerWebsite, "");
    EXPECT_STREQ (JucePlugin_ManufacturerEmail, "");
    EXPECT_STREQ (JucePlugin_Vst3Category, "Fx");
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x486c7678); // 'Hlvx'
    EXPECT_EQ (JucePlugin_PluginCode, 0x486c7663);       // 'Hlvc'
    EXPECT_EQ (JucePlugin_IsSynth, 0);
    EXPECT_EQ (JucePlugin_WantsMidiInput, 0);
    EXPECT_EQ (JucePlugin_ProducesMidiOutput, 0);
    EXPECT_EQ (JucePlugin_IsMidiEffect, 0);
}

TEST (ProcessorShell, declaresStereoInputAndOutputBuses)
{
    ScannerProcessor processor;

    // ASSERT rather than EXPECT, because the getBus calls below index bus 0 and would go out of
    // range if either count were zero.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
}

TEST (ProcessorShell, acceptsOnlyMatchingMonoOrStereoLayouts)
{
    struct Case
    {
        Set input, output;
        bool accepted;
    };

    // Only identical mono or identical stereo sets on both sides pass; a disabled input,
    // mismatched widths and wider sets such as 5.1 or four discrete channels are all refused.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::quadraphonic(), false },
        { Set::discreteChannels (4), Set::discreteChannels (4), false },
    };

    ScannerProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (ProcessorShell, factoryCreatesAScannerProcessor)
{
    // createPluginFilter returns a raw pointer that the caller owns, so unique_ptr deletes it; the
    // dynamic_cast proves the concrete type.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    EXPECT_NE (dynamic_cast<ScannerProcessor*> (processor.get()), nullptr);
}

namespace
{
    /** Sets a parameter as a host does: through the parameter, normalised. */
    void setAsHost (ScannerProcessor& processor, const char* id, float raw)
    {
        // convertTo0to1 turns the raw value into the parameter's normalised form, which is what a
        // host sends; the store then holds the raw value converted back from it.
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (raw));
    }

    /** Blocks of different lengths through a processor, then the same through an engine. */
    juce::AudioBuffer<float> tones (int n)
    {
        // Two channels of half-scale sines, the second at twice the first's frequency; the same n
        // always gives the same samples, so two calls make identical inputs for the processor and
        // the engine.
        juce::AudioBuffer<float> buffer (2, n);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.03f * (float) ((c + 1) * i)));

        return buffer;
    }
} // namespace

TEST (ProcessorShell, handsTheStoresValuesToTheEngineEachBlock)
{
    // Without static or auto-scan nothing is drawn at random: the processor's output is the
    // engine's for the values the host set, block by block, as they change between blocks.
    struct Step
    {
        float dial, signal, lofi, mix;
    };

    // Each step changes all four values at once, including a fully dry mix of 0, so the comparison
    // also covers values that change between blocks.
    const Step steps[] = {
        { 0.58f, 100.0f, 0.0f, 100.0f }, { 0.395f, 40.0f, 50.0f, 60.0f }, { 0.15f, 75.0f, 100.0f, 100.0f }, { 0.90f, 60.0f, 20.0f, 0.0f }
    };

    ScannerProcessor processor;
    RadioEngine radio;
    // Both sides are prepared with the same rate and block size, and 700 is also the length of
    // every block processed, so their internal state moves in step.
    processor.prepareToPlay (48000.0, 700);
    radio.prepare (48000.0, 700);
    // Static is set to zero in the processor's store and in the engine's settings alike; every
    // other setting stays at its Settings default, which the processor's own values must match for
    // the outputs to agree.
    setAsHost (processor, "staticAmt", 0.0f);
    RadioEngine::Settings settings;
    settings[ParameterTable::staticAmt] = 0.0f;
    juce::MidiBuffer midi;

    for (const auto& step : steps)
    {
        setAsHost (processor, "dial", step.dial);
        setAsHost (processor, "signal", step.signal);
        setAsHost (processor, "lofi", step.lofi);
        setAsHost (processor, "mix", step.mix);

        // The engine gets the values as the store holds them, snapped to their intervals.
        settings[ParameterTable::dial] = processor.parameters.getRawParameterValue ("dial")->load();
        settings[ParameterTable::signalAmt] = processor.parameters.getRawParameterValue ("signal")->load();
        settings[ParameterTable::lofi] = processor.parameters.getRawParameterValue ("lofi")->load();
        settings[ParameterTable::mix] = processor.parameters.getRawParameterValue ("mix")->load();
        // The snapping may move the dial by no more than 0.0005 from the value requested.
        EXPECT_NEAR (settings[ParameterTable::dial], step.dial, 0.0005f);

        auto hosted = tones (700), direct = tones (700);
        processor.processBlock (hosted, midi);
        // The same fresh input goes through both paths; ASSERT_EQ below demands bit-identical
        // floats and stops at the first mismatch.
        radio.process (direct, settings);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 700; ++i)
                ASSERT_EQ (hosted.getSample (c, i), direct.getSample (c, i)) << "dial " << step.dial << " sample " << i;

        // The processor's readouts must report exactly the dial value it used and the same station
        // the engine found for that dial.
        EXPECT_EQ (processor.getReadouts().currentDial.load(), settings[ParameterTable::dial]);
        EXPECT_EQ (processor.getReadouts().currentStation.load(), radio.getReadouts().currentStation.load());
    }
}

TEST (ProcessorShell, twoInstancesMakeDifferentStatic)
{
    ScannerProcessor a, b;
    juce::MidiBuffer midi;

    for (auto* processor : { &a, &b })
    {
        setAsHost (*processor, "dial", 0.31f); // between stations: static and bleed only
        setAsHost (*processor, "lofi", 0.0f);  // a fresh value every sample
        processor->prepareToPlay (44100.0, 1000);
    }

    auto first = tones (1000), second = tones (1000);
    a.processBlock (first, midi);
    b.processBlock (second, midi);
    int same = 0;

    // Counts channel-0 samples that are exactly equal; matching random draws would make all 1000
    // equal, so fewer than 10 shows the two instances draw differently.
    for (int i = 0; i < 1000; ++i)
        same += std::equal_to<float>() (first.getSample (0, i), second.getSample (0, i)) ? 1 : 0;

    EXPECT_LT (same, 10);
}
