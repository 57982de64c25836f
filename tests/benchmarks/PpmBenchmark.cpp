/*
 * Times PPM metering at four levels: the whole processor's processBlock with the LR/MS parameter
 * at 0 or 1, the detector kernel on each instruction-set path against a plain sample-by-sample
 * reference, the kernel called the way the stereo and mono meters call it, and the kernel's filter
 * and detect stages on their own. Every benchmark builds the same one-second stereo signal, steps
 * through it block by block, and wraps to the start when the next block would run past the end.
 * DetectorBench and ppmStages load the settings by applying each stored value in
 * storedSettingOrder. perFrame then reports seconds per frame and frames as items.
 */
#include "tarnel/PpmDetector.h"
#include "tarnel/VelkTarnelAudioProcessor.h"
#include "tests/tarnel/PpmReference.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// The same second of programme as the VU benchmark: two tones, a slow swell, a little noise.
juce::AudioBuffer<float> makeSignal()
{
    const int length = (int) sampleRate;
    juce::AudioBuffer<float> signal (2, length);
    juce::Random random (1234);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double swell = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t);
        signal.setSample (0, i, (float) (0.3 * swell * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t)
                                         + 0.01 * (random.nextFloat() - 0.5f)));
        signal.setSample (1, i, (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t + 0.3)
                                         + 0.01 * (random.nextFloat() - 0.5f)));
    }

    return signal;
}

void perFrame (benchmark::State& state, int blockSize)
{
    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

void ppmProcessBlock (benchmark::State& state, float lrms)
{
    const int blockSize = (int) state.range (0);
    // Not const, because the block writes through pointers into this buffer and processBlock works
    // on it in place.
    auto signal = makeSignal();

    velk::tarnel::VelkTarnelAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // The capture's value goes to parameter 1: 0.0 for the LR registration, 1.0 for MS.
    processor.setParameter (1, lrms);

    float* const channels[] = { signal.getWritePointer (0), signal.getWritePointer (1) };
    juce::AudioBuffer<float> block (channels, 2, 0, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > signal.getNumSamples())
            position = 0;

        block.setDataToReferTo (channels, 2, position, blockSize);
        processor.processBlock (block, midi);
        position += blockSize;
        // Keeps the in-place output live so processBlock is not optimised away.
        benchmark::ClobberMemory();
    }

    perFrame (state, blockSize);
}

/** The detector's set-up (the stored defaults' values), filters and channels. */
struct DetectorBench
{
    DetectorBench()
    {
        // Settings are applied one index at a time in the stored order, each from its stored value
        // at this sample rate.
        for (int index : velk::tarnel::storedSettingOrder)
            velk::tarnel::applySetting (settings, index, velk::tarnel::readStoredSetting (index), sampleRate);
    }

    velk::tarnel::PpmSettings settings;
    // Members initialise in declaration order, so `right` copies an already built `left` and
    // `channels` is built after both filters and both channel states; reordering the declarations
    // would have them read unconstructed members.
    velk::IirFilter left { sampleRate, velk::IirFilter::highPass, 4.0, 0.5, 0.0 }, right { left };
    velk::tarnel::PpmChannel one, two;
    velk::tarnel::PpmState channels { left, right, one, two };
};

// The detector alone, the vector kernel against the plain sample-by-sample reference, with the
// set-up given per sample from an array.
template <bool useKernel>
void ppmDetector (benchmark::State& state)
{
    const auto path = (velk::tarnel::PpmDetectorPath) state.range (1);

    // Each instantiation is registered for all three paths, so a CPU lacking one skips that case
    // instead of running it.
    if (! velk::tarnel::canRun (path))
    {
        state.SkipWithError ("instruction set not available");
        return;
    }

    const int blockSize = (int) state.range (0);
    const auto signal = makeSignal();
    DetectorBench d;
    // The structured binding names d's six members by reference, so the calls below work on the
    // bench's own objects.
    auto& [settings, left, right, one, two, channels] = d;
    // One set-up per frame, all identical, all made at 0.0, so the kernel's per-sample set-up
    // reading is exercised without the values changing.
    const std::vector<velk::tarnel::PpmSetup> setups ((size_t) blockSize, velk::tarnel::setupOf (settings, 0.0));
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > signal.getNumSamples())
            position = 0;

        const float* in1 = signal.getReadPointer (0, position);
        const float* in2 = signal.getReadPointer (1, position);

        if constexpr (useKernel)
            velk::tarnel::meterPpmBlock ({ in1, in2, blockSize }, channels, setups.data(), path);
        else
            velk::tarnel::referencePpmBlock (in1, in2, blockSize, 2, left, right, setups.data(), one, two);

        benchmark::DoNotOptimize (one);
        benchmark::DoNotOptimize (two);
        position += blockSize;
    }

    perFrame (state, blockSize);
}

