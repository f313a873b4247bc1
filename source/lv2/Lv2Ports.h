#pragma once

#include "engine/ParameterTable.h"

#include <cstdint>

/** The LV2 build's ports, by index: what its Turtle files declare and what an instance
    connects. The controls follow the parameter table, in its order. */
struct Lv2Ports
{
    static constexpr uint32_t audioInLeft = 0;
    static constexpr uint32_t audioInRight = 1;
    static constexpr uint32_t audioOutLeft = 2;
    static constexpr uint32_t audioOutRight = 3;

    static constexpr uint32_t firstControl = 4;
    static constexpr uint32_t numControls = ParameterTable::numParameters;

    // Readouts a host shows as meters: the dial auto-scan has turned to, the station received
    // (0 for none, 1 to 6 in band order) and how strongly it comes in.
    static constexpr uint32_t dialInUse = firstControl + numControls;
    static constexpr uint32_t receivedStation = dialInUse + 1;
    static constexpr uint32_t signalStrength = dialInUse + 2;

    static constexpr uint32_t numPorts = signalStrength + 1;

    static constexpr bool isControl (uint32_t port) noexcept { return port >= firstControl && port < firstControl + numControls; }
};
