// The LV2 build as hosts instantiate and run it, through a probe host of the project's own: the
// option layouts real hosts pass, the rates it accepts, control ports reaching the processor,
// runs longer than promised, its UI opened and closed while audio runs, and the editor's zoom
// kept in the instance's state.

#include "Lv2ProbeHost.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>

#include <X11/Xlib.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>

namespace
{
    // Port indices as the bundle's dsp.ttl declares them.
    enum Port : uint32_t
    {
        // The audio ports come first and get buffers. Every port from dial up is a float slot in
        // controls, and the tests read back dialInUse, station and signalStrength after runs.
        inLeft,
        inRight,
        outLeft,
        outRight,
        dial,
        staticAmt,
        signal,
        lofi,
        autoScan,
        scanRate,
        mix,
        dialInUse,
        station,
        signalStrength,
        // numPorts sizes controls, so that array can be indexed by Port directly.
        numPorts
    };

    // A function-local static: the module is opened once, on first use, and all tests in the
    // process share it.
    Lv2ProbeHost& host()
    {
        static Lv2ProbeHost probe (SCANNER_LV2_BUNDLE);
        return probe;
    }

    /** One instance with every port connected: stereo buffers, the controls at their defaults. */
    struct Running
    {
        // capacity is the sample count of every buffer, and no run may be longer; the tests run at
        // most 4096 samples.
        Running (double rate, const LV2_Feature* const* features, int capacity = 8192)
            : descriptor (host().plugin), handle (descriptor->instantiate (descriptor, rate, SCANNER_LV2_BUNDLE, features))
        {
            // The buffers are sized before the handle is checked, so a refused instance still has
            // zeroed buffers to read.
            for (auto& channel : in)
                channel.assign ((size_t) capacity, 0.0f);

            for (auto& channel : out)
                channel.assign ((size_t) capacity, 0.0f);

            // A refused instantiation leaves the handle null. Nothing is then connected or
            // activated, and the destructor skips cleanup.
            if (handle == nullptr)
                return;

            descriptor->connect_port (handle, inLeft, in[0].data());
            descriptor->connect_port (handle, inRight, in[1].data());
            descriptor->connect_port (handle, outLeft, out[0].data());
            descriptor->connect_port (handle, outRight, out[1].data());

            // Each control port points at its own slot of controls. Writing a slot before run is
            // the host moving that control, and output slots hold what the last run wrote.
            for (uint32_t port = dial; port < numPorts; ++port)
                descriptor->connect_port (handle, port, &controls[port]);

            // activate follows the connection of every port, and the destructor deactivates before
            // cleanup, which is the order an LV2 host keeps.
            descriptor->activate (handle);
        }

        ~Running()
        {
            if (handle != nullptr)
            {
                descriptor->deactivate (handle);
                descriptor->cleanup (handle);
            }
        }

        // Fills the whole capacity, not just the next run. One seed gives one sequence, so two
        // instances given the same seed get identical input.
        void fillWithNoise (unsigned seed, float level = 0.5f)
        {
            std::mt19937 generator (seed);
            std::uniform_real_distribution<float> uniform (-level, level);

            for (auto& channel : in)
                for (auto& sample : channel)
                    sample = uniform (generator);
        }

        void run (uint32_t samples) { descriptor->run (handle, samples); }

        // Reads only the first samples of each output channel. A non-finite sample sets the peak
        // to infinity, and later finite samples cannot lower it because max with infinity stays
        // infinity. So NaN or infinity fails every bound check.
        float peakOut (size_t samples) const
        {
            float peak = 0.0f;

            for (const auto& channel : out)
                for (size_t i = 0; i < samples; ++i)
                    peak = std::isfinite (channel[i]) ? std::max (peak, std::abs (channel[i])) : INFINITY;

            return peak;
        }

        const LV2_Descriptor* descriptor;
        LV2_Handle handle;
        std::array<std::vector<float>, 2> in, out;
        // The four leading slots stand for the audio ports and are never connected. The rest are
        // the control defaults, for example dial 0.5 and mix 100.
        std::array<float, numPorts> controls { 0, 0, 0, 0, 0.5f, 40.0f, 60.0f, 50.0f, 0.0f, 30.0f, 100.0f, 0, 0, 0 };
    };

