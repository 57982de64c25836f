/*
 * Stereo PPM processor. Each block lends its level, hold, over count and hold age, with both input
 * high-passes, to meterPpmBlock, which reads the shared tarnelSettings record and the LR/MS
 * parameter for every sample; the results are stored back afterwards. The display methods blend
 * the live values with snapshots taken by takeSnapshots. The hold and LR/MS host switches set
 * modes, and the set-up values go through applySetting into the shared record. The record is saved
 * as stored defaults when the processor is destroyed.
 */
#include "tarnel/VelkTarnelAudioProcessor.h"

#include "common/BlockInterpolation.h"
#include "common/ChannelLayout.h"
#include "common/SampleRate.h"
#include "common/SavedStateReader.h"
#include "common/SharedInfiniteMaximum.h"
#include "common/StateValue.h"
#include "tarnel/PpmDetector.h"
#include "tarnel/TarnelSettings.h"
#include "tarnel/VelkTarnelAudioProcessorEditor.h"

#include <cmath>
#include <iterator>

namespace velk::tarnel
{
namespace
{
const char* const stateTag = "VELKTARNELsettings";
} // namespace

// Both high-passes start at 44.1 kHz until prepareToPlay retunes them.
VelkTarnelAudioProcessor::VelkTarnelAudioProcessor()
    : MeterBlockProcessor (DurationArithmetic::inFloat, ""),
      highPassLeft (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0),
      highPassRight (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0)
{
    addHostSwitch (holdSwitchKind, [this] { return holdParameter.get(); }, [this] (float value) { setHoldParameter (value); });
    addHostSwitch (lrmsSwitchKind, [this] { return (float) lrmsParameter.get(); }, [this] (float value) { setLrmsParameter (value); });
    // The load runs once per process, so later processors find the record already filled and their
    // callback is never called.
    loadStoredDefaultsOnce ([this] (int index, float value) { setInternalParameter (value, index); });
}

VelkTarnelAudioProcessor::~VelkTarnelAudioProcessor()
{
    // Every processor that is destroyed writes the shared record back to the stored defaults.
    saveDefaultsToRegistry();
}

const juce::String VelkTarnelAudioProcessor::getName() const { return "Velk Tarnel"; }

//==============================================================================
void VelkTarnelAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate the filters cannot be tuned to changes nothing: the last usable one stays.
    if (! isUsableSampleRate (sampleRate))
        return;

    const double processorRate = getSampleRate();
    // The filters prefer the processor's own rate when it is usable, while the meter rate and the
    // coefficients always take the given rate.
    const double filterRate = isUsableSampleRate (processorRate) ? processorRate : sampleRate;

    {
        // A block never runs while the callback lock is held, so no block sees half-retuned
        // filters.
        const juce::ScopedLock lock (getCallbackLock());
        highPassLeft.setSampleRate (filterRate);
        highPassRight.setSampleRate (filterRate);
    }

    meterSampleRate = sampleRate;
    // Rewrites the shared record, so every processor then meters with coefficients for this rate.
    deriveRateValues (tarnelSettings, sampleRate);
}

void VelkTarnelAudioProcessor::resetMetering() noexcept
{
    holdLeft = 0.0;
    levelLeft = 0.0;
    holdRight = 0.0;
    levelRight = 0.0;
    overCountLeft = overCountRight = 0.0;

    // Filter state is cleared before the coefficients are recalculated.
    for (auto* filter : { &highPassLeft, &highPassRight })
    {
        filter->reset();
        filter->calculateCoefficients();
    }
}

void VelkTarnelAudioProcessor::takeSnapshots() noexcept
{
    // These float copies are the snapshots that the display methods interpolate against.
    levelSnapshotLeft = (float) levelLeft.get();
    levelSnapshotRight = (float) levelRight.get();
    holdSnapshotLeft = (float) holdLeft.get();
    holdSnapshotRight = (float) holdRight.get();
}

double VelkTarnelAudioProcessor::fallbackSampleRate() const noexcept { return meterSampleRate.get(); }

HoldRestartHandOff* VelkTarnelAudioProcessor::holdRestartHandOff() noexcept { return &holdRestarts; }

void VelkTarnelAudioProcessor::meterBlock (const MeteredInput& input) noexcept
{
    if (input.numSamples <= 0)
        return;

    // The kernel works on plain copies; other threads see the values from the start of the block
    // until the write-back below.
    PpmChannel left { levelLeft, holdLeft, overCountLeft, holdAgeLeft };
    PpmChannel right { levelRight, holdRight, overCountRight, holdAgeRight };
    PpmState state { highPassLeft, highPassRight, left, right };
    // When input.right is null, both meter channels take the left input.
    meterPpmBlock ({ input.left, input.right, input.numSamples }, state, tarnelSettings, lrmsParameter);

    levelLeft = left.level;
    levelRight = right.level;
    holdLeft = left.hold;
    holdRight = right.hold;
    holdAgeLeft = left.holdAge;
    holdAgeRight = right.holdAge;
    overCountLeft = left.overCount;
    overCountRight = right.overCount;
}

