#pragma once

#include <atomic>

/** What the engine publishes once per block for the radio display: the dial in use, the station
    received (-1 for none) and its strength. Written by the audio thread, loaded by any other. */
struct EngineReadouts
{
    std::atomic<float> currentDial { 0.5f };
    std::atomic<int> currentStation { -1 };
    std::atomic<float> signalStrength { 0.0f };

    void publish (float dial, int station, float strength) noexcept
    {
        currentDial.store (dial);
        currentStation.store (station);
        signalStrength.store (strength);
    }
};
