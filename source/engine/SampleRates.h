#pragma once

/** The sample rates the plug-in is made for and its tools take: 8 kHz to 768 kHz. At the low
    end the band-pass's highest cutoff (3.2 kHz) stays below half the rate; outside them a
    host's rate is broken, or a file's header lies. */
namespace SampleRates
{
    constexpr double lowest = 8000.0;
    constexpr double highest = 768000.0;
} // namespace SampleRates
