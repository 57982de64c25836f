#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/HoldRestartHandOff.h"
#include "common/IirFilter.h"
#include "common/MeterBlockProcessor.h"
#include "common/Relaxed.h"
#include "tarnelm/MonoPpmDetector.h"
#include "tarnelm/MonoPpmSettings.h"

#include <atomic>
#include <cstdint>

namespace velk::tarnelm
{
/** The mono PPM's processor: one per plug-in instance. Passes the audio through and meters
    input channel 0 with a quasi-peak detector; the set-up values are process-wide
    (monoPpmSettings), re-read from the stereo PPM's stored defaults by every constructor. */
class VelkTarnelMAudioProcessor : public MeterBlockProcessor
{
public:
    VelkTarnelMAudioProcessor();
    ~VelkTarnelMAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    juce::AudioProcessorEditor* createEditor() override;

    // One host switch: 0 "Hold" ("hold").

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Restarts the hold from the current level, in every hold mode: hold and Infinity
        maximum become the level, hold age 0. Called under the callback lock. */
    void resetHolds();

    /** The needle and hold-needle values to show at the elapsed fraction of the last block;
        each keeps what it returns as the shown value. In the Infinity mode the hold follows
        the kept maximum. Called under the callback lock. */
    float displayLevel (float elapsedFraction);
    float displayHold (float elapsedFraction);

    /** Sets a set-up value by mono set index (2..7) and derives its dependents with this
        processor's sample rate. Other indices do nothing. */
    void setInternalParameter (float value, int index);

    /** One stored default by mono set index (2..7, and 0 for the stereo PPM's hold mode),
        without range check. */
    static float readDefault (int index);

    /** Re-reads the six stored defaults and applies them. The reads take no lock. */
    void reloadSettings();

    /** Applies values read with readStoredSetup, in their order. Whole-value writes only, so
        no lock is needed. */
    void applySetup (const StoredSetup& setup);

    /** 0 Off, 1 Infinity, 2 On. */
    float getHoldMode() const noexcept { return holdMode; }
    double getMeterSampleRate() const noexcept { return meterSampleRate; }

private:
    friend class VelkTarnelMAudioProcessorEditor;
    friend struct MonoProcessorTestAccess;

    void setHoldParameter (float value);
    void restartHolds() noexcept override;

    void takeSnapshots() noexcept override;
    void meterBlock (const MeteredInput& input) noexcept override;
    double fallbackSampleRate() const noexcept override;
    void resetMetering() noexcept override;
    HoldRestartHandOff* holdRestartHandOff() noexcept override;

    // Written by setParameter on any thread, read by the metering and the display.
    Relaxed<float> holdParameter { 0.0f };
    Relaxed<float> holdMode { 0.0f };

    // Metering state; setParameter restarts the hold from any thread.
    Relaxed<double> level { 0.0 };
    Relaxed<double> hold { 0.0 };
    Relaxed<std::int32_t> holdAge { 0 };
    double overCount = 0.0;
    Relaxed<double> infiniteMax { 0.0 };

    // Hands restarts made on other threads over to the blocks.
    HoldRestartHandOff holdRestarts;

    Relaxed<double> meterSampleRate { 44100.0 };

    float levelSnapshot = 0.0f;
    float holdSnapshot = 0.0f;
    float displayedLevel = 0.0f;
    float displayedHold = 0.0f;

    IirFilter highPassLeft, highPassRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkTarnelMAudioProcessor)
};
} // namespace velk::tarnelm
