#include "orvid/VelkOrvidAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace
{
constexpr double sampleRate = 48000.0;

// A second of programme-like stereo: two tones, a slow swell and a little noise.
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

void processBlockStereo (benchmark::State& state, float lrms)
{
    const int blockSize = (int) state.range (0);
    const auto signal = makeSignal();

    velk::orvid::VelkOrvidAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setParameter (0, lrms);

    // The blocks walk through the signal in place: stereo audio comes out unchanged.
    auto signalCopy = signal;
    float* const channels[] = { signalCopy.getWritePointer (0), signalCopy.getWritePointer (1) };
    juce::AudioBuffer<float> block (channels, 2, 0, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > signalCopy.getNumSamples())
            position = 0;

        block.setDataToReferTo (channels, 2, position, blockSize);
        processor.processBlock (block, midi);
        position += blockSize;
        benchmark::ClobberMemory();
    }

    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
} // namespace

BENCHMARK_CAPTURE (processBlockStereo, LR, 0.0f)->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processBlockStereo, MS, 1.0f)->Arg (64)->Arg (512);

int main (int argc, char** argv)
{
    // The processor reads and writes its stored defaults: keep them out of the user's folder.
    const auto store = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("velk_benchmarks", "", false);
    store.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", store.getFullPathName().toRawUTF8(), 1);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    store.deleteRecursively();
    return 0;
}
