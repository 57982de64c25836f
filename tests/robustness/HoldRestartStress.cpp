// The Infinity hold's maximum with every thread that touches it at once, in one VU processor:
// the audio thread meters blocks under the callback lock, a host thread moves the Hold
// parameter through Off, Infinity and On and chooses Infinity again (a restart), and the
// display thread ticks and clicks the meter under the callback lock. Built under TSAN, once
// per VU product (VELK_HOLD_STRESS_MONO picks the mono one).

#if VELK_HOLD_STRESS_MONO
#include "orvidm/MonoTestSupport.h"
#else
#include "orvid/OrvidTestSupport.h"
#endif

#include "common/InfiniteHold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
#if VELK_HOLD_STRESS_MONO
using Processor = velk::orvidm::VelkOrvidMAudioProcessor;
using Access = velk::orvidm::MonoProcessorTestAccess;
using Fixture = velk::orvidm::MonoStoreTest;
using velk::orvidm::makePreparedProcessor;
using velk::orvidm::process;
constexpr int holdIndex = 0;

/** One display tick; returns false when a shown value is not a number. */
bool tick (Processor& p, float fraction)
{
    return ! std::isnan (p.displayLevel (fraction)) && ! std::isnan (p.displayHold (fraction));
}

bool maximaAre (Processor& p, double value) { return Access::infiniteMax (p).get() == value; }
#else
using Processor = velk::orvid::VelkOrvidAudioProcessor;
using Access = velk::orvid::ProcessorTestAccess;
using Fixture = velk::orvid::StoreTest;
using velk::orvid::makePreparedProcessor;
using velk::orvid::process;
constexpr int holdIndex = velk::orvid::holdSetting;

bool tick (Processor& p, float fraction)
{
    const float shown[] = { p.displayLevelLeft (fraction), p.displayLevelRight (fraction),
                            p.displayHoldLeft (fraction), p.displayHoldRight (fraction) };

    for (float value : shown)
        if (std::isnan (value))
            return false;

    return true;
}

bool maximaAre (Processor& p, double value)
{
    return Access::infiniteMaxLeft (p).get() == value && Access::infiniteMaxRight (p).get() == value;
}
#endif

int secondsFromEnvironment (int fallback)
{
    const char* text = std::getenv ("VELK_STRESS_SECONDS");
    return text != nullptr ? std::atoi (text) : fallback;
}

using HoldRestartStress = Fixture;

TEST_F (HoldRestartStress, AudioHostHoldChangesAndDisplayTicksAtOnce)
{
    constexpr int blockSize = 256;
    auto processor = makePreparedProcessor (2, 2, 48000.0, blockSize);
    auto& p = *processor;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (secondsFromEnvironment (12));
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 }, holdChanges { 0 }, ticks { 0 }, clicks { 0 }, notNumbers { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (long n = 0; ! stop; ++n)
        {
            // Bursts and quiet stretches, so that the maxima rise and fall behind the holds.
            const float gain = (n / 40) % 3 == 0 ? 1.4f : 0.05f * (float) (n % 7);

            for (int i = 0; i < blockSize; ++i)
            {
                const float s = gain * (float) std::sin ((double) (n * blockSize + i) * 0.031);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, -0.5f * s);
            }

            const juce::ScopedLock lock (p.getCallbackLock());
            process (p, buffer);
            ++blocks;
        }
    });

    std::thread host ([&]
    {
        // Off, Infinity, On, Infinity, Infinity again: every change and the restarts.
        const float positions[] = { 0.0f, 0.5f, 1.0f, 0.5f, 0.5f, 0.3f, 0.7f };

        for (int n = 0; ! stop; ++n)
        {
            p.setParameter (holdIndex, positions[n % 7]);
            (void) p.getParameter (holdIndex);
            (void) p.getParameterText (holdIndex);
            ++holdChanges;

            if (n % 64 == 0)
                std::this_thread::yield();
        }
    });

    std::thread display ([&]
    {
        for (int n = 0; ! stop; ++n)
        {
            const float fraction = (float) (n % 13) * 0.125f;
            const juce::ScopedLock lock (p.getCallbackLock());

            if (! tick (p, fraction))
                ++notNumbers;

            if (n % 32 == 0)
            {
                p.resetHolds (fraction);
                ++clicks;
            }

            ++ticks;
        }
    });

    while (std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

    stop = true;
    audio.join();
    host.join();
    display.join();

    std::printf ("%ld blocks, %ld hold changes, %ld display ticks, %ld clicks\n", blocks.load(), holdChanges.load(),
                 ticks.load(), clicks.load());
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (holdChanges.load(), 0);
    EXPECT_GT (ticks.load(), 0);
    EXPECT_EQ (notNumbers.load(), 0);

    // A meter click after the last block, on maxima a host restart had just marked, leaves the
    // holds at the restarted mark; the next block meters them from the signal again.
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        const juce::ScopedLock lock (p.getCallbackLock());
        process (p, buffer);
    }

    // Quiet again: a restart stands, and the next tick raises it to what it shows.
    p.setParameter (holdIndex, 0.0f);
    EXPECT_TRUE (maximaAre (p, velk::restartedInfiniteMaximum));
    p.setParameter (holdIndex, 0.5f);
    EXPECT_TRUE (tick (p, 1.0f));
    EXPECT_FALSE (maximaAre (p, velk::restartedInfiniteMaximum));
}
} // namespace
