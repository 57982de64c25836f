#pragma once

#include "platform/StoredDefaults.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/common/ScopedStoreFolder.h"
#include "tarnelm/VelkTarnelMAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velk::tarnelm
{
/** The processor's private state, for tests. */
struct MonoProcessorTestAccess
{
    using P = VelkTarnelMAudioProcessor;

    static Relaxed<double>& level (P& p) { return p.level; }
    static Relaxed<double>& hold (P& p) { return p.hold; }
    static Relaxed<std::int32_t>& holdAge (P& p) { return p.holdAge; }
    static double& overCount (P& p) { return p.overCount; }
    static Relaxed<double>& infiniteMax (P& p) { return p.infiniteMax; }
    static float& levelSnapshot (P& p) { return p.levelSnapshot; }
    static float& holdSnapshot (P& p) { return p.holdSnapshot; }
    static float& displayedLevel (P& p) { return p.displayedLevel; }
    static float& displayedHold (P& p) { return p.displayedHold; }
    static double blockDuration (P& p) { return p.blockDuration; }
    static double& blockStartTime (P& p) { return p.blockStartTime; }
    static IirFilter& highPassLeft (P& p) { return p.highPassLeft; }
    static IirFilter& highPassRight (P& p) { return p.highPassRight; }
    static HoldRestartHandOff& holdRestarts (P& p) { return p.holdRestarts; }

    /** Replaces the input high-pass filters by pass-through ones, so a test sets the
        detector's input sample exactly. */
    static void bypassInputFilters (P& p)
    {
        p.highPassLeft = IirFilter (p.highPassLeft.getSampleRate(), IirFilter::bypass, 4.0, 0.5, 0.0);
        p.highPassRight = IirFilter (p.highPassRight.getSampleRate(), IirFilter::bypass, 4.0, 0.5, 0.0);
    }
};

using Access = MonoProcessorTestAccess;

/** Gives every test its own stored-defaults folder and a fresh process-wide record. */
class MonoPpmStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        storeFolder.emplace ("tarnelm_store_");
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

    /** A value of the stereo PPM's stored defaults, as the stereo PPM writes it. */
    static juce::String pathOf (const char* name)
    {
        return juce::String ("HKEY_CURRENT_USER\\Software\\Velk-sonic\\VELKTARNEL\\") + name;
    }

    static void store (const char* name, const juce::String& text)
    {
        platform::writeStoredValue (pathOf (name), text);
    }

    /** Every file and folder below the store's root, with its contents. */
    juce::StringArray storeSnapshot() const
    {
        juce::StringArray out;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            out.add (f.getRelativePathFrom (folder) + "=" + (f.isDirectory() ? juce::String() : f.loadFileAsString()));
        out.sort (false);
        return out;
    }

    std::optional<test::ScopedStoreFolder> storeFolder;
    juce::File folder;
};

/** A processor configured for a channel layout and prepared at a rate. */
inline std::unique_ptr<VelkTarnelMAudioProcessor> makePreparedProcessor (int numInputs, int numOutputs, double sampleRate,
                                                                         int blockSize = 512)
{
    return test::makePrepared<VelkTarnelMAudioProcessor> (numInputs, numOutputs, sampleRate, blockSize);
}

/** What a block meters with now, from the record field by field. */
inline MonoPpmConstants meteringConstants()
{
    MonoPpmConstants k;
    k.referenceGainInverse = monoPpmSettings.referenceGainInverse;
    k.attackCoefficient = monoPpmSettings.attackCoefficient;
    k.releaseCoefficient = monoPpmSettings.releaseCoefficient;
    k.holdSamples = monoPpmSettings.holdSamples;
    k.overCountLimit = monoPpmSettings.overCountLimit;
    k.overReferenceStep = monoPpmSettings.overReferenceStep;
    return k;
}

/** Runs a buffer through processBlock. */
inline void process (VelkTarnelMAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    test::processBuffer (processor, buffer);
}
} // namespace velk::tarnelm