    using Layout = Lv2ProbeHost::Layout;

    // Runs the same test once for each layout, each under its own name.
    struct EveryLayout : ::testing::TestWithParam<Layout>
    {};
} // namespace

TEST (Lv2Module, loadsAndNamesItsPluginAndUi)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;
    EXPECT_STREQ (host().plugin->URI, SCANNER_LV2_URI);
    ASSERT_NE (host().ui, nullptr);
    EXPECT_STREQ (host().ui->URI, SCANNER_LV2_URI ":UI");
}

TEST_P (EveryLayout, givesAnInstanceThatRunsLongAndEmptyRunsWithFiniteBoundedOutput)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;
    Running plugin (44100.0, host().features (GetParam()));
    ASSERT_NE (plugin.handle, nullptr);

    // Noise at 0.5 in and a peak of at most 2.0 out: the bound allows gain but no runaway or
    // non-finite output.
    plugin.fillWithNoise (1);
    plugin.run (4096);
    EXPECT_LE (plugin.peakOut (4096), 2.0f);
    EXPECT_GT (plugin.peakOut (4096), 0.0f) << "the static alone is heard";

    // A zero-sample run between two full runs must leave the instance working, with station in 0
    // to 6 and strength in 0 to 1.
    plugin.run (0);
    plugin.run (4096);
    EXPECT_LE (plugin.peakOut (4096), 2.0f);
    EXPECT_GE (plugin.controls[station], 0.0f);
    EXPECT_LE (plugin.controls[station], 6.0f);
    EXPECT_GE (plugin.controls[signalStrength], 0.0f);
    EXPECT_LE (plugin.controls[signalStrength], 1.0f);
}

// nameOf turns each layout into its test's name.
INSTANTIATE_TEST_SUITE_P (Lv2Module, EveryLayout,
                          ::testing::Values (Layout::fourByteIntegers, Layout::eightByteIntegers, Layout::longsAndFloats,
                                             Layout::noBlockLengths, Layout::mapOnly, Layout::noFeaturesAtAll),
                          [] (const ::testing::TestParamInfo<Layout>& tested) { return Lv2ProbeHost::nameOf (tested.param); });

TEST (Lv2Module, instantiatesAtEveryRateItCanRunAtAndRefusesTheRest)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;
    // Rates from 8000 to 384000 Hz must instantiate. Zero, negative, 4000, 1e9, NaN and infinity
    // must be refused with a null handle.
    const struct
    {
        double rate;
        bool accepted;
    } cases[] = { { 8000.0, true },    { 22050.0, true }, { 44100.0, true }, { 96000.0, true }, { 384000.0, true }, { 0.0, false },
                  { -44100.0, false }, { 4000.0, false }, { 1.0e9, false },  { NAN, false },    { INFINITY, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Running plugin (c.rate, host().features (Layout::fourByteIntegers));
        EXPECT_EQ (plugin.handle != nullptr, c.accepted);

        // Only accepted instances are run, each for 1024 samples of noise.
        if (plugin.handle != nullptr)
        {
            plugin.fillWithNoise (2);
            plugin.run (1024);
            EXPECT_LE (plugin.peakOut (1024), 2.0f);
        }
    }
}

TEST (Lv2Module, mixAtZeroGivesTheInputBackAlsoWhenTheHostProcessesInPlace)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;

    for (const auto inPlace : { false, true })
    {
        SCOPED_TRACE (inPlace ? "in place" : "separate buffers");
        // Promises 256 samples but runs 1000, so the dry check also crosses the promised length.
        Running plugin (48000.0, host().features (Layout::fourByteIntegers, 256));
        ASSERT_NE (plugin.handle, nullptr);
        plugin.controls[mix] = 0.0f;
        plugin.fillWithNoise (3);
        // The copy is taken before the run because, in place, the run overwrites the inputs with
        // its output.
        const auto dry = plugin.in;

        if (inPlace)
        {
            // The outputs now share the input buffers, as a host that processes in place connects
            // them.
            plugin.descriptor->connect_port (plugin.handle, outLeft, plugin.in[0].data());
            plugin.descriptor->connect_port (plugin.handle, outRight, plugin.in[1].data());
        }

        plugin.run (1000);
        // The output went to the inputs in place and to out otherwise.
        const auto& wet = inPlace ? plugin.in : plugin.out;

        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < 1000; ++i)
                ASSERT_NEAR (wet[c][i], dry[c][i], 1.0e-6f) << "channel " << c << ", sample " << i;
    }
}

