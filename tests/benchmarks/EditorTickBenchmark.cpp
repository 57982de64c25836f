// One display tick of a product's editor and the paint it causes, headless, while an audio
// thread meters a tone: time per tick and the pixel area repainted per tick. Built once for
// each product; its build names the editor (VELK_TICK_EDITOR, from VELK_TICK_EDITOR_HEADER),
// its processor (VELK_TICK_PROCESSOR), the index of the "Hold" parameter
// (VELK_TICK_HOLD_PARAMETER) and the benchmark's name (VELK_TICK_NAME).

#include "EditorTestSupport.h"

#include VELK_TICK_EDITOR_HEADER

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
using Processor = VELK_TICK_PROCESSOR;
using Editor = VELK_TICK_EDITOR;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Meters a swelling 1 kHz tone in real time, holding the callback lock around each block
// as the plug-in wrappers do.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        long long position = 0;
        auto next = std::chrono::steady_clock::now();
        const auto period = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));

        while (running)
        {
            for (int i = 0; i < blockSize; ++i, ++position)
            {
                const double t = (double) position / sampleRate;
                const double swell = 0.15 + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.5 * t);
                const auto sample = (float) (swell * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, 0.5f * sample);
            }

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

void editorTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const bool backShown = state.range (0) != 0;

    Processor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setParameter (VELK_TICK_HOLD_PARAMETER, 1.0f); // hold needles shown

    {
        Editor editor (processor);
        editor.stopTimer();
        velk::test::HeadlessScreen window (editor);
        velk::test::deliverPendingMessages();

        if (backShown)
        {
            editor.frontPanel->flipRequested = true;
            editor.changeListenerCallback (editor.frontPanel.get());
        }

        const AudioThread audio (processor);
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        window.paintDirty();

        long long pixels = 0;
        for (auto _ : state)
        {
            editor.timerCallback();
            pixels += window.paintDirty();
        }

        state.counters["px_per_tick"] = benchmark::Counter ((double) pixels, benchmark::Counter::kAvgIterations);
    }

    processor.releaseResources();
}

const auto* const registered =
    benchmark::RegisterBenchmark (VELK_TICK_NAME, editorTick)->ArgName ("back")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
