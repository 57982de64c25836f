/*
 * Times the stereo processor's whole processBlock, and the VU detector kernel alone on each
 * instruction-set path, using Google Benchmark. Each run builds one second of stereo at 48 kHz
 * with makeSignal and walks through it one block per iteration. It wraps to the start when the
 * next block would pass the end, so successive iterations meter different samples. The per_frame
 * counter reports time per frame rather than per block, so different block sizes compare directly.
 */
#include "orvid/VelkOrvidAudioProcessor.h"
#include "orvid/VuDetector.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace
{
constexpr double sampleRate = 48000.0;

enum class Programme { music, overs };

// A second of stereo: programme-like (two tones, a slow swell, a little noise), or loud tones
// that cross the over thresholds on every cycle of both channels.
juce::AudioBuffer<float> makeSignal (Programme programme)
{
    // One second of samples: 48000 frames per channel.
    const int length = (int) sampleRate;
    juce::AudioBuffer<float> signal (2, length);
    // A fixed seed gives the same noise on every run, so timings meter identical data.
    juce::Random random (1234);

    // The programme test sits in the loop condition, so only one of the two loops runs; the other
    // stops before its first sample.
    for (int i = 0; i < length && programme == Programme::overs; ++i)
    {
        const double t = i / sampleRate;
        // A peak of 3.2, and 3.0 on the right, is far above full scale 1.0, so both channels
        // overload on every cycle; the noise adds at most ±0.005.
        signal.setSample (0, i, (float) (3.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * t)
                                         + 0.01 * (random.nextFloat() - 0.5f)));
        signal.setSample (1, i, (float) (3.0 * std::sin (2.0 * juce::MathConstants<double>::pi * 1499.0 * t + 0.3)
                                         + 0.01 * (random.nextFloat() - 0.5f)));
    }

    for (int i = 0; i < length && programme == Programme::music; ++i)
    {
        const double t = i / sampleRate;
        // The swell runs from 0 to 1 at 0.7 Hz, so the left peak moves between 0 and 0.3.
        const double swell = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t);
        signal.setSample (0, i, (float) (0.3 * swell * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t)
                                         + 0.01 * (random.nextFloat() - 0.5f)));
        signal.setSample (1, i, (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t + 0.3)
                                         + 0.01 * (random.nextFloat() - 0.5f)));
    }

    return signal;
}

void processBlockStereo (benchmark::State& state, float lrms, Programme programme)
{
    const int blockSize = (int) state.range (0);
    const auto signal = makeSignal (programme);

    velk::orvid::VelkOrvidAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // Parameter 0 takes the captured value, 0 for the LR runs and 1 for the MS runs.
    processor.setParameter (0, lrms);

    // The blocks walk through the signal in place: stereo audio comes out unchanged.
    auto signalCopy = signal;
    // Raw channel pointers let the block view any slice of the copy without allocating or copying
    // samples.
    float* const channels[] = { signalCopy.getWritePointer (0), signalCopy.getWritePointer (1) };
    juce::AudioBuffer<float> block (channels, 2, 0, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        // With 512-frame blocks, 93 fit (47616 frames); the 94th would end at 48128, so position
        // returns to 0 and the last 384 frames are never metered.
        if (position + blockSize > signalCopy.getNumSamples())
            position = 0;

        // The block is repointed to the slice at position and is processed in place.
        block.setDataToReferTo (channels, 2, position, blockSize);
        processor.processBlock (block, midi);
        position += blockSize;
        // Keeps the compiler from treating the processed samples as unused and dropping the work.
        benchmark::ClobberMemory();
    }

    // kIsIterationInvariantRate multiplies the block size by iterations and divides by time,
    // giving frames per second; kInvert turns that into seconds per frame.
    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

// The detector alone on each instruction-set path, with a steady set-up.
void detectorPath (benchmark::State& state, velk::orvid::VuDetectorPath path)
{
    using namespace velk;
    using namespace velk::orvid;

    // Paths the CPU cannot run are reported as skipped, not executed.
    if (! canRun (path))
    {
        state.SkipWithError ("this machine cannot run the path");
        return;
    }

    const int blockSize = (int) state.range (0);
    const auto signal = makeSignal (Programme::music);
    // Each right-channel filter is copied from its left counterpart, so both channels start with
    // the same coefficients and state.
    IirFilter highPassLeft (sampleRate, IirFilter::highPass, 4.0, 0.5, 0.0), highPassRight = highPassLeft;
    IirFilter attackLeft (sampleRate, IirFilter::lowPass, 804.0 / 350.1, 0.5, 0.0), attackRight = attackLeft;
    IirFilter releaseLeft (sampleRate, IirFilter::lowPass, 469.0 / 350.1, 0.8972, 0.0), releaseRight = releaseLeft;
    float levels[2] {}, holds[2] {}, ages[2] {};
    double overs[2] {};
    VuDetectorState detector { highPassLeft, highPassRight, attackLeft, releaseLeft, attackRight, releaseRight,
                               levels[0], levels[1], holds[0], holds[1], ages[0], ages[1], overs[0], overs[1] };
    // One set-up entry per frame of the block, all equal.
    const std::vector<VuDetectorSetup> setups ((size_t) blockSize, VuDetectorSetup { 0.0f, 0.5f, 0.5f, 1.0, 0.0, 1.0 });
    const VuHoldTiming timing { 48000.0f, 0.001 };
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > signal.getNumSamples())
            position = 0;

        // Reads straight from the const signal at position; only the detector state changes.
        meterVuBlock ({ signal.getReadPointer (0, position), signal.getReadPointer (1, position), blockSize }, detector,
                      timing, setups.data(), path);
        position += blockSize;
        benchmark::ClobberMemory();
    }

    state.counters["per_frame"] = benchmark::Counter ((double) blockSize,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// The detector paths are timed at 256-frame blocks only.
BENCHMARK_CAPTURE (detectorPath, portable, velk::orvid::VuDetectorPath::portable)->Arg (256);
BENCHMARK_CAPTURE (detectorPath, avx2, velk::orvid::VuDetectorPath::avx2)->Arg (256);
BENCHMARK_CAPTURE (detectorPath, avx512, velk::orvid::VuDetectorPath::avx512)->Arg (256);

// Every processBlock variant runs at 64, 256 and 512 frames.
BENCHMARK_CAPTURE (processBlockStereo, LR, 0.0f, Programme::music)->Arg (64)->Arg (256)->Arg (512);
BENCHMARK_CAPTURE (processBlockStereo, MS, 1.0f, Programme::music)->Arg (64)->Arg (256)->Arg (512);
BENCHMARK_CAPTURE (processBlockStereo, LR_overs, 0.0f, Programme::overs)->Arg (64)->Arg (256)->Arg (512);
BENCHMARK_CAPTURE (processBlockStereo, MS_overs, 1.0f, Programme::overs)->Arg (64)->Arg (256)->Arg (512);
