#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Parameter moves over a render, as a DAW's automation lanes: for each parameter a list of
    (seconds, value) points, linear between them and held before the first and after the last.
    The renderer sends the lanes' values to the plug-in at block boundaries, as a host does. */
class Automation
{
public:
    /** Adds a lane from a user's "T1:V1,T2:V2,..." (seconds:value, times rising, values as
        --set takes them) for the parameter `name` of the instance; false and a message that
        names the lane and what was wrong. */
    bool addLane (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& points, juce::String& error);

    /** Sends every lane's value at `seconds` to the plug-in, where it differs from the last one sent. */
    void applyAt (double seconds);

    bool isEmpty() const noexcept { return lanes.empty(); }

    /** One lane's normalised value at `seconds`. */
    struct Point
    {
        double seconds;
        float value;
    };
    static float valueAt (const std::vector<Point>& points, double seconds) noexcept;

private:
    struct Lane
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        std::vector<Point> points;
        float lastSent = -1.0f;
    };

    std::vector<Lane> lanes;
};
