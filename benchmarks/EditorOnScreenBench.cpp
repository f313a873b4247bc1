#include "EditorDeleter.h"
#include "MessagePump.h"
#include "ScreenPixels.h"
#include "processor/ScannerProcessor.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{
    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }
} // namespace

// The editor in a real window on the screen (an X server: scripts/bench starts Xvfb), no audio
// running, as a user leaves it open: every timer, repaint and copy to the screen counted, in
// the whole process's CPU time over 30 s. The figure is the share of one core, in percent.
static void BM_EditorOnScreen (benchmark::State& state)
{
    const auto zoom = (float) state.range (0) / 100.0f;
    const auto seconds = (double) state.range (1);
    juce::String error;

    if (! ScreenPixels::prepare (error))
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    ScannerProcessor processor;
    processor.setEditorZoom (zoom);
    OwnedEditor editor (processor.createEditorIfNeeded());
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    MessagePump::runAsleepFor (2000); // mapped, first frames drawn, caches made

    double share = 0.0;

    for (auto _ : state)
    {
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        const auto cpuStart = processCpuSeconds();
        MessagePump::runAsleepFor ((int) (seconds * 1000.0));
        share = 100.0 * (processCpuSeconds() - cpuStart) / ((juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0);
    }

    state.SetLabel ("zoom " + std::to_string (state.range (0)) + " %, " + std::to_string (editor->getWidth()) + " x "
                    + std::to_string (editor->getHeight()));
    state.counters["core_pct"] = share;
    editor->removeFromDesktop();
}
BENCHMARK (BM_EditorOnScreen)->Args ({ 100, 30 })->Args ({ 200, 30 })->Iterations (1)->UseRealTime()->Unit (benchmark::kSecond);
