/*
 * Times the processor in two ways: constructing it, alone or beside a live instance, and
 * processing one fixed stereo block under several parameter settings. Each processing run sets raw
 * parameter values before prepareToPlay. It then processes a fresh copy of the same noise or
 * silence in every iteration and reports nanoseconds per sample and speed against real time.
 */
#include "RawParameters.h"
#include "processor/ScannerProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    /** Stereo 512-sample blocks at 44.1 kHz of a loud input, or of silence. */
    void processBlocks (benchmark::State& state, std::initializer_list<std::pair<const char*, float>> settings, bool silent)
    {
        ScannerProcessor processor;

        for (const auto& [id, value] : settings)
            RawParameters::set (processor.parameters, id, value);

        processor.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> input (2, blockSize), block (2, blockSize);
        // A fixed seed, so every run processes the same noise, uniform in -0.8 to 0.8 (nextFloat's
        // 0 to 1, times 1.6, minus 0.8).
        juce::Random random (1);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (channel, i, silent ? 0.0f : random.nextFloat() * 1.6f - 0.8f);

        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            // processBlock works in place, so the input is copied in anew each time; without the
            // copy, later blocks would process earlier output.
            block.makeCopyOf (input, true);
            processor.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        // Time per iteration divided by 512 samples: 5 µs a block gives 9.8 ns a sample.
        state.counters["ns_per_sample"] =
            benchmark::Counter ((double) blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        // Seconds of audio processed per second of run time: a block holds 512 / 44100 = 11.6 ms,
        // so 5 µs a block is about 2300 times real time.
        state.counters["x_realtime"] = benchmark::Counter ((double) blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
    }
} // namespace

static void BM_Construction (benchmark::State& state)
{
    for (auto _ : state)
    {
        ScannerProcessor processor;
        benchmark::DoNotOptimize (&processor);
        // Together with DoNotOptimize on its address, this keeps the construction's writes from
        // being optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_Construction)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);

// As a host creates a further instance: another one already holds the decoded recordings.
static void BM_ConstructionBesideALiveInstance (benchmark::State& state)
{
    // Alive throughout the loop, so each timed instance is built while another one exists.
    ScannerProcessor live;

    for (auto _ : state)
    {
        ScannerProcessor processor;
        benchmark::DoNotOptimize (&processor);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ConstructionBesideALiveInstance)->Unit (benchmark::kMillisecond)->Repetitions (5)->ReportAggregatesOnly (true);

static void BM_ProcessBlockOnStation (benchmark::State& state)
{
    processBlocks (state, { { "dial", 0.40f } }, false);
}
static void BM_ProcessBlockBetweenStations (benchmark::State& state)
{
    processBlocks (state, { { "dial", 0.15f } }, false);
}
static void BM_ProcessBlockAutoScan (benchmark::State& state)
{
    processBlocks (state, { { "autoScan", 1.0f }, { "scanRate", 100.0f } }, false);
}
static void BM_ProcessBlockSilentInput (benchmark::State& state)
{
    processBlocks (state, { { "dial", 0.31f } }, true);
}

BENCHMARK (BM_ProcessBlockOnStation)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (BM_ProcessBlockBetweenStations)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (BM_ProcessBlockAutoScan)->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (BM_ProcessBlockSilentInput)->Repetitions (5)->ReportAggregatesOnly (true);