TEST (Lv2Module, aRunLongerThanThePromisedBlockSoundsLikeShortRuns)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;
    // Static off and no auto-scan: nothing random, so two instances render alike.
    Running promisedSmall (44100.0, host().features (Layout::fourByteIntegers, 64));
    // The first instance is promised 64 samples and runs 4096 at once. The second is promised 4096
    // and runs 64-sample pieces. Both must give the same output.
    Running shortRuns (44100.0, host().features (Layout::fourByteIntegers, 4096));

    for (auto* plugin : { &promisedSmall, &shortRuns })
    {
        ASSERT_NE (plugin->handle, nullptr);
        plugin->controls[staticAmt] = 0.0f;
        plugin->controls[dial] = 0.40f;
        plugin->fillWithNoise (4, 0.2f);
    }

    promisedSmall.run (4096);
    const auto whole = promisedSmall.out;

    // Sixty-four pieces of 64 samples cover the 4096.
    for (size_t offset = 0; offset < 4096; offset += 64)
    {
        std::array<std::vector<float>, 2> piece;

        for (size_t c = 0; c < 2; ++c)
        {
            // Each piece is copied into a buffer of its own, so the input port sees only that
            // piece's 64 samples.
            piece[c].assign (shortRuns.in[c].begin() + (long) offset, shortRuns.in[c].begin() + (long) offset + 64);
            shortRuns.descriptor->connect_port (shortRuns.handle, (uint32_t) (inLeft + c), piece[c].data());
            // The outputs go straight into out at the piece's offset, so out ends up holding the
            // whole run assembled.
            shortRuns.descriptor->connect_port (shortRuns.handle, (uint32_t) (outLeft + c), shortRuns.out[c].data() + offset);
        }

        shortRuns.run (64);
    }

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < 4096; ++i)
            ASSERT_NEAR (whole[c][i], shortRuns.out[c][i], 1.0e-6f) << "channel " << c << ", sample " << i;

    // A silent output would match trivially; a peak above 0.01 shows that real signal was
    // compared.
    EXPECT_GT (promisedSmall.peakOut (4096), 0.01f);
}

TEST (Lv2Module, aControlPortReachesTheProcessorInTheRunItChangedAndTheReadoutsFollow)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;
    Running plugin (44100.0, host().features (Layout::eightByteIntegers));
    ASSERT_NE (plugin.handle, nullptr);

    // Station numbers from 1, in band order: MORSE (0.22) is the second, MILITARY (0.90) the sixth.
    const struct
    {
        float dial, station;
    } steps[] = { { 0.22f, 2.0f }, { 0.90f, 6.0f }, { 0.31f, 0.0f }, { 0.08f, 1.0f } };

    // Each dial value is checked after a single 256-sample run, so the processor must take the
    // port in the same run. At 0.31 the dial lies between stations, which gives station 0 and a
    // strength of at most 0.5.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.dial);
        plugin.controls[dial] = step.dial;
        plugin.run (256);
        EXPECT_FLOAT_EQ (plugin.controls[dialInUse], step.dial);
        EXPECT_EQ (plugin.controls[station], step.station);
        EXPECT_EQ (plugin.controls[signalStrength] > 0.5f, step.station > 0.0f);
    }
}

namespace
{
    /** What the UI asked of the host. */
    struct UiHostRecord
    {
        // Every float the UI wrote to a port, in order, as port and value pairs.
        std::vector<std::pair<uint32_t, float>> writes;
        int width = 0, height = 0;
    };

    // The resize callback: keeps the last size asked for and returns 0 to accept it.
    int recordResize (LV2UI_Feature_Handle handle, int width, int height)
    {
        auto& record = *static_cast<UiHostRecord*> (handle);
        record.width = width;
        record.height = height;
        return 0;
    }

