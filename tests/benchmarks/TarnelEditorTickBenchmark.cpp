// One display tick of the stereo PPM editor and the paint it causes, headless, while an
// audio thread meters a tone: time per tick and the pixel area repainted per tick.

#include "EditorTestSupport.h"
#include "tarnel/VelkTarnelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
using velk::tarnel::VelkTarnelAudioProcessor;
using velk::tarnel::VelkTarnelAudioProcessorEditor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Meters a swelling 1 kHz tone in real time, holding the callback lock around each block
// as the plug-in wrappers do.
class AudioThread
{
public:
    // The thread is the last member, so processor and running are set before run() starts on it.
    explicit AudioThread (VelkTarnelAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        // run() checks running once per block, so join waits at most about one block period.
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
        // 256 frames at 48 kHz is 5333.3 µs; the cast truncates it to 5333 µs.
        const auto period = std::chrono::microseconds ((long long) (1.0e6 * blockSize / sampleRate));

        while (running)
        {
            for (int i = 0; i < blockSize; ++i, ++position)
            {
                const double t = (double) position / sampleRate;
                // The tone's amplitude swings between 0.05 and 0.25 at 0.5 Hz.
                const double swell = 0.15 + 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.5 * t);
                const auto sample = (float) (swell * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, 0.5f * sample);
            }

            {
                // The lock is held only for processBlock, not while filling the buffer or
                // sleeping.
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            // Sleeping until an advancing deadline keeps the average rate; after a late block the
            // following sleeps return at once until the schedule is met again.
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    VelkTarnelAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

void tarnelEditorTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // The benchmark argument chooses whether the back panel is shown.
    const bool backShown = state.range (0) != 0;

    // The processor writes its stored defaults; keep them out of the user's own.
    const auto store = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("tarnel_bench_" + juce::Uuid().toString());
    store.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", store.getFullPathName().toRawUTF8(), 1);

    {
        VelkTarnelAudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setParameter (0, 1.0f); // hold needles shown

        {
            VelkTarnelAudioProcessorEditor editor (processor);
            // With the editor's own timer stopped, ticks come only from the loop below.
            editor.stopTimer();
            velk::test::HeadlessScreen window (editor);
            velk::test::deliverPendingMessages();

            if (backShown)
            {
                // Sets the front panel's flip request and delivers its change notification, as a
                // user flip would.
                editor.frontPanel->flipRequested = true;
                editor.changeListenerCallback (editor.frontPanel.get());
            }

            // Declared after the editor and window, so it is destroyed first and its thread is
            // joined before they go.
            const AudioThread audio (processor);
            // 100 ms is about 18 audio blocks of metering before timing starts.
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            // Paints what set-up left dirty, so that area is not counted in the first tick.
            window.paintDirty();

            long long pixels = 0;
            for (auto _ : state)
            {
                editor.timerCallback();
                pixels += window.paintDirty();
            }

            // kAvgIterations divides the total repainted pixels by the iteration count.
            state.counters["px_per_tick"] = benchmark::Counter ((double) pixels, benchmark::Counter::kAvgIterations);
        }

        processor.releaseResources();
    }

    // Runs after the processor's scope has ended, removing whatever it stored.
    store.deleteRecursively();
}
} // namespace

BENCHMARK (tarnelEditorTick)->ArgName ("back")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
