/*
 * Holds the six stations' dial positions and recordings, and turns a dial value into reception.
 * Strength falls linearly inside the lock window, the strongest station is found across the table,
 * and a faint bleed gain applies in the ring just outside each lock window. Two functions map
 * between the dial and the MHz shown on the display.
 */
#include "engine/StationTable.h"

#include <cmath>

const std::array<StationInfo, numStations> stationTable { {
    { 0.08f, "NUMBERS", "station_creepy.wav" },
    { 0.22f, "MORSE", "station_morse.wav" },
    { 0.40f, "SWEDISH", "station_voice.wav" },
    { 0.58f, "POACHER", "station_poacher.wav" },
    { 0.75f, "GONG", "station_gong.wav" },
    { 0.90f, "MILITARY", "station_military.wav" },
} };

float megahertzOfDial (float dial) noexcept
{
    return 22.0f * dial + 88.0f;
}

double dialOfMegahertz (double megahertz) noexcept
{
    return (megahertz - 88.0) / 22.0;
}

static float distanceTo (float x, int k) noexcept
{
    return std::abs (x - stationTable[(size_t) k].position);
}

// Strength falls linearly from 1 on the station to 0 at lockWindow. A dial value 0.0175 away, half
// of 0.035, gets 0.5.
float stationStrength (float x, int k) noexcept
{
    const auto d = distanceTo (x, k);

    if (d > Tuning::lockWindow)
        return 0.0f;

    return 1.0f - d / Tuning::lockWindow;
}

StationReception findStrongestStation (float x) noexcept
{
    StationReception best;

    // Because the test is strictly greater, a tie keeps the earlier station.
    for (int k = 0; k < numStations; ++k)
    {
        const auto strength = stationStrength (x, k);

        if (strength > best.strength)
        {
            best.strength = strength;
            best.index = k;
        }
    }

    return best;
}

// A station bleeds only strictly between the two windows, so bleed never overlaps a lock. At
// distance 0.05 the gain is (0.1 - 0.05) / 0.065 * 0.08, about 0.0615.
bool stationBleedGain (float x, int k, float& gain) noexcept
{
    const auto d = distanceTo (x, k);

    if (! (d < Tuning::bleedWindow && d > Tuning::lockWindow))
        return false;

    // Subtract, divide, multiply: the order fixes the single-precision result.
    gain = (Tuning::bleedWindow - d) / Tuning::bleedRamp * Tuning::maxBleedGain;
    return true;
}