    void recordWrite (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        // Only plain float writes, protocol 0 and four bytes, are kept; any other write is
        // ignored.
        if (size == sizeof (float) && protocol == 0)
            static_cast<UiHostRecord*> (controller)->writes.emplace_back (port, *static_cast<const float*> (buffer));
    }

    /** The plug-in's UI opened on an instance inside a host's window, as GUI hosts open it:
        instance access, parent, resize and the URID map. */
    struct OpenUi
    {
        OpenUi (LV2_Handle instance, Window parent)
        {
            const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, instance };
            const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
            const LV2_Feature resizeFeature { LV2_UI__resize, &resize };
            const LV2_Feature map { LV2_URID__map, &host().uridMap };
            const LV2_Feature* const features[] { &instanceAccess, &parentFeature, &resizeFeature, &map, nullptr };
            // recordWrite and &record are the UI's write function and controller, so every port
            // write the UI makes lands in record. The UI's widget comes back in widget.
            handle = ui->instantiate (ui, SCANNER_LV2_URI, SCANNER_LV2_BUNDLE, recordWrite, &record, &widget, features);
        }

        ~OpenUi()
        {
            if (handle != nullptr)
                ui->cleanup (handle);
        }

        // Members are initialised in declaration order. record comes before resize, so &record is
        // valid when resize is built, and handle stays null if instantiate fails.
        const LV2UI_Descriptor* ui = host().ui;
        UiHostRecord record;
        LV2UI_Resize resize { &record, recordResize }; // the UI keeps it to ask for sizes later
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle handle = nullptr;
    };

    /** An X display for UI tests, with a window to hold the UI; null when there is none. */
    struct HostWindow
    {
        HostWindow()
        {
            // Without DISPLAY there is no X server to open. display stays null, and the tests
            // assert on that.
            if (std::getenv ("DISPLAY") == nullptr)
                return;

            // As GUI hosts do: threads may share Xlib, and a harmless X error does not end the process.
            XInitThreads();
            // A non-capturing lambda converts to the function pointer Xlib expects; returning 0
            // lets the error pass.
            XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            // An 800 by 600 window, mapped and flushed so that it exists on the server before a UI
            // is put into it.
            window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
            XMapWindow (display, window);
            XFlush (display);
        }

        ~HostWindow()
        {
            // The window is destroyed only when there is a display, since window stays 0 without
            // one.
            if (display != nullptr)
            {
                XDestroyWindow (display, window);
                XCloseDisplay (display);
            }
        }

        Display* display = nullptr;
        Window window = 0;
    };
} // namespace

