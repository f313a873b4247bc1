#pragma once

/** IDs of the seven host-automatable parameters; hosts store automation and state under them. */
namespace ParameterIds
{
    inline constexpr const char* dial = "dial";
    inline constexpr const char* staticAmt = "staticAmt";
    inline constexpr const char* signal = "signal";
    inline constexpr const char* lofi = "lofi";
    inline constexpr const char* autoScan = "autoScan";
    inline constexpr const char* scanRate = "scanRate";
    inline constexpr const char* mix = "mix";
} // namespace ParameterIds