void VelkTarnelAudioProcessor::restartHolds() noexcept
{
    // The holds and the shared maxima restart at the current levels, and the zero ages start the
    // hold time over.
    const double left = levelLeft, right = levelRight;
    holdLeft = left;
    holdRight = right;
    infiniteMaxLeft = left;
    infiniteMaxRight = right;
    holdAgeLeft = 0;
    holdAgeRight = 0;
}

void VelkTarnelAudioProcessor::resetHolds()
{
    // No block runs under the callback lock; this restart stands for a marked one.
    holdRestarts.takeOverwritten();
    restartHolds();
}

float VelkTarnelAudioProcessor::displayLevelLeft (float fraction)
{
    displayedLevelLeft = interpolatedValue (levelLeft.get(), levelSnapshotLeft, fraction);
    return displayedLevelLeft;
}

float VelkTarnelAudioProcessor::displayLevelRight (float fraction)
{
    displayedLevelRight = interpolatedValue (levelRight.get(), levelSnapshotRight, fraction);
    return displayedLevelRight;
}

float VelkTarnelAudioProcessor::displayHold (Relaxed<double>& hold, float snapshot, float& displayed,
                                             Relaxed<double>& maximum, float fraction)
{
    // In hold mode 1 the interpolated hold is passed through followSharedMaximum with this side's
    // maximum.
    displayed = interpolatedValue (hold.get(), snapshot, fraction);

    if (holdMode.get() == 1.0f)
        displayed = followSharedMaximum (displayed, maximum);

    return displayed;
}

float VelkTarnelAudioProcessor::displayHoldLeft (float fraction)
{
    return displayHold (holdLeft, holdSnapshotLeft, displayedHoldLeft, infiniteMaxLeft, fraction);
}

float VelkTarnelAudioProcessor::displayHoldRight (float fraction)
{
    return displayHold (holdRight, holdSnapshotRight, displayedHoldRight, infiniteMaxRight, fraction);
}

//==============================================================================
// The editor comes with the PPM editor.
juce::AudioProcessorEditor* VelkTarnelAudioProcessor::createEditor() { return new VelkTarnelAudioProcessorEditor (*this); }

//==============================================================================
void VelkTarnelAudioProcessor::setHoldParameter (float value)
{
    holdParameter = value;
    // Gives 0, 1 or 2 for values in 0..1; for example, 0.5 gives trunc(1.5) = 1 and 0.8 gives
    // trunc(2.1) = 2.
    const auto mode = (float) std::trunc ((double) value * 2.0 + 0.5);
    holdMode = mode;

    // A block running now meters on its own copies and writes them back at its end; the
    // next block then restarts again before it meters.
    if (mode != 1.0f)
        holdRestarts.restart ([this] { restartHolds(); });
}

void VelkTarnelAudioProcessor::setLrmsParameter (float value)
{
    lrmsParameter = (double) value;
    // Values from 0.5 upwards give mode 1.
    lrmsMode = std::trunc ((double) value + 0.5);
}

//==============================================================================
void VelkTarnelAudioProcessor::setInternalParameter (float value, int index)
{
    // The record is shared, so the change reaches every stereo PPM processor; rate-dependent
    // values use this processor's meter rate.
    applySetting (tarnelSettings, index, value, meterSampleRate);
}

float VelkTarnelAudioProcessor::getInternalParameter (int number)
{
    // Numbers 0..6 map onto set-up indices 3..9, so 0 is the reference and 6 the mid attenuation.
    if (number < 0 || number >= (int) std::size (storedSettingOrder))
        return 0.0f;

    return getSetting (tarnelSettings, referenceSetting + number);
}

juce::String VelkTarnelAudioProcessor::makeLabelText (int index) const
{
    switch (index)
    {
        case holdSetting:
        // The two host switches take their text from the switch; all other indices take the
        // record's label.
        case lrmsSetting: return hostSwitch (index)->getCurrentValueAsText();
        default:          return makeSettingLabelText (tarnelSettings, index);
    }
}

float VelkTarnelAudioProcessor::readDefault (int index) { return readStoredDefault (index); }
void VelkTarnelAudioProcessor::writeDefault (int index, float value) { writeStoredDefault (index, value); }

bool VelkTarnelAudioProcessor::saveDefaultsToRegistry()
{
    // Returns true whatever the writes do.
    saveStoredDefaults (tarnelSettings);
    return true;
}

//==============================================================================
void VelkTarnelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Only the two host switches go into the host's state; the set-up values live in the stored
    // defaults.
    juce::XmlElement xml (stateTag);
    xml.setAttribute ("hold", (double) holdParameter.get());
    xml.setAttribute ("LRMS", lrmsParameter.get());
    copyXmlToBinary (xml, destData);
}

void VelkTarnelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readSavedState (data, sizeInBytes);

    // State that is missing or carries another tag (compared without regard to case) leaves
    // everything unchanged.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return;

    // The modes follow a restored value as after setParameter.
    if (const auto hold = readStateValue (*xml, "hold"))
        setParameter (holdSetting, *hold);

    if (const auto lrms = readStateValue (*xml, "LRMS"))
        setParameter (lrmsSetting, *lrms);

    // Tells the host about the restored switch values.
    notifyHostOfRestoredValues();
}
} // namespace velk::tarnel

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new velk::tarnel::VelkTarnelAudioProcessor();
}