TEST (Lv2Ui, opensAndClosesManyTimesWhileAudioRunsShowsHostValuesAndEchoesNone)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;

    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (CTest runs this under xvfb-run)";

    HostWindow parent;
    ASSERT_NE (parent.display, nullptr);

    Running plugin (48000.0, host().features (Layout::fourByteIntegers));
    ASSERT_NE (plugin.handle, nullptr);
    // The dial starts at 0.22, which neither round value equals, so the first round already
    // changes it.
    plugin.controls[dial] = 0.22f;
    plugin.fillWithNoise (5, 0.1f);

    std::atomic<bool> stop { false };
    // Runs 256-sample blocks every 2 ms for the whole test, so each UI is opened and closed while
    // runs are going on.
    std::thread audio (
        [&]
        {
            while (! stop)
            {
                plugin.run (256);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    const auto* ui = host().ui;
    // The UI is driven here only through its idle interface, so the test stops if the UI has none.
    const auto idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
    ASSERT_NE (idle, nullptr);

    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE (round);
        // Each round opens a UI and closes it when the iteration ends, twelve times against one
        // instance.
        const OpenUi open (plugin.handle, parent.window);
        ASSERT_NE (open.handle, nullptr);
        EXPECT_NE (open.widget, nullptr);
        // By now the UI must have asked, through resize, for a size above 300 by 200.
        EXPECT_GT (open.record.width, 300);
        EXPECT_GT (open.record.height, 200);

        // The host moves the dial: the processor takes it from the UI, and nothing is written back.
        const auto moved = round % 2 == 0 ? 0.90f : 0.08f;
        // The host tells the UI of a port change. plugin.controls[dial] stays at 0.22, so
        // dialInUse can only follow by way of the UI.
        ui->port_event (open.handle, dial, sizeof (float), 0, &moved);

        // Twenty idles 5 ms apart give the UI about 100 ms to pass the value on before the check.
        for (int i = 0; i < 20; ++i)
        {
            idle->idle (open.handle);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        EXPECT_FLOAT_EQ (plugin.controls[dialInUse], moved);
        EXPECT_TRUE (open.record.writes.empty()) << "port " << open.record.writes.front().first << " written back";
    }

    // The audio thread stops only after every UI has been closed.
    stop = true;
    audio.join();
}

namespace
{
    /** What a host keeps of an instance's state: the properties it stored, by key. */
    struct SavedState
    {
        struct Property
        {
            std::vector<char> value;
            LV2_URID type = 0;
        };

        // Keys and types are URIs mapped with the probe host's map, the same map the instance is
        // given, so their URIDs match the instance's.
        void add (const char* key, const void* value, size_t size, const char* type)
        {
            const auto* bytes = static_cast<const char*> (value);
            properties[host().map (key)] = { { bytes, bytes + size }, host().map (type) };
        }

        /** The zoom stored, if there is one and it is a float. */
        std::optional<float> zoom() const
        {
            // A missing key, a type other than Float, or a size other than four bytes all mean no
            // zoom.
            const auto found = properties.find (host().map (zoomKey));

            if (found == properties.end() || found->second.type != host().map (LV2_ATOM__Float)
                || found->second.value.size() != sizeof (float))
                return std::nullopt;

            float zoom;
            // memcpy is used because the bytes are held as char, with no float alignment.
            std::memcpy (&zoom, found->second.value.data(), sizeof (zoom));
            return zoom;
        }

        // Has the signature of LV2's store function. A repeated key replaces the earlier value,
        // and the flags are ignored.
        static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
        {
            const auto* bytes = static_cast<const char*> (value);
            static_cast<SavedState*> (handle)->properties[key] = { { bytes, bytes + size }, type };
            return LV2_STATE_SUCCESS;
        }

        // Returns a pointer into the stored vector, good while the SavedState lives. An unknown
        // key gives null and leaves size, type and flags as they were.
        static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
        {
            const auto& all = static_cast<SavedState*> (handle)->properties;
            const auto found = all.find (key);

            if (found == all.end())
                return nullptr;

            *size = found->second.value.size();
            *type = found->second.type;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return found->second.value.data();
        }

        // The key under which the instance keeps its editor zoom: the bundle URI with a fragment.
        static constexpr const char* zoomKey = SCANNER_LV2_URI "#editorZoom";
        std::map<LV2_URID, Property> properties;
    };

    // Null when the module offers no state interface; the state tests assert on that before using
    // it.
    const LV2_State_Interface* stateInterface()
    {
        return static_cast<const LV2_State_Interface*> (host().plugin->extension_data (LV2_STATE__interface));
    }

    SavedState saved (const Running& plugin, LV2_State_Status expected = LV2_STATE_SUCCESS)
    {
        SavedState state;
        // Saves with POD and portable flags and no features, and checks the status against the one
        // expected.
        EXPECT_EQ (stateInterface()->save (plugin.handle, SavedState::store, &state, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr),
                   expected);
        return state;
    }

    // The state is taken by value, so the copy outlives the restore call that reads from it.
    void restore (Running& plugin, SavedState state)
    {
        EXPECT_EQ (stateInterface()->restore (plugin.handle, SavedState::retrieve, &state, 0, nullptr), LV2_STATE_SUCCESS);
    }

    // A state holding the zoom key alone, as a session saved at that zoom would.
    SavedState stateWithZoom (float zoom)
    {
        SavedState state;
        state.add (SavedState::zoomKey, &zoom, sizeof (zoom), LV2_ATOM__Float);
        return state;
    }
} // namespace

TEST (Lv2State, keepsTheEditorsZoomBesideThePorts)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;
    ASSERT_NE (stateInterface(), nullptr) << "the module offers no state interface";

    // An instance whose window never opened has no zoom, and a preset (no properties) gives it none.
    Running fresh (48000.0, host().features (Layout::mapOnly));
    EXPECT_TRUE (saved (fresh).properties.empty());
    // {} is an empty SavedState, a restore with no properties at all.
    restore (fresh, {});
    EXPECT_TRUE (saved (fresh).properties.empty());

    // A session's zoom comes back, and a preset loaded afterwards leaves it alone.
    Running session (48000.0, host().features (Layout::mapOnly));
    restore (session, stateWithZoom (1.5f));
    EXPECT_EQ (saved (session).zoom(), 1.5f);
    restore (session, {});
    EXPECT_EQ (saved (session).zoom(), 1.5f);

    // A host without a URID map can keep nothing, and one that passes no store or retrieve
    // function gets nothing done: the instance says so, and keeps its zoom.
    Running unmapped (48000.0, host().features (Layout::noFeaturesAtAll));
    // noFeaturesAtAll passes null features, so this instance has no URID map.
    saved (unmapped, LV2_STATE_ERR_NO_FEATURE);
    EXPECT_EQ (stateInterface()->save (session.handle, nullptr, nullptr, 0, nullptr), LV2_STATE_ERR_UNKNOWN);
    EXPECT_EQ (stateInterface()->restore (session.handle, nullptr, nullptr, 0, nullptr), LV2_STATE_ERR_UNKNOWN);
    EXPECT_EQ (saved (session).zoom(), 1.5f);
}

TEST (Lv2State, aZoomThatIsNoUsableFactorComesBackAs100Percent)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;
    ASSERT_NE (stateInterface(), nullptr);

    const double asDouble = 1.5;
    const int32_t asInt = 2;
    // 0.5 lies below the range and 5.0 above it, while 1.25 lies inside it.
    const float tooLarge = 5.0f, tooSmall = 0.5f, notANumber = NAN, fine = 1.25f;
    const struct
    {
        const char* name;
        const void* value;
        size_t size;
        const char* type;
        float expected;
    } cases[] = {
        { "a float in range", &fine, sizeof (fine), LV2_ATOM__Float, 1.25f },
        { "above 200 %", &tooLarge, sizeof (tooLarge), LV2_ATOM__Float, 1.0f },
        { "below 75 %", &tooSmall, sizeof (tooSmall), LV2_ATOM__Float, 1.0f },
        { "not a number", &notANumber, sizeof (notANumber), LV2_ATOM__Float, 1.0f },
        { "a double", &asDouble, sizeof (asDouble), LV2_ATOM__Double, 1.0f },
        { "an integer", &asInt, sizeof (asInt), LV2_ATOM__Int, 1.0f },
        { "a float's type with two bytes", &fine, 2, LV2_ATOM__Float, 1.0f },
    };

    for (const auto& tried : cases)
    {
        SCOPED_TRACE (tried.name);
        // A fresh instance for each row, so no zoom carries over from an earlier row. An unusable
        // zoom must come back as 1.0, not as no zoom.
        Running plugin (44100.0, host().features (Layout::fourByteIntegers));
        SavedState state;
        state.add (SavedState::zoomKey, tried.value, tried.size, tried.type);
        restore (plugin, state);
        EXPECT_EQ (saved (plugin).zoom(), tried.expected);
    }
}

TEST (Lv2State, theWindowOpensAtTheZoomTheStateHolds)
{
    ASSERT_TRUE (host().isLoaded()) << host().loadError;

    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (CTest runs this under xvfb-run)";

    HostWindow parent;
    ASSERT_NE (parent.display, nullptr);

    // A session saved at 150 %, and one saved before the zoom existed (which opens at 100 %
    // whatever the user chose last).
    const struct
    {
        SavedState state;
        int width, height;
    } cases[] = { { stateWithZoom (1.5f), 1050, 780 }, { {}, 700, 520 } };

    for (const auto& session : cases)
    {
        SCOPED_TRACE (session.width);
        Running plugin (48000.0, host().features (Layout::fourByteIntegers));
        // The state is restored before the UI opens, so the UI must open at the restored zoom.
        restore (plugin, session.state);
        const OpenUi open (plugin.handle, parent.window);
        ASSERT_NE (open.handle, nullptr);
        EXPECT_EQ (open.record.width, session.width);
        EXPECT_EQ (open.record.height, session.height);
    }
}
