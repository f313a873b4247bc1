#pragma once

#include <lv2/core/lv2.h>

// The LV2 headers' C (NULL for null pointers) is not the project's C++.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#include <lv2/core/lv2_util.h>
#pragma GCC diagnostic pop
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <optional>

/** What a host tells an instance or a UI through its features: the block lengths it promises,
    the UI's scale factor and the URID map. Hosts disagree on how they type numbers (jalv passes 4-byte integers, Audacity 3.2
    8-byte values typed as atom:Int, others longs or floats); every one of them is read, and
    a missing or unreadable option is simply absent. */
class Lv2HostOptions
{
public:
    explicit Lv2HostOptions (const LV2_Feature* const* features);

    std::optional<int> maxBlockLength, nominalBlockLength;
    std::optional<float> scaleFactor;
    const LV2_URID_Map* map = nullptr;

    /** The block size to prepare for: the largest the host promises, else its usual one, else
        4096; at most 8192 (longer runs are processed in pieces) and at least 16. */
    int blockSizeToPrepare() const noexcept;

    /** An option's value as a number whatever its width and type; empty for anything else. */
    static std::optional<double> numberIn (const LV2_Options_Option& option, const LV2_URID_Map& map) noexcept;
};
