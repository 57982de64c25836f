/*
 * Gives the Orvid tests direct reach into the VU processor's private fields, plus a common
 * fixture. ProcessorTestAccess returns references to the levels, holds, snapshots, over counts and
 * filters, so a test can both read and seed them. Decay, hold mode, block times and hold samples
 * come back by value, so they can only be read. StoreTest gives each test its own stored-defaults
 * folder and resets the process-wide settings on both set-up and tear-down, so nothing leaks from
 * one test to the next. makePreparedProcessor and process forward to the shared test helpers for
 * this processor type.
 */
#pragma once

#include "orvid/VelkOrvidAudioProcessor.h"
#include "orvid/VuSettings.h"
#include "platform/StoredDefaults.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/common/ScopedStoreFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velk::orvid
{
/** The processor's private state, for tests. */
struct ProcessorTestAccess
{
    using P = VelkOrvidAudioProcessor;

    // Reference returns let a test plant a value before a block runs, as the empty-block tests do
    // before checking the snapshots.
    static float& levelLeft (P& p) { return p.levelLeft; }
    static float& levelRight (P& p) { return p.levelRight; }
    static float& levelSnapshotLeft (P& p) { return p.levelSnapshotLeft; }
    static float& levelSnapshotRight (P& p) { return p.levelSnapshotRight; }
    static float& displayedLevelLeft (P& p) { return p.displayedLevelLeft; }
    static float& displayedLevelRight (P& p) { return p.displayedLevelRight; }
    static float& holdLeft (P& p) { return p.holdLeft; }
    static float& holdRight (P& p) { return p.holdRight; }
    static float& holdAgeLeft (P& p) { return p.holdAgeLeft; }
    static float& holdAgeRight (P& p) { return p.holdAgeRight; }
    static float& holdSnapshotLeft (P& p) { return p.holdSnapshotLeft; }
    static float& holdSnapshotRight (P& p) { return p.holdSnapshotRight; }
    // Relaxed<double> is returned by reference, so tests assign plain doubles to it and read it
    // back through get().
    static Relaxed<double>& infiniteMaxLeft (P& p) { return p.infiniteMaxLeft; }
    static Relaxed<double>& infiniteMaxRight (P& p) { return p.infiniteMaxRight; }
    // Returned by value: a test can read these fields but cannot seed them.
    static double holdDecay (P& p) { return p.holdDecay; }
    static float holdMode (P& p) { return p.holdMode; }
    static double& overCountLeft (P& p) { return p.overCountLeft; }
    static double& overCountRight (P& p) { return p.overCountRight; }
    static double blockDuration (P& p) { return p.blockDuration; }
    static double blockStartTime (P& p) { return p.blockStartTime; }
    static float holdSamples (P& p) { return p.holdSamples; }

    // Filters come back by reference, so a test can inspect their memory or replace them outright.
    static IirFilter& attackLeft (P& p) { return p.attackLeft; }
    static IirFilter& releaseLeft (P& p) { return p.releaseLeft; }
    static IirFilter& attackRight (P& p) { return p.attackRight; }
    static IirFilter& releaseRight (P& p) { return p.releaseRight; }
    static IirFilter& highPassLeft (P& p) { return p.highPassLeft; }
    static IirFilter& highPassRight (P& p) { return p.highPassRight; }

    /** Replaces the input high-pass filters by pass-through ones, so a test controls the
        detector's input sample exactly. */
    static void bypassInputFilters (P& p)
    {
        // Each replacement keeps its filter's current sample rate and switches the type to bypass,
        // passing fixed remaining arguments.
        p.highPassLeft = IirFilter (p.highPassLeft.getSampleRate(), IirFilter::bypass, 4.0, 0.5, 0.0);
        p.highPassRight = IirFilter (p.highPassRight.getSampleRate(), IirFilter::bypass, 4.0, 0.5, 0.0);
    }
};

/** Gives every test its own stored-defaults folder and a fresh process-wide record. */
class StoreTest : public ::testing::Test
{
protected:
    // The folder is made before the settings reset, so the reset runs with this test's folder in
    // place. If creation fails, the assertion ends set-up and the test body does not run.
    void SetUp() override
    {
        storeFolder.emplace ("orvid_store_");
        folder = storeFolder->folder;
        ASSERT_TRUE (storeFolder->wasCreated());

        resetSettingsForTests();
    }

    // Settings are reset while the folder still exists; destroying the ScopedStoreFolder then
    // removes the folder.
    void TearDown() override
    {
        resetSettingsForTests();
        storeFolder.reset();
    }

    static juce::String pathOf (const char* name)
    {
        // Every stored name shares this registry-style prefix under the current user's key.
        return juce::String ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKORVID\\") + name;
    }

    static void store (const char* name, const juce::String& text)
    {
        platform::writeStoredValue (pathOf (name), text);
    }

    static juce::String stored (const char* name)
    {
        // An absent value reads back as the "<missing>" marker, so a test can tell absence apart
        // from a stored value.
        return platform::readStoredValue (pathOf (name), "<missing>");
    }

    // Held in an optional so SetUp can build it in place and TearDown can destroy it before the
    // fixture ends.
    std::optional<test::ScopedStoreFolder> storeFolder;
    juce::File folder;
};

/** A processor configured for a channel layout and prepared at a rate. */
inline std::unique_ptr<VelkOrvidAudioProcessor> makePreparedProcessor (int numInputs, int numOutputs, double sampleRate,
                                                                       int blockSize = 512)
{
    return test::makePrepared<VelkOrvidAudioProcessor> (numInputs, numOutputs, sampleRate, blockSize);
}

/** Runs a buffer through processBlock. */
inline void process (VelkOrvidAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    test::processBuffer (processor, buffer);
}
} // namespace velk::orvid
