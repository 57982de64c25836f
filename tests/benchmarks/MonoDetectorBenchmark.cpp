// Timing of the mono VU meter's processBlock, and of its detector's plain reference.

#include "orvidm/VelkOrvidMAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace
{
// Sample rate for the test signal, the processor's preparation and every filter; one second of it
// is 48000 frames.
constexpr double sampleRate = 48000.0;

// A second of programme-like stereo: two tones, a slow swell and a little noise.
juce::AudioBuffer<float> makeSignal()
{
    const int length = (int) sampleRate;
    juce::AudioBuffer<float> signal (2, length);
    // A fixed seed makes the noise, and so the measured input, identical on every run.
    juce::Random random (1234);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // The swell runs from 0 to 1 with a period of about 1.43 s, so the left tone's amplitude
        // moves between 0 and 0.3, with noise of at most ±0.005 added to each channel.
        const double swell = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t);
        signal.setSample (0, i, (float) (0.3 * swell * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t)
                                         + 0.01 * (random.nextFloat() - 0.5f)));
        signal.setSample (1, i, (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t + 0.3)
                                         + 0.01 * (random.nextFloat() - 0.5f)));
    }

    return signal;
}

void setPerFrame (benchmark::State& state, int blockSize)
{
    // An iteration-invariant rate gives blockSize × iterations ÷ time, and kInvert turns that into
    // seconds per frame; for example, 1000 iterations of 512 frames taking 0.05 s report about 98
    // ns per frame.
    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

void processBlockMono (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const auto signal = makeSignal();

    velk::orvidm::VelkOrvidMAudioProcessor processor;
    // The stereo layout is set before prepareToPlay so the processor is prepared for the
    // two-channel blocks it is fed.
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // processBlock takes a writable buffer and `signal` is const, so the blocks point into this
    // copy.
    auto signalCopy = signal;
    float* const channels[] = { signalCopy.getWritePointer (0), signalCopy.getWritePointer (1) };
    // The block only refers to the copy's memory; moving through the signal is done by re-pointing
    // it, never by copying samples.
    juce::AudioBuffer<float> block (channels, 2, 0, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        // Wraps before a block would run past 48000 frames: with 512-frame blocks, 93 blocks fit
        // (47616 frames), and the 94th starts again at 0.
        if (position + blockSize > signalCopy.getNumSamples())
            position = 0;

        block.setDataToReferTo (channels, 2, position, blockSize);
        processor.processBlock (block, midi);
        position += blockSize;
        // Keeps the in-place writes from being treated as dead, so processBlock's work is not
        // optimised away.
        benchmark::ClobberMemory();
    }

    setPerFrame (state, blockSize);
}

// The detector alone, the kernel or its reference, on two inputs.
template <bool useReference>
void detector (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const auto signal = makeSignal();
    velk::orvidm::VelkOrvidMAudioProcessor setup; // loads the set-up values

    velk::IirFilter highPassLeft (sampleRate, velk::IirFilter::highPass, 4.0, 0.5, 0.0);
    velk::IirFilter highPassRight (sampleRate, velk::IirFilter::highPass, 4.0, 0.5, 0.0);
    velk::IirFilter attack (sampleRate, velk::IirFilter::lowPass, 804.0 / 350.1, 0.5, 0.0);
    velk::IirFilter release (sampleRate, velk::IirFilter::lowPass, 469.0 / 350.1, 0.8972, 0.0);
    // The filters, meter and timing are declared outside the loop, so one set serves every
    // iteration and each call follows on from the previous block.
    const velk::orvidm::MonoVuFilters filters { highPassLeft, highPassRight, attack, release };
    velk::orvidm::MonoVuMeterState meter;
    const velk::orvidm::MonoVuHoldTiming timing { 48000.0f, 1.0e-4f };
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > signal.getNumSamples())
            position = 0;

        const float* left = signal.getReadPointer (0, position);
        const float* right = signal.getReadPointer (1, position);

        // The branch is resolved at compile time, so each instantiation times only one detector
        // with no per-block test.
        if constexpr (useReference)
            velk::orvidm::meterMonoVuReference (left, right, blockSize, filters, meter, timing, velk::orvidm::monoVuSettings);
        else
            velk::orvidm::meterMonoVu (left, right, blockSize, filters, meter, timing, velk::orvidm::monoVuSettings);

        position += blockSize;
        // Marks the meter as used so the detector call cannot be removed.
        benchmark::DoNotOptimize (meter);
    }

    setPerFrame (state, blockSize);
}
} // namespace

BENCHMARK (processBlockMono)->Arg (64)->Arg (512);
// Both detector variants run only at 512 frames so their per-frame times compare directly.
BENCHMARK_TEMPLATE (detector, false)->Name ("monoKernel")->Arg (512);
BENCHMARK_TEMPLATE (detector, true)->Name ("monoReference")->Arg (512);