// The kernel as the processors run it: the stereo meter reading the record and the LR/MS
// parameter live (watching the record's generation word), the mono meter with one set-up a
// block and its second input through the unmetered lane.
template <bool mono>
void ppmLive (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const auto signal = makeSignal();
    DetectorBench d;
    auto& [settings, left, right, one, two, channels] = d;
    // The LR/MS value is held at 0.0 for the whole run.
    const velk::Relaxed<double> lrms { 0.0 };
    // The mono meter gets this single set-up for every block.
    const auto setup = velk::tarnel::setupOf (settings, 0.0);
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > signal.getNumSamples())
            position = 0;

        const velk::tarnel::PpmInput input { signal.getReadPointer (0, position), signal.getReadPointer (1, position), blockSize };

        if constexpr (mono)
            velk::tarnel::meterMonoPpmBlock (input, left, right, one, setup);
        else
            velk::tarnel::meterPpmBlock (input, channels, settings, lrms);

        benchmark::DoNotOptimize (one);
        benchmark::DoNotOptimize (two);
        position += blockSize;
    }

    perFrame (state, blockSize);
}

// The kernel's two stages on their own, in stretches of 64 as the kernel runs them.
void ppmStages (benchmark::State& state, bool filterStage)
{
    const int blockSize = (int) state.range (0);
    const auto signal = makeSignal();

    velk::tarnel::PpmSettings settings;
    for (int index : velk::tarnel::storedSettingOrder)
        velk::tarnel::applySetting (settings, index, velk::tarnel::readStoredSetting (index), sampleRate);

    // Constants are derived once, before timing, from the set-up at 0.0.
    const auto k = velk::tarnel::constantsOf (velk::tarnel::setupOf (settings, 0.0));
    velk::IirFilter left (sampleRate, velk::IirFilter::highPass, 4.0, 0.5, 0.0), right = left;
    velk::tarnel::PpmChannel one, two;
    // Two doubles per frame, so the stretch starting at frame `start` begins at index 2 × start.
    std::vector<double> scaled ((size_t) (2 * signal.getNumSamples()));
    // Fills the whole buffer once before timing, so a detect-only run reads filtered and scaled
    // values from its first iteration.
    velk::tarnel::filterAndScale ({ signal.getReadPointer (0), signal.getReadPointer (1), signal.getNumSamples() }, left,
                                  right, k, scaled.data());
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > signal.getNumSamples())
            position = 0;

        // A 512-frame block gives eight stretches of 64, each passed to one stage only.
        for (int start = position; start < position + blockSize; start += 64)
        {
            if (filterStage)
                velk::tarnel::filterAndScale ({ signal.getReadPointer (0, start), signal.getReadPointer (1, start), 64 },
                                              left, right, k, scaled.data() + 2 * start);
            else
                velk::tarnel::detect (scaled.data() + 2 * start, 64, k, one, two);
        }

        benchmark::DoNotOptimize (one);
        // Forces the filter stage's writes into `scaled` to count, since no call inside the loop
        // reads them back.
        benchmark::ClobberMemory();
        position += blockSize;
    }

    perFrame (state, blockSize);
}
} // namespace

BENCHMARK_CAPTURE (ppmStages, filter, true)->Arg (512);
BENCHMARK_CAPTURE (ppmStages, detector, false)->Arg (512);
// The processor is timed at three block sizes for each LR/MS value.
BENCHMARK_CAPTURE (ppmProcessBlock, LR, 0.0f)->Arg (64)->Arg (256)->Arg (512);
BENCHMARK_CAPTURE (ppmProcessBlock, MS, 1.0f)->Arg (64)->Arg (256)->Arg (512);
// Second argument: the instruction set (0 baseline, 1 AVX2, 2 AVX-512).
BENCHMARK_TEMPLATE (ppmDetector, true)->Name ("ppmKernel")->ArgsProduct ({ { 256, 512 }, { 0, 1, 2 } });
// The reference runs only at 512 frames with the baseline path value, because it takes no path
// argument and the value is used only by canRun.
BENCHMARK_TEMPLATE (ppmDetector, false)->Name ("ppmReference")->Args ({ 512, 0 });
BENCHMARK_TEMPLATE (ppmLive, false)->Name ("ppmKernelLive")->Arg (64)->Arg (512);
// The mono and stereo live kernels run at the same two sizes so the two meters compare directly.
BENCHMARK_TEMPLATE (ppmLive, true)->Name ("monoPpmKernel")->Arg (64)->Arg (512);
