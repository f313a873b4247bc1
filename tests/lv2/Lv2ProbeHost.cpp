/*
 * Acts as a minimal LV2 host for tests. The constructor opens the bundle's shared library and
 * takes descriptor 0 of the plug-in and of the UI, keeping the reason if loading fails. map hands
 * out URIDs from a growing list of URIs. features builds a feature array in one of several option
 * layouts. The array lives in the host's members and is rebuilt on each features call, so a
 * returned array is good only until the next call.
 */
#include "Lv2ProbeHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <cstdint>
#include <cstring>
#include <dlfcn.h>

namespace
{
    // The option value's bytes as a host stores them: bytesOf<int64_t> (1) gives eight bytes and
    // bytesOf<int32_t> (1) four, and the option's size field carries that length.
    template <typename Value>
    std::vector<char> bytesOf (Value value)
    {
        std::vector<char> bytes (sizeof (Value));
        std::memcpy (bytes.data(), &value, sizeof (Value));
        return bytes;
    }
} // namespace

Lv2ProbeHost::Lv2ProbeHost (const std::string& bundle)
{
    // The map's handle is this object. The non-capturing lambda converts to the C function pointer
    // LV2 expects and forwards to map.
    uridMap.handle = this;
    uridMap.map = [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<Lv2ProbeHost*> (handle)->map (uri); };

    // RTLD_NOW resolves every symbol at load, so an unresolved one shows up here in dlerror rather
    // than at a later call.
    library = dlopen ((bundle + "/libOmbrel Korrin Scanner.so").c_str(), RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        loadError = dlerror();
        return;
    }

    using PluginEntry = const LV2_Descriptor* (*) (uint32_t);
    using UiEntry = const LV2UI_Descriptor* (*) (uint32_t);

    if (auto* entry = reinterpret_cast<PluginEntry> (dlsym (library, "lv2_descriptor")))
        plugin = entry (0);

    // A missing UI entry is not a load error; the tests check ui on its own.
    if (auto* entry = reinterpret_cast<UiEntry> (dlsym (library, "lv2ui_descriptor")))
        ui = entry (0);

    if (plugin == nullptr)
        loadError = "the module gives no plug-in";
}

Lv2ProbeHost::~Lv2ProbeHost()
{
    // The module stays loaded: the framework inside it keeps threads and singletons for the
    // process's lifetime, as it does in a real host.
}

LV2_URID Lv2ProbeHost::map (const char* uri)
{
    // A linear search. URIDs are the index plus one, so none is 0: the first URI mapped gets 1, a
    // new second one gets 2, and the first again gives 1.
    for (size_t k = 0; k < uris.size(); ++k)
        if (uris[k] == uri)
            return (LV2_URID) (k + 1);

    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

std::string Lv2ProbeHost::nameOf (Layout layout)
{
    switch (layout)
    {
        case Layout::fourByteIntegers:
            return "fourByteIntegersAsJalv";
        case Layout::eightByteIntegers:
            return "eightByteIntegersAsAudacity";
        case Layout::longsAndFloats:
            return "longsAndFloats";
        case Layout::noBlockLengths:
            return "noBlockLengths";
        case Layout::mapOnly:
            return "mapOnly";
        case Layout::noFeaturesAtAll:
            return "noFeaturesAtAll";
    }

    // Reached only for a value outside the named layouts.
    return "unknown";
}

const LV2_Feature* const* Lv2ProbeHost::features (Layout layout, int maxBlockLength)
{
    // options and featureList are cleared, but optionValues keeps growing. Each option points at
    // the heap buffer of a vector inside it, and that buffer stays put when the outer vector
    // reallocates and moves its elements.
    options.clear();
    featureList.clear();

    // This layout gives null, not an empty list.
    if (layout == Layout::noFeaturesAtAll)
        return nullptr;

    const auto add = [this] (const char* key, const char* type, std::vector<char> value)
    {
        optionValues.push_back (std::move (value));
        options.push_back (
            { LV2_OPTIONS_INSTANCE, 0, map (key), (uint32_t) optionValues.back().size(), map (type), optionValues.back().data() });
    };

    switch (layout)
    {
        case Layout::fourByteIntegers:
            add (LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, bytesOf<int32_t> (1));
            add (LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, bytesOf<int32_t> (maxBlockLength));
            break;
        case Layout::eightByteIntegers:
            add (LV2_BUF_SIZE__minBlockLength, LV2_ATOM__Int, bytesOf<int64_t> (1));
            add (LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Int, bytesOf<int64_t> (maxBlockLength));
            add (LV2_BUF_SIZE__nominalBlockLength, LV2_ATOM__Int, bytesOf<int64_t> (maxBlockLength));
            add (LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, bytesOf<int64_t> (8192));
            break;
        case Layout::longsAndFloats:
            add (LV2_BUF_SIZE__maxBlockLength, LV2_ATOM__Long, bytesOf<int64_t> (maxBlockLength));
            add (LV2_BUF_SIZE__nominalBlockLength, LV2_ATOM__Float, bytesOf<float> ((float) maxBlockLength));
            break;
        case Layout::noBlockLengths:
            add (LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, bytesOf<int32_t> (8192));
            break;
        case Layout::mapOnly:
        case Layout::noFeaturesAtAll:
            break;
    }

    // The entry with key 0 and a null value ends the options list.
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
    mapFeature = { LV2_URID__map, &uridMap };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    featureList.push_back (&mapFeature);

    // mapOnly passes the map alone, with no options feature.
    if (layout != Layout::mapOnly)
        featureList.push_back (&optionsFeature);

    featureList.push_back (nullptr);
    return featureList.data();
}
