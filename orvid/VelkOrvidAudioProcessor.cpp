/*
 * Runs the stereo VU metering for one plug-in instance. prepareToPlay sets the filter rates and
 * derives the hold length and decay; meterBlock hands each block, with the high-pass and the
 * attack and release filters of both channels, to meterVuBlock; takeSnapshots records level and
 * hold at block start so the editor's display calls can glide from them. The LR/MS and Hold
 * switches are host parameters and the only state saved with a session; every other set-up value
 * lives in the process-wide vuSettings, handed over from stored defaults at construction.
 */
#include "orvid/VelkOrvidAudioProcessor.h"

#include "common/BlockInterpolation.h"
#include "common/SampleRate.h"
#include "common/SavedStateReader.h"
#include "common/SharedInfiniteMaximum.h"
#include "common/StateValue.h"
#include "orvid/VuDetector.h"
#include "orvid/VelkOrvidAudioProcessorEditor.h"

#include <cmath>

namespace velk::orvid
{
namespace
{
const char* const stateTag = "VELKORVIDsettings";

} // namespace

VelkOrvidAudioProcessor::VelkOrvidAudioProcessor()
    : MeterBlockProcessor (DurationArithmetic::inDouble, " "),
      attackLeft (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      releaseLeft (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      attackRight (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      releaseRight (44100.0, IirFilter::lowPass, 1.5003750937734435, 0.53, 0.0),
      highPassLeft (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0),
      highPassRight (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0)
{
    addHostSwitch (lrmsSwitchKind, [this] { return lrmsParameter.get(); }, [this] (float value) { lrmsParameter = value; });
    // Hold goes through setHoldParameter so the hold mode and both Infinity maxima follow every
    // host change.
    addHostSwitch (holdSwitchKind, [this] { return holdParameter.get(); }, [this] (float value) { setHoldParameter (value); });
    // Each stored default handed over goes through setInternalParameter, which drops indices
    // outside the set-up range.
    loadStoredDefaultsOnce ([this] (int index, float value) { setInternalParameter (value, index); });
}

VelkOrvidAudioProcessor::~VelkOrvidAudioProcessor()
{
    // Passes the process-wide settings to saveStoredDefaults each time an instance is destroyed.
    saveStoredDefaults (vuSettings);
}

const juce::String VelkOrvidAudioProcessor::getName() const { return "Velk Orvid"; }

//==============================================================================
void VelkOrvidAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const juce::ScopedLock lock (getCallbackLock());

    // A host may prepare before it knows its rate: the filters then keep the last usable one.
    const double processorRate = getSampleRate();
    const bool rerate = isUsableSampleRate (processorRate);

    if (rerate)
    {
        attackLeft.setSampleRate (processorRate);
        attackRight.setSampleRate (processorRate);
        releaseLeft.setSampleRate (processorRate);
        releaseRight.setSampleRate (processorRate);
    }

    // Retuned after the attack and release filters take the new rate and before the high-pass
    // filters, which the tuning does not touch.
    setupBallisticsFilters();

    if (rerate)
    {
        highPassLeft.setSampleRate (processorRate);
        highPassRight.setSampleRate (processorRate);
    }

    // Hold timing prefers the rate passed in, then the high-pass filter's last rate.
    const double rate = isUsableSampleRate (sampleRate) ? sampleRate : highPassLeft.getSampleRate();
    // Only the decay uses the clamped rate: 8000 Hz counts as 22050, 384000 as 192000; holdSamples
    // takes the unclamped rate.
    const double limitedRate = juce::jlimit (22050.0, 192000.0, rate);

    holdSamples = (float) (vuSettings.holdTimeMs * 0.001 * rate);
    // The per-sample factor makes (1 - holdDecay) raised to the integration length in samples
    // equal 0.0625; 300 ms at 48000 Hz is 14400 samples.
    holdDecay = 1.0 - std::pow (0.0625, 1.0 / (vuSettings.integrationTimeMs * limitedRate * 0.001));
}

void VelkOrvidAudioProcessor::resetMetering() noexcept
{
    // Every filter is cleared and its coefficients recomputed; the snapshots and the Infinity
    // maxima are left as they are.
    for (auto* filter : { &attackLeft, &attackRight, &releaseLeft, &releaseRight, &highPassLeft, &highPassRight })
    {
        filter->reset();
        filter->calculateCoefficients();
    }

    levelLeft = levelRight = 0.0f;
    holdLeft = holdRight = 0.0f;
    holdAgeLeft = holdAgeRight = 0.0f;
    overCountLeft = overCountRight = 0.0;
}

void VelkOrvidAudioProcessor::setupBallisticsFilters()
{
    const double integrationMs = vuSettings.integrationTimeMs;
    const bool typeB = vuSettings.vuType >= 0.5f;

    const double attackQ = typeB ? 0.5 : 0.57;
    // Frequencies fall as integration time grows: type A at 300 ms gives attack 857.6 / 300 = 2.86
    // Hz and release 536 / 300 = 1.79 Hz.
    const double attackFrequency = (typeB ? 804.0 : 857.6) / integrationMs;
    const double releaseQ = typeB ? 0.8972 : 0.68;
    const double releaseFrequency = (typeB ? 469.0 : 536.0) / integrationMs;

    attackLeft.setQ (attackQ);
    attackLeft.setFrequency (attackFrequency);
    releaseLeft.setQ (releaseQ);
    releaseLeft.setFrequency (releaseFrequency);
    attackRight.setQ (attackQ);
    attackRight.setFrequency (attackFrequency);
    releaseRight.setQ (releaseQ);
    releaseRight.setFrequency (releaseFrequency);
}

void VelkOrvidAudioProcessor::takeSnapshots() noexcept
{
    // The display methods glide from these block-start values when a level or hold falls during
    // the block.
    levelSnapshotLeft = levelLeft;
    levelSnapshotRight = levelRight;
    holdSnapshotLeft = holdLeft;
    holdSnapshotRight = holdRight;
}

double VelkOrvidAudioProcessor::fallbackSampleRate() const noexcept { return highPassLeft.getSampleRate(); }

void VelkOrvidAudioProcessor::meterBlock (const MeteredInput& input) noexcept
{
    // The detector works on these members by reference, so the levels, holds, ages and over counts
    // it changes carry over to the next block and to the display tick.
    VuDetectorState state { highPassLeft, highPassRight, attackLeft, releaseLeft, attackRight, releaseRight,
                            levelLeft, levelRight, holdLeft, holdRight, holdAgeLeft, holdAgeRight,
                            overCountLeft, overCountRight, &factorMemo };
    // The LR/MS value is read once per block, so a switch change takes effect at the next block.
    meterVuBlock ({ input.left, input.right, input.numSamples }, state, { holdSamples, holdDecay }, lrmsParameter);
}

void VelkOrvidAudioProcessor::resetHolds (float elapsedFraction)
{
    // Only the Infinity position (1) restarts; in Off and On a hold-reset click does nothing here.
    if (holdMode.get() != 1.0f)
        return;

    const float f = elapsedFraction;

    // Each side's maximum restarts from the level the needle shows at this fraction, computed as
    // interpolatedValue does, and the hold takes that level.
    holdRight = (float) restartSharedMaximumAt (infiniteMaxRight, [&] {
        displayedLevelRight = levelRight > levelSnapshotRight ? levelRight
                                                              : (1.0f - f) * levelSnapshotRight + levelRight * f;
        return displayedLevelRight;
    });

    holdLeft = (float) restartSharedMaximumAt (infiniteMaxLeft, [&] {
        displayedLevelLeft = levelLeft > levelSnapshotLeft ? levelLeft
                                                           : (1.0f - f) * levelSnapshotLeft + levelLeft * f;
        return displayedLevelLeft;
    });

    holdAgeLeft = holdAgeRight = 0.0f;
}

float VelkOrvidAudioProcessor::displayLevelLeft (float elapsedFraction)
{
    // Example: snapshot 0.8, current 0.4, fraction 0.25 gives 0.75 * 0.8 + 0.25 * 0.4 = 0.7; a
    // current above 0.8 shows at once.
    displayedLevelLeft = interpolatedValue (levelLeft, levelSnapshotLeft, elapsedFraction);
    return displayedLevelLeft;
}

float VelkOrvidAudioProcessor::displayLevelRight (float elapsedFraction)
{
    displayedLevelRight = interpolatedValue (levelRight, levelSnapshotRight, elapsedFraction);
    return displayedLevelRight;
}

float VelkOrvidAudioProcessor::displayHoldLeft (float elapsedFraction)
{
    displayedHoldLeft = interpolatedValue (holdLeft, holdSnapshotLeft, elapsedFraction);

    // The kept maximum is shared with resetHolds and restarted by setHoldParameter.
    if (holdMode.get() == 1.0f)
        displayedHoldLeft = followSharedMaximum (displayedHoldLeft, infiniteMaxLeft);

    return displayedHoldLeft;
}

float VelkOrvidAudioProcessor::displayHoldRight (float elapsedFraction)
{
    displayedHoldRight = interpolatedValue (holdRight, holdSnapshotRight, elapsedFraction);

    // Only the right-hand maximum is kept below 3; a larger one starts again.
    if (holdMode.get() == 1.0f)
        displayedHoldRight = followSharedMaximum (displayedHoldRight, infiniteMaxRight, limitRightInfiniteMaximum);

    return displayedHoldRight;
}

//==============================================================================
juce::AudioProcessorEditor* VelkOrvidAudioProcessor::createEditor() { return new VelkOrvidAudioProcessorEditor (*this); }

//==============================================================================
void VelkOrvidAudioProcessor::setHoldParameter (float value)
{
    holdParameter = value;
    // Example: 0.2 gives trunc(0.9) = 0 Off, 0.5 gives trunc(1.5) = 1 Infinity, 1.0 gives
    // trunc(2.5) = 2 On.
    holdMode = (float) std::trunc ((double) (value * 2.0f) + 0.5);
    // Any write of Hold, even one to the same position, restarts both Infinity maxima.
    infiniteMaxLeft = restartedInfiniteMaximum;
    infiniteMaxRight = restartedInfiniteMaximum;
}

//==============================================================================
void VelkOrvidAudioProcessor::setInternalParameter (float value, int index)
{
    // Indices outside the set-up range, the host switches included, are ignored.
    if (index < meterTypeSetting || index > overReferenceSetting)
        return;

    applySetting (vuSettings, index, value);

    // A type change does not retune here; the editor retunes when its control sync sees the new
    // type.
    if (index == integrationSetting)
        setupBallisticsFilters();
}

float VelkOrvidAudioProcessor::getInternalParameter (int index) const
{
    switch (index)
    {
        // The two host switches answer from their own parameters; every other index from the
        // shared settings.
        case lrmsSetting: return lrmsParameter;
        case holdSetting: return holdParameter;
        default:          return getSetting (vuSettings, index);
    }
}

juce::String VelkOrvidAudioProcessor::makeLabelText (int index) const
{
    switch (index)
    {
        case lrmsSetting:
        case holdSetting: return hostSwitch (index)->getCurrentValueAsText();
        default:          return makeSettingLabelText (vuSettings, index);
    }
}

float VelkOrvidAudioProcessor::readDefault (int index) { return readStoredDefault (index); }
void VelkOrvidAudioProcessor::writeDefault (int index, float value) { writeStoredDefault (index, value); }
void VelkOrvidAudioProcessor::saveDefaultsToRegistry() { saveStoredDefaults (vuSettings); }

//==============================================================================
void VelkOrvidAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Only Hold and LR/MS are saved per session; the set-up values are kept as shared defaults
    // instead.
    juce::XmlElement xml (stateTag);
    xml.setAttribute ("hold", (double) holdParameter.get());
    xml.setAttribute ("LRMS", (double) lrmsParameter.get());
    copyXmlToBinary (xml, destData);
}

void VelkOrvidAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readSavedState (data, sizeInBytes);

    // Missing, unreadable or foreign data leaves the current state as it is; each attribute is
    // also optional.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return;

    // The hold mode and the Infinity maxima follow a restored Hold value as after setParameter.
    if (const auto hold = readStateValue (*xml, "hold"))
        setParameter (holdSetting, *hold);

    if (const auto lrms = readStateValue (*xml, "LRMS"))
        setParameter (lrmsSetting, *lrms);

    notifyHostOfRestoredValues();
}
} // namespace velk::orvid

// The plug-in entry point: the host gets a new processor for each instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new velk::orvid::VelkOrvidAudioProcessor();
}
