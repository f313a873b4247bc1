// The parameters as a host's generic editor and automation lanes use them: every automatable
// parameter's range, steps and texts, and values sent through the host's parameter queue in
// the middle of processing.
#include "BundleHost.h"
#include "HostedPlugIn.h"

#include <gtest/gtest.h>

TEST (Parameters, everyAutomatableParameterKeepsItsRangeAndItsTextRoundTrips)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    const auto parameters = HostedPlugIn::ownParameters (*instance);
    ASSERT_EQ (parameters.size(), 7);

    for (auto* parameter : parameters)
    {
        const auto name = parameter->getName (64);
        SCOPED_TRACE (name.toStdString());
        EXPECT_TRUE (name.isNotEmpty());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_GE (parameter->getDefaultValue(), 0.0f);
        EXPECT_LE (parameter->getDefaultValue(), 1.0f);

        // Across the range (and for a switch, its two states), a value's text names a value
        // whose text is the same: what a user types back from a host's display lands there.
        const auto steps = parameter->isDiscrete() ? juce::jmax (2, parameter->getNumSteps()) : 41;

        for (int step = 0; step < steps; ++step)
        {
            const auto value = (float) step / (float) (steps - 1);
            parameter->setValue (value);
            EXPECT_GE (parameter->getValue(), 0.0f);
            EXPECT_LE (parameter->getValue(), 1.0f);
            const auto text = parameter->getText (parameter->getValue(), 1024);
            EXPECT_TRUE (text.isNotEmpty()) << value;
            const auto back = parameter->getValueForText (text);
            EXPECT_EQ (parameter->getText (back, 1024), text) << value;
            EXPECT_NEAR (back, parameter->getValue(), 0.02f) << text;
        }

        parameter->setValue (parameter->getDefaultValue());
    }
}

TEST (Automation, valuesSentThroughTheHostsQueueReachThePlugInMidProcessing)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    HostedPlugIn::prepare (*instance, 44100.0, 512);
    auto* mix = BundleHost::findParameter (*instance, "mix");
    auto* dial = BundleHost::findParameter (*instance, "dial");
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (dial, nullptr);

    // A lane moving every parameter in small steps, sent as a host sends automation: a value
    // per sub-block of varying length.
    juce::Random random (11);
    const auto parameters = HostedPlugIn::ownParameters (*instance);
    const auto bad = HostedPlugIn::processInput (*instance, 44100.0, 512, 44100 * 2,
                                                 [&] (int index)
                                                 {
                                                     auto* moved = parameters[index % parameters.size()];
                                                     moved->setValueNotifyingHost (
                                                         juce::jlimit (0.0f, 1.0f, moved->getValue() + random.nextFloat() * 0.2f - 0.1f));
                                                 });
    EXPECT_EQ (bad, 0);

    // Mix at 0 sent through the queue: once it has reached the plug-in (and its short glide has
    // ended), the plug-in gives the input back, sample for sample.
    mix->setValueNotifyingHost (0.0f);
    dial->setValueNotifyingHost (0.3f);
    EXPECT_EQ (HostedPlugIn::processInput (*instance, 44100.0, 512, 44100), 0);

    juce::AudioBuffer<float> block (2, 512), input (2, 512);
    juce::MidiBuffer midi;
    HostedPlugIn::fillWithInput (input, 44100.0, 0);
    block.makeCopyOf (input);
    instance->processBlock (block, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (block.getSample (c, i), input.getSample (c, i), 1.0e-6f) << "channel " << c << ", sample " << i;

    // And the plug-in's own state holds the values the queue carried.
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    auto other = HostedPlugIn::load();
    ASSERT_NE (other, nullptr);
    other->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (BundleHost::findParameter (*other, "dial")->getCurrentValueAsText(), dial->getCurrentValueAsText());
    EXPECT_EQ (BundleHost::findParameter (*other, "mix")->getValue(), 0.0f);
    instance->releaseResources();
}
