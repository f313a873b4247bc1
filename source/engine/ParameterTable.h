#pragma once

#include <array>
#include <cstddef>
#include <string_view>

/** The plug-in's parameters, a row each. The processor's layout, the engine's defaults, the
    editor's bindings, the LV2 ports and Turtle files and the preset files all read this table:
    a new parameter is one row here (with its name in Index) and the engine's use of it. The
    order is the hosts' (VST3 parameter indices, LV2 control ports): a new row goes at the end,
    and no ID ever changes (saved projects, presets and automation are stored under them). */
class ParameterTable
{
public:
    enum Index : size_t
    {
        dial,
        staticAmt,
        signalAmt, // not "signal": that is the C library's function
        lofi,
        autoScan,
        scanRate,
        mix,
        numParameters
    };

    struct Row
    {
        const char* id;   // what hosts store state and automation under
        const char* name; // what hosts list
        float minimum, maximum, step, defaultValue;
        bool isToggle;         // on or off (a host's switch, LV2's toggled port), else continuous
        const char* unit;      // after the value in the editor; "%" is LV2's units:pc
        int decimals;          // the value as text (the step's, as hosts show it), in preset files too
        bool automatable;      // hosts may record and play back its changes
        const char* lv2Symbol; // the LV2 control port's symbol
    };

    static constexpr std::array<Row, numParameters> rows { {
        { "dial", "Dial", 0.0f, 1.0f, 0.001f, 0.5f, false, "", 3, true, "dial" },
        { "staticAmt", "Static", 0.0f, 100.0f, 0.1f, 40.0f, false, "%", 1, true, "staticAmt" },
        { "signal", "Signal", 0.0f, 100.0f, 0.1f, 60.0f, false, "%", 1, true, "signal" },
        { "lofi", "Lo-Fi", 0.0f, 100.0f, 0.1f, 50.0f, false, "%", 1, true, "lofi" },
        { "autoScan", "Auto Scan", 0.0f, 1.0f, 1.0f, 0.0f, true, "", 0, true, "autoScan" },
        { "scanRate", "Scan Rate", 0.0f, 100.0f, 0.1f, 30.0f, false, "%", 1, true, "scanRate" },
        { "mix", "Mix", 0.0f, 100.0f, 0.1f, 100.0f, false, "%", 1, true, "mix" },
    } };

    static constexpr const Row& row (Index index) noexcept { return rows[index]; }

    static constexpr const char* idOf (Index index) noexcept { return rows[index].id; }

    /** The parameter of that ID, or numParameters when none has it. */
    static constexpr Index indexOf (std::string_view id) noexcept
    {
        for (size_t k = 0; k < numParameters; ++k)
            if (id == rows[k].id)
                return static_cast<Index> (k);

        return numParameters;
    }

    /** Every parameter at its default, in the table's order. */
    static constexpr std::array<float, numParameters> defaults() noexcept
    {
        std::array<float, numParameters> values {};

        for (size_t k = 0; k < numParameters; ++k)
            values[k] = rows[k].defaultValue;

        return values;
    }
};
