/*
 * Passes the audio through and meters it with a quasi-peak detector whose constants come from the
 * process-wide monoPpmSettings record, so every instance meters with the same set-up. Each block
 * copies level, hold, over count and hold age into a MonoPpmState, lets meterMonoPpm advance it,
 * then writes it back. A hold-switch change can come from any thread, so it is queued on
 * holdRestarts for the next block, while resetHolds restarts directly under the callback lock.
 * Set-up values arrive as mono indices from readStoredSetup and reach the record through
 * stereoIndexOf and tarnel::applySetting. The saved state carries only the hold parameter.
 */
#include "tarnelm/VelkTarnelMAudioProcessor.h"

#include "common/BlockInterpolation.h"
#include "common/ChannelLayout.h"
#include "common/SampleRate.h"
#include "common/SavedStateReader.h"
#include "common/SharedInfiniteMaximum.h"
#include "common/StateValue.h"
#include "tarnelm/VelkTarnelMAudioProcessorEditor.h"

#include <cmath>

namespace velk::tarnelm
{
namespace
{
// Written as the root tag by getStateInformation and required, case-insensitively, by
// setStateInformation; changing it makes every earlier saved state be ignored.
const char* const stateTag = "VELKTARNELMsettings";
// The hold switch is the only host switch, so a restored hold value is sent to setParameter under
// this index.
constexpr int holdParameterIndex = 0;

// Called on every block, so a set-up value applied between blocks is used from the next block on.
MonoPpmConstants constantsOf (const tarnel::PpmSettings& s) noexcept
{
    MonoPpmConstants k;
    tarnel::copyDetectorValues (k, s);
    return k;
}
} // namespace

// Both filters start at 44100 Hz, matching the default of meterSampleRate, until prepareToPlay
// retunes them.
VelkTarnelMAudioProcessor::VelkTarnelMAudioProcessor()
    : MeterBlockProcessor (DurationArithmetic::inFloat, ""),
      highPassLeft (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0),
      highPassRight (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0)
{
    // The switch reads the raw holdParameter and writes through setHoldParameter, so every host
    // change also derives the mode and may queue a restart.
    addHostSwitch (holdSwitchKind, [this] { return holdParameter.get(); }, [this] (float value) { setHoldParameter (value); });
    // Every instance takes what the stereo PPM last stored; the rate-dependent values are
    // derived at 44100 Hz until prepareToPlay.
    reloadSettings();
    // Runs after the reload with level still 0, so hold and the Infinity maximum start at 0 with
    // hold age 0.
    restartHolds();
}

VelkTarnelMAudioProcessor::~VelkTarnelMAudioProcessor() = default;

const juce::String VelkTarnelMAudioProcessor::getName() const { return "Velk TarnelM"; }

//==============================================================================
void VelkTarnelMAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // A rate the filters cannot be tuned to changes nothing: the last usable one stays.
    if (! isUsableSampleRate (sampleRate))
        return;

    // The filters keep the rate the base class reports while it is usable and only otherwise take
    // the passed rate; the meter's own rate always takes the passed rate. Example: base reports 0
    // and the host passes 48000, so the filters and the meter both use 48000.
    const double processorRate = getSampleRate();
    const double filterRate = isUsableSampleRate (processorRate) ? processorRate : sampleRate;

    {
        // Holding the callback lock keeps a block from running a filter halfway through its
        // retune.
        const juce::ScopedLock lock (getCallbackLock());
        highPassLeft.setSampleRate (filterRate);
        highPassRight.setSampleRate (filterRate);
    }

    meterSampleRate = sampleRate;
    // The record is shared, so preparing any one instance re-derives the rate-dependent values
    // that every instance meters with.
    tarnel::deriveRateValues (monoPpmSettings, sampleRate);
}

// Clears the detector values and both filters' memory and recomputes the filter coefficients;
// holdAge and infiniteMax are left to restartHolds.
void VelkTarnelMAudioProcessor::resetMetering() noexcept
{
    level = 0.0;
    hold = 0.0;
    overCount = 0.0;

    for (auto* filter : { &highPassLeft, &highPassRight })
    {
        filter->reset();
        filter->calculateCoefficients();
    }
}

void VelkTarnelMAudioProcessor::takeSnapshots() noexcept
{
    // The display interpolates from these values toward the current ones by the elapsed fraction
    // of a block.
    holdSnapshot = (float) hold.get();
    levelSnapshot = (float) level.get();
}

// The last rate prepareToPlay accepted, or 44100 if it has accepted none.
double VelkTarnelMAudioProcessor::fallbackSampleRate() const noexcept { return meterSampleRate.get(); }

