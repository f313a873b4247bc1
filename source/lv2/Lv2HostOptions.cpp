/*
 * Reads the block lengths and the UI scale that a host offers through its LV2 features, accepting
 * numbers of either width typed as float, double, int or long. The constructor maps the three
 * option keys through the host's URID map, walks the option array up to its terminator and keeps
 * only instance-context entries. Each value goes through numberIn and then a range check that
 * drops anything unusable. blockSizeToPrepare then picks a block size from whatever survived.
 */
#include "lv2/Lv2HostOptions.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr int defaultBlockSize = 4096;
    constexpr int largestPreparedBlock = 8192;
    constexpr int smallestPreparedBlock = 16;

    /** A block length as an int, when it is a positive whole number an int can hold. */
    std::optional<int> blockLengthFrom (std::optional<double> number) noexcept
    {
        // Rejects a missing value, NaN, anything below 1 and anything above a billion, so the int
        // cast cannot overflow; 512.7 becomes 512.
        if (! number || ! (*number >= 1.0) || *number > 1.0e9)
            return {};

        return (int) *number;
    }

    /** A number of one width, read with memcpy: the value may sit at any alignment. */
    template <typename Floating, typename Integer>
    std::optional<double> valueAt (const void* data, bool isFloating) noexcept
    {
        static_assert (sizeof (Floating) == sizeof (Integer));

        // Non-finite floats count as absent; integer values convert to double as they are.
        if (isFloating)
        {
            Floating value;
            std::memcpy (&value, data, sizeof (value));
            return std::isfinite (value) ? std::optional<double> ((double) value) : std::nullopt;
        }

        Integer value;
        std::memcpy (&value, data, sizeof (value));
        return (double) value;
    }

    std::optional<float> scaleFrom (std::optional<double> number) noexcept
    {
        // NaN and scales outside 0.25 to 8 count as absent.
        if (! number || ! (*number >= 0.25) || *number > 8.0)
            return {};

        return (float) *number;
    }
} // namespace

Lv2HostOptions::Lv2HostOptions (const LV2_Feature* const* features)
{
    map = static_cast<const LV2_URID_Map*> (lv2_features_data (features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*> (lv2_features_data (features, LV2_OPTIONS__options));

    // Without the map no key can be recognised.
    if (map == nullptr || map->map == nullptr || options == nullptr)
        return;

    const auto maxKey = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    const auto nominalKey = map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength);
    const auto scaleKey = map->map (map->handle, LV2_UI__scaleFactor);

    // The array ends at the entry whose key is 0 and whose value is null.
    for (const auto* option = options; option->key != 0 || option->value != nullptr; ++option)
    {
        if (option->context != LV2_OPTIONS_INSTANCE)
            continue;

        if (option->key == maxKey)
            maxBlockLength = blockLengthFrom (numberIn (*option, *map));
        else if (option->key == nominalKey)
            nominalBlockLength = blockLengthFrom (numberIn (*option, *map));
        else if (option->key == scaleKey)
            scaleFactor = scaleFrom (numberIn (*option, *map));
    }
}

int Lv2HostOptions::blockSizeToPrepare() const noexcept
{
    // A host promising a maximum of 20000 gets 8192. One giving only a nominal 64 gets 64, and one
    // giving neither gets 4096.
    const auto promised = maxBlockLength.value_or (nominalBlockLength.value_or (defaultBlockSize));
    return std::clamp (promised, smallestPreparedBlock, largestPreparedBlock);
}

std::optional<double> Lv2HostOptions::numberIn (const LV2_Options_Option& option, const LV2_URID_Map& map) noexcept
{
    if (option.value == nullptr)
        return {};

    // Each comparison maps the type URI again through the host's map.
    const auto isType = [&] (const char* uri) { return option.type == map.map (map.handle, uri); };
    const auto isFloating = isType (LV2_ATOM__Float) || isType (LV2_ATOM__Double);
    const auto isInteger = isType (LV2_ATOM__Int) || isType (LV2_ATOM__Long);

    if (! isFloating && ! isInteger)
        return {};

    // The width is the value's own size, whatever its type says: Audacity 3.2 passes 8 bytes
    // under atom:Int.
    if (option.size == 4)
        return valueAt<float, int32_t> (option.value, isFloating);

    if (option.size == 8)
        return valueAt<double, int64_t> (option.value, isFloating);

    // A value of any other width is unreadable.
    return {};
}
