/*
 * Builds automation lanes from user text and plays them back over a render. addLane splits
 * "seconds:value" pairs, requires strictly rising times, converts each value through the
 * parameter's own checked text conversion and allows one lane per parameter. applyAt evaluates
 * each lane with valueAt (linear between points, held at the ends) and sends a value only when it
 * differs from the one that lane last sent.
 */
#include "Automation.h"

#include "BundleHost.h"

#include <cmath>

bool Automation::addLane (juce::AudioPluginInstance& instance, const juce::String& name, const juce::String& points, juce::String& error)
{
    auto* parameter = BundleHost::findOrExplain (instance, name, error);

    if (parameter == nullptr)
        return false;

    // Wraps each failure with the lane name and the expected format, and returns false so each
    // check can return it directly.
    const auto explain = [&] (const juce::String& what)
    {
        error = "--automate " + name + ": " + what + " (give seconds:value pairs, e.g. " + name + "=0:0.1,10:0.9)";
        return false;
    };

    Lane lane;
    lane.parameter = parameter;

    for (const auto& pair : juce::StringArray::fromTokens (points, ",", ""))
    {
        if (! pair.containsChar (':'))
            return explain ("\"" + pair + "\" is not seconds:value");

        const auto timeText = pair.upToFirstOccurrenceOf (":", false, false).trim();
        const auto time = timeText.getDoubleValue();

        // Only digits and dots are allowed, so "-1" or "+2" are refused as times.
        if (timeText.isEmpty() || ! timeText.containsOnly ("0123456789.") || ! std::isfinite (time))
            return explain ("\"" + timeText + "\" is not a time in seconds");

        // Times must strictly rise, so "0:0.1,0:0.5" fails (0 <= 0); this keeps the division in
        // valueAt away from zero.
        if (! lane.points.empty() && time <= lane.points.back().seconds)
            return explain ("the times must rise, but " + timeText + " follows " + juce::String (lane.points.back().seconds));

        auto value = 0.0f;

        // valueFromText has already written its message into error, and explain wraps it; the new
        // text is built before error is overwritten.
        if (! BundleHost::valueFromText (*parameter, name, pair.fromFirstOccurrenceOf (":", false, false), value, error))
            return explain (error);

        lane.points.push_back ({ time, value });
    }

    if (lane.points.empty())
        return explain ("no points");

    // One lane per parameter, checked only after all points have parsed.
    for (const auto& other : lanes)
        if (other.parameter == parameter)
            return explain ("that parameter already has a lane");

    lanes.push_back (std::move (lane));
    return true;
}

// Needs at least one point, which addLane guarantees. With points (0, 0.1) and (10, 0.9), time 5
// gives along 0.5 and value 0.5. Time 10 is not below 10, so the loop ends and the last value,
// 0.9, is returned.
float Automation::valueAt (const std::vector<Point>& points, double seconds) noexcept
{
    if (seconds <= points.front().seconds)
        return points.front().value;

    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& from = points[i - 1];
        const auto& to = points[i];

        if (seconds < to.seconds)
        {
            const auto along = (seconds - from.seconds) / (to.seconds - from.seconds);
            return from.value + (float) along * (to.value - from.value);
        }
    }

    return points.back().value;
}

void Automation::applyAt (double seconds)
{
    for (auto& lane : lanes)
    {
        const auto value = valueAt (lane.points, seconds);

        // lastSent starts at -1 and every lane value lies in 0..1, so the first applyAt always
        // sends; after that, only an exact change is sent.
        if (! std::equal_to<float>() (value, lane.lastSent))
        {
            lane.parameter->setValueNotifyingHost (value);
            lane.lastSent = value;
        }
    }
}
