#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <ostream>
#include <string>
#include <vector>

/** A minimal LV2 host for tests: loads the built module, maps URIDs and builds the feature
    and option lists real hosts pass, each in its own layout. */
class Lv2ProbeHost
{
public:
    explicit Lv2ProbeHost (const std::string& bundle);
    ~Lv2ProbeHost();

    bool isLoaded() const noexcept { return plugin != nullptr; }
    std::string loadError;

    const LV2_Descriptor* plugin = nullptr;
    const LV2UI_Descriptor* ui = nullptr;

    LV2_URID map (const char* uri);

    /** The option layouts hosts really pass. */
    enum class Layout
    {
        fourByteIntegers,  // jalv: atom:Int, 4 bytes, max and min block length
        eightByteIntegers, // Audacity 3.2: atom:Int typed, 8-byte values, plus nominalBlockLength
        longsAndFloats,    // atom:Long for the maximum, atom:Float for the nominal length
        noBlockLengths,    // options, but none about block lengths
        mapOnly,           // urid:map and nothing else
        noFeaturesAtAll    // a null feature list
    };

    /** The layout's name, for test names ("eightByteIntegersAsAudacity"). */
    static std::string nameOf (Layout layout);

    /** The feature list for a layout, with maxBlockLength as given; valid until the next call. */
    const LV2_Feature* const* features (Layout layout, int maxBlockLength = 512);

    LV2_URID_Map uridMap;

private:
    void* library = nullptr;
    std::vector<std::string> uris;
    std::deque<std::vector<char>> optionValues;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, optionsFeature {};
    std::vector<const LV2_Feature*> featureList;
};

/** How GoogleTest prints a layout, and so how CTest names each case. */
inline void PrintTo (Lv2ProbeHost::Layout layout, std::ostream* stream)
{
    *stream << Lv2ProbeHost::nameOf (layout);
}
