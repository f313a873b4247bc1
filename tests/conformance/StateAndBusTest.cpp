// What a host saves and how it wires the plug-in: state saved and restored equal, and the bus
// layouts listed, enabled and disabled, with the default restored.
#include "HostedPlugIn.h"

#include <gtest/gtest.h>

TEST (State, savedAndRestoredEqualForRandomValues)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    HostedPlugIn::prepare (*instance, 44100.0, 256);
    juce::Random random (5);

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE (round);

        for (auto* parameter : HostedPlugIn::ownParameters (*instance))
            parameter->setValue (random.nextFloat());

        HostedPlugIn::processInput (*instance, 44100.0, 256, 256);
        const auto saved = HostedPlugIn::texts (*instance);
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u);

        // Everything moved away, then the saved state restored: every value as it was, and the
        // state saved again the same.
        for (auto* parameter : HostedPlugIn::ownParameters (*instance))
            parameter->setValue (1.0f - parameter->getValue());

        HostedPlugIn::processInput (*instance, 44100.0, 256, 256);
        EXPECT_NE (HostedPlugIn::texts (*instance), saved);
        instance->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (HostedPlugIn::texts (*instance), saved);

        juce::MemoryBlock again;
        instance->getStateInformation (again);
        EXPECT_EQ (again, state);
    }

    instance->releaseResources();
}

TEST (Buses, areListedEnabledAndDisabledAndTheDefaultLayoutComesBack)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    const auto defaultLayout = instance->getBusesLayout();

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);

    for (const auto isInput : { true, false })
    {
        auto* bus = instance->getBus (isInput, 0);
        ASSERT_NE (bus, nullptr);
        SCOPED_TRACE (bus->getName().toStdString());
        EXPECT_TRUE (bus->getName().isNotEmpty());
        EXPECT_TRUE (bus->isMain());
        EXPECT_TRUE (bus->isEnabled());
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isLayoutSupported (juce::AudioChannelSet::stereo()));
        EXPECT_TRUE (bus->isLayoutSupported (juce::AudioChannelSet::mono()));

        // A main bus turned off and on again, as a host's routing dialog may: whatever the
        // plug-in answers, turning it back on works.
        bus->enable (false);
        EXPECT_TRUE (bus->enable (true));
        EXPECT_TRUE (bus->isEnabled());
    }

    // Mono through, then the default layout back and stereo processed.
    ASSERT_TRUE (instance->setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 1);
    EXPECT_FALSE (instance->setBusesLayout ({ { juce::AudioChannelSet::create5point1() }, { juce::AudioChannelSet::create5point1() } }));
    instance->disableNonMainBuses();
    ASSERT_TRUE (instance->setBusesLayout (defaultLayout));
    EXPECT_EQ (instance->getBusesLayout(), defaultLayout);

    HostedPlugIn::prepare (*instance, 44100.0, 512);
    EXPECT_EQ (HostedPlugIn::processInput (*instance, 44100.0, 512, 22050), 0);
    instance->releaseResources();
}
