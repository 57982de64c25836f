#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/HoldRestartHandOff.h"
#include "common/IirFilter.h"
#include "common/MeterBlockProcessor.h"
#include "common/Relaxed.h"
#include "tarnel/PpmSettings.h"

#include <atomic>
#include <cstdint>

namespace velk::tarnel
{
/** The stereo PPM's processor: one per plug-in instance. Passes the audio through and meters
    it with a quasi-peak detector; the set-up values are process-wide (tarnelSettings). */
class VelkTarnelAudioProcessor : public MeterBlockProcessor
{
public:
    VelkTarnelAudioProcessor();
    ~VelkTarnelAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    juce::AudioProcessorEditor* createEditor() override;

    // Two host switches: 0 "Hold" ("hold"), 1 " LR/MS " ("lrms").

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Restarts both holds from the current levels, in every hold mode: hold values and
        Infinity maxima become the levels, hold ages 0. Called under the callback lock. */
    void resetHolds();

    /** The needle and hold-needle values to show at the elapsed fraction of the current
        block; each keeps what it returns as the shown value. In the Infinity hold mode the
        hold values follow the kept maxima. Called under the callback lock. */
    float displayLevelLeft (float elapsedFraction);
    float displayLevelRight (float elapsedFraction);
    float displayHoldLeft (float elapsedFraction);
    float displayHoldRight (float elapsedFraction);

    /** Sets a set-up value (indices 3..9) of the process-wide record and derives its
        dependents with this processor's sample rate; other indices do nothing. */
    void setInternalParameter (float value, int index);

    /** A set-up value as set, numbered 0 reference, 1 integration, 2 hold, 3 return, 4 over,
        5 over reference, 6 MS; 0 for other numbers. */
    static float getInternalParameter (int number);

    /** The display text of index 0..9; empty for 2 and other indices. */
    juce::String makeLabelText (int index) const;

    static float readDefault (int index);
    static void writeDefault (int index, float value);
    static bool saveDefaultsToRegistry();

    /** 0 Off, 1 Infinity, 2 On. */
    float getHoldMode() const noexcept { return holdMode; }
    double getMeterSampleRate() const noexcept { return meterSampleRate; }

private:
    friend class VelkTarnelAudioProcessorEditor;
    friend struct ProcessorTestAccess;

    void setHoldParameter (float value);
    void setLrmsParameter (float value);
    void restartHolds() noexcept override;

    void takeSnapshots() noexcept override;
    void meterBlock (const MeteredInput& input) noexcept override;
    double fallbackSampleRate() const noexcept override;
    void resetMetering() noexcept override;
    HoldRestartHandOff* holdRestartHandOff() noexcept override;
    float displayHold (Relaxed<double>& hold, float snapshot, float& displayed, Relaxed<double>& maximum, float fraction);

    // Written by setParameter on any thread, read by the metering.
    Relaxed<double> lrmsParameter { 0.0 };
    Relaxed<double> lrmsMode { 0.0 };
    Relaxed<float> holdParameter { 0.0f };
    Relaxed<float> holdMode { 0.0f };

    // Metering state; setParameter restarts the holds from any thread.
    Relaxed<double> levelLeft { 0.0 }, levelRight { 0.0 };
    Relaxed<double> holdLeft { 0.0 }, holdRight { 0.0 };
    Relaxed<std::int32_t> holdAgeLeft { 0 }, holdAgeRight { 0 };
    double overCountLeft = 0.0, overCountRight = 0.0;
    Relaxed<double> infiniteMaxLeft { -0.05 }, infiniteMaxRight { -0.05 };

    // Hands restarts made on other threads over to the blocks.
    HoldRestartHandOff holdRestarts;

    Relaxed<double> meterSampleRate { 44100.0 };

    float levelSnapshotLeft = 0.0f, levelSnapshotRight = 0.0f;
    float holdSnapshotLeft = 0.0f, holdSnapshotRight = 0.0f;
    float displayedLevelLeft = 0.0f, displayedLevelRight = 0.0f;
    float displayedHoldLeft = 0.0f, displayedHoldRight = 0.0f;

    IirFilter highPassLeft, highPassRight;


    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkTarnelAudioProcessor)
};
} // namespace velk::tarnel