// Lets the base class apply restarts queued by setHoldParameter at the start of a block.
HoldRestartHandOff* VelkTarnelMAudioProcessor::holdRestartHandOff() noexcept { return &holdRestarts; }

void VelkTarnelMAudioProcessor::meterBlock (const MeteredInput& input) noexcept
{
    // An empty or negative-length block leaves the metering state and the filters untouched.
    if (input.numSamples <= 0)
        return;

    // The detector works on local copies that are written back field by field only after the whole
    // block.
    MonoPpmState state { level, hold, overCount, holdAge };
    meterMonoPpm (input.left, input.right, input.numSamples, highPassLeft, highPassRight, constantsOf (monoPpmSettings),
                  state);

    level = state.level;
    hold = state.hold;
    holdAge = state.holdAge;
    overCount = state.overCount;
}

void VelkTarnelMAudioProcessor::restartHolds() noexcept
{
    // Level is read once, so hold and the Infinity maximum get the same value even if a block
    // writes level meanwhile.
    const double current = level;
    hold = current;
    infiniteMax = current;
    holdAge = 0;
}

void VelkTarnelMAudioProcessor::resetHolds()
{
    // No block runs under the callback lock; this restart stands for a marked one.
    holdRestarts.takeOverwritten();
    restartHolds();
}

float VelkTarnelMAudioProcessor::displayLevel (float fraction)
{
    // Kept in displayedLevel so the value last returned is also the value the editor shows.
    displayedLevel = interpolatedValue ((float) level.get(), levelSnapshot, fraction);
    return displayedLevel;
}

float VelkTarnelMAudioProcessor::displayHold (float fraction)
{
    displayedHold = interpolatedValue ((float) hold.get(), holdSnapshot, fraction);

    // An exact comparison holds because setHoldParameter only ever stores whole numbers as the
    // mode.
    if (holdMode.get() == 1.0f)
        displayedHold = followSharedMaximum (displayedHold, infiniteMax);

    return displayedHold;
}

//==============================================================================
juce::AudioProcessorEditor* VelkTarnelMAudioProcessor::createEditor()
{
    // With nothrow a failed allocation returns null to the host instead of throwing.
    return new (std::nothrow) VelkTarnelMAudioProcessorEditor (*this);
}


//==============================================================================
void VelkTarnelMAudioProcessor::setHoldParameter (float value)
{
    holdParameter = value;
    // Rounds value*2 half up for values from 0 on: 0.2 gives trunc(0.9)=0 (Off), 0.25 gives
    // trunc(1.0)=1 (Infinity), 0.5 gives trunc(1.5)=1, 1.0 gives trunc(2.5)=2 (On).
    const auto mode = (float) std::trunc ((double) value * 2.0 + 0.5);
    holdMode = mode;

    // A block running now meters on its own copies and writes them back at its end; the
    // next block then restarts again before it meters.
    if (mode != 1.0f)
        holdRestarts.restart ([this] { restartHolds(); });
}

//==============================================================================
void VelkTarnelMAudioProcessor::setInternalParameter (float value, int index)
{
    // Indices outside 2..7, such as the switch index 0, map to -1 and are dropped here.
    const int stereoIndex = stereoIndexOf (index);

    if (stereoIndex >= 0)
        tarnel::applySetting (monoPpmSettings, stereoIndex, value, meterSampleRate);
}

float VelkTarnelMAudioProcessor::readDefault (int index) { return readStoredDefault (index); }

void VelkTarnelMAudioProcessor::reloadSettings()
{
    // All slow store reads finish inside readStoredSetup before the first record write.
    applySetup (readStoredSetup());
}

void VelkTarnelMAudioProcessor::applySetup (const StoredSetup& setup)
{
    // Each entry passes through setInternalParameter, so its mono index is mapped to the stereo
    // one and indices outside 2..7 are skipped.
    for (const auto& entry : setup.entries)
        setInternalParameter (entry.value, entry.index);
}

//==============================================================================
void VelkTarnelMAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Only the hold parameter is saved; the set-up values come from the stored defaults on every
    // construction instead.
    juce::XmlElement xml (stateTag);
    xml.setAttribute ("hold", (double) holdParameter.get());
    copyXmlToBinary (xml, destData);
}

void VelkTarnelMAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readSavedState (data, sizeInBytes);

    // An unreadable state or one under another root tag is ignored, and the current hold parameter
    // stays.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return;

    // The mode and the holds follow a restored value as after setParameter.
    if (const auto restored = readStateValue (*xml, "hold"))
        setParameter (holdParameterIndex, *restored);

    notifyHostOfRestoredValues();
}
} // namespace velk::tarnelm

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // A failed allocation hands the host null instead of throwing.
    return new (std::nothrow) velk::tarnelm::VelkTarnelMAudioProcessor();
}
