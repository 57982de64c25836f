#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/IirFilter.h"
#include "common/MeterBlockProcessor.h"
#include "common/Relaxed.h"
#include "orvidm/MonoVuDetector.h"
#include "orvidm/MonoVuSettings.h"

namespace velk::orvidm
{
/** The mono VU meter's processor: one per plug-in instance. Passes the audio through and
    drives one needle from the first two input channels (or the one input). Its set-up
    values are process-wide (monoVuSettings), read from the stereo meter's stored defaults. */
class VelkOrvidMAudioProcessor : public MeterBlockProcessor
{
public:
    VelkOrvidMAudioProcessor();
    ~VelkOrvidMAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;

    juce::AudioProcessorEditor* createEditor() override;

    // One host switch: 0 "Hold" ("hold").

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Tunes attack and release to the VU type and integration time. The caller holds the
        callback lock unless the processor is not yet in use. */
    void setupBallisticsFilters();

    /** Restarts the Infinity hold from the level shown at the elapsed fraction; nothing in
        the other hold modes. Called under the callback lock. */
    void resetHolds (float elapsedFraction);

    /** The needle and hold-needle values to show at the elapsed fraction of the last block;
        each keeps what it returns as the shown value. In the Infinity mode the hold follows
        the kept maximum. Called under the callback lock. */
    float displayLevel (float elapsedFraction);
    float displayHold (float elapsedFraction);

    /** Sets a set-up value by mono set index (2..8) and derives its dependents; index 4 also
        retunes this processor's ballistics. Other indices do nothing. */
    void setInternalParameter (int index, float value);

    /** A set-up value by read-back index (0..6; 4 is the quantised hold); 0 for other indices. */
    float getInternalParameter (int index) const;

    /** One stored default by mono set index (2..8), without range check. */
    static float readDefault (int index);

    /** Re-reads the seven stored defaults and applies them, then retunes. The reads run before
        the callback lock is entered; only applying them holds it. Returns true. */
    bool reloadSettings();

    /** Applies values read with readStoredSetup in their order, then retunes. The caller holds
        the callback lock (or the processor is not yet in use). */
    void applySetup (const StoredSetup& setup);

private:
    friend class VelkOrvidMAudioProcessorEditor;
    friend struct MonoProcessorTestAccess;

    void setHoldParameter (float value);

    void takeSnapshots() noexcept override;
    void meterBlock (const MeteredInput& input) noexcept override;
    double fallbackSampleRate() const noexcept override;
    void resetMetering() noexcept override;

    MonoVuFilters filters() noexcept { return { highPassLeft, highPassRight, attack, release }; }

    float holdDecay = 0.0f;
    MonoVuMeterState meter;
    float levelSnapshot = 0.0f;
    float displayedLevel = 0.0f;
    float holdSnapshot = 0.0f;
    float displayedHold = 0.0f;
    Relaxed<double> infiniteMax { 0.0 };
    Relaxed<float> holdParameter { 0.0f };
    Relaxed<float> holdMode { 0.0f };
    IirFilter attack, release, highPassLeft, highPassRight;
    float holdSamples = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkOrvidMAudioProcessor)
};
} // namespace velk::orvidm
