// The bundle as a host first meets it: opened cold and warm, described, its programs listed.
#include "BundleHost.h"
#include "HostedPlugIn.h"

#include <gtest/gtest.h>

#include <iostream>

TEST (Opening, theBundleOpensColdThenWarmAndManyInstancesLiveAtOnce)
{
    // Cold: the module's first load in this process; warm: while another instance holds it.
    double milliseconds[2] {};

    for (auto& time : milliseconds)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto instance = HostedPlugIn::load();
        time = juce::Time::getMillisecondCounterHiRes() - start;
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (instance->getName(), "Ombrel Korrin Scanner");
    }

    std::cout << "opened cold in " << milliseconds[0] << " ms, warm in " << milliseconds[1] << " ms\n";

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < 8; ++i)
    {
        instances.push_back (HostedPlugIn::load());
        ASSERT_NE (instances.back(), nullptr);
        HostedPlugIn::prepare (*instances.back(), 48000.0, 256);
    }

    for (auto& instance : instances)
        EXPECT_EQ (HostedPlugIn::processInput (*instance, 48000.0, 256, 4800), 0);

    instances.clear();
    EXPECT_NE (HostedPlugIn::load(), nullptr) << "the bundle opens again once every instance is gone";
}

TEST (Opening, theInfoAndTheSingleProgramAreWhatAHostLists)
{
    auto instance = HostedPlugIn::load();
    ASSERT_NE (instance, nullptr);
    const auto description = instance->getPluginDescription();

    EXPECT_EQ (description.name, "Ombrel Korrin Scanner");
    EXPECT_EQ (description.manufacturerName, "Halvessa");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_GE (instance->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (instance->hasEditor());

    // At most one program, unnamed by design (the framework's hosting lists none); choosing
    // what is listed is allowed and changes no value.
    ASSERT_LE (instance->getNumPrograms(), 1);
    const auto before = HostedPlugIn::texts (*instance);

    for (int program = 0; program < instance->getNumPrograms(); ++program)
    {
        EXPECT_TRUE (instance->getProgramName (program).isEmpty());
        instance->setCurrentProgram (program);
        EXPECT_EQ (instance->getCurrentProgram(), program);
        EXPECT_EQ (HostedPlugIn::texts (*instance), before);
    }
}
