// The options a host passes, read however it types them.

#include "lv2/Lv2HostOptions.h"
#include "Lv2ProbeHost.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <cstdint>

TEST (Lv2HostOptions, readsTheBlockLengthsOfEveryLayoutHostsPass)
{
    Lv2ProbeHost host (SCANNER_LV2_BUNDLE);
    using Layout = Lv2ProbeHost::Layout;
    // Each row gives a layout, the promised length, the expected max and nominal lengths, and the
    // expected prepare size. With no max read, 4096 is prepared. A promise of 1 << 20 is read in
    // full, but only 8192 is prepared. A promise of 4 gives 16, and -5 is not taken as a max at
    // all.
    const struct
    {
        Layout layout;
        int promised;
        std::optional<int> max, nominal;
        int prepared;
    } cases[] = {
        { Layout::fourByteIntegers, 512, 512, std::nullopt, 512 },
        { Layout::eightByteIntegers, 777, 777, 777, 777 },
        { Layout::longsAndFloats, 300, 300, 300, 300 },
        { Layout::noBlockLengths, 512, std::nullopt, std::nullopt, 4096 },
        { Layout::mapOnly, 512, std::nullopt, std::nullopt, 4096 },
        { Layout::noFeaturesAtAll, 512, std::nullopt, std::nullopt, 4096 },
        { Layout::eightByteIntegers, 1 << 20, 1 << 20, 1 << 20, 8192 },
        { Layout::fourByteIntegers, 4, 4, std::nullopt, 16 },
        { Layout::fourByteIntegers, -5, std::nullopt, std::nullopt, 4096 },
    };

    for (const auto& c : cases)
    {
        // The layout is printed as its int, so a failure names the row it came from.
        SCOPED_TRACE (testing::Message() << "layout " << (int) c.layout << ", promised " << c.promised);
        // features() rebuilds its arrays on every call, so the options are read here before the
        // next row asks for new ones.
        const Lv2HostOptions options (host.features (c.layout, c.promised));
        EXPECT_EQ (options.maxBlockLength, c.max);
        EXPECT_EQ (options.nominalBlockLength, c.nominal);
        EXPECT_EQ (options.blockSizeToPrepare(), c.prepared);
    }
}

TEST (Lv2HostOptions, readsTheUisScaleFactorAndIgnoresOneOutOfReason)
{
    Lv2ProbeHost host (SCANNER_LV2_BUNDLE);

    for (const auto& [given, expected] :
         { std::pair<float, std::optional<float>> { 2.0f, 2.0f }, { 1.25f, 1.25f }, { 0.0f, std::nullopt }, { 1000.0f, std::nullopt } })
    {
        SCOPED_TRACE (given);
        // One option plus the zero-key, null-value entry that ends the list, so the scale factor
        // is the only option given. The rows expect 0 and 1000 to be dropped.
        const LV2_Options_Option options[] { { LV2_OPTIONS_INSTANCE, 0, host.map (LV2_UI__scaleFactor), sizeof (float),
                                               host.map (LV2_ATOM__Float), &given },
                                             { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        const LV2_Feature map { LV2_URID__map, &host.uridMap }, list { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
        const LV2_Feature* const features[] { &map, &list, nullptr };
        EXPECT_EQ (Lv2HostOptions (features).scaleFactor, expected);
    }
}
