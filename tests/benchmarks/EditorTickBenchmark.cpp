// One display tick of a product's editor and the paint it causes, headless, while an audio
// thread meters a tone: time per tick and the pixel area repainted per tick. With an X display
// (DISPLAY set, e.g. under xvfb-run) also the editor in a window of its own, its timer and its
// window's repaints running as in a host: the share of a core the message thread spends. Built once for
// each product; its build names the editor (VELK_TICK_EDITOR, from VELK_TICK_EDITOR_HEADER),
// its processor (VELK_TICK_PROCESSOR), the index of the "Hold" parameter
// (VELK_TICK_HOLD_PARAMETER) and the benchmark's name (VELK_TICK_NAME).

#include "EditorTestSupport.h"

#include VELK_TICK_EDITOR_HEADER

#include "common/PpmNeedleMeter.h"
#include "common/VuNeedleMeter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace velk::test
{
void ignoreXErrors();
} // namespace velk::test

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

// With faces 0 the meters are made transparent again, so that the panel beneath paints what
// lies under the needles, as it did before the meters kept their faces; the editor redraws
// no face while the benchmark runs.
void setFacesKept (juce::Component& frontPanel, bool kept)
{
    if (kept)
        return;

    for (auto* child : frontPanel.getChildren())
    {
        if (auto* vu = dynamic_cast<velk::orvid::COldVuMeter2*> (child))
            vu->takeFace ({});
        else if (auto* ppm = dynamic_cast<velk::tarnel::COldVuMeter2*> (child))
            ppm->takeFace ({});
    }
}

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
        velk::test::deliverPendingMessages(); // the opening change message may draw the face
        setFacesKept (*editor.frontPanel, state.range (1) != 0);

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

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// Each iteration runs the message loop for VELK_TICK_WINDOW_SECONDS (default 1) with the
// front panel shown and the needles moving (or with back 1 the back panel, nothing moving); core_pct is the message thread's CPU time over
// the time it ran, in per cent: what the open editor costs on it (the X server's own work is
// not counted).
void editorWindow (benchmark::State& state)
{
    velk::test::ignoreXErrors();
    const juce::ScopedJuceInitialiser_GUI gui;
    const char* const secondsText = std::getenv ("VELK_TICK_WINDOW_SECONDS");
    const double seconds = secondsText != nullptr ? std::atof (secondsText) : 1.0;

    Processor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setParameter (VELK_TICK_HOLD_PARAMETER, 1.0f); // hold needles shown

    {
        Editor editor (processor);
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);

        if (state.range (1) != 0)
        {
            editor.frontPanel->flipRequested = true;
            editor.changeListenerCallback (editor.frontPanel.get());
        }

        const AudioThread audio (processor);
        velk::test::runMessageLoopFor (0.3);
        setFacesKept (*editor.frontPanel, state.range (0) != 0);

        double cpu = 0.0, wall = 0.0;
        for (auto _ : state)
        {
            const double cpuBefore = threadCpuSeconds();
            const auto before = std::chrono::steady_clock::now();
            velk::test::runMessageLoopFor (seconds);
            cpu += threadCpuSeconds() - cpuBefore;
            wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - before).count();
        }

        state.counters["core_pct"] = 100.0 * cpu / wall;
        editor.removeFromDesktop();
    }

    processor.releaseResources();
}

const auto* const registered =
    benchmark::RegisterBenchmark (VELK_TICK_NAME, editorTick)
        ->ArgNames ({ "back", "faces" })
        ->Args ({ 0, 1 })
        ->Args ({ 0, 0 })
        ->Args ({ 1, 1 })
        ->Unit (benchmark::kMicrosecond);

// Only with a display to open the window on.
const auto* const registeredWindow =
    std::getenv ("DISPLAY") != nullptr
        ? benchmark::RegisterBenchmark (VELK_TICK_NAME "Window", editorWindow)
              ->ArgNames ({ "faces", "back" })
              ->Args ({ 1, 0 })
              ->Args ({ 0, 0 })
              ->Args ({ 1, 1 })
              ->Iterations (1)
              ->Unit (benchmark::kMillisecond)
        : nullptr;
} // namespace
