#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/IirFilter.h"
#include "common/MeterBlockProcessor.h"
#include "orvid/VuDetector.h"
#include "orvid/VuSettings.h"

namespace velk::orvid
{
/** The stereo VU meter's processor: one per plug-in instance. Passes the audio through and
    meters it; the set-up values are process-wide (VuSettings). */
class VelkOrvidAudioProcessor : public MeterBlockProcessor
{
public:
    VelkOrvidAudioProcessor();
    ~VelkOrvidAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    juce::AudioProcessorEditor* createEditor() override;

    // Two host switches: 0 " LR/MS " ("lrms"), 1 "Hold" ("hold").

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Tunes the four ballistics filters to the VU type and integration time. The caller holds
        the callback lock unless the processor is not yet in use. */
    void setupBallisticsFilters();

    /** Restarts the Infinity hold from the level shown at the elapsed fraction of the block.
        Called under the callback lock. */
    void resetHolds (float elapsedFraction);

    /** The needle and hold-needle values to show at the elapsed fraction of the current
        block; each keeps what it returns as the shown value. In the Infinity hold mode the
        hold values follow the kept maxima. Called under the callback lock. */
    float displayLevelLeft (float elapsedFraction);
    float displayLevelRight (float elapsedFraction);
    float displayHoldLeft (float elapsedFraction);
    float displayHoldRight (float elapsedFraction);

    /** Sets a set-up value (indices 3..10) and derives its dependents; index 6 also retunes
        this processor's ballistics filters. */
    void setInternalParameter (float value, int index);
    float getInternalParameter (int index) const;
    juce::String makeLabelText (int index) const;

    static float readDefault (int index);
    static void writeDefault (int index, float value);
    static void saveDefaultsToRegistry();

private:
    friend class VelkOrvidAudioProcessorEditor;
    friend struct ProcessorTestAccess;

    void setHoldParameter (float value);

    void takeSnapshots() noexcept override;
    void meterBlock (const MeteredInput& input) noexcept override;
    double fallbackSampleRate() const noexcept override;
    void resetMetering() noexcept override;

    float levelLeft = 0.0f, levelRight = 0.0f;
    float levelSnapshotLeft = 0.0f, levelSnapshotRight = 0.0f;
    float displayedLevelLeft = 0.0f, displayedLevelRight = 0.0f;
    float holdLeft = 0.0f, holdRight = 0.0f;
    float holdAgeLeft = 0.0f, holdAgeRight = 0.0f;
    float holdSnapshotLeft = 0.0f, holdSnapshotRight = 0.0f;
    float displayedHoldLeft = 0.0f, displayedHoldRight = 0.0f;
    Relaxed<double> infiniteMaxLeft { 0.0 }, infiniteMaxRight { 0.0 };
    double holdDecay = 0.0;
    Relaxed<float> holdParameter { 0.0f };
    Relaxed<float> holdMode { 0.0f };
    double overCountLeft = 0.0, overCountRight = 0.0;
    VuFactorMemo factorMemo;

    IirFilter attackLeft, releaseLeft, attackRight, releaseRight;
    IirFilter highPassLeft, highPassRight;

    Relaxed<float> lrmsParameter { 0.0f };
    float holdSamples = 0.0f;
    float appliedMeterType = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkOrvidAudioProcessor)
};
} // namespace velk::orvid
