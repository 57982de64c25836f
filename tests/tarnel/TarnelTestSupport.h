#pragma once

#include "platform/StoredDefaults.h"
#include "tarnel/PpmDetector.h"
#include "tarnel/TarnelSettings.h"
#include "tarnel/VelkTarnelAudioProcessor.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/common/ScopedStoreFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace velk::tarnel
{
/** The processor's private state, for tests. */
struct ProcessorTestAccess
{
    using P = VelkTarnelAudioProcessor;

    static double level (P& p, int channel) { return channel == 0 ? p.levelLeft.get() : p.levelRight.get(); }
    static double hold (P& p, int channel) { return channel == 0 ? p.holdLeft.get() : p.holdRight.get(); }
    static std::int32_t holdAge (P& p, int channel) { return channel == 0 ? p.holdAgeLeft.get() : p.holdAgeRight.get(); }
    static double& overCount (P& p, int channel) { return channel == 0 ? p.overCountLeft : p.overCountRight; }
    static double infiniteMax (P& p, int channel) { return channel == 0 ? p.infiniteMaxLeft.get() : p.infiniteMaxRight.get(); }
    static float levelSnapshot (P& p, int channel) { return channel == 0 ? p.levelSnapshotLeft : p.levelSnapshotRight; }
    static float holdSnapshot (P& p, int channel) { return channel == 0 ? p.holdSnapshotLeft : p.holdSnapshotRight; }
    static double lrmsMode (P& p) { return p.lrmsMode; }
    static double blockDuration (P& p) { return p.blockDuration; }
    static double blockStartTime (P& p) { return p.blockStartTime; }
    static IirFilter& highPass (P& p, int channel) { return channel == 0 ? p.highPassLeft : p.highPassRight; }
    static HoldRestartHandOff& holdRestarts (P& p) { return p.holdRestarts; }

    static void setLevels (P& p, double left, double right)
    {
        p.levelLeft = left;
        p.levelRight = right;
    }

    static void setHolds (P& p, double left, double right, std::int32_t age)
    {
        p.holdLeft = left;
        p.holdRight = right;
        p.holdAgeLeft = age;
        p.holdAgeRight = age;
    }

    static void setInfiniteMaxima (P& p, double left, double right)
    {
        p.infiniteMaxLeft = left;
        p.infiniteMaxRight = right;
    }

    static void setSnapshots (P& p, float level, float hold)
    {
        p.levelSnapshotLeft = p.levelSnapshotRight = level;
        p.holdSnapshotLeft = p.holdSnapshotRight = hold;
    }
};

/** Gives every test its own stored-defaults folder and a fresh process-wide record. */
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storeFolder.emplace ("tarnel_store_");
        folder = storeFolder->folder;
        ASSERT_TRUE (storeFolder->wasCreated());

        resetSettingsForTests();
    }

    void TearDown() override
    {
        resetSettingsForTests();
        storeFolder.reset();
    }

    static juce::String pathOf (const char* name)
    {
        return juce::String ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTARNEL\\") + name;
    }

    static void store (const char* name, const juce::String& text) { platform::writeStoredValue (pathOf (name), text); }
    static juce::String stored (const char* name) { return platform::readStoredValue (pathOf (name), "<missing>"); }

    std::optional<test::ScopedStoreFolder> storeFolder;
    juce::File folder;
};

/** A processor configured for a channel layout and prepared at a rate. */
inline std::unique_ptr<VelkTarnelAudioProcessor> makePreparedProcessor (int numInputs, int numOutputs, double sampleRate,
                                                                        int blockSize = 512)
{
    return test::makePrepared<VelkTarnelAudioProcessor> (numInputs, numOutputs, sampleRate, blockSize);
}

/** Runs a buffer through processBlock. */
inline void process (VelkTarnelAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    test::processBuffer (processor, buffer);
}

/** 4800 samples of a full-scale 1 kHz tone at 48 kHz in both channels, then silence, 2^21
    samples in all. */
inline juce::AudioBuffer<float> loudStartThenSilence()
{
    juce::AudioBuffer<float> buffer (2, 1 << 21);
    buffer.clear();
    for (int i = 0; i < 4800; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * i / 48000.0));

    return buffer;
}

/** Meters a buffer on another thread and, about 2 ms after the block has started, sets the
    Hold parameter on this one; returns when the block has ended. */
inline void setHoldDuringABlock (VelkTarnelAudioProcessor& processor, juce::AudioBuffer<float>& buffer, float value)
{
    std::atomic<bool> started { false };
    std::thread audio ([&]
    {
        started = true;
        process (processor, buffer);
    });

    while (! started)
        std::this_thread::yield();

    // A long block has started once it counts as running.
    while (! ProcessorTestAccess::holdRestarts (processor).isBlockRunning())
        std::this_thread::yield();

    std::this_thread::sleep_for (std::chrono::milliseconds (2));
    processor.setParameter (holdSetting, value);
    audio.join();
}

/** With a 10 s hold and return at 48 kHz: a twin meters a buffer alone, and the processor
    meters it on another thread with the Hold set to Off about 2 ms into the block. */
struct RestartedDuringABlock
{
    explicit RestartedDuringABlock (juce::AudioBuffer<float>& buffer)
    {
        processor->setInternalParameter (1.0f, holdTimeSetting);
        processor->setInternalParameter (1.0f, returnSetting);
        processor->prepareToPlay (48000.0, 512);
        process (*twin, buffer);
        setHoldDuringABlock (*processor, buffer, 0.0f);
    }

    std::unique_ptr<VelkTarnelAudioProcessor> processor = makePreparedProcessor (2, 2, 48000.0);
    std::unique_ptr<VelkTarnelAudioProcessor> twin = makePreparedProcessor (2, 2, 48000.0);
};
} // namespace velk::tarnel
