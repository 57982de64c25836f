#pragma once

#include "orvidm/VelkOrvidMAudioProcessor.h"
#include "platform/StoredDefaults.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/common/ScopedStoreFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velk::orvidm
{
/** The processor's private state, for tests. */
struct MonoProcessorTestAccess
{
    using P = VelkOrvidMAudioProcessor;

    static MonoVuMeterState& meter (P& p) { return p.meter; }
    static float& levelSnapshot (P& p) { return p.levelSnapshot; }
    static float& holdSnapshot (P& p) { return p.holdSnapshot; }
    static float& displayedLevel (P& p) { return p.displayedLevel; }
    static float& displayedHold (P& p) { return p.displayedHold; }
    static Relaxed<double>& infiniteMax (P& p) { return p.infiniteMax; }
    static float holdMode (P& p) { return p.holdMode; }
    static float holdDecay (P& p) { return p.holdDecay; }
    static float holdSamples (P& p) { return p.holdSamples; }
    static double blockDuration (P& p) { return p.blockDuration; }
    static double& blockStartTime (P& p) { return p.blockStartTime; }

    static IirFilter& attack (P& p) { return p.attack; }
    static IirFilter& release (P& p) { return p.release; }
    static IirFilter& highPassLeft (P& p) { return p.highPassLeft; }
    static IirFilter& highPassRight (P& p) { return p.highPassRight; }

    /** Replaces the input high-pass filters by pass-through ones, so a test controls the
        detector's input sample exactly. */
    static void bypassInputFilters (P& p)
    {
        p.highPassLeft = IirFilter (p.highPassLeft.getSampleRate(), IirFilter::bypass, 4.0, 0.5, 0.0);
        p.highPassRight = IirFilter (p.highPassRight.getSampleRate(), IirFilter::bypass, 4.0, 0.5, 0.0);
    }
};

using Access = MonoProcessorTestAccess;

/** Gives every test its own stored-defaults folder and a fresh process-wide record. */
class MonoStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storeFolder.emplace ("orvidm_store_");
        folder = storeFolder->folder;
        ASSERT_TRUE (storeFolder->wasCreated());

        resetMonoSettingsForTests();
    }

    void TearDown() override
    {
        setStoredSettingReaderForTesting (nullptr);
        resetMonoSettingsForTests();
        storeFolder.reset();
    }

    /** A value of the stereo meter's stored defaults, as the stereo meter writes it. */
    static juce::String pathOf (const char* name)
    {
        return juce::String ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKORVID\\") + name;
    }

    static void store (const char* name, const juce::String& text)
    {
        platform::writeStoredValue (pathOf (name), text);
    }

    /** Every file and folder below the store's root. */
    juce::Array<juce::File> storeContents() const
    {
        return folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*");
    }

    std::optional<test::ScopedStoreFolder> storeFolder;
    juce::File folder;
};

/** A processor configured for a channel layout and prepared at a rate. */
inline std::unique_ptr<VelkOrvidMAudioProcessor> makePreparedProcessor (int numInputs, int numOutputs, double sampleRate,
                                                                        int blockSize = 512)
{
    return test::makePrepared<VelkOrvidMAudioProcessor> (numInputs, numOutputs, sampleRate, blockSize);
}

/** Runs a buffer through processBlock. */
inline void process (VelkOrvidMAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    test::processBuffer (processor, buffer);
}
} // namespace velk::orvidm
