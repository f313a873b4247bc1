// The two entry points an LV2 host looks up in the module: the plug-in and its UI.

#include "lv2/Lv2HostOptions.h"
#include "lv2/ScannerLv2Instance.h"
#include "lv2/ScannerLv2Ui.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>

namespace
{
    // The handle is the instance pointer that instantiate returned; it is cast back without a
    // check.
    ScannerLv2Instance& instanceOf (LV2_Handle handle)
    {
        return *static_cast<ScannerLv2Instance*> (handle);
    }

    ScannerLv2Ui& uiOf (LV2UI_Handle handle)
    {
        return *static_cast<ScannerLv2Ui*> (handle);
    }

    // A null handle tells the host that instantiation failed. That happens when any exception
    // escapes, and also when create refuses a sample rate outside the supported range, because
    // releasing an empty pointer yields null.
    LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
    {
        try
        {
            return ScannerLv2Instance::create (sampleRate, features).release();
        }
        catch (...)
        {
            return nullptr;
        }
    }

    LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                                const LV2_Feature* const*)
    {
        return instanceOf (handle).saveState (store, state);
    }

    LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                                   const LV2_Feature* const*)
    {
        return instanceOf (handle).restoreState (retrieve, state);
    }

    // Only the state interface is offered; every other extension URI gets null.
    const void* pluginExtensionData (const char* uri)
    {
        static const LV2_State_Interface stateInterface { saveState, restoreState };
        return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr;
    }

    // The run-time callbacks forward to the instance in descriptor order: connect_port, activate,
    // run, an empty deactivate, and cleanup, which deletes the object that instantiate allocated.
    const LV2_Descriptor pluginDescriptor {
        SCANNER_LV2_URI,
        instantiate,
        [] (LV2_Handle handle, uint32_t port, void* data) { instanceOf (handle).connectPort (port, data); },
        [] (LV2_Handle handle) { instanceOf (handle).activate(); },
        [] (LV2_Handle handle, uint32_t numSamples) { instanceOf (handle).run (numSamples); },
        [] (LV2_Handle) {},
        [] (LV2_Handle handle) { delete &instanceOf (handle); },
        pluginExtensionData,
    };

    // The UI reaches the running instance directly through the instance-access feature and embeds
    // itself in the host's parent window. Without either of these, or without a place to return
    // the widget, it declines. Resize and touch are optional and may stay null.
    LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
                                LV2UI_Widget* widget, const LV2_Feature* const* features)
    {
        auto* instance = static_cast<ScannerLv2Instance*> (const_cast<void*> (lv2_features_data (features, LV2_INSTANCE_ACCESS_URI)));
        auto* parent = const_cast<void*> (lv2_features_data (features, LV2_UI__parent));

        if (instance == nullptr || parent == nullptr || widget == nullptr)
            return nullptr;

        ScannerLv2Ui::HostCalls host;
        host.write = write;
        host.controller = controller;
        host.resize = static_cast<const LV2UI_Resize*> (lv2_features_data (features, LV2_UI__resize));
        host.touch = static_cast<const LV2UI_Touch*> (lv2_features_data (features, LV2_UI__touch));

        try
        {
            const Lv2HostOptions options (features);
            // The scale is 1 when the host gives none, or gives one outside 0.25 to 8.
            auto* ui = new ScannerLv2Ui (*instance, parent, host, options.scaleFactor.value_or (1.0f));
            *widget = ui->getWindowHandle();
            return ui;
        }
        catch (...)
        {
            return nullptr;
        }
    }

    // Each host idle call also drains the UI's pending work. Returning 0 tells the host the UI
    // stays open.
    int idle (LV2UI_Handle handle)
    {
        uiOf (handle).idle();
        return 0;
    }

    int resizeByHost (LV2UI_Feature_Handle handle, int width, int height)
    {
        uiOf (handle).resizeByHost (width, height);
        return 0;
    }

    // Nothing is reported back to the host. The options interface exists so the host can push a
    // new scale.
    uint32_t getOptions (LV2_Handle, LV2_Options_Option*)
    {
        return LV2_OPTIONS_SUCCESS;
    }

    uint32_t setOptions (LV2_Handle handle, const LV2_Options_Option* options)
    {
        // Wraps the host's option array as the only entry of a null-terminated feature list, the
        // shape that Lv2HostOptions reads.
        const LV2_Feature feature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
        const LV2_Feature* const features[] { &feature, nullptr };

        // Without a map the keys cannot be read; the scale stays as it is.
        if (const auto scale = Lv2HostOptions (features).scaleFactor)
            uiOf (handle).setScale (*scale);

        return LV2_OPTIONS_SUCCESS;
    }

    // The UI offers idle calls, host-driven resizing and option updates; any other URI gets null.
    const void* uiExtensionData (const char* uri)
    {
        static const LV2UI_Idle_Interface idleInterface { idle };
        // The handle field is left null. A host calling this interface through extension data
        // passes the UI's own handle, and resizeByHost reads that handle as the UI.
        static const LV2UI_Resize resizeInterface { nullptr, resizeByHost };
        static const LV2_Options_Interface optionsInterface { getOptions, setOptions };

        if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
            return &idleInterface;

        if (std::strcmp (uri, LV2_UI__resize) == 0)
            return &resizeInterface;

        if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
            return &optionsInterface;

        return nullptr;
    }

    // cleanup deletes the UI that instantiateUi created, and port_event forwards each port update
    // from the host to it.
    const LV2UI_Descriptor uiDescriptor {
        SCANNER_LV2_UI_URI,
        instantiateUi,
        [] (LV2UI_Handle handle) { delete &uiOf (handle); },
        [] (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
        { uiOf (handle).portEvent (port, size, format, buffer); },
        uiExtensionData,
    };
} // namespace

// There is one plug-in and one UI, both at index 0; any other index returns null, which ends the
// host's enumeration.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &pluginDescriptor : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &uiDescriptor : nullptr;
}
